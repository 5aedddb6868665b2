/*
 * Defines the grids that map the system's revenues and expense classifications to court codes, and
 * the helpers for the court code tables those codes come from. A table file is loaded and checked
 * by LoadCourtCodeTable. SearchCourtTable then returns row indexes into it. RevenueTransferProblem
 * refuses summary rows, StoredCourtCode turns a dotted code into its stored form, and the two
 * messages confirm or report the save.
 */
#include "registers/CourtCodeMappings.h"

#include "data/DataPacket.h"

namespace sicom {

GridDefinition RevenueCodeMapping()
{
    GridDefinition grid;
    // RECTAB's key is CODRE, so the description join never repeats a row.
    grid.sql = QStringLiteral("SELECT r.COD_TCE, r.CODRE, t.NOMRE, r.FICHA FROM RECDIS r "
                              "LEFT JOIN RECTAB t ON t.CODRE = r.CODRE "
                              "WHERE r.EXTRA = 'N' ORDER BY r.CODRE, r.FICHA");
    grid.columns = {
        {QStringLiteral("COD_TCE"), QStringLiteral("Receita TCE-MG"), true, 18},
        {QStringLiteral("CODRE"), QStringLiteral("Código Receita")},
        {QStringLiteral("NOMRE"), QStringLiteral("Descrição da Receita")},
        {QStringLiteral("FICHA"), QStringLiteral("Ficha")},
    };
    grid.table = QStringLiteral("RECDIS");
    grid.keyColumns = {QStringLiteral("FICHA")};
    return grid;
}

GridDefinition ExpenseElementMapping()
{
    GridDefinition grid;
    // DISTINCT is needed because several DESDIS lines can share one classification. The join keeps
    // only the classifications that at least one DESDIS row uses.
    grid.sql = QStringLiteral("SELECT DISTINCT tc.* FROM TABCATEC tc "
                              "JOIN DESDIS d ON d.CATEGORIA = tc.CATEGORIA AND d.GRUPO = tc.GRUPO "
                              "AND d.MODALIDADE = tc.MODALIDADE AND d.ELEMENTO = tc.ELEMENTO "
                              "ORDER BY tc.CATEGORIA, tc.GRUPO, tc.MODALIDADE, tc.ELEMENTO, tc.DESDOBRO");
    grid.columns = {
        {QStringLiteral("COD_TCE"), QStringLiteral("Cod. da Despesa TCE-MG"), true, 20},
        {QStringLiteral("CATEC"), QStringLiteral("Categoria Econômica")},
        {QStringLiteral("NOME"), QStringLiteral("Descrição ")},
    };
    grid.table = QStringLiteral("TABCATEC");
    // The five-part key, including DESDOBRO, which is not displayed, identifies the TABCATEC row
    // to update.
    grid.keyColumns = {QStringLiteral("CATEGORIA"), QStringLiteral("GRUPO"), QStringLiteral("MODALIDADE"),
                       QStringLiteral("ELEMENTO"), QStringLiteral("DESDOBRO")};
    return grid;
}

DataTable LoadCourtCodeTable(const QString &folder, const QString &fileName)
{
    // The file is located whatever the case of its name.
    DataTable table = LoadDataPacket(FindFileIgnoringCase(folder, fileName));
    // Requires the three columns that searching and the transfer check read, so an unsuitable file
    // fails here rather than partway through a search.
    for (const char *column : {"CODIGO", "DESCRICAO", "TIPO"})
        table.requireColumn(QString::fromLatin1(column));
    // The rows are sorted by CODIGO, so the indexes that SearchCourtTable returns follow this
    // order.
    table.sortBy(u"CODIGO");
    return table;
}

QString StoredCourtCode(const QString &courtCode)
{
    QString code = courtCode;
    return code.remove(u'.');
}

bool IsSummary(const QString &type)
{
    // A trailing blank, as in "Sintética ", still counts as summary, but the comparison is case
    // sensitive.
    return type.trimmed() == QStringLiteral("Sintética");
}

std::optional<UserMessage> RevenueTransferProblem(const QString &type)
{
    if (!IsSummary(type))
        return std::nullopt;
    return UserMessage{QStringLiteral("A Conta de Receita ") + type +
                           QStringLiteral(" é uma conta sintética e não pode ser utilizada."),
                       QStringLiteral("ATENÇÃO"), MessageIcon::Information};
}

QVector<int> SearchCourtTable(const DataTable &table, const QString &choice, const QString &text)
{
    QString column = choice.trimmed().toUpper();
    // Examples: "Especificacao" becomes ESPECIFICACAO and maps to DESCRICAO, "elemento" maps to
    // CODIGO, and "Tipo" stays TIPO because the table has that column.
    if (!table.hasColumn(column)) // the lists name the code ELEMENTO and the description ESPECIFICACAO
        column = column == u"ESPECIFICACAO" ? QStringLiteral("DESCRICAO") : QStringLiteral("CODIGO");
    const bool all = text.trimmed().isEmpty();
    QVector<int> rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        // The match is a case-sensitive prefix test on the untrimmed text. Text made only of
        // blanks returns every row in table order.
        if (all || table.text(row, column).startsWith(text))
            rows << row;
    }
    return rows;
}

UserMessage MappingSaved()
{
    return UserMessage{QStringLiteral("Salvo com sucesso!"), QString(), MessageIcon::Information};
}

UserMessage MappingSaveFailed()
{
    return UserMessage{QStringLiteral("Erro ao Gravar o Registro!"), QStringLiteral("Erro"), MessageIcon::Error};
}

} // namespace sicom
