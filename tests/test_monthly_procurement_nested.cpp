// The detail records that ABERLIC, RESPLIC and HABLIC attach from one read of
// the month are those the straightforward form gives, one statement per
// process, committee or participant, on the small synthetic municipality.
#include "support/Expect.h"
#include "support/Sicomgen.h"
#include "support/TestDatabase.h"

#include "data/Database.h"
#include "data/Helpers.h"
#include "data/Windows1252.h"

#include <QFile>
#include <QtTest>

#include <algorithm>

using namespace sicom;

namespace {

using Result = test::SicomgenResult;

// Months generated in initTestCase and fed as data rows to every slot, so each check runs three
// times against different output folders.
const QStringList kMonths = {QStringLiteral("02"), QStringLiteral("06"), QStringLiteral("11")};

// The file's records, split into fields (the closing ";" dropped, a blank field empty).
QList<QStringList> Records(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file yields no records, which then fails the size checks in the
    // slots.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> records;
    // Lines are split on LF only. trimmed() removes the CR of a CRLF ending and any surrounding
    // blanks, and empty lines are skipped.
    for (QByteArray line : file.readAll().split('\n')) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // Decoded from Windows-1252 before splitting, so accented text compares equal with the
        // strings built from the database.
        QStringList fields = FromWindows1252(line).split(u';');
        // Every record ends with ';', so splitting leaves an empty last element: '10;a; ;' splits
        // into 10, a, a space and an empty string, and the empty string is dropped here.
        fields.removeLast();
        for (QString &field : fields) {
            // A lone space is the layout's blank field and becomes empty, so expectations can use
            // empty strings for blanks. An eight-space field is not a lone space and is kept as
            // written.
            if (field == QStringLiteral(" "))
                field.clear();
        }
        records.append(fields);
    }
    return records;
}

// A record 10 with the records after it, up to the next record 10.
struct Parent {
    // The record 10 itself, already split into fields.
    QStringList record;
    // Records that follow it in file order, up to the next record 10.
    QList<QStringList> children;
};

// Groups a flat record list under its records 10; any record before the first record 10 is
// dropped.
QList<Parent> Parents(const QList<QStringList> &records)
{
    QList<Parent> parents;
    for (const QStringList &r : records) {
        if (r.first() == QStringLiteral("10"))
            parents.append({r, {}});
        else if (!parents.isEmpty())
            parents.last().children.append(r);
    }
    return parents;
}

// Rejoins the records of one type with ';'. The closing ';' is gone and blanks are empty, matching
// the form in which the expected strings are built.
QStringList Joined(const QList<QStringList> &records, const QString &type)
{
    QStringList lines;
    for (const QStringList &r : records) {
        if (r.first() == type)
            lines << r.join(u';');
    }
    return lines;
}

QString Four(const Value &v)
{
    return v.isNull() ? QString() : OnlyDigits(FormatFixed(v.toDecimal(), 4));
}

} // namespace

// Builds a synthetic municipality once and generates ABERLIC, RESPLIC and HABLIC for three months
// of entity 1. Each slot then rebuilds the detail records of every parent record from the
// database, with one query per process, committee or participant, and compares them with what was
// written.
class MonthlyProcurementNestedTest : public QObject {
    Q_OBJECT

    QString m_folder;
    // Folder of the built municipality, holding its ini file and the 2026 database.
    QString m_small;

    // Per-month output folder passed to the generator's --out, ending with '/'.
    QString outOf(const QString &month) const { return m_folder + QStringLiteral("/out-") + month + u'/'; }
    // Path of one generated file inside the month's ACOMP_MENS folder, for example
    // out-06/ACOMP_MENS/HABLIC.CSV.
    QString fileOf(const QString &month, const QString &code) const
    {
        return outOf(month) + QStringLiteral("ACOMP_MENS/") + code + QStringLiteral(".CSV");
    }
    // Connection settings with only the database path set, pointing at the built 2026 database.
    ConnectionSettings database() const
    {
        ConnectionSettings settings;
        settings.database = m_small + QStringLiteral("/ARQ2026/QOMA2026.FDB");
        return settings;
    }
    // The key of entity 1's process of a number (unique in the synthetic municipality).
    static QString ProcessKey(Connection &db, const QString &number)
    {
        // Record fields carry NUMERO, not NUMLIC, so each check first maps the number back. An
        // empty result means no entity-1 process has that number.
        Cursor c = db.query(QStringLiteral("SELECT NUMLIC FROM CADLIC WHERE EMPRESA = 1 AND NUMERO = ?"), {number});
        return c.next() ? c[0].text() : QString();
    }

private slots:
    void initTestCase()
    {
        m_folder = test::WorkFolder(QStringLiteral("monthly-procurement-nested"));
        m_small = m_folder + QStringLiteral("/small");
        // Builds the small municipality with seed 7, replacing any previous build; a non-zero exit
        // fails here and shows the tool's output.
        const Result built = test::Sicomgen({QStringLiteral("bench-build"), m_small, QStringLiteral("--scale"),
                                             QStringLiteral("small"), QStringLiteral("--seed"), QStringLiteral("7"),
                                             QStringLiteral("--replace")},
                                            300000);
        QVERIFY2(built.exitCode == 0, qPrintable(built.err + built.out));
        for (const QString &month : kMonths) {
            const Result run = test::Sicomgen(
                {QStringLiteral("generate"), QStringLiteral("--ini"), m_small + QStringLiteral("/qoma.ini"),
                 QStringLiteral("--type"), QStringLiteral("monthly"), QStringLiteral("--month"), month,
                 QStringLiteral("--entity"), QStringLiteral("1"), QStringLiteral("--municipality"), QStringLiteral("1338"),
                 QStringLiteral("--files"), QStringLiteral("ABERLIC,RESPLIC,HABLIC"), QStringLiteral("--no-zip"),
                 QStringLiteral("--out"), outOf(month)},
                300000);
            // Generation may end with exit code 0 or 1; either passes, and the slots then judge
            // the files themselves.
            QVERIFY2(run.exitCode == 0 || run.exitCode == 1, qPrintable(run.err + run.out));
        }
    }

