// Commitments of the month with their reinforcements (EMP) and the commitment cancellations (ANL).
#include "generator/monthly/MonthlyGenerators.h"

#include "data/DataPacket.h"
#include "data/Helpers.h"
#include "generator/FieldLengths.h"
#include "generator/GenerationRun.h"
#include "generator/GroupedRows.h"
#include "generator/SqlFragments.h"
#include "generator/monthly/ExpenseSql.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

namespace sicom {

namespace {

// ---------------------------------------------------------------- 5.20 EMP

// One row per commitment of the month. The amendment named is the contract's
// latest one signed on or before the commitment (a later one did not exist when
// it was issued, and would change the line when the month is sent again). A
// procurement number linked to several processes names one of them, the
// commitment's own entity and year first: the court rejects a commitment sent twice.
const QString kCommitments = QStringLiteral(R"(SELECT d.PKEMP,
       te.CODAUDESP AS CODIGOORGAO,
       %1 AS CODUNIDADE,
       dd.FUNCAO AS CODFUNCAO, dd.SUBFUNCAO AS CODSUBFUNCAO, dd.PROGRAMA AS CODPROGRAMA, dd.PROJATIV AS IDACAO,
       SUBSTRING(tc.COD_TCE FROM 1 FOR 6) AS ELEMENTODESPESA,
       SUBSTRING(tc.COD_TCE FROM 7 FOR 2) AS SUBELEMENTO,
       fc.FONCODIGOTCE AS CODFONTERECURSOS,
       d.NEMPG AS NROEMPENHO, d.DATAE AS DTEMPENHO,
       CASE WHEN d.TPEM IN ('OR', 'AD') THEN 1 WHEN d.TPEM = 'ES' THEN 2 WHEN d.TPEM = 'GL' THEN 3 END
           AS MODALIDADEEMPENHO,
       CASE WHEN d.ELEMENTO = '71' THEN '02' ELSE '01' END AS TPEMPENHO,
       d.VADEM AS VLBRUTO,
       df.NOME AS NOMECREDOR,
       CASE df.CODTIP WHEN '02' THEN 1 WHEN '01' THEN 2 END AS TIPODOCUMENTO,
       CASE WHEN df.CODTIP IN ('02', '01') THEN df.INSMF END AS NRODOCUMENTO,
       CAST(SUBSTRING(TRIM(d.PRODU) FROM 1 FOR 255) AS VARCHAR(255)) AS ESPECIFICACAOEMPENHO,
       CASE WHEN d.CONTRATO IS NOT NULL THEN 1 ELSE 2 END AS DESPDECCONTRATO,
       d.CONTRATO AS NROCONTRATO,
       con.DTASSI AS DATAASSINATURACONTRATO,
       (SELECT FIRST 1 ca.TERMO FROM CONTRATOSADITAMENTO ca
        WHERE ca.CONTRATO = con.CODIGO AND ca.DTLAN <= d.DATAE
        ORDER BY ca.DTLAN DESC, ca.TERMO DESC) AS NROSEQUENCIALTERMOADITIVO,
       d.LICIT, d.NUMLIC,
       cc.NUMERO AS NROPROCESSOLICITATORIO, cc.ANO AS EXERCICIOPROCESSOLICITATORIO,
       te.NOME_ORDENA AS NOMEORDENADOR, te.CPF_ORDENA AS CPFORDENADOR
FROM DESPES d
LEFT JOIN DESDIS dd ON dd.FICHA = d.FICHA
LEFT JOIN TABEMPRESA te ON te.EMPRESA = dd.EMPRESA
LEFT JOIN TABCATEC tc ON tc.CATEGORIA = d.CATEGORIA AND tc.GRUPO = d.GRUPO AND tc.MODALIDADE = d.MODALIDADE
                     AND tc.ELEMENTO = d.ELEMENTO AND tc.DESDOBRO = d.DESDOBRO
LEFT JOIN DESFOR df ON df.CODIF = d.CODIF
LEFT JOIN CONTRATOS con ON con.CODIGO = d.CONTRATO
%2
LEFT JOIN CADLIC cc ON cc.NUMLIC =
       (SELECT FIRST 1 p.NUMLIC
        FROM CADLICITACAO l
        JOIN CADLIC p ON p.NUMLIC = l.NUMLIC
        WHERE l.NLICITACAO = d.NUMLIC
        ORDER BY CASE WHEN p.EMPRESA = dd.EMPRESA THEN 0 ELSE 1 END,
                 CASE WHEN p.ANO = EXTRACT(YEAR FROM d.DATAE) THEN 0 ELSE 1 END,
                 p.NUMLIC)
WHERE dd.EXTRA = 'N'
  AND d.TPEM IN ('OR', 'GL', 'ES', 'AD')
  AND dd.EMPRESA = :entity
  AND %3
ORDER BY d.NEMPG, d.DATAE, d.PKEMP)")
                                  .arg(UnitCodeSql(QStringLiteral("dd")),
                                       ResourceSourceJoin(QStringLiteral("fc"), QStringLiteral("dd"), QStringLiteral("d")),
                                       InReferenceMonth(QStringLiteral("d.DATAE")));

// Binds each member to a column alias of kCommitments. LICIT and NUMLIC keep their table names and
// feed only ProcurementOf: the procurement text decides the declaration, and the number appears in
// the problem log.
struct CommitmentFields : Fields {
    Field key{this, "PKEMP"};
    Field organ{this, "CODIGOORGAO"};
    Field unit{this, "CODUNIDADE"};
    Field function{this, "CODFUNCAO"};
    Field subfunction{this, "CODSUBFUNCAO"};
    Field programme{this, "CODPROGRAMA"};
    Field action{this, "IDACAO"};
    Field element{this, "ELEMENTODESPESA"};
    Field subElement{this, "SUBELEMENTO"};
    Field source{this, "CODFONTERECURSOS"};
    Field number{this, "NROEMPENHO"};
    Field date{this, "DTEMPENHO"};
    Field modality{this, "MODALIDADEEMPENHO"};
    Field kind{this, "TPEMPENHO"};
    Field grossValue{this, "VLBRUTO"};
    Field creditorName{this, "NOMECREDOR"};
    Field documentType{this, "TIPODOCUMENTO"};
    Field document{this, "NRODOCUMENTO"};
    Field specification{this, "ESPECIFICACAOEMPENHO"};
    Field byContract{this, "DESPDECCONTRATO"};
    Field contract{this, "NROCONTRATO"};
    Field contractSigned{this, "DATAASSINATURACONTRATO"};
    Field amendment{this, "NROSEQUENCIALTERMOADITIVO"};
    Field procurementText{this, "LICIT"};
    Field procurementNumber{this, "NUMLIC"};
    Field processNumber{this, "NROPROCESSOLICITATORIO"};
    Field processYear{this, "EXERCICIOPROCESSOLICITATORIO"};
    Field authoriserName{this, "NOMEORDENADOR"};
    Field authoriserCpf{this, "CPFORDENADOR"};
};

// A commitment row that refers to another one (a reinforcement, a cancellation),
// with the commitment it refers to (de), its item (dd), entity (te) and resource
// source (fc).
QString WithReferredCommitment(const QString &row)
{
    // Builds the FROM clause shared by reinforcements (alias "dp") and cancellations (alias "d").
    // The row alias is substituted wherever %1 appears, so de is reached through the row's own
    // PKEMPA. The item dd comes from the row's FICHA, not the referred commitment's, and so do the
    // entity and resource source.
    return QStringLiteral("FROM DESPES %1 "
                          "LEFT JOIN DESPES de ON de.PKEMP = %1.PKEMPA "
                          "LEFT JOIN DESDIS dd ON dd.FICHA = %1.FICHA "
                          "LEFT JOIN TABEMPRESA te ON te.EMPRESA = dd.EMPRESA %2")
        .arg(row, ResourceSourceJoin(QStringLiteral("fc"), QStringLiteral("dd"), row));
}

// Reinforcements of the month, each under the commitment it reinforces (by its
// key: commitment numbers restart every year, so a number alone could pick a
// commitment of another year).
const QString kReinforcements = QStringLiteral(R"(SELECT dp.PKEMPA,
       te.CODAUDESP AS CODORGAO3,
       %1 AS CODUNIDADE3,
       de.NEMPG AS NROEMPENHO3,
       de.DATAE AS DTEMPENHO3,
       dp.NEMPG AS NROREFORCO,
       dp.DATAE AS DTREFORCO,
       fc.FONCODIGOTCE AS CODFONTERECURSOS,
       dp.VADEM AS VLREFORCO
%2
WHERE dp.REFORCO = 'S' AND dd.EMPRESA = :entity AND %3
ORDER BY dp.DATAE, dp.NEMPG, dp.PKEMP)")
                                     .arg(UnitCodeSql(QStringLiteral("dd")), WithReferredCommitment(QStringLiteral("dp")),
                                          InReferenceMonth(QStringLiteral("dp.DATAE")));

// PKEMPA is the key of the reinforced commitment; ReadReinforcements groups on it and
// AcompMens_EMP looks it up with the commitment's PKEMP.
struct ReinforcementFields : Fields {
    Field commitmentKey{this, "PKEMPA"};
    Field organ{this, "CODORGAO3"};
    Field unit{this, "CODUNIDADE3"};
    Field commitmentNumber{this, "NROEMPENHO3"};
    Field commitmentDate{this, "DTEMPENHO3"};
    Field number{this, "NROREFORCO"};
    Field date{this, "DTREFORCO"};
    Field source{this, "CODFONTERECURSOS"};
    Field value{this, "VLREFORCO"};
};

// The court's expense-element table in the table-definition folder; its name
// is spelled MG_CATEC.XML, MG_catec.xml or MG_Catec.xml depending on where it
// came from.
const QString kElementTableName = QStringLiteral("MG_catec.xml");

// The third argument of each LogProblem call tells the user where in the system the missing or
// wrong data is entered.
const QString kAuthoriserResolution =
    QStringLiteral("INFORMAR EM: MÓDULO CONTAS - CADASTROS AUXILIARES - ENTIDADES CONTÁBEIS - CARGOS DA ENTIDADE.");
const QString kProcurementResolution = QStringLiteral(
    "INFORMAR EM: MÓDULO COMPRAS > LICITAÇÕES > FASES DA LICITAÇÃO > CADASTRO DE LICITAÇÕES. (OBS.: LICITAÇÕES "
    "AVULSAS CADASTRADAS NO CONTAS NÃO SÃO SUFICIENTES PARA REALIZAR ESTAS DECLARAÇÕES. NECESSARIO CRIAR UMA "
    "LICITAÇÃO COMPLETA NO COMPRAS)");
const QString kElementResolution = QStringLiteral("VERIFIQUE EM: MÓDULO TCE > CONFIGURAÇÕES > ELEMENTO DE DESPESA. ");

// Element code in dotted form (3.3.90.30.01) -> its type as the table writes it.
QHash<QString, QString> LoadElementTypes(const QString &tableFolder)
{
    // FindFileIgnoringCase lets any of the three spellings of the table's file name be found in
    // the table folder.
    const DataTable table = LoadDataPacket(FindFileIgnoringCase(tableFolder, kElementTableName));
    QHash<QString, QString> types;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString code = table.text(row, u"CODIGO");
        // The code is skipped when null; a code that repeats keeps the type of its first row and
        // later rows are ignored.
        if (!table.isNull(row, u"CODIGO") && !types.contains(code)) // the first row of a code counts
            types.insert(code, table.text(row, u"Tipo"));
    }
    return types;
}

// Article 24 (waiver) or 25 (unenforceable) of the procurement law, as a number
// on its own: not a piece of a longer number ("2025", "124") nor of a date or a
// process number ("24/03/2025", "PREGÃO 24/2025").
bool CitesWaiverArticle(const QString &licit)
{
    // The lookbehinds reject a 24 or 25 preceded by a digit, or by a digit and a separator. The
    // lookaheads reject one followed by a digit, or by a separator and a digit. "ART. 24" matches,
    // but "2025", "124", "24/03/2025", "10/24" and "PREGÃO 24/2025" do not.
    static const QRegularExpression article(QStringLiteral(R"((?<!\d)(?<!\d[/.\-])2[45](?!\d)(?![/.\-]\d))"));
    return article.match(licit).hasMatch();
}

// "DESPDECLICITACAO": the kind of procurement from the commitment's procurement text, first match wins.
QString ProcurementDeclaration(const QString &licit)
{
    // QString::contains is case-sensitive here, so only upper-case words, accents included, are
    // recognised.
    const auto has = [&](const char *word) { return licit.contains(QString::fromUtf8(word)); };
    // Tested first, so a text that cites article 24 or 25 and also names a modality such as PREGÃO
    // still declares "3".
    if (CitesWaiverArticle(licit) || has("INEXIGIBILIDADE"))
        return QStringLiteral("3");
    if (licit == QStringLiteral("DISPENSA"))
        return QStringLiteral("1");
    if (has("PREGÃO") || has("CONVITE") || has("TOMADA") || has("CONCORR"))
        return QStringLiteral("2");
    // Any text that matches none of the tests, an empty one included, declares "1".
    return QStringLiteral("1");
}

// Fields 25 to 27 of record 10; both process fields stay empty unless the declaration asks for a
// process.
struct Procurement {
    QString declaration;
    QString processNumber;
    QString processYear;
};

// Fields 25 to 27. A procurement (types 2 to 7) needs the process of the
// purchasing module; "Não Exportar Nº de Licitação nos Empenhos" declares none.
Procurement ProcurementOf(GenerationRun &run, const Cursor &row, const CommitmentFields &f,
                          const QString &commitmentNumber)
{
    // The skip setting wins over everything else: the procurement text is not even read, and no
    // process can be reported missing.
    if (run.context().SkipProcurementNumber)
        return {QStringLiteral("1"), QString(), QString()};
    Procurement p{ProcurementDeclaration(row[f.procurementText].text()), QString(), QString()};
    // Of the declarations ProcurementDeclaration returns, "2" and "3" go on to the process number;
    // "1" returns with both process fields empty.
    if (!QStringLiteral("2,3,4,5,6,7").contains(p.declaration))
        return p;
    p.processNumber = row[f.processNumber].text();
    p.processYear = row[f.processYear].text();
    // A missing process is only logged. The commitment is still written, with blank process
    // fields.
    if (IsBlank(p.processNumber)) {
        // The label names the procurement number the commitment quotes: the
        // process number is the value that was not found.
        run.LogProblem(QStringLiteral("Nº DO PROCESSO LICITATORIO (%1) NO EMPENHO:%2")
                           .arg(row[f.procurementNumber].text(), commitmentNumber),
                       QStringLiteral("NÃO FOI LOCALIZADO."), kProcurementResolution);
    }
    return p;
}

// 3.3.90.30 with sub-element 01 -> 3.3.90.30.01
QString DottedElementCode(const QString &element, const QString &subElement)
{
    // Splits the six-character element from the query: "339030" with sub-element "01" becomes "3"
    // "3" "90" "30" "01", joined as "3.3.90.30.01". That is the key form LoadElementTypes reads
    // from the table.
    return element.mid(0, 1) + u'.' + element.mid(1, 1) + u'.' + element.mid(2, 2) + u'.' + element.mid(4, 2) + u'.'
           + subElement;
}

// Logs at most one problem per commitment and never stops it being written.
void CheckElement(GenerationRun &run, const QHash<QString, QString> &elementTypes, const QString &dottedCode)
{
    const auto type = elementTypes.constFind(dottedCode);
    if (type == elementTypes.constEnd()) {
        run.LogProblem(QStringLiteral("ELEMENTO DE DESPESA \"%1\".").arg(dottedCode),
                       QStringLiteral("NÃO FOI ENCONTRADO NO CADASTRO DO TCE"), kElementResolution);
    } else if (UpperAscii(RemoveAccents(*type)) == QStringLiteral("SINTETICA")) {
        run.LogProblem(QStringLiteral("ELEMENTO DE DESPESA \"%1\" É DO TIPO SINTÉTICO.").arg(dottedCode),
                       QStringLiteral("NÃO PODE SER UTILIZADO"), kElementResolution);
    }
}

// The cents string is kept beside the prepared record so that WriteReinforcements can test for a
// zero value without reading the record's fields.
struct Reinforcement {
    QString commitmentNumber; // nroempenho3 as read
    QString cents;
    Record record;
};

// Records 30 of the month's reinforcements, in date order, by the key of the reinforced commitment.
QHash<QString, QList<Reinforcement>> ReadReinforcements(GenerationRun &run)
{
    ReinforcementFields f;
    // The grouping key is the text of PKEMPA, which must equal the text of the commitment's PKEMP
    // for the lookup in AcompMens_EMP to find the list.
    return GroupRows<Reinforcement>(run.OpenQuery(kReinforcements, f), f.commitmentKey, [&](const Cursor &row) {
        const QString commitmentNumber = row[f.commitmentNumber].text();
        // Computed once and used both in the record and in the zero test.
        const QString cents = MoneyDigits(row[f.value].toDecimal());
        return Reinforcement{commitmentNumber, cents,
                             Record{QStringLiteral("30"), OrganCodeOf(row[f.organ]), row[f.unit].text(),
                                    commitmentNumber, DateDigits(row[f.commitmentDate].toDate()),
                                    row[f.number].text(), DateDigits(row[f.date].toDate()), row[f.source].text(),
                                    cents}};
    });
}

void WriteReinforcements(GenerationRun &run, const QList<Reinforcement> &reinforcements)
{
    for (const Reinforcement &r : reinforcements) {
        // A reinforcement whose value formats as "000" is logged as a zero value, but its record
        // 30 is still written.
        if (r.cents == QStringLiteral("000"))
            run.LogProblem(QStringLiteral("EMPENHO Nº: ") + r.commitmentNumber, QStringLiteral("COM VALOR ZERO."),
                           QStringLiteral("VERIFICAR EM: MÓDULO CONTAS - DESPESA - EMPENHO."));
        run.WriteRecordLine(r.record);
    }
}

} // namespace

