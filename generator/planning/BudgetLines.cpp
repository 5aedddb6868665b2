// Budgeted expenditure (DSP) and revenue (REC) with their resource sources, and
// the bimonthly revenue collection goals (MTBIARREC).
//
// DSP and REC first renumber the court codes of their budget lines: the rows of
// their kind in RELACIONAMENTO_TCE_I (expenditure and revenue rows are each
// numbered from 1, told apart by the column they fill; bank rows belong to CTB)
// and the code each line keeps in DESORC or RECORC. The renumbering commits
// whole or not at all, and only once every line's key is known.
#include "generator/planning/PlanningGenerators.h"

#include "data/Helpers.h"
#include "generator/GenerationRun.h"
#include "generator/GroupedRows.h"
#include "generator/planning/PlanningTables.h"

#include <QHash>

#include <functional>

namespace sicom {

namespace {

// ---------------------------------------------------------------- renumbering

// What one kind of budget line needs to renumber its court codes.
struct CourtCodeRenumbering {
    QString dropRows;      // this kind's rows of RELACIONAMENTO_TCE_I
    QString numberKeys;    // one row per distinct key, numbered 1, 2, 3... in key order
    QString codesOfKeys;   // those rows: code, key
    QString linesWithKeys; // every budget line: row address, stored code, key
    QString storeCode;     // one line's new code (parameters: code, row address)
    QString what;          // for the failure message: whose codes, which file, which tables
};

QString RenumberingFailure(const CourtCodeRenumbering &renumbering, const DatabaseError &error)
{
    QString text = QStringLiteral("Os códigos do TCE %1 não puderam ser renumerados; nenhuma alteração foi gravada.")
                       .arg(renumbering.what);
    if (error.kind() == DatabaseError::Kind::LockConflict)
        text += QStringLiteral(" As fichas estão sendo alteradas neste momento por outra geração ou outro usuário: "
                               "gere novamente quando terminarem.");
    return text + QStringLiteral("\nErro do banco de dados: ") + error.message();
}

// Each budget line takes the code of its key. The lines are read once and
// written back one by one by their row address, and only where the code
// changes: one statement looking each line's key up in RELACIONAMENTO_TCE_I,
// which has no index, would read that table once per budget line, and a second
// generation would rewrite every line for nothing.
void StoreCodes(GenerationRun &run, Transaction &changes, const CourtCodeRenumbering &renumbering)
{
    QHash<QString, qint64> codes;
    Cursor keys = run.OpenQuery(changes, renumbering.codesOfKeys);
    while (keys.next())
        codes.insert(keys[1].text(), keys[0].toInt());

    QList<std::pair<Value, QByteArray>> changed; // new code, row address
    Cursor lines = run.OpenQuery(changes, renumbering.linesWithKeys);
    while (lines.next()) {
        const Value stored = lines[1];
        const auto code = codes.constFind(lines[2].text());
        const Value wanted = code == codes.constEnd() ? Value() : Value(*code);
        if (stored.isNull() != wanted.isNull() || stored.toInt() != wanted.toInt())
            changed.append({wanted, lines[0].toBytes()});
    }
    if (changed.isEmpty())
        return;
    Statement store = changes.prepare(renumbering.storeCode);
    for (const auto &[code, address] : changed)
        store.execute({code, address});
}

// Checks the keys, then renumbers, in one transaction. `keysAreSound` reads the
// lines inside it and logs what stops the file; it then answers false and the
// transaction is rolled back untouched. A refused statement rolls everything
// back and ends the run: the file must not go out with codes that point at
// nothing. True when the new codes are committed.
bool RenumberCourtCodes(GenerationRun &run, const CourtCodeRenumbering &renumbering,
                        const std::function<bool(Transaction &)> &keysAreSound)
{
    Transaction changes = run.BeginChanges();
    try {
        if (!keysAreSound(changes)) {
            changes.rollback();
            return false;
        }
        run.ExecuteStatement(changes, renumbering.dropRows);
        run.ExecuteStatement(changes, renumbering.numberKeys);
        StoreCodes(run, changes, renumbering);
        changes.commit();
        return true;
    } catch (const DatabaseError &error) {
        try {
            changes.rollback();
        } catch (const DatabaseError &) {
            // The transaction is gone with the connection: nothing was committed.
        }
        throw GenerationError(RenumberingFailure(renumbering, error));
    }
}

// The first row of a check statement run inside the renumbering, if any.
std::optional<QList<Value>> FirstRow(GenerationRun &run, Transaction &changes, const QString &statement, int columns)
{
    Cursor rows = run.OpenQuery(changes, statement);
    if (!rows.next())
        return std::nullopt;
    QList<Value> values;
    for (int i = 0; i < columns; ++i)
        values << rows[i];
    return values;
}

// Records 11 find their record 10 by code and organ: a code two entities share
// gives one record 10 per entity, each with only its own sources.
QString ParentKey(const Value &code, const Value &organ)
{
    return code.text() + u'/' + (organ.isNull() ? QString() : organ.text());
}

// The same key in SQL, for the statements of records 11.
QString ParentKeySql(const QString &codeColumn, const QString &organColumn)
{
    return QStringLiteral("CAST(%1 AS VARCHAR(11)) || '/' || COALESCE(CAST(%2 AS VARCHAR(11)), '')")
        .arg(codeColumn, organColumn);
}

struct SourceRow {
    QString source;
    Decimal value;
};

struct SourceFields : Fields {
    Field parent{this, "PARENT"};
    Field source{this, "CODFONTE"};
    Field value{this, "VALORFONTE"};
};

QHash<QString, QList<SourceRow>> SourcesByParent(GenerationRun &run, const QString &statement)
{
    SourceFields f;
    return GroupRows<SourceRow>(run.OpenQuery(statement, f), f.parent, [&f](const Cursor &row) {
        return SourceRow{row[f.source].text(), row[f.value].toDecimal()};
    });
}

// ---------------------------------------------------------------- 4.09 DSP

const QString kExpenseElementJoin = QStringLiteral(
    "LEFT JOIN TABCATEC tc ON (ds.CATEGORIA = tc.CATEGORIA AND ds.GRUPO = tc.GRUPO AND ds.MODALIDADE = tc.MODALIDADE "
    "AND ds.ELEMENTO = tc.ELEMENTO AND ds.DESDOBRO = tc.DESDOBRO) ");

// The expenditure key: the line's classification and the court element (null without one).
const QString kExpenseKey = QStringLiteral(
    "ds.PODER || ds.ORGAO || ds.UNIDADE || ds.FUNCAO || ds.SUBFUNCAO || ds.PROGRAMA || ds.PROJATIV "
    "|| SUBSTRING(tc.COD_TCE FROM 1 FOR 6)");

const QString kFirstUnmappedExpenseFiche = QStringLiteral(
    "SELECT FIRST 1 ds.FICHA FROM DESORC ds %1WHERE TRIM(COALESCE(%2, '')) = '' ORDER BY ds.FICHA")
                                               .arg(kExpenseElementJoin, kExpenseKey);

const CourtCodeRenumbering kExpenseRenumbering{
    QStringLiteral("DELETE FROM RELACIONAMENTO_TCE_I WHERE DESPESA IS NOT NULL"),
    QStringLiteral("INSERT INTO RELACIONAMENTO_TCE_I (COD, DESPESA) "
                   "SELECT ROW_NUMBER() OVER (ORDER BY k.DESPESA), k.DESPESA "
                   "FROM (SELECT DISTINCT %1 AS DESPESA FROM DESORC ds %2) k")
        .arg(kExpenseKey, kExpenseElementJoin),
    QStringLiteral("SELECT COD, DESPESA FROM RELACIONAMENTO_TCE_I WHERE DESPESA IS NOT NULL"),
    QStringLiteral("SELECT ds.RDB$DB_KEY, ds.COD_RELACIONAMENTO_TCE, %1 FROM DESORC ds %2")
        .arg(kExpenseKey, kExpenseElementJoin),
    QStringLiteral("UPDATE DESORC SET COD_RELACIONAMENTO_TCE = ? WHERE RDB$DB_KEY = ?"),
    QStringLiteral("das fichas de despesa para o arquivo DSP (tabelas RELACIONAMENTO_TCE_I e DESORC)"),
};

// One row per code, organ, unit, function, sub-function, programme, action and element.
const QString kExpenseRecords = QStringLiteral(
    "SELECT ds.COD_RELACIONAMENTO_TCE AS CODDESPESA, te.CODAUDESP AS CODIGOORGAO, "
    "ds.ORGAO || '0' || ds.UNIDADE AS CODUNIDADE, ds.FUNCAO AS CODFUNCAO, ds.SUBFUNCAO AS CODSUBFUNCAO, "
    "ds.PROGRAMA AS CODPROGRAMA, ds.PROJATIV AS IDACAO, SUBSTRING(tc.COD_TCE FROM 1 FOR 6) AS ELEMENTODESPESA, "
    "COALESCE(SUM(ds.DOTAC), 0) AS VLTOTALRECURSO "
    "FROM DESORC ds %1"
    "LEFT JOIN TABEMPRESA te ON (te.EMPRESA = ds.EMPRESA) "
    "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8 ORDER BY 1, 2, 3, 4, 5, 6, 7, 8")
                                     .arg(kExpenseElementJoin);

// Lines without a known resource source have no record 11.
const QString kExpenseSources = QStringLiteral(
    "SELECT %1 AS PARENT, fc.FONCODIGOTCE AS CODFONTE, COALESCE(SUM(ds.DOTAC), 0) AS VALORFONTE "
    "FROM DESORC ds INNER JOIN FONCODIGO fc ON (fc.FONCODIGO = ds.FONCODIGO) "
    "LEFT JOIN TABEMPRESA te ON (te.EMPRESA = ds.EMPRESA) "
    "GROUP BY 1, 2 ORDER BY 1, 2")
                                     .arg(ParentKeySql(QStringLiteral("ds.COD_RELACIONAMENTO_TCE"),
                                                       QStringLiteral("te.CODAUDESP")));

struct ExpenseFields : Fields {
    Field code{this, "CODDESPESA"};
    Field organ{this, "CODIGOORGAO"};
    Field unit{this, "CODUNIDADE"};
    Field function{this, "CODFUNCAO"};
    Field subFunction{this, "CODSUBFUNCAO"};
    Field programme{this, "CODPROGRAMA"};
    Field action{this, "IDACAO"};
    Field element{this, "ELEMENTODESPESA"};
    Field value{this, "VLTOTALRECURSO"};
};

bool ExpenseKeysAreSound(GenerationRun &run, Transaction &changes)
{
    const auto unmapped = FirstRow(run, changes, kFirstUnmappedExpenseFiche, 1);
    if (!unmapped)
        return true;
    run.LogProblem(QStringLiteral("RELACIONAMENTO DA FICHA"),
                   QStringLiteral("INFORMAR O RELACIONAMENTO DA FICHA: ") + unmapped->at(0).text()
                       + QStringLiteral(" CONFORME CODIGO DE DESPESA DO TCE-MG.  "),
                   QStringLiteral("INFORMAR EM CONFIGURAÇÕES - ELEMENTO DA DESPESA."));
    return false;
}

} // namespace

void InstrPlan_DSP(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("4.09")))
        return;
    if (!RenumberCourtCodes(run, kExpenseRenumbering,
                            [&run](Transaction &changes) { return ExpenseKeysAreSound(run, changes); })) {
        run.EndFile();
        return;
    }
    const QHash<QString, QList<SourceRow>> sources = SourcesByParent(run, kExpenseSources);
    ExpenseFields f;
    Cursor &row = run.OpenMainQuery(kExpenseRecords, f);
    while (run.NextRecord()) {
        const QString code = row[f.code].text();
        run.WriteRecordLine(Record{QStringLiteral("10"), code, OrganCodeOf(row[f.organ]), row[f.unit].text(),
                                   row[f.function].text(), row[f.subFunction].text(), row[f.programme].text(),
                                   row[f.action].text(), QString(), row[f.element].text(),
                                   MoneyDigits(row[f.value].toDecimal())});
        for (const SourceRow &source : sources.value(ParentKey(row[f.code], row[f.organ]))) {
            if (source.source.size() < 3)
                run.LogProblem(QStringLiteral("FONTE DE RECURSO"), QStringLiteral("O CODIGO INFORMADO É INVÁLIDO."),
                               QStringLiteral("INFORMAR EM: CONFIGURAÇÕES - FONTE DE RECURSOS."));
            run.WriteRecordLine(Record{QStringLiteral("11"), code, source.source, MoneyDigits(source.value)});
        }
    }
    run.EndFile();
}

