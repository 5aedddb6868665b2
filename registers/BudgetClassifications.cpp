/*
 * Builds the grid definitions for three classification windows (budget units, resource sources and
 * extra-budgetary fiches), and the checks and messages those windows show. Each GridDefinition
 * carries its SELECT, the columns shown with their labels, and the key columns that address an
 * edited row. The budget unit and resource source grids name one fixed table. The extra-budgetary
 * grid unions two tables, so it has no fixed table and instead picks the table for each row from
 * its TIPO through tableOf.
 */
#include "registers/BudgetClassifications.h"

namespace sicom {
namespace {

// Builds one half of the extra-budgetary union: every fiche of `table` flagged EXTRA 'S', tagged
// with `kind` as TIPO. The CAST gives both halves the same TIPO type, so UNION ALL accepts
// 'RECEITA' and 'DESPESA' alike. COALESCE turns a null BALCO into '', so such fiches pass the two
// NOT STARTING WITH filters instead of being dropped by a null comparison. `kind` and `table` are
// pasted into the SQL text.
QString ExtraFiches(const char *kind, const char *table)
{
    // EXTRA may hold more than one row per fiche: the first description is shown.
    return QStringLiteral("SELECT CAST('%1' AS VARCHAR(7)) AS TIPO, f.EMPRESA, f.FICHA, "
                          "(SELECT FIRST 1 e.DESCRICAO FROM EXTRA e WHERE e.FICHA = f.FICHA) AS DESCRICAO, "
                          "f.TIPO_TCE, f.SUBTIPO_TCE, f.DESC_SUBTIPO_TCE, f.SUBTIPO2_TCE, f.DESC_SUBTIPO2_TCE, "
                          "f.SUBTIPO3_TCE, f.DESC_SUBTIPO3_TCE FROM %2 f "
                          "WHERE f.EXTRA = 'S' AND COALESCE(f.BALCO, '') NOT STARTING WITH '3237' "
                          "AND COALESCE(f.BALCO, '') NOT STARTING WITH '3211'")
        .arg(QString::fromLatin1(kind), QString::fromLatin1(table));
}

// Every check in this file uses the "Atenção" title with the warning icon.
UserMessage Warning(const QString &text)
{
    return UserMessage{text, QStringLiteral("Atenção"), MessageIcon::Warning};
}

} // namespace

GridDefinition BudgetUnits()
{
    GridDefinition grid;
    // NOT LIKE '%9%' drops any unit whose PODER holds a 9 anywhere. The rows are ordered by the
    // same three columns that form the key.
    grid.sql = QStringLiteral("SELECT * FROM TABUNIDADE WHERE PODER NOT LIKE '%9%' ORDER BY PODER, ORGAO, UNIDADE");
    grid.columns = {
        {QStringLiteral("CODLO"), QStringLiteral("Unidade")},
        {QStringLiteral("NOME"), QStringLiteral("Descrição da Unidade Orçamentária")},
        {QStringLiteral("CODAUDESP"), QStringLiteral("Identificador "), true, 9, FieldFormat::Digits},
    };
    grid.table = QStringLiteral("TABUNIDADE");
    // PODER, ORGAO and UNIDADE together identify the TABUNIDADE row to update, even though none of
    // them is among the displayed columns.
    grid.keyColumns = {QStringLiteral("PODER"), QStringLiteral("ORGAO"), QStringLiteral("UNIDADE")};
    return grid;
}

GridDefinition ResourceSources()
{
    GridDefinition grid;
    grid.sql = QStringLiteral("SELECT * FROM FONCODIGO ORDER BY FONCODIGO");
    grid.columns = {
        {QStringLiteral("FONCODIGOTCE"), QStringLiteral("Cod. TCE-MG"), true, 4},
        {QStringLiteral("FONCODIGO"), QStringLiteral("Código")},
        {QStringLiteral("FONCODIGODESC"),
         QStringLiteral("Especificação das Destinações de Recursos Primárias e Não Primárias")},
        {QStringLiteral("TIPO"), QStringLiteral("Tipo")},
    };
    grid.table = QStringLiteral("FONCODIGO");
    grid.keyColumns = {QStringLiteral("FONCODIGO")};
    return grid;
}

GridDefinition ExtraBudgetaryAccounts()
{
    GridDefinition grid;
    // Names in a UNION are resolved by position, so ORDER BY 3, 1 sorts by FICHA and then by TIPO.
    // When a fiche number appears in both tables, its DESPESA row therefore comes before its
    // RECEITA row.
    grid.sql = ExtraFiches("RECEITA", "RECDIS") + QStringLiteral(" UNION ALL ") + ExtraFiches("DESPESA", "DESDIS") +
               QStringLiteral(" ORDER BY 3, 1");
    grid.columns = {
        {QStringLiteral("EMPRESA"), QStringLiteral("Entidade")},
        {QStringLiteral("FICHA"), QStringLiteral("Ficha")},
        {QStringLiteral("TIPO"), QStringLiteral("Tipo")},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
        {QStringLiteral("TIPO_TCE"), QStringLiteral("Tipo Lanc."), true, 10},
        {QStringLiteral("SUBTIPO_TCE"), QStringLiteral("Sub-Tipo"), true, 10},
        {QStringLiteral("DESC_SUBTIPO_TCE"), QStringLiteral("Descrição do Sub-Tipo"), true, 80},
        {QStringLiteral("SUBTIPO2_TCE"), QStringLiteral("Desdobro Sub-Tipo"), true, 10},
        {QStringLiteral("DESC_SUBTIPO2_TCE"), QStringLiteral("Descrição do Desdobro do Sub-Tipo"), true, 80},
        {QStringLiteral("SUBTIPO3_TCE"), QStringLiteral("Tipo EX (Folha pgto)"), true, 80},
        {QStringLiteral("DESC_SUBTIPO3_TCE"), QStringLiteral("Descrição do Tipo Ex (Folha Pgto)"), true, 80},
    };
    // FICHA alone is the key. The same FICHA in RECDIS and DESDIS is told apart only by the table
    // that tableOf picks.
    grid.keyColumns = {QStringLiteral("FICHA")};
    // Routes each edit: a row whose trimmed TIPO is DESPESA is written to DESDIS, and any other
    // row, RECEITA included, is written to RECDIS.
    grid.tableOf = [](const GridRow &row) {
        return row.value(QStringLiteral("TIPO")).text().trimmed() == QStringLiteral("DESPESA") ? QStringLiteral("DESDIS")
                                                                                               : QStringLiteral("RECDIS");
    };
    return grid;
}

std::optional<UserMessage> FundIdentifierProblem(const QString &typed)
{
    // The text is trimmed first, so surrounding blanks neither reject a listed digit nor make a
    // blank entry count as typed. For example, " 3 " gives 3 and is accepted, "09" gives 9 and is
    // accepted, "5" gets the warning, and "abc" fails the conversion and gets the warning.
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool number = false;
    const qint64 value = text.toLongLong(&number);
    if (number && ((value >= 0 && value <= 4) || value == 9))
        return std::nullopt;
    return Warning(QStringLiteral("Selecione o nº correspondente da lista acima."));
}

std::optional<UserMessage> SourceCodeProblem(const QString &typed)
{
    // Nothing is trimmed here, so " 12" has three characters and passes. Any three-character text
    // passes, whether or not it is made of digits.
    if (typed.isEmpty() || typed.size() == 3)
        return std::nullopt;
    // This is reached only for text that is not empty and not three characters long. "5" gets the
    // first-digit message, while "15" gets the length message.
    if (!typed.startsWith(u'1') && !typed.startsWith(u'2'))
        return Warning(QStringLiteral("O primeiro número deve ser 1 ou 2"));
    return Warning(QStringLiteral("O código informado é invalido, deve ser de 3 números."));
}

UserMessage ClassificationsSaved()
{
    // The confirmation has an empty title and the information icon.
    return UserMessage{QStringLiteral("Alteração Salva Com Sucesso!"), QString(), MessageIcon::Information};
}

} // namespace sicom
