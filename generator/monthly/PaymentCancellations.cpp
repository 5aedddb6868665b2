// Cancellations of budget payments (AOP) and the other write-offs of
// commitments (OBELAC, AOB), which the suite never records: those files are
// always sent empty.
#include "generator/monthly/MonthlyGenerators.h"

#include "data/Helpers.h"
#include "generator/GenerationRun.h"
#include "generator/SqlFragments.h"
#include "generator/monthly/ExpenseSql.h"

namespace sicom {

namespace {

// ---------------------------------------------------------------- 5.28 AOP

// The order a liquidation's first confirmed payment went out on.
const QString kFirstPaymentOfLiquidation = QStringLiteral(
    "(SELECT MIN(pso.ORDPG) FROM DESSUB pds "
    " JOIN SUBORD pso ON pso.PKEMP = pds.PKEMP AND pso.NUMSUB = pds.NUMSUB "
    " JOIN ORDPAG ppo ON ppo.ORDPG = pso.ORDPG "
    " WHERE pds.PKEMP = v.PKEMP AND pds.NUMLIQ = v.NUMSUB AND ppo.COMP = 'S' AND ppo.VALOR > 0)");

// Two kinds of payment cancellation, one row each, each citing the cancelled
// order as the payments file sends it (its sequence number ORDPGSEQ, with its
// own payment date):
// - a payment order of negative value, on the payment item that cancels an
//   earlier item (NUMSUBA); the cancelled order is the first order of that item;
// - a 'DA' commitment cancelling a paid amount of the commitment it refers to
//   (PKEMPA); the liquidation is that commitment's first one and the order the
//   first confirmed order that paid it, the value the amount cancelled.
// The reduced code names the cancelling item (the 'DA' commitment itself in the
// second kind), so two cancellations of one commitment are told apart.
const QString kPaymentCancellations = QStringLiteral(R"(SELECT * FROM (
  SELECT %1 AS CODREDUZIDO,
         te.CODAUDESP AS CODIGOORGAO,
         %2 AS CODUNIDADE,
         po.ORDPGSEQ AS NROOP,
         po.DTPAG AS DTEMISSAO,
         op.ORDPGSEQ AS NROANULACAOOP,
         op.DTPAG AS DTANULACAO,
         %3 AS TIPOPAGAMENTO,
         dp.NEMPG AS NROEMPENHO,
         dp.DATAE AS DTEMPENHO,
         v.NUMSUB AS NROLIQUIDACAO,
         v.DATAE AS DTLIQUIDACAO,
         fc.FONCODIGOTCE AS CODFONTRECURSOS,
         op.VALOR AS VLANULACAOOP
  FROM ORDPAG op
  LEFT JOIN SUBORD so ON so.ORDPG = op.ORDPG
  LEFT JOIN DESSUB ds ON ds.PKEMP = so.PKEMP AND ds.NUMSUB = so.NUMSUB
  LEFT JOIN VIEWLIQ v ON v.PKEMP = ds.PKEMP AND v.NUMSUB = ds.NUMLIQ
  LEFT JOIN DESPES dp ON dp.PKEMP = ds.PKEMP
  LEFT JOIN DESDIS dd ON dd.FICHA = dp.FICHA
  LEFT JOIN TABEMPRESA te ON te.EMPRESA = dd.EMPRESA
  %4
  LEFT JOIN ORDPAG po ON po.ORDPG = (SELECT MIN(pso.ORDPG)
                                     FROM DESSUB pds
                                     JOIN SUBORD pso ON pso.PKEMP = pds.PKEMP AND pso.NUMSUB = pds.NUMSUB
                                     WHERE pds.PKEMP = ds.PKEMP AND pds.NUMSUB = ds.NUMSUBA)
  WHERE op.VALOR < 0
    AND op.COMP = 'S'
    AND dd.EMPRESA = :entity
    AND %5
  UNION ALL
  SELECT %6,
         te.CODAUDESP,
         %2,
         po.ORDPGSEQ,
         po.DTPAG,
         v.NUMSUB,
         dp.DATAE,
         %7,
         dpa.NEMPG,
         dpa.DATAE,
         v.NUMSUB,
         v.DATAE,
         fc.FONCODIGOTCE,
         dp.VAPAG
  FROM DESPES dp
  LEFT JOIN DESPES dpa ON dpa.PKEMP = dp.PKEMPA
  LEFT JOIN VIEWLIQ v ON v.PKEMP = dpa.PKEMP
        AND v.NUMSUB = (SELECT MIN(l.NUMSUB) FROM VIEWLIQ l WHERE l.PKEMP = dpa.PKEMP AND l.VADEM > 0)
  LEFT JOIN ORDPAG po ON po.ORDPG = %8
  LEFT JOIN DESDIS dd ON dd.FICHA = dp.FICHA
  LEFT JOIN TABEMPRESA te ON te.EMPRESA = dd.EMPRESA
  %4
  WHERE dp.TPEM = 'DA'
    AND dp.VADEM < 0
    AND dp.VAPAG < 0
    AND dd.EMPRESA = :entity
    AND %9
) cancellations
ORDER BY NROOP, DTEMISSAO, NROANULACAOOP, CODREDUZIDO)")
                                           .arg(ItemCodeSql(QStringLiteral("ds.PKEMP"), QStringLiteral("ds.NUMSUB")),
                                                UnitCodeSql(QStringLiteral("dd")),
                                                PaymentKindSql(QStringLiteral("dp"), QStringLiteral("dd")),
                                                ResourceSourceJoin(QStringLiteral("fc"), QStringLiteral("dd"),
                                                                   QStringLiteral("dp")),
                                                InReferenceMonth(QStringLiteral("op.DATAE")),
                                                ItemCodeSql(QStringLiteral("dp.PKEMP"), QStringLiteral("0")),
                                                PaymentKindSql(QStringLiteral("dpa"), QStringLiteral("dd")),
                                                kFirstPaymentOfLiquidation,
                                                InReferenceMonth(QStringLiteral("dp.DTPAG")));

struct PaymentCancellationFields : Fields {
    Field code{this, "CODREDUZIDO"};
    Field organ{this, "CODIGOORGAO"};
    Field unit{this, "CODUNIDADE"};
    Field orderNumber{this, "NROOP"};
    Field orderDate{this, "DTEMISSAO"};
    Field number{this, "NROANULACAOOP"};
    Field date{this, "DTANULACAO"};
    Field paymentKind{this, "TIPOPAGAMENTO"};
    Field commitmentNumber{this, "NROEMPENHO"};
    Field commitmentDate{this, "DTEMPENHO"};
    Field liquidationNumber{this, "NROLIQUIDACAO"};
    Field liquidationDate{this, "DTLIQUIDACAO"};
    Field source{this, "CODFONTRECURSOS"};
    Field value{this, "VLANULACAOOP"};
};

// Payment kind 5 (carried-over commitments not processed) names the organ and
// unit of the commitment, as the payments file does.
const QString kKindWithOrgan = QStringLiteral("5");

} // namespace

