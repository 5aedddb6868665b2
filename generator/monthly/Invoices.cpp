// Invoices (NTF): every invoice of a liquidation of the month with its supplier
// and values (record 10) and the commitment and liquidation it documents (12).
#include "generator/monthly/MonthlyGenerators.h"

#include "data/Helpers.h"
#include "generator/FieldLengths.h"
#include "generator/GenerationRun.h"
#include "generator/SqlFragments.h"

#include <algorithm>

namespace sicom {

namespace {

// The invoice's code names its commitment, its liquidation and its whole
// number, apart: (1, 23) and (12, 3) give different codes.
const QString kInvoiceColumns = QStringLiteral(R"(SELECT N.PKEMP || '/' || N.NUMSUB || '/' || TRIM(N.NOTA) AS CODNOTAFISCAL,
       TE.CODAUDESP AS CODIGOORGAO,
       N.NOTA AS NFNUMERO, N.SERIE AS NFSERIE,
       CASE DF.CODTIP WHEN '01' THEN '2' WHEN '02' THEN '1' END AS TIPODOCUMENTO,
       DF.INSMF AS NRODOCUMENTO, DF.NOME AS NOMECREDOR,
       DF.INEST AS NROINSCESTADUAL, DF.INSCIM AS NROINSCMUNICIPAL,
       DF.CEPCI AS NOMEMUNICIPIO, DF.CEP AS CEPMUNICIPIO, DF.UF AS UFCREDOR,
       CASE WHEN N.NFE_CHAVE_ACESSO <> '' AND N.NFE_AUTORIZACAO <> '' THEN '1' ELSE '2' END AS NOTAFISCALELETRONICA,
       COALESCE(N.NFE_CHAVE_ACESSO, '12345678901234567890123456789012345678901234') AS CHAVEACESSO,
       COALESCE(N.NFE_CHAVE_ACESSO, '123456789012345678901234567890123456789012345678901234567890') AS CHAVEACESSOMUNICIPAL,
       N.NFE_AUTORIZACAO AS NFAIDF,
       N.DTLAN AS DTEMISSAONF, N.DTVENC AS DTVENCIMENTONF,
       V.VADEM AS NFVALORTOTAL, V.DESCO AS NFVALORDESCONTO, N.VALOR AS NFVALORLIQUIDO,
       DP.NEMPG AS NROEMPENHO, DP.TPEM, DF.CODIF,
       DD.ORGAO || '0' || DD.UNIDADE AS CODUNIDADE,
       DP.DATAE AS DTEMPENHO, V.DATAE AS DTLIQUIDACAO, V.NUMSUB AS NROLIQUIDACAO,
       N.PKEMP AS INVOICECOMMITMENT, N.NUMSUB AS INVOICEITEM
)");

// The commitment is joined through the invoice itself, so that an invoice
// whose liquidation is missing still names it.
const QString kInvoiceJoins = QStringLiteral(R"(
LEFT JOIN DESPES DP ON DP.PKEMP = N.PKEMP
LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA
LEFT JOIN TABEMPRESA TE ON TE.EMPRESA = DD.EMPRESA
LEFT JOIN DESFOR DF ON DF.CODIF = DP.CODIF
)");

// The invoices of the month's liquidations, then those of the month (by their
// own date) whose liquidation does not exist, to be reported.
const QString kInvoices =
    kInvoiceColumns + QStringLiteral("FROM VIEWLIQ V JOIN NOTA N ON N.PKEMP = V.PKEMP AND N.NUMSUB = V.NUMSUB")
    + kInvoiceJoins + QStringLiteral("WHERE TE.EMPRESA = :entity AND %1\nUNION ALL\n").arg(InReferenceMonth(QStringLiteral("V.DATAE")))
    + kInvoiceColumns + QStringLiteral("FROM NOTA N LEFT JOIN VIEWLIQ V ON V.PKEMP = N.PKEMP AND V.NUMSUB = N.NUMSUB")
    + kInvoiceJoins
    + QStringLiteral("WHERE TE.EMPRESA = :entity AND V.PKEMP IS NULL AND %1\n").arg(InReferenceMonth(QStringLiteral("N.DTLAN")))
    // issue date, then the invoice
    + QStringLiteral("ORDER BY 17, 29, 30, 3");

// Column aliases of kInvoices. INVOICECOMMITMENT and INVOICEITEM have no field: they only sort the
// union by commitment and liquidation after the issue date.
struct InvoiceFields : Fields {
    // Joins PKEMP, NUMSUB and the trimmed invoice number with slashes, e.g. commitment 12,
    // liquidation 3 and invoice 45 give 12/3/45.
    Field code{this, "CODNOTAFISCAL"};
    Field organ{this, "CODIGOORGAO"};
    Field number{this, "NFNUMERO"};
    Field series{this, "NFSERIE"};
    Field documentType{this, "TIPODOCUMENTO"};
    Field document{this, "NRODOCUMENTO"};
    Field creditorName{this, "NOMECREDOR"};
    Field stateRegistration{this, "NROINSCESTADUAL"};
    Field municipalRegistration{this, "NROINSCMUNICIPAL"};
    Field town{this, "NOMEMUNICIPIO"};
    Field postcode{this, "CEPMUNICIPIO"};
    Field state{this, "UFCREDOR"};
    // '1' only when both the access key and the authorisation are non-empty. A null in either one
    // also falls to '2'.
    Field electronic{this, "NOTAFISCALELETRONICA"};
    Field accessKey{this, "CHAVEACESSO"};
    Field municipalAccessKey{this, "CHAVEACESSOMUNICIPAL"};
    Field authorisation{this, "NFAIDF"};
    Field issueDate{this, "DTEMISSAONF"};
    Field dueDate{this, "DTVENCIMENTONF"};
    Field total{this, "NFVALORTOTAL"};
    Field discount{this, "NFVALORDESCONTO"};
    Field net{this, "NFVALORLIQUIDO"};
    // Commitment data come through the invoice's own PKEMP, so they are filled even on rows
    // without a liquidation.
    Field commitment{this, "NROEMPENHO"};
    Field commitmentType{this, "TPEM"};
    Field supplier{this, "CODIF"};
    Field unit{this, "CODUNIDADE"};
    Field commitmentDate{this, "DTEMPENHO"};
    Field liquidationDate{this, "DTLIQUIDACAO"};
    // Null only on the union's second branch, where VIEWLIQ has no row for the invoice.
    Field liquidation{this, "NROLIQUIDACAO"};
};

// Resolution text of the town, postcode and state problems.
const QString kSupplierResolution = QStringLiteral("INFORMAR EM: MÓDULO CONTAS - CADASTRO AUXILIARES - FORNECEDORES.");

} // namespace

// ---------------------------------------------------------------- 5.31 NTF

void AcompMens_NTF(GenerationRun &run)
{
    // When BeginFile returns false, nothing is read or written.
    if (!run.BeginFile(QStringLiteral("5.31")))
        return;
    InvoiceFields f;
    Cursor &row = run.OpenMainQuery(kInvoices, f);
    while (run.NextRecord()) {
        const QString commitment = row[f.commitment].text();
        // Built before the liquidation test, because the missing-liquidation, municipal-key and
        // series problems all point to this screen. For example, commitment 150 of type EX ends
        // the text with 150/EX.
        const QString liquidationScreen = QStringLiteral("INFORMAR EM: MÓDULO CONTAS - LIQUIDAÇÃO DO EMPENHO ")
                                          + commitment + u'/' + row[f.commitmentType].text();
        // An invoice without a liquidation is reported and produces no record.
        if (row[f.liquidation].isNull()) {
            run.LogProblem(QStringLiteral("LIQUIDAÇÃO DA NOTA FISCAL ") + row[f.number].text()
                               + QStringLiteral(" DO EMPENHO ") + commitment,
                           QStringLiteral("NÃO ENCONTRADA."), liquidationScreen);
            continue;
        }
        const QString code = row[f.code].text();
        const QString electronic = row[f.electronic].text();
        QString accessKey;
        QString municipalKey;
        // At most one key is written: the access key for '1' and the municipal key for '2'. The
        // other one stays empty.
        if (electronic == QStringLiteral("1")) {
            accessKey = row[f.accessKey].text();
        } else if (electronic == QStringLiteral("2")) {
            municipalKey = row[f.municipalAccessKey].text();
            // A blank municipal key is reported, and the record is still written with it.
            if (municipalKey.trimmed().isEmpty())
                run.LogProblem(QStringLiteral("CHAVE DE ACESSO MUNICIPAL"), QStringLiteral("NÃO INFORMADO."),
                               liquidationScreen);
        }
        const Decimal net = row[f.net].toDecimal();
        // The total written never exceeds the net value: a total of 100.00 with a net of 95.00
        // writes 95.00.
        const Decimal total = std::min(row[f.total].toDecimal(), net);

        const QString series = row[f.series].text();
        const QString creditorName = row[f.creditorName].text();
        const QString town = row[f.town].text();
        // The postcode keeps digits only, so a value with no digit counts as missing below.
        const QString postcode = OnlyDigits(row[f.postcode].text());
        const QString state = row[f.state].text();
        // Names the supplier in the log as its code, a dash and its name.
        const QString supplier = row[f.supplier].text() + QStringLiteral(" - ") + creditorName;
        // Each missing supplier or invoice datum is logged for the invoice, but none of them stops
        // its records.
        if (series.trimmed().isEmpty())
            run.LogProblem(QStringLiteral("SERIE DA NOTA FISCAL"), QStringLiteral("NÃO INFORMADO."), liquidationScreen);
        if (town.trimmed().isEmpty())
            run.LogProblem(QStringLiteral("NOME DA CIDADE DO FORNEC: ") + supplier, QStringLiteral("NÃO INFORMADO."),
                           kSupplierResolution);
        if (postcode.isEmpty())
            run.LogProblem(QStringLiteral("CEP FORNCEDOR: ") + supplier, QStringLiteral("NÃO INFORMADO."), kSupplierResolution);
        if (state.trimmed().isEmpty())
            run.LogProblem(QStringLiteral("UF FORNCEDOR: ") + supplier, QStringLiteral("NÃO INFORMADO."), kSupplierResolution);

        // The organ is read with OrganCodeOf, as in ALQ, not SetOrganCode. Registrations keep
        // digits only, and the town is cut to 60 characters.
        run.WriteRecordLine(Record{QStringLiteral("10"), code, OrganCodeOf(row[f.organ]), row[f.number].text(), series,
                                   row[f.documentType].text(), OnlyDigits(row[f.document].text()),
                                   FreeText(creditorName, FieldLength::CreditorName),
                                   OnlyDigits(row[f.stateRegistration].text()),
                                   OnlyDigits(row[f.municipalRegistration].text()), FreeText(town, 60), postcode, state,
                                   electronic, accessKey, municipalKey, row[f.authorisation].text(),
                                   DateDigits(row[f.issueDate].toDate()), DateDigits(row[f.dueDate].toDate()),
                                   MoneyDigits(total), MoneyDigits(row[f.discount].toDecimal()), MoneyDigits(net)});
        // Record 12 shares the invoice code and names the unit, the commitment's date and number,
        // and the liquidation's date and number.
        run.WriteRecordLine(Record{QStringLiteral("12"), code, row[f.unit].text(),
                                   DateDigits(row[f.commitmentDate].toDate()), commitment,
                                   DateDigits(row[f.liquidationDate].toDate()), row[f.liquidation].text()});
    }
    run.EndFile();
}

} // namespace sicom