    // One data row per month; each slot's _data function reuses these rows.
    void months_data()
    {
        QTest::addColumn<QString>("month");
        for (const QString &month : kMonths)
            QTest::newRow(qPrintable(month)) << month;
    }

    // Per opened process: its items (11, 12) and budget accounts (13).
    void openings_data() { months_data(); }
    void openings()
    {
        QFETCH(QString, month);
        // Parents are the records 10, one per opened process, with its records 11, 12 and 13 as
        // children.
        const QList<Parent> processes = Parents(Records(fileOf(month, QStringLiteral("ABERLIC"))));
        // Requiring more than three processes keeps a nearly empty file from passing trivially.
        QVERIFY(processes.size() > 3);
        Connection db(database());
        int items = 0;
        for (const Parent &p : processes) {
            // Field 4 of a record 10 is the process NUMERO.
            const QString numlic = ProcessKey(db, p.record[4]);
            QVERIFY(!numlic.isEmpty());
            const QStringList head = p.record.mid(1, 4); // organ, unit, exercise, process
            QStringList expected;
            Cursor i = db.query(QStringLiteral("SELECT A.LOTELIC, A.ITEM, CO.DTORC, B.DISC1, A.VAMED1, A.QUAN1, B.UNID1 "
                                               "FROM CADPROLIC A LEFT JOIN CADEST B ON A.CADPRO = B.CADPRO "
                                               "LEFT JOIN CADORC CO ON CO.NUMORC = A.NUMORC WHERE A.NUMLIC = ? ORDER BY A.ITEM"),
                                {numlic});
            while (i.next()) {
                // Price with four decimals, as digits. A zero VAMED1 gives 00000, which also
                // blanks the quotation date on the next line.
                const QString price = OnlyDigits(FormatFixed(i[4].toDecimal(), 4));
                const QString date = price == QStringLiteral("00000") ? QString() : DateDigits(i[2].toDate());
                const QString description = FreeText(i[3].text().trimmed(), 50);
                // Each item gives one record 11 and one record 12, sharing lot, item, description
                // and price.
                expected << (QStringList{QStringLiteral("11")} + head
                             + QStringList{i[0].text(), i[1].text(), date, description, price, Four(i[5]),
                                           FreeText(i[6].text().trimmed(), 50), QStringLiteral("000")})
                                .join(u';')
                         << (QStringList{QStringLiteral("12")} + head
                             + QStringList{i[0].text(), i[1].text(), description, price})
                                .join(u';');
                ++items;
            }
            // Both sides are sorted before comparing, so only the set of records and their counts
            // matter, not the order the generator wrote them in.
            QStringList written = Joined(p.children, QStringLiteral("11")) + Joined(p.children, QStringLiteral("12"));
            std::sort(written.begin(), written.end());
            std::sort(expected.begin(), expected.end());
            QCOMPARE(written, expected);

            QStringList allocations;
            // DISTINCT collapses items that share one budget row into a single expected record 13;
            // items without FICHA add none.
            Cursor a = db.query(
                QStringLiteral("SELECT DISTINCT TE.CODAUDESP, D.ORGAO || '0' || D.UNIDADE, D.FUNCAO, D.SUBFUNCAO, D.PROGRAMA, "
                               "D.PROJATIV, SUBSTRING(TC.COD_TCE FROM 1 FOR 6), E.FONCODIGOTCE, CFP.VALOR "
                               "FROM CADPROLIC B LEFT JOIN DESDIS D ON B.FICHA = D.FICHA "
                               "LEFT JOIN TABEMPRESA TE ON TE.EMPRESA = D.EMPRESA "
                               "LEFT JOIN TABCATEC TC ON TC.CATEGORIA = D.CATEGORIA AND TC.GRUPO = D.GRUPO "
                               "AND TC.MODALIDADE = D.MODALIDADE AND TC.ELEMENTO = D.ELEMENTO AND TC.DESDOBRO = D.DESDOBRO "
                               "LEFT JOIN FONCODIGO E ON E.FONCODIGO = D.FONCODIGO "
                               "LEFT JOIN CADPRO_FICHA_PREVISTA CFP ON CFP.NUMLIC = B.NUMLIC AND CFP.FICHA = B.FICHA "
                               "WHERE B.FICHA IS NOT NULL AND B.NUMLIC = ?"),
                {numlic});
            // Record 13 puts the entity code and budget unit first, then exercise and process,
            // then organ and unit from the head. After those come the budget classification, four
            // spaces, the first six characters of COD_TCE, the source, and the planned value as
            // money digits.
            while (a.next())
                allocations << QStringList{QStringLiteral("13"), FormatPattern(a[0].toInt(), u"00"), a[1].text(), head[2],
                                           head[3], head[0], head[1], a[2].text(), a[3].text(), a[4].text(), a[5].text(),
                                           QStringLiteral("    "), a[6].text(), a[7].text(), MoneyDigits(a[8].toDecimal())}
                                       .join(u';');
            QStringList written13 = Joined(p.children, QStringLiteral("13"));
            std::sort(written13.begin(), written13.end());
            std::sort(allocations.begin(), allocations.end());
            QCOMPARE(written13, allocations);
        }
        // Across all processes of the month, more than twenty items must have been checked.
        QVERIFY(items > 20);
    }

