#pragma once

namespace sicom {

class GenerationRun;

// The monthly delivery ("Acompanhamento Mensal"), one function per court file.

// Identification and organs
void AcompMens_IDE(GenerationRun &run);    // 5.01 IDE.CSV
void AcompMens_ORGAO(GenerationRun &run);  // 5.02 ORGAO.CSV

} // namespace sicom
