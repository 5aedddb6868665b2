// Fiscal goals (MTFIS) and fiscal risks (RFIS): the annexes of the guidelines
// law (LDO) that the suite's PPA module keeps as data packets in the year's
// data folder (LDOMETAS.XML, LDORISCO.XML). Nothing here writes to the database.
#include "generator/planning/PlanningGenerators.h"

#include "data/Helpers.h"
#include "generator/GenerationRun.h"
#include "generator/planning/PlanningTables.h"

#include <array>
#include <stdexcept>

namespace sicom {

namespace {

const QString kFinancialYear = QStringLiteral("SELECT CADCLI.MEXER FROM CADCLI");

// The annex packet, or none after the entry saying which file is missing or
// unreadable and where the user fills it in.
std::optional<DataTable> LoadAnnex(GenerationRun &run, const QString &fileName, const QString &fieldLabel,
                                   const QString &resolution)
{
    return LoadTableFile(run, {run.DataFolder(), fileName, fieldLabel, resolution});
}

// ---------------------------------------------------------------- 4.11 MTFIS

constexpr int kGoalCount = 8;
constexpr int kYearCount = 3; // the LDO's year and the two following

// Two decimals, written as whole cents with their sign: 12.5 -> "1250",
// -3 -> "-300", 0.29 -> "29"; zero is "000".
QString CentsText(const Decimal &value)
{
    const qint64 cents = value.rescaled(2).units();
    return cents == 0 ? QStringLiteral("000") : QString::number(cents);
}

// One goal's texts by year: current-price value, constant-price value and the
// "0000" written in place of the share of the GDP. A goal without a row keeps
// them all empty.
struct GoalYear {
    QString currentPrices;
    QString constantPrices;
    QString gdpShare;
};
using Goals = std::array<std::array<GoalYear, kYearCount>, kGoalCount>;

// Rows with a goal number outside 1 to 8 are passed over; a later row of a
// goal replaces an earlier one.
Goals ReadGoals(const DataTable &annex)
{
    static const std::array<std::array<const char16_t *, 2>, kYearCount> columns = {
        {{u"VCRRA", u"VCSTA"}, {u"VCRRB", u"VCSTB"}, {u"VCRRC", u"VCSTC"}}};
    Goals goals;
    for (int row = 0; row < annex.rowCount(); ++row) {
        if (annex.isNull(row, u"COD"))
            continue;
        const qint64 goal = annex.integer(row, u"COD");
        if (goal < 1 || goal > kGoalCount)
            continue;
        for (int year = 0; year < kYearCount; ++year)
            goals[size_t(goal - 1)][size_t(year)] = {CentsText(annex.decimal(row, columns[size_t(year)][0])),
                                                     CentsText(annex.decimal(row, columns[size_t(year)][1])),
                                                     QStringLiteral("0000")};
    }
    return goals;
}

} // namespace

void InstrPlan_MTFIS(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("4.11")))
        return;
    const QString fieldLabel = QStringLiteral("METAS FISCAIS (ANEXO DA LDO)");
    const QString resolution =
        QStringLiteral("Entre no Módulo PPA e informe os dados em Programas LDO / Digitação dos anexos.");
    std::optional<Goals> goals;
    if (const auto annex = LoadAnnex(run, QStringLiteral("LDOMETAS.XML"), fieldLabel, resolution)) {
        try {
            goals = ReadGoals(*annex);
        } catch (const DataTableError &error) { // a missing column or a value that is not a number
            run.LogProblem(fieldLabel, error.message(), resolution);
        } catch (const std::overflow_error &) { // a value too large to be written in cents
            run.LogProblem(fieldLabel, QStringLiteral("VALOR GRANDE DEMAIS PARA SER ENVIADO NO ARQUIVO LDOMETAS.XML."),
                           resolution);
        }
    }
    if (!goals) {
        run.EndFile();
        return;
    }

    Cursor &client = run.OpenMainQuery(kFinancialYear);
    const QString financialYear = run.NextRecord() ? client[0].text() : QString();
    for (int year = 0; year < kYearCount; ++year) {
        Record record{year == 0 ? financialYear : QString::number(financialYear.toInt() + year)};
        for (const auto &goal : *goals)
            record << goal[size_t(year)].currentPrices;
        for (const auto &goal : *goals)
            record << goal[size_t(year)].constantPrices;
        for (const auto &goal : *goals)
            record << goal[size_t(year)].gdpShare;
        run.WriteRecordLine(record);
    }
    run.EndFile();
}

// ---------------------------------------------------------------- 4.12 RFIS

namespace {

const QString kCityHallOrgan = QStringLiteral("SELECT te.CODAUDESP FROM TABEMPRESA te WHERE te.TIPO = 1");

constexpr int kRiskDescriptionLength = 50;

struct Risk {
    QString firstText;
    QString firstValue;
    QString secondText;
    QString secondValue;
};

QList<Risk> ReadRisks(const DataTable &annex)
{
    QList<Risk> risks;
    for (int row = 0; row < annex.rowCount(); ++row)
        risks << Risk{FreeText(annex.text(row, u"DESC1"), kRiskDescriptionLength),
                      MoneyDigits(annex.decimal(row, u"VANO1")),
                      FreeText(annex.text(row, u"DESC2"), kRiskDescriptionLength),
                      MoneyDigits(annex.decimal(row, u"VANO2"))};
    return risks;
}

} // namespace

void InstrPlan_RFIS(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("4.12")))
        return;
    const QString fieldLabel = QStringLiteral("RISCOS FISCAIS");
    const QString resolution = QStringLiteral("Entre no Módulo PPA e informe os dados em Programas LDO / Digitaçaõ dos anexos.");
    std::optional<QList<Risk>> risks;
    if (const auto annex = LoadAnnex(run, QStringLiteral("LDORISCO.XML"), fieldLabel, resolution)) {
        try {
            risks = ReadRisks(*annex);
        } catch (const DataTableError &error) {
            run.LogProblem(fieldLabel, error.message(), resolution);
        }
    }
    if (!risks) {
        run.EndFile();
        return;
    }
    if (risks->isEmpty()) {
        run.LogProblem(fieldLabel, QStringLiteral("NÃO ENCONTRADO INFORMAÇÕES REFERENTE."),
                       QStringLiteral("INFORMAR EM: MÓDULO PPA - PROGRAMAS LDO - DIGITAÇÃO ANEXOS - RISCOS "));
        run.EndFile();
        return;
    }

    Cursor cityHall = run.OpenQuery(kCityHallOrgan);
    const QString organ = OrganCodeOf(cityHall.next() ? cityHall[0] : Value());
    if (organ == QStringLiteral("00"))
        run.LogProblem(QStringLiteral("CÓDIGO DO ORGÃO, CONFORME CADASTRADO NO PORTAL SICOM"), QStringLiteral("NÃO INFORMADO."),
                       QStringLiteral("INFORMAR EM CONFIGURAÇÕES - ABA ENTIDADES"));
    Cursor &client = run.OpenMainQuery(kFinancialYear);
    const QString financialYear = run.NextRecord() ? client[0].text() : QString();

    int number = 0;
    for (const Risk &risk : *risks) {
        const QString riskNumber = QString::number(++number);
        run.WriteRecordLine(Record{QStringLiteral("10"), riskNumber, organ, financialYear, QStringLiteral("10"),
                                   risk.firstText, risk.firstValue});
        run.WriteRecordLine(Record{QStringLiteral("11"), riskNumber, riskNumber, risk.secondText, risk.secondValue});
    }
    run.EndFile();
}

} // namespace sicom
