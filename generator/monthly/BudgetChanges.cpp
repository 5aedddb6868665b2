// Budget changes of the month, sent by the city hall only: the laws that
// authorise them with the decrees that open the credits (LAO) and every
// change posted to a budget fiche (AOC). Another first entity sends both empty.
#include "generator/monthly/MonthlyGenerators.h"

#include "data/Helpers.h"
#include "generator/GenerationRun.h"
#include "generator/GroupedRows.h"
#include "generator/SqlFragments.h"

namespace sicom {

namespace {

// The kind of a positive posting: '1' on a fiche with an initial
// appropriation, '2' on one without, '3' a kind of posting above 5 whatever
// the fiche. Postings of no kind (no IE, no appropriation) are left out.
const QString kChangeKindSql = QStringLiteral(
    "CASE WHEN DS.IE > '5' THEN '3' "
    "     WHEN DS.IE <= '5' AND DD.DOTAC <> 0 THEN '1' "
    "     WHEN DS.IE <= '5' AND DD.DOTAC = 0 THEN '2' END");

// The postings of the month of the chosen entity, with their kind.
QString MonthPostings(const QString &columns)
{
    // The given columns come before KIND, and rows with a null kind stay in the result; the
    // callers drop them with P.KIND IS NOT NULL. The entity test is on TE, which is reached
    // through DD, so a posting whose fiche has no DESDIS or TABEMPRESA row never passes it. IE is
    // compared as text, so '6' to '9' fall in kind 3.
    return QStringLiteral("SELECT %1, %2 AS KIND "
                          "FROM DESALD DS "
                          "LEFT JOIN CADDECRETO C ON C.DECRETO = DS.DECRETO "
                          "LEFT JOIN DESDIS DD ON DD.FICHA = DS.FICHA "
                          "LEFT JOIN TABEMPRESA TE ON TE.EMPRESA = DD.EMPRESA "
                          "WHERE DS.VALOR > 0 AND TE.EMPRESA = :entity AND %3")
        .arg(columns, kChangeKindSql, InReferenceMonth(QStringLiteral("DS.DTLAN")));
}

// Records 30 are tied to their law row by kind and decree; a posting without
// decree number belongs to the law row without one.
const QString kDecreeKeySql = QStringLiteral("P.KIND || '|' || COALESCE('D' || P.DECREE_NO, 'N')");

// ---------------------------------------------------------------- 5.06 LAO

const QString kLaws = QStringLiteral(
    "SELECT P.CODIGOORGAO, P.KIND AS TIPOLEIALTERACAO, P.NROLEIALTERACAO, P.DATALEIALTERACAO, P.DESCRICAOARTIGO, "
    "       COALESCE(SUM(P.VALOR), 0) AS VLAUTORIZADOALTERACAO, %1 AS DECREEKEY, "
    "       B.LEI AS LEIORC, B.DTLEI AS DTLEIORC "
    "FROM (%2) P "
    "LEFT JOIN (SELECT FIRST 1 LEI, DTLEI FROM PARAMORC) B ON 1 = 1 "
    "WHERE P.KIND IS NOT NULL "
    "GROUP BY 1, 2, 3, 4, 5, 7, 8, 9 "
    "ORDER BY 3, 2, 7")
                           .arg(kDecreeKeySql,
                                MonthPostings(QStringLiteral(
                                    "TE.CODAUDESP AS CODIGOORGAO, C.LEI AS NROLEIALTERACAO, C.DTLEI AS "
                                    "DATALEIALTERACAO, C.HISTORICO AS DESCRICAOARTIGO, DS.VALOR, DS.DECRETO AS DECREE_NO")));

// Columns of kLaws that feed record 10, plus the key that ties each law row to its decrees.
struct LawFields : Fields {
    Field organ{this, "CODIGOORGAO"};
    Field kind{this, "TIPOLEIALTERACAO"};
    Field law{this, "NROLEIALTERACAO"};
    Field lawDate{this, "DATALEIALTERACAO"};
    Field description{this, "DESCRICAOARTIGO"};
    Field value{this, "VLAUTORIZADOALTERACAO"};
    // For example, kind '2' with decree 45 gives "2|D45" and kind '2' without a decree gives
    // "2|N", because 'D' joined to a null decree is null. kDecrees computes the same text, so the
    // lookup matches.
    Field decreeKey{this, "DECREEKEY"};
    Field budgetLaw{this, "LEIORC"};
    Field budgetLawDate{this, "DTLEIORC"};
};

// One row 30 per key, decree, posting date, law and origin, with the values summed; the posting
// date stands as the decree date. Origin comes from IE: '1' gives '03' and '3' gives '01'.
// Postings of one decree with different IE give separate rows. Kind-3 postings (IE above '5')
// always get a null origin.
const QString kDecrees = QStringLiteral(
    "SELECT %1 AS DECREEKEY, P.KIND AS TIPODECRETOALTERACAO, P.NRODECRETO, P.DATADECRETO, P.NROLEIALTERACAO, "
    "       P.DATALEIALTERACAO, COALESCE(SUM(P.VALOR), 0) AS VALORABERTO, "
    "       CASE P.IE WHEN '1' THEN '03' WHEN '2' THEN '02' WHEN '3' THEN '01' WHEN '4' THEN '04' END "
    "           AS ORIGEMRECALTERACAO "
    "FROM (%2) P WHERE P.KIND IS NOT NULL "
    "GROUP BY 1, 2, 3, 4, 5, 6, 8 "
    "ORDER BY 1, 3, 4, 8")
                              .arg(kDecreeKeySql,
                                   MonthPostings(QStringLiteral(
                                       "C.DECRETO AS NRODECRETO, DS.DTLAN AS DATADECRETO, C.LEI AS NROLEIALTERACAO, "
                                       "C.DTLEI AS DATALEIALTERACAO, DS.VALOR, DS.IE, DS.DECRETO AS DECREE_NO")));

// Columns of kDecrees, read only while the decrees are grouped into the hash.
struct DecreeFields : Fields {
    Field key{this, "DECREEKEY"};
    Field kind{this, "TIPODECRETOALTERACAO"};
    Field decree{this, "NRODECRETO"};
    Field date{this, "DATADECRETO"};
    Field law{this, "NROLEIALTERACAO"};
    Field lawDate{this, "DATALEIALTERACAO"};
    Field value{this, "VALORABERTO"};
    Field origin{this, "ORIGEMRECALTERACAO"};
};

// Record 30 fields already formatted as text (dates through DateDigits, the value through
// MoneyDigits), so WriteDecree writes them unchanged.
struct Decree {
    QString kind;
    QString number;
    QString date;
    QString law;
    QString lawDate;
    QString value;
    QString origin;
};

// The resolution hint shared by the law and decree problems of LAO.
const QString kChangeResolution = QStringLiteral("VERIFICAR EM: MÓDULO CONTAS - DESPESA - MANUTENÇÃO DE DOTAÇÃO");

void WriteDecree(GenerationRun &run, const Decree &d)
{
    // A decree number "0" is logged, yet the record is still written.
    if (d.number == QStringLiteral("0"))
        run.LogProblem(QStringLiteral("NÚMERO DO DECRETO"), QStringLiteral("INVÁLIDO OU NÃO INFORMADO."), kChangeResolution);
    // Fields keep the order of the record 30 layout, after the record type "30".
    run.WriteRecordLine(Record{QStringLiteral("30"), d.kind, d.number, d.date, d.law, d.lawDate, d.value, d.origin});
}

// ---------------------------------------------------------------- 5.07 AOC

const QString kChanges = QStringLiteral(R"(SELECT DS.NLANC AS CODREDUZIDO,
       TE.CODAUDESP AS CODIGOORGAO,
       DD.ORGAO || '0' || DD.UNIDADE AS CODUNIDADE,
       DD.FUNCAO AS CODFUNCAO, DD.SUBFUNCAO AS CODSUBFUNCAO, DD.PROGRAMA AS CODPROGRAMA, DD.PROJATIV AS IDACAO,
       (SELECT FIRST 1 TC.COD_TCE FROM TABCATEC TC
        WHERE TC.CATEGORIA = DD.CATEGORIA AND TC.GRUPO = DD.GRUPO AND TC.MODALIDADE = DD.MODALIDADE
          AND TC.ELEMENTO = DD.ELEMENTO AND TC.DESDOBRO = DD.DESDOBRO) AS ELEMENTODESPESA,
       FC.FONCODIGOTCE AS CODFONTRECURSOS,
       DS.DECRETO AS NRODECRETO,
       C.DTLAN AS DATADECRETO,
       CASE WHEN DS.VALOR > 0 AND DD.DOTAC <> 0 AND DS.IE NOT IN ('8', '9') THEN '01'
            WHEN (DS.VALOR > 0 AND DD.DOTAC = 0 AND DS.IE NOT IN ('8', '9'))
              OR (DS.VALOR > 0 AND DD.CREDITO = 'ES' AND DS.IE NOT IN ('8', '9')) THEN '02'
            WHEN DS.VALOR > 0 AND DD.CREDITO = 'EX' THEN '04'
            WHEN DS.VALOR < 0 AND DS.IE = '1' THEN '06'
            WHEN DS.VALOR < 0 AND DS.IE = '9' THEN '07'
            WHEN DS.VALOR > 0 AND DS.IE = '9' THEN '08'
            WHEN DS.VALOR > 0 AND DS.IE = '8' THEN '09' END AS TIPOALTERACAO,
       DS.VALOR AS VLALTERACAO
FROM DESALD DS
LEFT JOIN CADDECRETO C ON C.DECRETO = DS.DECRETO
LEFT JOIN DESDIS DD ON DD.FICHA = DS.FICHA
LEFT JOIN TABEMPRESA TE ON TE.EMPRESA = DD.EMPRESA
LEFT JOIN FONCODIGO FC ON FC.FONCODIGO = DD.FONCODIGO
WHERE DD.EMPRESA = :entity AND )") + InReferenceMonth(QStringLiteral("DS.DTLAN"))
                               + QStringLiteral(" ORDER BY 2, 1");

// Columns of kChanges. TIPOALTERACAO cases are tried in order: a positive posting with IE '3' on a
// fiche with DOTAC 500 is '01' even when CREDITO is 'ES'. Negative postings with IE other than '1'
// or '9', and rows matching no case, get a null kind and are still written, since kChanges filters
// on no kind.
struct ChangeFields : Fields {
    Field posting{this, "CODREDUZIDO"};
    Field organ{this, "CODIGOORGAO"};
    Field unit{this, "CODUNIDADE"};
    Field function{this, "CODFUNCAO"};
    Field subfunction{this, "CODSUBFUNCAO"};
    Field programme{this, "CODPROGRAMA"};
    Field action{this, "IDACAO"};
    Field element{this, "ELEMENTODESPESA"};
    Field source{this, "CODFONTRECURSOS"};
    Field decree{this, "NRODECRETO"};
    Field decreeDate{this, "DATADECRETO"};
    Field kind{this, "TIPOALTERACAO"};
    Field value{this, "VLALTERACAO"};
};

} // namespace

// Reads every decree of the month into a hash first. It then walks the law rows, writing each
// one's record 10 unless it is the budget law, and after it the records 30 sharing its key.
void AcompMens_LAO(GenerationRun &run)
{
    // The check comes before BeginFile, so for any other first entity the file goes out empty and
    // no query runs.
    if (!run.context().FirstEntityIsPrefeitura) {
        run.WriteEmptyFile(QStringLiteral("5.06"));
        return;
    }
    if (!run.BeginFile(QStringLiteral("5.06")))
        return;
    DecreeFields d;
    // The hash is filled before the law cursor is opened; a key with no decrees later yields an
    // empty list from value().
    const QHash<QString, QList<Decree>> decrees =
        GroupRows<Decree>(run.OpenQuery(kDecrees, d), d.key, [&](const Cursor &row) {
            return Decree{row[d.kind].text(),
                          row[d.decree].text(),
                          DateDigits(row[d.date].toDate()),
                          row[d.law].text(),
                          DateDigits(row[d.lawDate].toDate()),
                          MoneyDigits(row[d.value].toDecimal()),
                          row[d.origin].text()};
        });

    LawFields f;
    Cursor &row = run.OpenMainQuery(kLaws, f);
    while (run.NextRecord()) {
        const QString organ = run.SetOrganCode(row[f.organ]);
        const QString budgetLaw = row[f.budgetLaw].text();
        // A blank law number falls back to the budget law's digits and a blank date to its date.
        // When the budget law holds only digits, such a row then equals it and writes no record
        // 10. With other characters the texts differ ("12/2020" becomes "122020"), and the record
        // is written.
        QString law = row[f.law].text();
        QString lawDate = DateDigits(row[f.lawDate].toDate());
        if (IsBlank(law))
            law = OnlyDigits(budgetLaw);
        if (IsBlank(lawDate))
            lawDate = DateDigits(row[f.budgetLawDate].toDate());
        // This is checked after the fallback, so a stored "0" is logged; the row is still
        // processed.
        if (law == QStringLiteral("0"))
            run.LogProblem(QStringLiteral("NÚMERO DA LEI DE DECRETO"), QStringLiteral("INVÁLIDO OU NÃO INFORMADO."),
                           kChangeResolution);
        // A change made under the budget law itself has no law record.
        if (budgetLaw != law) {
            // Line breaks are removed, the text is cut to 512 characters and ';' becomes ',' so
            // the description carries no semicolon.
            const QString description =
                ReplaceChar(RemoveLineBreaks(row[f.description].text()).left(512), u';', u',');
            // The fourth field after the record type is always "0" here.
            run.WriteRecordLine(Record{QStringLiteral("10"), organ, row[f.kind].text(), law, lawDate,
                                       QStringLiteral("0"), description, MoneyDigits(row[f.value].toDecimal())});
        }
        // Runs whether or not record 10 was written, so a budget-law row still emits its records
        // 30.
        for (const Decree &decree : decrees.value(row[f.decreeKey].text()))
            WriteDecree(run, decree);
    }
    // Reached after the last law row; an early return from BeginFile skips it.
    run.EndFile();
}

// Writes one record 10 per posting of the month on the entity's fiches, negative ones included, in
// order of organ code then posting number.
void AcompMens_AOC(GenerationRun &run)
{
    if (!run.context().FirstEntityIsPrefeitura) {
        run.WriteEmptyFile(QStringLiteral("5.07"));
        return;
    }
    if (!run.BeginFile(QStringLiteral("5.07")))
        return;
    ChangeFields f;
    Cursor &row = run.OpenMainQuery(kChanges, f);
    while (run.NextRecord()) {
        const QString organ = run.SetOrganCode(row[f.organ]);
        // The court element is cut to six characters. An empty one or an empty source is logged,
        // but the record is still written with the field blank.
        const QString element = row[f.element].text().left(6);
        const QString source = row[f.source].text();
        if (element.isEmpty())
            run.LogProblem(QStringLiteral("ELEMENTO DA DESPESA"), QStringLiteral("NÃO INFORMADO."),
                           QStringLiteral("VERIFICAR EM CONFIGURAÇÕES - ELEMENTO DA DESPESA"));
        if (source.isEmpty())
            run.LogProblem(QStringLiteral("FONTE DE RECURSO"), QStringLiteral("NÃO INFORMADO."),
                           QStringLiteral("VERIFICAR EM CONFIGURAÇÕES - FONTE DE RECURSOS"));
        // The posting number keeps only its digits, and the four-space field is written as is.
        run.WriteRecordLine(Record{QStringLiteral("10"), OnlyDigits(row[f.posting].text()), organ, row[f.unit].text(),
                                   row[f.function].text(), row[f.subfunction].text(), row[f.programme].text(),
                                   row[f.action].text(), QStringLiteral("    "), element, source, row[f.decree].text(),
                                   DateDigits(row[f.decreeDate].toDate()), row[f.kind].text(),
                                   MoneyDigits(row[f.value].toDecimal())});
    }
    // Closes the file begun by BeginFile; the empty-file paths return before it.
    run.EndFile();
}

} // namespace sicom
