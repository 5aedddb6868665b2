#pragma once

namespace sicom {

class GenerationRun;

// The planning-instruments delivery ("Instrumentos de Planejamento"), one function per court file.

// Identification, organs and laws
void InstrPlan_IDE(GenerationRun &run);   // 4.01 IDE.CSV
void InstrPlan_ORGAO(GenerationRun &run); // 4.02 ORGAO.CSV
void InstrPlan_LPP(GenerationRun &run);   // 4.03 LPP.CSV
void InstrPlan_LOA(GenerationRun &run);   // 4.04 LOA.CSV
void InstrPlan_LDO(GenerationRun &run);   // 4.05 LDO.CSV

// Budget units, programmes and actions
void InstrPlan_UOC(GenerationRun &run);   // 4.06 UOC.CSV
void InstrPlan_PRO(GenerationRun &run);   // 4.07 PRO.CSV
void InstrPlan_AMP(GenerationRun &run);   // 4.08 AMP.CSV

// Budgeted expenditure and revenue, revenue collection goals
void InstrPlan_DSP(GenerationRun &run);       // 4.09 DSP.CSV
void InstrPlan_REC(GenerationRun &run);       // 4.10 REC.CSV
void InstrPlan_MTBIARREC(GenerationRun &run); // 4.13 MTBIARREC.CSV

// Fiscal goals and risks (annexes of the guidelines law)
void InstrPlan_MTFIS(GenerationRun &run);     // 4.11 MTFIS.CSV
void InstrPlan_RFIS(GenerationRun &run);      // 4.12 RFIS.CSV

} // namespace sicom