void AcompMens_AOP(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.28")))
        return;

    PaymentCancellationFields f;
    Cursor &row = run.OpenMainQuery(kPaymentCancellations, f);
    while (run.NextRecord()) {
        const QString organ = run.SetOrganCode(row[f.organ]);
        const QString code = row[f.code].text();
        const QString unit = row[f.unit].text();
        const QString paymentKind = row[f.paymentKind].text();
        const QString value = MoneyDigits(row[f.value].toDecimal());
        const bool namesOrgan = paymentKind == kKindWithOrgan;

        run.WriteRecordLine(Record{QStringLiteral("10"), code, organ, unit, row[f.orderNumber].text(),
                                   DateDigits(row[f.orderDate].toDate()), row[f.number].text(),
                                   DateDigits(row[f.date].toDate()), value});
        run.WriteRecordLine(Record{QStringLiteral("11"), code, paymentKind, row[f.commitmentNumber].text(),
                                   DateDigits(row[f.commitmentDate].toDate()), row[f.liquidationNumber].text(),
                                   DateDigits(row[f.liquidationDate].toDate()), OnlyDigits(row[f.source].text()),
                                   value, namesOrgan ? organ : QString(), namesOrgan ? unit : QString()});
    }
    run.EndFile();
}

// ---------------------------------------------------------------- 5.29 OBELAC, 5.30 AOB

void AcompMens_OBELAC(GenerationRun &run)
{
    run.WriteEmptyFile(QStringLiteral("5.29"));
}

void AcompMens_AOB(GenerationRun &run)
{
    run.WriteEmptyFile(QStringLiteral("5.30"));
}

} // namespace sicom
