#pragma once

#include <QList>
#include <QString>

namespace sicom {

enum class DocumentType { Planning = 0, Monthly = 1, ProgramInclusion = 2 };

// One file the court receives: its list code ("5.20"), file code ("EMP") and
// title as the user reads it in the check list.
struct CatalogueFile {
    QString listCode;
    QString fileCode;
    QString title;

    // The title as the court's layout writes it (upper case).
    QString upperTitle() const { return title.toUpper(); }
    // "5.20 - EMP - Detalhamento dos Empenhos do Mês"
    QString checkListText() const;
    // Vetoed items cannot be chosen.
    bool vetoed() const;
    // False for an item the check list offers but no program writes (6.04
    // IUOC): ticking it alone is not a delivery.
    bool writesFile() const { return listCode != QStringLiteral("6.04"); }
    DocumentType documentType() const;
};

// All 52 files in list order.
const QList<CatalogueFile> &FileCatalogue();
// The file of a list code; an unknown code gives file code and title "NENHUM".
CatalogueFile CatalogueEntry(const QString &listCode);

// The generators' order of each document type, and the total the overall
// progress counts against (the monthly run keeps the suite's 31 for 35 files).
struct RunOrder {
    QList<QString> listCodes;
    int progressTotal = 0;
    QString outputSubfolder; // "ACOMP_MENS"
};
const RunOrder &RunOrderOf(DocumentType type);

} // namespace sicom
