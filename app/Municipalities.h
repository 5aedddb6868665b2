#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace sicom {

// The municipality list of the generation window: "1338 - ABADIA DOS
// DOURADOS", ordered by name. The court's full table is read from
// MG_Municipios.xml (columns CODIGO and NOME) in the table-definition folder
// when the file is there; otherwise the list shipped with the program is used.
struct MunicipalityList {
    QStringList items;
    QString source;                 // the file the items came from
    std::optional<QString> problem; // the court's file exists but cannot be read
};

inline constexpr char kMunicipalityTableFile[] = "MG_Municipios.xml";

MunicipalityList LoadMunicipalities(const QString &tableFolder);

// The list shipped with the program.
QStringList ShippedMunicipalities();

// Orders items by name as the court's table does: accents and letter case
// do not count ("AÇUCENA" follows "ACAIACA").
void SortMunicipalitiesByName(QStringList &items);

} // namespace sicom