// ---------------------------------------------------------------- 4.10 REC

namespace {

// The revenue key of a budget line is the court code of its revenue code (CODRE).
const QString kFirstUnmappedRevenueFiche = QStringLiteral(
    "SELECT FIRST 1 rc.FICHA FROM RECORC rc LEFT JOIN RECDIS rd ON (rd.CODRE = rc.CODRE) "
    "WHERE TRIM(COALESCE(rd.COD_TCE, '')) = '' ORDER BY rc.FICHA");

// A revenue code whose fiches carry different court codes has no single key.
const QString kFirstAmbiguousRevenueCode = QStringLiteral(
    "SELECT FIRST 1 rd.CODRE, MIN(rd.COD_TCE), MAX(rd.COD_TCE) FROM RECDIS rd "
    "WHERE rd.CODRE IN (SELECT rc.CODRE FROM RECORC rc) "
    "GROUP BY rd.CODRE HAVING COUNT(DISTINCT rd.COD_TCE) > 1 ORDER BY rd.CODRE");

const CourtCodeRenumbering kRevenueRenumbering{
    QStringLiteral("DELETE FROM RELACIONAMENTO_TCE_I WHERE RECEITA IS NOT NULL"),
    QStringLiteral("INSERT INTO RELACIONAMENTO_TCE_I (COD, RECEITA) "
                   "SELECT ROW_NUMBER() OVER (ORDER BY k.RECEITA), k.RECEITA "
                   "FROM (SELECT DISTINCT rd.COD_TCE AS RECEITA FROM RECORC rc "
                   "JOIN RECDIS rd ON (rd.CODRE = rc.CODRE)) k"),
    QStringLiteral("SELECT COD, RECEITA FROM RELACIONAMENTO_TCE_I WHERE RECEITA IS NOT NULL"),
    // Every fiche of the code has the same court code: the checks saw to it.
    QStringLiteral("SELECT rc.RDB$DB_KEY, rc.COD_RELACIONAMENTO_TCE, rd.COD_TCE FROM RECORC rc "
                   "LEFT JOIN (SELECT CODRE, MAX(COD_TCE) AS COD_TCE FROM RECDIS GROUP BY CODRE) rd "
                   "ON (rd.CODRE = rc.CODRE)"),
    QStringLiteral("UPDATE RECORC SET COD_RELACIONAMENTO_TCE = ? WHERE RDB$DB_KEY = ?"),
    QStringLiteral("das fichas de receita para o arquivo REC (tabelas RELACIONAMENTO_TCE_I e RECORC)"),
};

// A court code beginning with "9" (a deduction) is written from its third
// character; revenue codes 97... and 92... mark deductions 95 and 92.
const QString kRubric = QStringLiteral(
    "CASE WHEN rd.COD_TCE LIKE '9%' THEN SUBSTRING(rd.COD_TCE FROM 3 FOR 8) ELSE rd.COD_TCE END");
const QString kDeduction = QStringLiteral(
    "CASE WHEN rc.CODRE LIKE '97%' THEN '95' WHEN rc.CODRE LIKE '92%' THEN '92' ELSE '' END");

const QString kRevenueRecords = QStringLiteral(
    "SELECT te.CODAUDESP AS CODIGOORGAO, rc.COD_RELACIONAMENTO_TCE AS CODRECEITA, "
    "%1 AS RUBRICA, %2 AS IDENTIFICADORDEDUCAO, "
    "COALESCE(SUM(rc.TOTOR), 0) AS VLPREVISTO "
    "FROM RECORC rc "
    "LEFT JOIN TABEMPRESA te ON (te.EMPRESA = rc.EMPRESA) "
    "LEFT JOIN RECDIS rd ON (rd.FICHA = rc.FICHA) "
    "GROUP BY 1, 2, 3, 4 ORDER BY 2, 1, 3, 4")
                                     .arg(kRubric, kDeduction);

// Lines without a known resource source are listed with an empty one. A
// record 10 is also told apart by the item and deduction of its fiches (a fiche
// missing from RECDIS has none), so its records 11 follow it by all four.
const QString kRevenueSources = QStringLiteral(
    "SELECT %1 || '/' || TRIM(COALESCE(%2, '')) || '/' || TRIM(%3) AS PARENT, "
    "fc.FONCODIGOTCE AS CODFONTE, COALESCE(SUM(rc.TOTOR), 0) AS VALORFONTE "
    "FROM RECORC rc LEFT JOIN FONCODIGO fc ON (fc.FONCODIGO = rc.FONCODIGO) "
    "LEFT JOIN TABEMPRESA te ON (te.EMPRESA = rc.EMPRESA) "
    "LEFT JOIN RECDIS rd ON (rd.FICHA = rc.FICHA) "
    "GROUP BY 1, 2 ORDER BY 1, 2")
                                     .arg(ParentKeySql(QStringLiteral("rc.COD_RELACIONAMENTO_TCE"),
                                                       QStringLiteral("te.CODAUDESP")),
                                          kRubric, kDeduction);

struct RevenueFields : Fields {
    Field organ{this, "CODIGOORGAO"};
    Field code{this, "CODRECEITA"};
    Field item{this, "RUBRICA"};
    Field deduction{this, "IDENTIFICADORDEDUCAO"};
    Field value{this, "VLPREVISTO"};
};

constexpr int kRevenueNameLength = 100;

bool RevenueKeysAreSound(GenerationRun &run, Transaction &changes)
{
    if (const auto unmapped = FirstRow(run, changes, kFirstUnmappedRevenueFiche, 1)) {
        run.LogProblem(QStringLiteral("RELACIONAMENTO DA FICHA"),
                       QStringLiteral("INFORMAR O RELACIONAMENTO DA FICHA: ") + unmapped->at(0).text()
                           + QStringLiteral(" CONFORME CODIGO DE RECEITA DO TCE-MG.  "),
                       QStringLiteral("INFORMAR EM CONFIGURAÇÕES - CÓDIGO DA RECEITA."));
        return false;
    }
    if (const auto ambiguous = FirstRow(run, changes, kFirstAmbiguousRevenueCode, 3)) {
        run.LogProblem(QStringLiteral("RELACIONAMENTO DA RECEITA"),
                       QStringLiteral("O CÓDIGO DE RECEITA %1 TEM FICHAS COM CÓDIGOS DO TCE-MG DIFERENTES: %2 E %3.")
                           .arg(ambiguous->at(0).text(), ambiguous->at(1).text(), ambiguous->at(2).text()),
                       QStringLiteral("INFORMAR EM CONFIGURAÇÕES - CÓDIGO DA RECEITA."));
        return false;
    }
    return true;
}

// The court's revenue names by code ("1112.02.00"), the first row of a code counting.
QHash<QString, QString> RevenueNames(const DataTable &table)
{
    QHash<QString, QString> names;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString code = table.text(row, u"codigo");
        if (!table.isNull(row, u"codigo") && !names.contains(code))
            names.insert(code, table.text(row, u"descricao"));
    }
    return names;
}

