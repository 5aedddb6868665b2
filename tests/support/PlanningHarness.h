#pragma once

#include "support/GeneratorHarness.h"

#include <QStringList>

namespace sicom::test {

// Runs a planning-instruments or programme-inclusion delivery of the
// installation for the given list codes (zip option off), entity 1 and the
// LRF option "1 - Semestral" unless said otherwise.
GeneratedFiles RunDelivery(const TestInstallation &installation, DocumentType type, const QStringList &listCodes,
                           const QString &entity = QStringLiteral("1"), std::optional<int> lrfOption = 0);

// Runs statements on the installation's database (to change its data between runs).
void Execute(const TestInstallation &installation, const QString &script);

} // namespace sicom::test
