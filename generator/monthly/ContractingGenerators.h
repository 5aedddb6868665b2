#pragma once

namespace sicom {

class GenerationRun;

// The monthly delivery's contracting files: price-registration adhesions,
// direct contracting and contracts.
void AcompMens_REGADESAO(GenerationRun &run); // 5.15 REGADESAO.CSV
void AcompMens_DISPENSA(GenerationRun &run);  // 5.16 DISPENSA.CSV
void AcompMens_CONTRATOS(GenerationRun &run); // 5.17 CONTRATOS.CSV

} // namespace sicom