// The code the court's table gives to the revenue's level of an item:
// "11120200" -> "1112.02.00".
QString CourtTableCode(const QString &item)
{
    return item.left(4) + u'.' + item.mid(4, 2) + QStringLiteral(".00");
}

} // namespace

void InstrPlan_REC(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("4.10")))
        return;
    // Read before anything changes: without the court's names the file is not
    // written and the codes stay as they are.
    std::optional<QHash<QString, QString>> names;
    try {
        if (const auto table = LoadTableFile(
                run, {run.TableFolder(), QStringLiteral("MG_Receita.xml"), QStringLiteral("TABELA DE RECEITAS DO TCE-MG"),
                      QStringLiteral("COPIAR AS TABELAS DO TCE-MG PARA A PASTA DE TABELAS E GERAR NOVAMENTE.")}))
            names = RevenueNames(*table);
    } catch (const DataTableError &error) { // a packet without the code or name column
        run.LogProblem(QStringLiteral("TABELA DE RECEITAS DO TCE-MG"), error.message(),
                       QStringLiteral("COPIAR AS TABELAS DO TCE-MG PARA A PASTA DE TABELAS E GERAR NOVAMENTE."));
    }
    if (!names
        || !RenumberCourtCodes(run, kRevenueRenumbering,
                               [&run](Transaction &changes) { return RevenueKeysAreSound(run, changes); })) {
        run.EndFile();
        return;
    }

    const QHash<QString, QList<SourceRow>> sources = SourcesByParent(run, kRevenueSources);
    RevenueFields f;
    Cursor &row = run.OpenMainQuery(kRevenueRecords, f);
    while (run.NextRecord()) {
        const QString rubric = row[f.item].text();
        const QString code = OnlyDigits(row[f.code].text());
        const QString item = OnlyDigits(rubric);
        const QString name = FreeText(names->value(CourtTableCode(rubric)), kRevenueNameLength);
        if (item.isEmpty())
            run.LogProblem(QStringLiteral("CÓDIGO DA RECEITA"),
                           QStringLiteral("NÃO RELACIONADA COM O CÓDIGO DA RECEITA DO TCE-MG. FICHA:  ") + code,
                           QStringLiteral("INFORMAR EM CONFIGURAÇÕES - CÓDIGO DAS RECEITAS. "));
        if (name.isEmpty())
            run.LogProblem(QStringLiteral("NOME DA RECEITA "), QStringLiteral("NÃO INFORMADO."),
                           QStringLiteral("INFORMAR EM: MÓDULO ORÇAMENTO - RECEITA - TABELA."));
        run.WriteRecordLine(Record{QStringLiteral("10"), code, OrganCodeOf(row[f.organ]),
                                   row[f.deduction].text().trimmed(), item, name,
                                   MoneyDigits(row[f.value].toDecimal())});
        const QString parent = ParentKey(row[f.code], row[f.organ]) + u'/' + rubric.trimmed() + u'/'
                               + row[f.deduction].text().trimmed();
        for (const SourceRow &source : sources.value(parent)) {
            if (source.source.size() != 3)
                run.LogProblem(QStringLiteral("FONTE DE RECURSO"), QStringLiteral("INFORMADO É INVALIDO."),
                               QStringLiteral("INFORMAR EM CONFIGURAÇÕES - FONTE DE RECURSOS "));
            run.WriteRecordLine(Record{QStringLiteral("11"), code, source.source, MoneyDigits(source.value)});
        }
    }
    run.EndFile();
}

