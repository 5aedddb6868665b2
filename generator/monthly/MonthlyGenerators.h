#pragma once

namespace sicom {

class GenerationRun;

// The monthly delivery ("Acompanhamento Mensal"), one function per court file.

// Identification and organs
void AcompMens_IDE(GenerationRun &run);    // 5.01 IDE.CSV
void AcompMens_ORGAO(GenerationRun &run);  // 5.02 ORGAO.CSV

// Revenue
void AcompMens_PAREC(GenerationRun &run);  // 5.03 PAREC.CSV (always empty)
void AcompMens_REC(GenerationRun &run);    // 5.04 REC.CSV
void AcompMens_ARC(GenerationRun &run);    // 5.05 ARC.CSV (always empty)

// Budget changes (city hall only)
void AcompMens_LAO(GenerationRun &run);    // 5.06 LAO.CSV
void AcompMens_AOC(GenerationRun &run);    // 5.07 AOC.CSV
// Procurement
void AcompMens_REGLIC(GenerationRun &run);  // 5.08 REGLIC.CSV
void AcompMens_ABERLIC(GenerationRun &run); // 5.09 ABERLIC.CSV
void AcompMens_RESPLIC(GenerationRun &run); // 5.10 RESPLIC.CSV
void AcompMens_HABLIC(GenerationRun &run);  // 5.11 HABLIC.CSV
void AcompMens_JULGLIC(GenerationRun &run); // 5.12 JULGLIC.CSV
void AcompMens_HOMOLIC(GenerationRun &run); // 5.13 HOMOLIC.CSV
void AcompMens_PARELIC(GenerationRun &run); // 5.14 PARELIC.CSV

// Expenditure execution
void AcompMens_EMP(GenerationRun &run);    // 5.20 EMP.CSV
void AcompMens_ANL(GenerationRun &run);    // 5.21 ANL.CSV
void AcompMens_RSP(GenerationRun &run);    // 5.22 RSP.CSV
void AcompMens_LQD(GenerationRun &run);    // 5.23 LQD.CSV
void AcompMens_ALQ(GenerationRun &run);    // 5.24 ALQ.CSV
void AcompMens_EXT(GenerationRun &run);    // 5.25 EXT.CSV
void AcompMens_AEX(GenerationRun &run);    // 5.26 AEX.CSV (always empty)
void AcompMens_AOP(GenerationRun &run);    // 5.28 AOP.CSV
void AcompMens_OBELAC(GenerationRun &run); // 5.29 OBELAC.CSV (always empty)
void AcompMens_AOB(GenerationRun &run);    // 5.30 AOB.CSV (always empty)
void AcompMens_NTF(GenerationRun &run);    // 5.31 NTF.CSV
void AcompMens_CVC(GenerationRun &run);    // 5.32 CVC.CSV

// Fiscal complements (always empty)
void AcompMens_DDC(GenerationRun &run);    // 5.33 DDC.CSV
void AcompMens_PARPPS(GenerationRun &run); // 5.34 PARPPS.CSV
void AcompMens_DCLRF(GenerationRun &run);  // 5.35 DCLRF.CSV

// Treasury
void AcompMens_CTB(GenerationRun &run);    // 5.18 CTB.CSV (first renumbers the bank accounts in the database)
void AcompMens_CAIXA(GenerationRun &run);  // 5.19 CAIXA.CSV
void AcompMens_OPS(GenerationRun &run);    // 5.27 OPS.CSV

} // namespace sicom
