#pragma once

#include <QStringView>

namespace sicom {

// The Receita Federal rule for CNPJ numbers: fourteen digits once the mask
// punctuation is removed, not all the same digit, and the two modulo-11
// check digits right (weights 5..2, 9..2 for the first; 6..2, 9..2 for the second).
bool IsValidCnpj(QStringView text);

} // namespace sicom
