/*
 * Plans and sends the import of the court's expense classifications into the host tables.
 * LoadCourtClassificationTables reads the five court files. ImportPlanner then reads the keys
 * already in TABCATEGORIA, TABGRUPO, TABELEMENTO and TABMODALIDADE and every TABCATEC row, walks
 * the court classifications in code order and queues an insert or update only where the host
 * differs, noting each skipped code or cut text. ImportClassifications chains load, plan and one
 * SavePendingChanges call, so a court file that cannot be read raises before any statement is
 * sent.
 */
#include "registers/ExpenseClassificationImport.h"

#include "data/DataPacket.h"

#include <QHash>
#include <QRegularExpression>

#include <array>

namespace sicom {
namespace {

constexpr int kNameWidth = 60;   // NOME of the five host tables

// Finds the file whatever the case of its name and requires each listed column, so the planner can
// read those columns without checking for them.
DataTable LoadCourtTable(const QString &folder, const char *fileName, std::initializer_list<const char *> columns)
{
    DataTable table = LoadDataPacket(FindFileIgnoringCase(folder, QString::fromLatin1(fileName)));
    for (const char *column : columns)
        table.requireColumn(QString::fromLatin1(column));
    return table;
}

// One of the four small host tables (key column and NOME).
struct SmallTable {
    QString table;
    QString keyColumn;
    const DataTable *court;
    // Keys the host table holds, trimmed, plus every key queued for insert in this plan, so a key
    // shared by many court codes is inserted once.
    QSet<QString> present;
    // Points at this table's counter inside the planner's own m_plan.
    int *added;
};

// Trims each key so padded values compare equal to the keys cut from court codes.
QSet<QString> KeysOf(Connection &connection, const QString &table, const QString &column)
{
    QSet<QString> keys;
    Cursor rows = connection.query(QStringLiteral("SELECT %1 FROM %2").arg(column, table));
    while (rows.next())
        keys.insert(rows.value(0).text().trimmed());
    return keys;
}

struct HostClassification {
    QString name;
    QString courtCode;
};

// Returns the text unchanged up to kNameWidth characters; a longer one is cut to that width with a
// note naming `code`, so a 75-character description keeps its first 60.
QString Fitted(const QString &text, const QString &code, QStringList &notes)
{
    if (text.size() <= kNameWidth)
        return text;
    notes << QStringLiteral("Descrição de %1 cortada em %2 caracteres.").arg(code).arg(kNameWidth);
    return text.left(kNameWidth);
}

class ImportPlanner {
public:
    // Reads the host state once: the small tables' keys, and each TABCATEC row's NOME and COD_TCE
    // under its dotted code, e.g. CATEGORIA 3, GRUPO 3, MODALIDADE 90, ELEMENTO 39, DESDOBRO 01
    // under 3.3.90.39.01.
    ImportPlanner(Connection &connection, const CourtClassificationTables &court) : m_court(court)
    {
        // The order matters: plan() pairs m_small[i] with parts[i], that is category, group,
        // element, modality.
        m_small = {{
            {QStringLiteral("TABCATEGORIA"), QStringLiteral("CATEGORIA"), &court.categories, {}, &m_plan.categoriesAdded},
            {QStringLiteral("TABGRUPO"), QStringLiteral("GRUPO"), &court.groups, {}, &m_plan.groupsAdded},
            {QStringLiteral("TABELEMENTO"), QStringLiteral("ELEMENTO"), &court.elements, {}, &m_plan.elementsAdded},
            {QStringLiteral("TABMODALIDADE"), QStringLiteral("MODALIDADE"), &court.modalities, {},
             &m_plan.modalitiesAdded},
        }};
        for (SmallTable &small : m_small)
            small.present = KeysOf(connection, small.table, small.keyColumn);
        Cursor rows = connection.query(QStringLiteral(
            "SELECT CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, COD_TCE FROM TABCATEC"));
        while (rows.next()) {
            const QString code = ClassificationCode(rows.value(0).text(), rows.value(1).text(), rows.value(2).text(),
                                                    rows.value(3).text(), rows.value(4).text());
            m_classifications.insert(code, {rows.value(5).text(), rows.value(6).text()});
        }
    }

