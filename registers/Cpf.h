#pragma once

#include <QStringView>

namespace sicom {

// The Receita Federal rule for CPF numbers: eleven digits once the mask
// punctuation is removed, not all the same digit, and the two modulo-11
// check digits right.
bool IsValidCpf(QStringView text);

// Whether a CPF field counts as left empty: nothing but blanks and the
// mask's punctuation (an untouched "   .   .   -  " is empty).
bool IsEmptyCpf(QStringView text);

} // namespace sicom
