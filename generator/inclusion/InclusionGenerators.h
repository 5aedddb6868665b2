#pragma once

namespace sicom {

class GenerationRun;

// The programme-inclusion delivery ("Inclusão de Programas"), one function per court file.
void IncluProg_IDE(GenerationRun &run);    // 6.01 IDE.CSV
void IncluProg_INCPRO(GenerationRun &run); // 6.02 INCPRO.CSV
void IncluProg_INCAMP(GenerationRun &run); // 6.03 INCAMP.CSV
void IncluProg_IUOC(GenerationRun &run);   // 6.04: no file; a warning when ticked

} // namespace sicom