    // Moves m_plan out at the end, so each planner serves one call. Small-table inserts are queued
    // before every TABCATEC change, so each category, group, element and modality a classification
    // names is inserted ahead of it in the same transaction.
    ClassificationImportPlan plan(const std::function<void(int)> &progress)
    {
        static const QRegularExpression form(QStringLiteral("^\\d\\.\\d\\.\\d\\d\\.\\d\\d\\.\\d\\d$"));
        const DataTable &catec = m_court.classifications;
        QVector<RowChange> small[4];
        QVector<RowChange> classifications;
        for (int row = 0; row < catec.rowCount(); ++row) {
            const QString code = catec.text(row, u"CODIGO").trimmed();
            // A code out of form gets a note and no change; an empty one is named vazio in the
            // note.
            if (!form.match(code).hasMatch()) {
                m_plan.notes << QStringLiteral("Código %1 fora da forma C.G.MM.EE.DD: não importado.")
                                    .arg(code.isEmpty() ? QStringLiteral("vazio") : code);
            } else {
                // Cuts the code by position in m_small's order: 3.3.90.39.01 gives category 3,
                // group 3, element 39 (positions 7-8) and modality 90 (positions 4-5).
                const QString parts[4] = {code.mid(0, 1), code.mid(2, 1), code.mid(7, 2), code.mid(4, 2)};
                for (int i = 0; i < 4; ++i)
                    addSmallRow(m_small[i], parts[i], small[i]);
                addClassification(code, catec.text(row, u"DESCRICAO"), classifications);
            }
            // Counts every court row, skipped or not, so the last call receives rowCount().
            if (progress)
                progress(row + 1);
        }
        for (const auto &changes : small) {
            for (const RowChange &change : changes)
                m_plan.changes.add(change);
        }
        for (const RowChange &change : classifications)
            m_plan.changes.add(change);
        return std::move(m_plan);
    }

private:
    // Queues an insert of the key and the court's NOME only when the host lacks the key and the
    // court's own table lists it; a key missing from the court table is passed over without a
    // note. Marking it present makes later codes with the same key add nothing.
    void addSmallRow(SmallTable &small, const QString &key, QVector<RowChange> &changes)
    {
        if (small.present.contains(key))
            return;
        const int courtRow = small.court->findRow(small.keyColumn, key);
        if (courtRow < 0)
            return;
        small.present.insert(key);
        RowChange insert;
        insert.kind = RowChange::Kind::Insert;
        insert.table = small.table;
        insert.values = {{small.keyColumn, Value(key)},
                         {QStringLiteral("NOME"),
                          Value(Fitted(small.court->text(courtRow, u"NOME"), small.table + u' ' + key, m_plan.notes))}};
        changes << insert;
        ++*small.added;
    }

    // An unchanged row (same cut name, same code without dots) yields nothing. An existing one
    // becomes an update keyed by the five columns carrying NOME and COD_TCE. A new one becomes an
    // insert whose values are the key columns followed by NOME and COD_TCE. Comparing the cut name
    // keeps a second import from resending over-long descriptions.
    void addClassification(const QString &code, const QString &description, QVector<RowChange> &changes)
    {
        const QString name = Fitted(description, code, m_plan.notes);
        const QString courtCode = StoredCode(code);
        const auto found = m_classifications.constFind(code);
        if (found != m_classifications.constEnd() && found->name == name && found->courtCode == courtCode)
            return;
        ColumnValues key = {{QStringLiteral("CATEGORIA"), Value(code.mid(0, 1))},
                            {QStringLiteral("GRUPO"), Value(code.mid(2, 1))},
                            {QStringLiteral("MODALIDADE"), Value(code.mid(4, 2))},
                            {QStringLiteral("ELEMENTO"), Value(code.mid(7, 2))},
                            {QStringLiteral("DESDOBRO"), Value(code.mid(10, 2))}};
        RowChange change;
        if (found != m_classifications.constEnd()) {
            change.kind = RowChange::Kind::Update;
            change.key = key;
            ++m_plan.classificationsUpdated;
        } else {
            change.kind = RowChange::Kind::Insert;
            change.values = key;
            ++m_plan.classificationsAdded;
        }
        change.table = QStringLiteral("TABCATEC");
        change.setValue(QStringLiteral("NOME"), Value(name));
        change.setValue(QStringLiteral("COD_TCE"), Value(courtCode));
        // A code listed twice by the court: its later row updates the earlier.
        m_classifications.insert(code, {name, courtCode});
        changes << change;
    }

