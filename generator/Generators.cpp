/*
 * Maps list codes to the functions that write their court files, through a hash table built once
 * on the first lookup. A caller asks for a list code and gets either a generator or an empty
 * function. An empty function converts to false, so it must be tested before it is called. The
 * entries are grouped by delivery type, and the order they appear in has no effect on lookup.
 */
#include "generator/Generators.h"

#include "generator/inclusion/InclusionGenerators.h"
#include "generator/monthly/ContractingGenerators.h"
#include "generator/monthly/MonthlyGenerators.h"
#include "generator/planning/PlanningGenerators.h"

#include <QHash>

namespace sicom {

// The table is a function-local static, so C++ builds it once, on the first call, even when
// threads call this at the same moment. Keys must match exactly, with no trimming: "5.2" does not
// find "5.20".
GeneratorFunction GeneratorFor(const QString &listCode)
{
    // Generators are added here as they are built, by list code.
    static const QHash<QString, GeneratorFunction> generators = {
        // Planning instruments
        {QStringLiteral("4.01"), InstrPlan_IDE},
        {QStringLiteral("4.02"), InstrPlan_ORGAO},
        {QStringLiteral("4.03"), InstrPlan_LPP},
        {QStringLiteral("4.04"), InstrPlan_LOA},
        {QStringLiteral("4.05"), InstrPlan_LDO},
        {QStringLiteral("4.06"), InstrPlan_UOC},
        {QStringLiteral("4.07"), InstrPlan_PRO},
        {QStringLiteral("4.08"), InstrPlan_AMP},
        {QStringLiteral("4.09"), InstrPlan_DSP},
        {QStringLiteral("4.10"), InstrPlan_REC},
        {QStringLiteral("4.11"), InstrPlan_MTFIS},
        {QStringLiteral("4.12"), InstrPlan_RFIS},
        {QStringLiteral("4.13"), InstrPlan_MTBIARREC},
        // Programme inclusion
        {QStringLiteral("6.01"), IncluProg_IDE},
        {QStringLiteral("6.02"), IncluProg_INCPRO},
        {QStringLiteral("6.03"), IncluProg_INCAMP},
        {QStringLiteral("6.04"), IncluProg_IUOC},
        // Monthly delivery
        {QStringLiteral("5.01"), AcompMens_IDE},
        {QStringLiteral("5.02"), AcompMens_ORGAO},
        {QStringLiteral("5.03"), AcompMens_PAREC},
        {QStringLiteral("5.04"), AcompMens_REC},
        {QStringLiteral("5.05"), AcompMens_ARC},
        {QStringLiteral("5.06"), AcompMens_LAO},
        {QStringLiteral("5.07"), AcompMens_AOC},
        {QStringLiteral("5.08"), AcompMens_REGLIC},
        {QStringLiteral("5.09"), AcompMens_ABERLIC},
        {QStringLiteral("5.10"), AcompMens_RESPLIC},
        {QStringLiteral("5.11"), AcompMens_HABLIC},
        {QStringLiteral("5.12"), AcompMens_JULGLIC},
        {QStringLiteral("5.13"), AcompMens_HOMOLIC},
        {QStringLiteral("5.14"), AcompMens_PARELIC},
        {QStringLiteral("5.15"), AcompMens_REGADESAO},
        {QStringLiteral("5.16"), AcompMens_DISPENSA},
        {QStringLiteral("5.17"), AcompMens_CONTRATOS},
        {QStringLiteral("5.20"), AcompMens_EMP},
        {QStringLiteral("5.21"), AcompMens_ANL},
        {QStringLiteral("5.22"), AcompMens_RSP},
        {QStringLiteral("5.23"), AcompMens_LQD},
        {QStringLiteral("5.24"), AcompMens_ALQ},
        {QStringLiteral("5.25"), AcompMens_EXT},
        {QStringLiteral("5.26"), AcompMens_AEX},
        {QStringLiteral("5.28"), AcompMens_AOP},
        {QStringLiteral("5.29"), AcompMens_OBELAC},
        {QStringLiteral("5.30"), AcompMens_AOB},
        {QStringLiteral("5.31"), AcompMens_NTF},
        {QStringLiteral("5.32"), AcompMens_CVC},
        {QStringLiteral("5.33"), AcompMens_DDC},
        {QStringLiteral("5.34"), AcompMens_PARPPS},
        {QStringLiteral("5.35"), AcompMens_DCLRF},
        {QStringLiteral("5.18"), AcompMens_CTB},
        {QStringLiteral("5.19"), AcompMens_CAIXA},
        {QStringLiteral("5.27"), AcompMens_OPS},
    };
    // For a code the table lacks, QHash::value gives a default-constructed std::function. It is
    // empty and tests false, and calling it throws std::bad_function_call.
    return generators.value(listCode);
}

} // namespace sicom