// For each commitment of the month it runs the checks, then writes record 10, record 11 and that
// commitment's reinforcements as records 30. Reinforcements and the element table are loaded once,
// before the loop.
void AcompMens_EMP(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.20")))
        return;

    CommitmentFields f;
    Cursor &row = run.OpenMainQuery(kCommitments, f);
    const QHash<QString, QList<Reinforcement>> reinforcements = ReadReinforcements(run);
    // Loaded once per file. A missing or unreadable table leaves every element unfound, so each
    // commitment then logs an element problem.
    const QHash<QString, QString> elementTypes = LoadElementTypes(run.TableFolder());

    while (run.NextRecord()) {
        const QString organ = run.SetOrganCode(row[f.organ]);
        const QString unit = row[f.unit].text();
        const QString element = row[f.element].text();
        const QString subElement = row[f.subElement].text();
        // Only digits are kept, and the same form goes into record 10, record 11 and the
        // procurement problem message.
        const QString number = OnlyDigits(row[f.number].text());
        const QString grossValue = MoneyDigits(row[f.grossValue].toDecimal());
        const QString authoriser = FreeText(row[f.authoriserName].text(), FieldLength::OfficerName);
        const QString authoriserCpf = OnlyDigits(row[f.authoriserCpf].text());

        const QString authoriserLabel = QStringLiteral("NOME DO AUTORIZADOR DA DESPESA");
        // Both checks share one label, so a blank name and a CPF with no digits are each reported
        // under the same "authoriser name" text.
        run.LogFailedChecks({{IsBlank(authoriser), authoriserLabel}, {authoriserCpf.isEmpty(), authoriserLabel}},
                            QStringLiteral("NÃO INFORMADO."), kAuthoriserResolution);
        const Procurement procurement = ProcurementOf(run, row, f, number);
        CheckElement(run, elementTypes, DottedElementCode(element, subElement));

        // The two fields written as runs of spaces are fixed blanks, with widths four and two.
        run.WriteRecordLine(Record{QStringLiteral("10"),
                                   organ,
                                   unit,
                                   row[f.function].text(),
                                   row[f.subfunction].text(),
                                   row[f.programme].text(),
                                   row[f.action].text(),
                                   QStringLiteral("    "),
                                   element,
                                   subElement,
                                   number,
                                   DateDigits(row[f.date].toDate()),
                                   row[f.modality].text(),
                                   row[f.kind].text(),
                                   grossValue,
                                   FreeText(row[f.creditorName].text(), FieldLength::CreditorName),
                                   row[f.documentType].text(),
                                   OnlyDigits(row[f.document].text()),
                                   FreeText(row[f.specification].text(), FieldLength::Specification),
                                   row[f.byContract].text(),
                                   QStringLiteral("  "),
                                   OnlyDigits(row[f.contract].text()),
                                   DateDigits(row[f.contractSigned].toDate()),
                                   OnlyDigits(row[f.amendment].text()),
                                   procurement.declaration,
                                   procurement.processNumber,
                                   procurement.processYear,
                                   authoriser,
                                   authoriserCpf});
        // One record 11 per commitment, carrying its whole gross value under its single resource
        // source.
        run.WriteRecordLine(Record{QStringLiteral("11"), unit, number, row[f.source].text(), grossValue});
        // A commitment without reinforcements finds no key, gets an empty list and so writes no
        // record 30.
        WriteReinforcements(run, reinforcements.value(row[f.key].text()));
    }
    run.EndFile();
}