// ---------------------------------------------------------------- 4.13 MTBIARREC

namespace {

// Every forecast of every entity, each counted once.
const QString kBimesterGoals = QStringLiteral(
    "SELECT COALESCE(SUM(p.VJANEIRO), 0) + COALESCE(SUM(p.VFEVEREIRO), 0) AS BIM1, "
    "COALESCE(SUM(p.VMARCO), 0) + COALESCE(SUM(p.VABRIL), 0) AS BIM2, "
    "COALESCE(SUM(p.VMAIO), 0) + COALESCE(SUM(p.VJUNHO), 0) AS BIM3, "
    "COALESCE(SUM(p.VJULHO), 0) + COALESCE(SUM(p.VAGOSTO), 0) AS BIM4, "
    "COALESCE(SUM(p.VSETEMBRO), 0) + COALESCE(SUM(p.VOUTUBRO), 0) AS BIM5, "
    "COALESCE(SUM(p.VNOVEMBRO), 0) + COALESCE(SUM(p.VDEZEMBRO), 0) AS BIM6 "
    "FROM PREREC p");

} // namespace

void InstrPlan_MTBIARREC(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("4.13")))
        return;
    Cursor &row = run.OpenMainQuery(kBimesterGoals);
    if (run.NextRecord()) {
        Record record{};
        for (int bimester = 0; bimester < 6; ++bimester)
            record << MoneyDigits(row[bimester].toDecimal());
        run.WriteRecordLine(record);
    }
    run.EndFile();
}

} // namespace sicom