    // Per process: the members of each of its committees, committee after committee.
    void committees_data() { months_data(); }
    void committees()
    {
        QFETCH(QString, month);
        const QList<Parent> responsible = Parents(Records(fileOf(month, QStringLiteral("RESPLIC"))));
        QVERIFY(responsible.size() > 3);
        Connection db(database());
        // Member records keyed by process number, holding CPF and name (fields 11 and 12 of a
        // record 20). Several records 10 of one process pile up in file order, so the comparison
        // also checks committee order. Processes without any member record never enter the map.
        QHash<QString, QStringList> writtenByProcess;
        for (const Parent &r : responsible) {
            for (const QStringList &member : r.children)
                writtenByProcess[r.record[4]] << member[11] + u'|' + member[12];
        }
        for (auto it = writtenByProcess.cbegin(); it != writtenByProcess.cend(); ++it) {
            const QString numlic = ProcessKey(db, it.key());
            QStringList expected;
            // Expected order: committees by CODCOMISS, and members within each committee by
            // CODIGO.
            Cursor c = db.query(QStringLiteral("SELECT CODCOMISS FROM LICITCOMISS WHERE NUMLIC = ? ORDER BY CODCOMISS"), {numlic});
            while (c.next()) {
                Cursor m = db.query(QStringLiteral("SELECT CPF, NOME FROM MEMBROS WHERE CODCOMISS = ? ORDER BY CODIGO"), {c[0]});
                while (m.next())
                    expected << OnlyDigits(m[0].text()) + u'|' + FreeText(m[1].text().trimmed(), 50);
            }
            QCOMPARE(it.value(), expected);
        }
    }

    // Per participant that is a person: the items of its own quotations.
    void accreditations_data() { months_data(); }
    void accreditations()
    {
        QFETCH(QString, month);
        const QList<Parent> participants = Parents(Records(fileOf(month, QStringLiteral("HABLIC"))));
        QVERIFY(participants.size() > 3);
        Connection db(database());
        int people = 0;
        for (const Parent &p : participants) {
            // Field 5 is the participant's document type; only type 1, a person, may have
            // children.
            if (p.record[5] != QStringLiteral("1")) {
                QVERIFY(p.children.isEmpty());
                continue;
            }
            ++people;
            const QString numlic = ProcessKey(db, p.record[4]);
            QStringList expected;
            // Accepted participants of the process; the participant written in this record is
            // found by comparing the digits of INSMF with field 6.
            Cursor s = db.query(QStringLiteral("SELECT P.CODIF, D.INSMF FROM PROLIC P JOIN DESFOR D ON D.CODIF = P.CODIF "
                                               "WHERE P.NUMLIC = ? AND P.STATUS = 'A'"),
                                {numlic});
            while (s.next()) {
                if (OnlyDigits(s[1].text()) != p.record[6])
                    continue;
                Cursor q = db.query(QStringLiteral("SELECT ITEM FROM CADPRO WHERE NUMLIC = ? AND CODIF = ? ORDER BY ITEM"),
                                    {numlic, s[0]});
                // Items of that supplier's quotations, in item order, compared in order with field
                // 9 of each child record.
                while (q.next())
                    expected << q[0].text();
            }
            QStringList written;
            for (const QStringList &r : p.children)
                written << r[9];
            QCOMPARE(written, expected);
        }
        // At least one person must occur, or the check above would test nothing.
        QVERIFY(people > 0);
    }
};

// Expands to a main that runs the test class under a QCoreApplication only.
QTEST_GUILESS_MAIN(MonthlyProcurementNestedTest)
#include "test_monthly_procurement_nested.moc"
