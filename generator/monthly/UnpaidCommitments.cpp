// Commitments carried over from earlier years (RSP): in January every one of
// them (record 10 and its source, 11) followed by its January movements; in
// other months the movements of the month only (11, 20, 21), under the
// commitment they move.
#include "generator/monthly/MonthlyGenerators.h"

#include "data/Helpers.h"
#include "generator/FieldLengths.h"
#include "generator/GenerationRun.h"
#include "generator/GroupedRows.h"
#include "generator/SqlFragments.h"

#include <QSet>

#include <algorithm>

namespace sicom {

namespace {

// The allocation of the earlier year: organ, a zero, unit (characters 3-4 and 5-6).
QString EarlierAllocationSql(const QString &commitment)
{
    // %1 is the table alias and fills both places. A CODLO_ANT of "1201021" gives "01" + "0" +
    // "02", that is "01002".
    return QStringLiteral("SUBSTRING(%1.CODLO_ANT FROM 3 FOR 2) || '0' || SUBSTRING(%1.CODLO_ANT FROM 5 FOR 2)").arg(commitment);
}

// Kept as SQL text so that kCommitments and MovementsStatement map CODTIP the same way: '02'
// becomes '1', '01' becomes '2', and anything else becomes a single space.
const QString kCreditorDocumentTypeSql =
    QStringLiteral("CASE DF.CODTIP WHEN '02' THEN '1' WHEN '01' THEN '2' ELSE ' ' END");
// The document number is taken only for those two types; any other type writes a space in its
// place.
const QString kCreditorDocumentSql = QStringLiteral("CASE WHEN DF.CODTIP IN ('01', '02') THEN DF.INSMF ELSE ' ' END");

// The carried-over commitments themselves, by original allocation and source:
// their movements (negative rows pointing at them) are not commitments.
const QString kCommitments = QStringLiteral(R"(SELECT D.PKEMP AS CODREDUZIDO,
       TE.CODAUDESP AS CODIGOORGAO,
       %1 AS CODLO_ANT,
       D.CFPRO_ANT AS DOTORIG,
       FC.FONCODIGOTCE AS CODFONTRECURSOS,
       D.NEMPG AS NROEMPENHO,
       D.DATAE AS DTEMPENHO,
       %2 AS TIPODOCUMENTOCREDOR,
       %3 AS NRODOCUMENTOCREDOR,
       DF.NOME AS NOMECREDOR,
       D.VADEM AS VLORIGINAL,
       CASE WHEN DD.RPROC = 'S' THEN D.VADEM ELSE 0 END AS VLSALDOANTPROCE,
       CASE WHEN DD.RPROC = 'N' THEN D.VADEM ELSE 0 END AS VLSALDOANTNAOPROC,
       (SELECT FIRST 1 TC.COD_TCE FROM TABCATEC TC WHERE TC.CATEC = D.CATEC_ANT) AS CATEC_ANT
FROM DESPES D
JOIN DESDIS DD ON DD.FICHA = D.FICHA
LEFT JOIN TABEMPRESA TE ON TE.EMPRESA = DD.EMPRESA
LEFT JOIN FONCODIGO FC ON FC.FONCODIGO = D.FRC
LEFT JOIN DESFOR DF ON DF.CODIF = D.CODIF
WHERE DD.BALCO LIKE '3211%' AND DD.EMPRESA = :entity AND D.PKEMPA IS NULL AND D.VADEM > 0
ORDER BY 4, 5, 1)")
                                    .arg(EarlierAllocationSql(QStringLiteral("D")), kCreditorDocumentTypeSql,
                                         kCreditorDocumentSql);

// Each Field names a column alias of kCommitments, so renaming either side breaks the lookup of
// that column.
struct CommitmentFields : Fields {
    Field code{this, "CODREDUZIDO"};
    Field organ{this, "CODIGOORGAO"};
    Field allocation{this, "CODLO_ANT"};
    Field originalAllocation{this, "DOTORIG"};
    Field source{this, "CODFONTRECURSOS"};
    Field number{this, "NROEMPENHO"};
    Field date{this, "DTEMPENHO"};
    Field creditorDocumentType{this, "TIPODOCUMENTOCREDOR"};
    Field creditorDocument{this, "NRODOCUMENTOCREDOR"};
    Field creditorName{this, "NOMECREDOR"};
    Field original{this, "VLORIGINAL"};
    Field processed{this, "VLSALDOANTPROCE"};
    Field notProcessed{this, "VLSALDOANTNAOPROC"};
    Field element{this, "CATEC_ANT"};
};

// The movements of the month, by the key of the commitment they move. January
// takes the January rows whatever their year; other months the rows of the
// reference month.
QString MovementsStatement(bool january)
{
    // Movements are the negative rows, and O is the commitment a movement points at; O supplies
    // the number, the date and the balance before the movement. A row without PKEMPA is grouped
    // under key 0, and unless a commitment has that code it is reported as unknown.
    return QStringLiteral(R"(SELECT COALESCE(D.PKEMPA, 0) AS COMMITMENTKEY,
       D.PKEMP AS CODREDUZIDO2,
       TE.CODAUDESP AS CODORGAO2,
       %1 AS CODLO_ANT,
       D.CFPRO_ANT AS DOTORIG2,
       FC.FONCODIGOTCE AS CODFONTRECURSOS2,
       O.NEMPG AS NROEMPENHO2,
       O.DATAE AS DTEMPENHO2,
       %2 AS TIPODOCUMENTOCREDOR2,
       %3 AS NRODOCUMENTOCREDOR2,
       DF.NOME AS NOMECREDOR2,
       CASE WHEN DD.RPROC = 'S' THEN 1 ELSE 2 END AS TIPORESTOSPAGAR,
       D.DATAE AS DTMOVIMENTACAO,
       D.VADEM AS VLMOVIMENTACAO,
       O.VADEM AS VLSALDOANTERIOR,
       DD.ORGAO || '0' || DD.UNIDADE AS CODUNIDADE,
       DD.RPROC AS TIPOPROC
FROM DESPES D
LEFT JOIN DESPES O ON O.PKEMP = D.PKEMPA
JOIN DESDIS DD ON DD.FICHA = D.FICHA
LEFT JOIN TABEMPRESA TE ON TE.EMPRESA = DD.EMPRESA
LEFT JOIN FONCODIGO FC ON FC.FONCODIGO = D.FRC
LEFT JOIN DESFOR DF ON DF.CODIF = D.CODIF
WHERE DD.BALCO LIKE '3211%' AND D.VADEM < 0 AND DD.EMPRESA = :entity AND %4
ORDER BY 2)")
        .arg(EarlierAllocationSql(QStringLiteral("D")), kCreditorDocumentTypeSql, kCreditorDocumentSql,
             january ? QStringLiteral("EXTRACT(MONTH FROM D.DATAE) = 1") : InReferenceMonth(QStringLiteral("D.DATAE")));
}

// The aliases end in 2 to keep them apart from the columns of kCommitments, except CODLO_ANT,
// which both statements produce.
struct MovementFields : Fields {
    Field commitmentKey{this, "COMMITMENTKEY"};
    Field code{this, "CODREDUZIDO2"};
    Field organ{this, "CODORGAO2"};
    Field allocation{this, "CODLO_ANT"};
    Field originalAllocation{this, "DOTORIG2"};
    Field source{this, "CODFONTRECURSOS2"};
    Field number{this, "NROEMPENHO2"};
    Field commitmentDate{this, "DTEMPENHO2"};
    Field creditorDocumentType{this, "TIPODOCUMENTOCREDOR2"};
    Field creditorDocument{this, "NRODOCUMENTOCREDOR2"};
    Field creditorName{this, "NOMECREDOR2"};
    Field kind{this, "TIPORESTOSPAGAR"};
    Field date{this, "DTMOVIMENTACAO"};
    Field value{this, "VLMOVIMENTACAO"};
    Field balance{this, "VLSALDOANTERIOR"};
    Field unit{this, "CODUNIDADE"};
    Field processedFlag{this, "TIPOPROC"};
};

// Every member already holds the text written to the file. The two balances are both filled from
// the one balance, according to the processed flag.
struct Movement {
    QString code;
    QString organ;
    QString allocation;
    QString source;
    QString number;
    QString commitmentDate;
    QString creditorDocumentType;
    QString creditorDocument;
    QString creditorName;
    QString kind; // tiporestospagar: 1 processed, 2 not processed
    QString processedBalance;
    QString notProcessedBalance;
    QString date;
    QString value;
    QString balance;
    QString unit;
};

// The balance before the movement goes to the processed or the non-processed
// field by the kind of the carried-over item.
Movement ReadMovement(const Cursor &row, const MovementFields &f, bool january)
{
    Movement m;
    m.code = row[f.code].text();
    m.organ = OrganCodeOf(row[f.organ]);
    // Unlike record 10, the original allocation is not cut to 13 digits and no element is
    // appended.
    m.allocation = OnlyDigits(row[f.allocation].text()) + OnlyDigits(row[f.originalAllocation].text());
    m.source = row[f.source].text();
    m.number = row[f.number].text();
    m.commitmentDate = DateDigits(row[f.commitmentDate].toDate());
    m.creditorDocumentType = row[f.creditorDocumentType].text();
    m.creditorDocument = OnlyDigits(row[f.creditorDocument].text());
    m.creditorName = FreeText(row[f.creditorName].text(), FieldLength::CreditorName);
    m.kind = row[f.kind].text();
    m.date = DateDigits(row[f.date].toDate());
    m.value = MoneyDigits(row[f.value].toDecimal());
    m.balance = MoneyDigits(row[f.balance].toDecimal());
    // Outside January the unit is written as a single space.
    m.unit = january ? row[f.unit].text() : QStringLiteral(" ");
    // In January an item marked neither S nor N counts as not processed, as its kind does.
    const QString flag = row[f.processedFlag].text();
    // A balance the item does not carry is written as "000".
    const QString zero = QStringLiteral("000");
    m.processedBalance = flag == QStringLiteral("S") ? m.balance : zero;
    // Flag S puts the balance in processed and "000" in not processed; N does the reverse. Any
    // other flag puts the balance in not processed in January and leaves both fields at "000" in
    // other months.
    m.notProcessedBalance = flag == QStringLiteral("N") || (january && flag != QStringLiteral("S")) ? m.balance : zero;
    return m;
}

const QString kSourceResolution =
    QStringLiteral("INFORMAR EM: MÓDULO CONTAS - DESPESA - EMPENHOS - LOCALIZE O EMPENHO E ALTERE INFORMANDO-O.");

// originalCents is the original value of the commitment under which the movement is written. A
// missing source is logged, but the three records are still written.
void WriteMovement(GenerationRun &run, const QString &originalCents, const Movement &m)
{
    if (m.source.isEmpty())
        run.LogProblem(QStringLiteral("A FONTE DE RECURSO DO EMPENHO: ") + m.number, QStringLiteral("NÃO INFORMADO."),
                       kSourceResolution);
    run.WriteRecordLine(Record{QStringLiteral("11"), m.code, m.source, originalCents, m.processedBalance,
                               m.notProcessedBalance});
    // Record 20 fills fixed values around the movement's own fields and repeats the commitment
    // date as its last field.
    run.WriteRecordLine(Record{QStringLiteral("20"), m.code, m.organ, m.allocation, m.number, m.commitmentDate,
                               m.creditorDocumentType, m.creditorDocument, m.creditorName, m.kind, QStringLiteral("1"),
                               m.date, m.value, m.balance, QStringLiteral(" "), m.unit, QStringLiteral("NENHUMA"),
                               QStringLiteral("DECRETO"), m.commitmentDate});
    run.WriteRecordLine(Record{QStringLiteral("21"), m.code, m.source, m.value, m.balance});
}

} // namespace

// ---------------------------------------------------------------- 5.22 RSP

void AcompMens_RSP(GenerationRun &run)
{
    // When BeginFile refuses the file, nothing is read or written and EndFile is not called.
    if (!run.BeginFile(QStringLiteral("5.22")))
        return;
    const bool january = run.context().ReferenceMonth == QStringLiteral("01");
    MovementFields m;
    // All movements are read and grouped by commitment key before the main query opens. Each
    // commitment then finds its movements with a hash lookup on its code as text.
    const QHash<QString, QList<Movement>> movements = GroupRows<Movement>(
        run.OpenQuery(MovementsStatement(january), m), m.commitmentKey,
        [&](const Cursor &row) { return ReadMovement(row, m, january); });
    // Holds the codes of the commitments seen, so that after the loop it can find movements whose
    // commitment never came up.
    QSet<QString> moved;

    CommitmentFields f;
    Cursor &row = run.OpenMainQuery(kCommitments, f);
    while (run.NextRecord()) {
        const QString code = row[f.code].text();
        const QString organ = run.SetOrganCode(row[f.organ]);
        const QString number = row[f.number].text();
        const QString source = row[f.source].text();
        const QString original = MoneyDigits(row[f.original].toDecimal());
        const QString processed = MoneyDigits(row[f.processed].toDecimal());
        const QString notProcessed = MoneyDigits(row[f.notProcessed].toDecimal());
        // WriteMovement logs the same problem again for each movement whose own source is empty.
        if (source.isEmpty())
            run.LogProblem(QStringLiteral("A FONTE DE RECURSO DO EMPENHO: ") + number, QStringLiteral("NÃO INFORMADO."),
                           kSourceResolution);
        // The commitment's records 10 and 11 are written only in January; in other months a
        // commitment without movements writes nothing.
        if (january) {
            // The allocation is the earlier allocation, then at most 13 digits of the original
            // allocation, then the element digits, e.g. "01002" followed by 13 digits and the
            // element.
            const QString allocation = OnlyDigits(row[f.allocation].text())
                                       + OnlyDigits(row[f.originalAllocation].text()).left(13)
                                       + OnlyDigits(row[f.element].text());
            run.WriteRecordLine(Record{QStringLiteral("10"), code, organ, allocation, number,
                                       DateDigits(row[f.date].toDate()), row[f.creditorDocumentType].text(),
                                       OnlyDigits(row[f.creditorDocument].text()),
                                       FreeText(row[f.creditorName].text(), FieldLength::CreditorName), original,
                                       processed, notProcessed});
            run.WriteRecordLine(Record{QStringLiteral("11"), code, source, original, processed, notProcessed});
        }
        // Recorded in every month, so a movement is not reported as unknown even when its
        // commitment's records 10 and 11 were not written.
        moved.insert(code);
        for (const Movement &movement : movements.value(code))
            WriteMovement(run, original, movement);
    }
    // A movement whose commitment is not among the entity's carried-over ones.
    QStringList unknown;
    // Every movement under an unmatched key is listed, so one missing commitment can log several
    // codes.
    for (auto it = movements.cbegin(); it != movements.cend(); ++it) {
        if (!moved.contains(it.key()))
            for (const Movement &movement : it.value())
                unknown << movement.code;
    }
    // Sorted as numbers, so "12" comes before "100". A code that is not a number reads as 0 and
    // sorts first.
    std::sort(unknown.begin(), unknown.end(), [](const QString &a, const QString &b) { return a.toLongLong() < b.toLongLong(); });
    for (const QString &movement : unknown)
        run.LogProblem(QStringLiteral("MOVIMENTAÇÃO DE RESTOS A PAGAR: ") + movement,
                       QStringLiteral("EMPENHO DE ORIGEM NÃO ENCONTRADO."),
                       QStringLiteral("VERIFICAR EM: MÓDULO CONTAS - DESPESA - EMPENHOS."));
    run.EndFile();
}

} // namespace sicom