// ---------------------------------------------------------------- 5.21 ANL

namespace {

// Cancellations of the month ('AN', and 'DA' of a paid amount), with the
// commitment each one cancels.
const QString kCancellations = QStringLiteral(R"(SELECT te.CODAUDESP AS CODIGOORGAO,
       %1 AS CODUNIDADE,
       de.NEMPG AS NROEMPENHO,
       de.DATAE AS DTEMPENHO,
       d.DATAE AS DTANULACAO,
       d.NEMPG AS NROANULACAO,
       CAST(SUBSTRING(TRIM(d.PRODU) FROM 1 FOR 255) AS VARCHAR(255)) AS ESPECANULACAOEMPENHO,
       d.VADEM AS VLANULACAOFONTE,
       fc.FONCODIGOTCE AS CODFONTERECURSOS
%2
WHERE d.TPEM IN ('AN', 'DA') AND d.VADEM < 0 AND dd.EXTRA = 'N' AND te.EMPRESA = :entity AND %3
ORDER BY de.NEMPG, d.NEMPG, d.PKEMP)")
                                    .arg(UnitCodeSql(QStringLiteral("dd")), WithReferredCommitment(QStringLiteral("d")),
                                         InReferenceMonth(QStringLiteral("d.DATAE")));

// Binds each member to a column alias of kCancellations. Values are negative, because the query
// keeps only rows with VADEM below zero.
struct CancellationFields : Fields {
    Field organ{this, "CODIGOORGAO"};
    Field unit{this, "CODUNIDADE"};
    Field commitmentNumber{this, "NROEMPENHO"};
    Field commitmentDate{this, "DTEMPENHO"};
    Field date{this, "DTANULACAO"};
    Field number{this, "NROANULACAO"};
    Field specification{this, "ESPECANULACAOEMPENHO"};
    Field value{this, "VLANULACAOFONTE"};
    Field source{this, "CODFONTERECURSOS"};
};

} // namespace

