#pragma once

class QWidget;

namespace sicom {

class DataModule;

// Prints the last saved validation log of the configured year through a
// print preview; "Arquivo de Log não Econtrado!" when there is none.
void PrintSavedLog(QWidget *parent, DataModule &dm);

} // namespace sicom
