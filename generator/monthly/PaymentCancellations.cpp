// Cancellations of budget payments (AOP) and the other write-offs of
// commitments (OBELAC, AOB), which the suite never records: those files are
// always sent empty.
#include "generator/monthly/MonthlyGenerators.h"

#include "data/Helpers.h"
#include "generator/GenerationRun.h"

namespace sicom {

namespace {

// ---------------------------------------------------------------- 5.28 AOP

// Two kinds of payment cancellation, one row each:
// - a payment order of negative value, on the payment item that cancels an
//   earlier item (NUMSUBA); the cancelled order is the first order of that item;
// - a 'DA' commitment cancelling a paid amount of the commitment it refers to
//   (PKEMPA); the liquidation is that commitment's first one and the order the
//   first confirmed order that paid it, the value the amount cancelled.
// An item without its own resource source takes the commitment's.
const QString kPaymentCancellations = QStringLiteral(R"(SELECT * FROM (
  SELECT ds.PKEMP AS CODREDUZIDO,
         te.CODAUDESP AS CODIGOORGAO,
         dd.ORGAO || '0' || dd.UNIDADE AS CODUNIDADE,
         po.ORDPG AS NROOP,
         po.DTPAG AS DTEMISSAO,
         op.ORDPGSEQ AS NROANULACAOOP,
         op.DTPAG AS DTANULACAO,
         CASE WHEN dd.EXTRA = 'S' AND dd.BALCO LIKE '3211%' AND dd.RPROC = 'N' AND dp.TPEM = 'EX' THEN '5'
              WHEN dd.EXTRA = 'S' AND dd.BALCO LIKE '3211%' AND dd.RPROC = 'S' AND dp.TPEM = 'EX' THEN '4'
              WHEN dd.EXTRA = 'S' AND dd.BALCO NOT LIKE '3211%' AND dp.TPEM = 'EX' THEN '3'
              WHEN dd.EXTRA = 'N' AND dp.TPEM <> 'EX' AND dp.ELEMENTO = '71' THEN '2'
              ELSE '1'
         END AS TIPOPAGAMENTO,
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
  LEFT JOIN FONCODIGO fc ON fc.FONCODIGO = COALESCE(dd.FONCODIGO, dp.FRC)
  LEFT JOIN ORDPAG po ON po.ORDPG = (SELECT MIN(pso.ORDPG)
                                     FROM DESSUB pds
                                     JOIN SUBORD pso ON pso.PKEMP = pds.PKEMP AND pso.NUMSUB = pds.NUMSUB
                                     WHERE pds.PKEMP = ds.PKEMP AND pds.NUMSUB = ds.NUMSUBA)
  WHERE op.VALOR < 0
    AND op.COMP = 'S'
    AND dd.EMPRESA = ?
    AND EXTRACT(MONTH FROM op.DATAE) = ?
    AND EXTRACT(YEAR FROM op.DATAE) = ?
  UNION ALL
  SELECT dpa.PKEMP,
         te.CODAUDESP,
         dd.ORGAO || '0' || dd.UNIDADE,
         (SELECT MIN(pso.ORDPG)
          FROM DESSUB pds
          JOIN SUBORD pso ON pso.PKEMP = pds.PKEMP AND pso.NUMSUB = pds.NUMSUB
          JOIN ORDPAG ppo ON ppo.ORDPG = pso.ORDPG
          WHERE pds.PKEMP = v.PKEMP AND pds.NUMLIQ = v.NUMSUB AND ppo.COMP = 'S'),
         dpa.DTPAG,
         v.NUMSUB,
         dp.DATAE,
         '1',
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
  LEFT JOIN DESDIS dd ON dd.FICHA = dp.FICHA
  LEFT JOIN TABEMPRESA te ON te.EMPRESA = dd.EMPRESA
  LEFT JOIN FONCODIGO fc ON fc.FONCODIGO = COALESCE(dd.FONCODIGO, dp.FRC)
  WHERE dp.TPEM = 'DA'
    AND dp.VADEM < 0
    AND dp.VAPAG < 0
    AND dd.EMPRESA = ?
    AND EXTRACT(MONTH FROM dp.DTPAG) = ?
    AND EXTRACT(YEAR FROM dp.DTPAG) = ?
) cancellations
ORDER BY NROOP, DTEMISSAO, NROANULACAOOP, CODREDUZIDO)");

// Payment type 5 (carried-over commitments not processed) names the organ and
// unit of the commitment, as the payments file does.
const QString kTypeWithOrgan = QStringLiteral("5");

} // namespace

void AcompMens_AOP(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.28")))
        return;
    GenerationContext &c = run.context();
    const int month = c.ReferenceMonth.toInt();

    Cursor &cancellation = run.OpenMainQuery(kPaymentCancellations, {c.EntityCode, month, c.ExerciseYear,
                                                                     c.EntityCode, month, c.ExerciseYear});
    while (run.NextRecord()) {
        c.OrganCode = OrganCodeOf(cancellation[QStringLiteral("CODIGOORGAO")]);
        const QString key = cancellation[QStringLiteral("CODREDUZIDO")].text();
        const QString unit = cancellation[QStringLiteral("CODUNIDADE")].text();
        const QString paymentType = cancellation[QStringLiteral("TIPOPAGAMENTO")].text();
        const QString value = MoneyDigits(cancellation[QStringLiteral("VLANULACAOOP")].toDecimal());
        const bool namesOrgan = paymentType == kTypeWithOrgan;

        run.WriteRecordLine(Record{QStringLiteral("10"),
                                   key,
                                   c.OrganCode,
                                   unit,
                                   cancellation[QStringLiteral("NROOP")].text(),
                                   DateDigits(cancellation[QStringLiteral("DTEMISSAO")].toDate()),
                                   cancellation[QStringLiteral("NROANULACAOOP")].text(),
                                   DateDigits(cancellation[QStringLiteral("DTANULACAO")].toDate()),
                                   value});
        run.WriteRecordLine(Record{QStringLiteral("11"),
                                   key,
                                   paymentType,
                                   cancellation[QStringLiteral("NROEMPENHO")].text(),
                                   DateDigits(cancellation[QStringLiteral("DTEMPENHO")].toDate()),
                                   cancellation[QStringLiteral("NROLIQUIDACAO")].text(),
                                   DateDigits(cancellation[QStringLiteral("DTLIQUIDACAO")].toDate()),
                                   OnlyDigits(cancellation[QStringLiteral("CODFONTRECURSOS")].text()),
                                   value,
                                   namesOrgan ? c.OrganCode : QString(),
                                   namesOrgan ? unit : QString()});
    }
    run.EndFile();
}

// ---------------------------------------------------------------- 5.29 OBELAC, 5.30 AOB

void AcompMens_OBELAC(GenerationRun &run)
{
    if (run.BeginFile(QStringLiteral("5.29")))
        run.EndFile();
}

void AcompMens_AOB(GenerationRun &run)
{
    if (run.BeginFile(QStringLiteral("5.30")))
        run.EndFile();
}

} // namespace sicom