// Writes a record 10 and a record 11 for each cancellation of the month, in the order of the
// cancelled commitment's number.
void AcompMens_ANL(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.21")))
        return;

    CancellationFields f;
    Cursor &row = run.OpenMainQuery(kCancellations, f);
    while (run.NextRecord()) {
        const QString organ = run.SetOrganCode(row[f.organ]);
        const QString unit = row[f.unit].text();
        // The cancelled commitment's number and the cancellation's own number are both reduced to
        // digits. They tie record 11 to its record 10.
        const QString commitmentNumber = OnlyDigits(row[f.commitmentNumber].text());
        const QString cancellationNumber = OnlyDigits(row[f.number].text());
        const QString value = MoneyDigits(row[f.value].toDecimal());

        // The literal "1" is written in the same place for every cancellation.
        run.WriteRecordLine(Record{QStringLiteral("10"), organ, unit, commitmentNumber,
                                   DateDigits(row[f.commitmentDate].toDate()), DateDigits(row[f.date].toDate()),
                                   cancellationNumber, QStringLiteral("1"),
                                   FreeText(row[f.specification].text(), FieldLength::Specification), value});
        // Repeats the unit, the numbers and the value of record 10, adding the resource source.
        run.WriteRecordLine(
            Record{QStringLiteral("11"), unit, commitmentNumber, cancellationNumber, row[f.source].text(), value});
    }
    run.EndFile();
}

} // namespace sicom
