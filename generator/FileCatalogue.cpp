/*
 * Holds the fixed list of the court's 52 files in list order and the lookups built on it.
 * CatalogueFile derives its check-list text, its vetoed state and its document type from its own
 * fields; CatalogueEntry finds an entry by list code, and RunOrderOf gives each document type its
 * generator order, progress total and output subfolder. The list and the three run orders are
 * function-local statics built once on first use and handed out by reference, so callers share one
 * copy for the life of the program.
 */
#include "generator/FileCatalogue.h"

#include "data/Helpers.h"

namespace sicom {

QString CatalogueFile::checkListText() const
{
    return listCode + QStringLiteral(" - ") + fileCode + QStringLiteral(" - ") + title;
}

bool CatalogueFile::vetoed() const
{
    // Only the last eight characters of the check-list text count, upper-cased: a title ending
    // "(vetado)" gives "(VETADO)" and is vetoed, whatever its case.
    return UpperAscii(RightChars(checkListText(), 8)) == QStringLiteral("(VETADO)");
}

DocumentType CatalogueFile::documentType() const
{
    // Only the first character is looked at: "4.xx" is planning, "6.xx" program inclusion, and
    // every other code, unknown ones too, is monthly.
    if (listCode.startsWith(u'4'))
        return DocumentType::Planning;
    if (listCode.startsWith(u'6'))
        return DocumentType::ProgramInclusion;
    return DocumentType::Monthly;
}

const QList<CatalogueFile> &FileCatalogue()
{
    // The file codes IDE, ORGAO and REC recur across document types, so an entry is told apart by
    // its list code, never by its file code alone.
    static const QList<CatalogueFile> files = {
        {"4.01", "IDE", "Identificação da Remessa"},
        {"4.02", "ORGAO", "Órgãos"},
        {"4.03", "LPP", "Leis do PPA"},
        {"4.04", "LOA", "Lei Orçamentária"},
        {"4.05", "LDO", "Lei de Diretrizes Orçamentárias"},
        {"4.06", "UOC", "Unidades e Subunidades Orçamentárias"},
        {"4.07", "PRO", "Programas"},
        {"4.08", "AMP", "Ações e Metas"},
        {"4.09", "DSP", "Despesas do Orçamento"},
        {"4.10", "REC", "Receita Orçamentária dos Órgãos"},
        {"4.11", "MTFIS", "Detalhamento das Metas Fiscais"},
        {"4.12", "RFIS", "Detalhamento dos Riscos Fiscais"},
        {"4.13", "MTBIARREC", "Metas de Arrecadação de Receita"},
        {"5.01", "IDE", "Identificação da Remessa"},
        {"5.02", "ORGAO", "Órgãos"},
        {"5.03", "PAREC", "Previsão Atualizada da Receita"},
        {"5.04", "REC", "Detalhamento das Receitas do Mês"},
        {"5.05", "ARC", "Detalhamento das Correções de Receitas"},
        {"5.06", "LAO", "Lei de Alteração Orçamentária"},
        {"5.07", "AOC", "Alterações Orçamentárias"},
        {"5.08", "REGLIC", "Decreto Municipal Regulamentador do Pregão / Registro de Preços"},
        {"5.09", "ABERLIC", "Abertura da Licitação"},
        {"5.10", "RESPLIC", "Responsáveis pela Licitação"},
        {"5.11", "HABLIC", "Habilitação da Licitação"},
        {"5.12", "JULGLIC", "Julgamento da Licitação"},
        {"5.13", "HOMOLIC", "Homologação da Licitação"},
        {"5.14", "PARELIC", "Parecer da Licitação"},
        {"5.15", "REGADESAO", "Adesão a Registro de Preços"},
        {"5.16", "DISPENSA", "Dispensa ou Inexigibilidade"},
        {"5.17", "CONTRATOS", "Contratos"},
        {"5.18", "CTB", "Contas Bancárias"},
        {"5.19", "CAIXA", "Caixa"},
        {"5.20", "EMP", "Detalhamento dos Empenhos do Mês"},
        {"5.21", "ANL", "Empenhos Anulados no mês"},
        {"5.22", "RSP", "Restos a Pagar de Exercícios Anteriores"},
        {"5.23", "LQD", "Detalhamento da liquidação da despesa"},
        {"5.24", "ALQ", "Detalhamento da anulação da liquidação da despesa"},
        {"5.25", "EXT", "Receitas e Despesas Extra-Orçamentárias"},
        {"5.26", "AEX", "Anulação das Extra-Orçamentária"},
        {"5.27", "OPS", "Pagamentos das Despesas (Exceto Extra-Orçamentária)"},
        {"5.28", "AOP", "Anulações das Ordens de Pagamento (Exceto Extra-Orçamentária)"},
        {"5.29", "OBELAC", "Outras Baixas de Empenhos por Lançamento Contábil"},
        {"5.30", "AOB", "Anulações de Outras Baixas de Empenhos por Lançamento Contábil"},
        {"5.31", "NTF", "Notas Fiscais"},
        {"5.32", "CVC", "Cadastro de Veículos ou Equipamentos"},
        {"5.33", "DDC", "Dívida Consolidada"},
        {"5.34", "PARPPS", "Projeção Atuarial do RPPS"},
        {"5.35", "DCLRF", "Dados Complementares à LRF"},
        {"6.01", "IDE", "Identificação da Remessa"},
        {"6.02", "INCPRO", "Inclusão de Programas"},
        {"6.03", "INCAMP", "Inclusão de Ações e Metas"},
        {"6.04", "IUOC", "Inclusão de Unidades Orçamentárias"},
    };
    return files;
}

CatalogueFile CatalogueEntry(const QString &listCode)
{
    // A linear search over the list; the first entry with an equal list code wins.
    for (const CatalogueFile &file : FileCatalogue()) {
        if (file.listCode == listCode)
            return file;
    }
    // The fallback keeps the code asked for, so its documentType still follows that code's first
    // character and writesFile stays true unless it is "6.04".
    return {listCode, QStringLiteral("NENHUM"), QStringLiteral("NENHUM")};
}

const RunOrder &RunOrderOf(DocumentType type)
{
    // Planning runs its 13 codes in list order and counts progress against 13.
    static const RunOrder planning{
        {"4.01", "4.02", "4.03", "4.04", "4.05", "4.06", "4.07", "4.08", "4.09", "4.10", "4.11", "4.12", "4.13"},
        13,
        QStringLiteral("INSTR_PLAN")};
    // 5.04 runs before 5.03, as the suite has always sent them.
    static const RunOrder monthly{
        {"5.01", "5.02", "5.04", "5.03", "5.05", "5.06", "5.07", "5.08", "5.09", "5.10", "5.11", "5.12",
         "5.13", "5.14", "5.15", "5.16", "5.17", "5.18", "5.19", "5.20", "5.21", "5.22", "5.23", "5.24",
         "5.25", "5.26", "5.27", "5.28", "5.29", "5.30", "5.31", "5.32", "5.33", "5.34", "5.35"},
        31,
        QStringLiteral("ACOMP_MENS")};
    // 6.04 writes no file: when ticked it only leaves a warning that the file was not produced.
    static const RunOrder inclusion{{"6.01", "6.02", "6.03", "6.04"}, 3, QStringLiteral("INCL_PROG")};
    // Any value that is neither planning nor inclusion, one outside the three enumerators too,
    // gets the monthly order.
    switch (type) {
    case DocumentType::Planning:
        return planning;
    case DocumentType::ProgramInclusion:
        return inclusion;
    case DocumentType::Monthly:
        break;
    }
    return monthly;
}

} // namespace sicom
