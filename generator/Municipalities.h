#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace sicom {

// The court's municipalities as "1338 - ABADIA DOS DOURADOS", ordered by name.
// The program ships the items it knows; the court's full table is read when it
// is dropped into the table-definition folder, as MG_Municipios.xml (a data
// packet with CODIGO and NOME) or MG_Municipios.txt (one "code - NAME" a line).
struct CourtMunicipalityList {
    QStringList items;
    QString source;                 // the file the items came from
    std::optional<QString> problem; // the court's file exists but cannot be read
};

CourtMunicipalityList CourtMunicipalities(const QString &tableFolder);

// The item of a court code ("1338" -> "1338 - ABADIA DOS DOURADOS"); a code of
// three or four digits that is not listed gives "1234 - " (accepted, name
// unknown); anything else gives nothing.
std::optional<QString> MunicipalityItemForCode(const QString &code, const QStringList &items);

// The five-digit court code written in files and package names: "1338 - ..."
// gives "01338", "814 - BOA ESPERANÇA" gives "00814".
QString MunicipalityCodeOf(const QString &municipalityItem);

} // namespace sicom