    // Drops the dots: 3.3.90.39.01 is stored as 33903901.
    static QString StoredCode(const QString &code)
    {
        QString digits = code;
        return digits.remove(u'.');
    }

    const CourtClassificationTables &m_court;
    ClassificationImportPlan m_plan;
    std::array<SmallTable, 4> m_small;
    QHash<QString, HostClassification> m_classifications;   // by C.G.MM.EE.DD
};

} // namespace

CourtClassificationTables LoadCourtClassificationTables(const QString &folder)
{
    CourtClassificationTables tables;
    tables.classifications = LoadCourtTable(folder, "MG_Catec.xml", {"CODIGO", "DESCRICAO", "TIPO"});
    // Sorted so the planning, its progress calls and its notes follow code order.
    tables.classifications.sortBy(u"CODIGO");
    tables.categories = LoadCourtTable(folder, "MG_TabCategoria.xml", {"CATEGORIA", "NOME"});
    tables.groups = LoadCourtTable(folder, "MG_TabGrupo.xml", {"GRUPO", "NOME"});
    tables.elements = LoadCourtTable(folder, "MG_TabElemento.xml", {"ELEMENTO", "NOME"});
    tables.modalities = LoadCourtTable(folder, "MG_TabModalidade.xml", {"MODALIDADE", "NOME"});
    return tables;
}

// Trims each part and joins them with dots: 3, 3, 90, 39, 01 give 3.3.90.39.01, the form the
// planner matches court codes against.
QString ClassificationCode(const QString &category, const QString &group, const QString &modality,
                           const QString &element, const QString &breakdown)
{
    return QStringList{category.trimmed(), group.trimmed(), modality.trimmed(), element.trimmed(), breakdown.trimmed()}
        .join(u'.');
}

// Builds each code with ClassificationCode, the same form the planner's lookup uses.
QSet<QString> ExistingClassificationCodes(Connection &connection)
{
    QSet<QString> codes;
    Cursor rows = connection.query(QStringLiteral("SELECT CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO FROM TABCATEC"));
    while (rows.next())
        codes.insert(ClassificationCode(rows.value(0).text(), rows.value(1).text(), rows.value(2).text(),
                                        rows.value(3).text(), rows.value(4).text()));
    return codes;
}

ClassificationImportPlan PlanClassificationImport(Connection &connection, const CourtClassificationTables &court,
                                                  const std::function<void(int)> &progress)
{
    // The planner is a temporary: its single plan() call moves the plan out.
    return ImportPlanner(connection, court).plan(progress);
}

ClassificationImportOutcome ImportClassifications(Connection &connection, const QString &folder,
                                                  const MaintenanceLockCheck &lockCheck,
                                                  const std::function<void(int)> &progress)
{
    // Loaded first, so a DataTableError leaves the database untouched. After a commit
    // SavePendingChanges clears outcome.plan.changes; when refused they stay there.
    const CourtClassificationTables court = LoadCourtClassificationTables(folder);
    ClassificationImportOutcome outcome;
    outcome.plan = PlanClassificationImport(connection, court, progress);
    outcome.save = SavePendingChanges(connection, outcome.plan.changes, lockCheck);
    return outcome;
}

} // namespace sicom
