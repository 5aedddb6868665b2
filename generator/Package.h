#pragma once

#include "data/Configuration.h"
#include "generator/FileCatalogue.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

namespace sicom {

// "AM_" + municipality + "_" + OO + "_" + MM + "_" + YYYY, "IP_" + municipality +
// "_" + YYYY, "AIP_" + municipality + "_" + YYYY, with the five-digit court code
// of the municipality ("01338"; "814 - BOA ESPERANÇA" gives "00814").
QString PackageName(DocumentType type, const QString &municipalityItem, int year, const QString &month,
                    const QString &organCode);

// "x" -> "x.zip"; a name already ending in ".zip" (any case) is kept.
QString PackageFilePath(const QString &path);

struct PackageResult {
    QString path;         // the package file
    bool built = false;   // the package exists now
    bool cancelled = false;
    int fileCount = 0;
    QString error;        // why it was not built
};

// Which delivery wrote each court file of an output folder, kept in the folder
// itself: a delivery may be built over several runs, and its package takes the
// files of that delivery only, never those another delivery left in the folder.
class DeliveryRecord {
public:
    static QString FileName() { return QStringLiteral("SICOM_REMESSA.INI"); }
    explicit DeliveryRecord(QString folder) : m_folder(std::move(folder)) {}
    // Notes that `delivery` wrote the file now (raises IniFileError when it cannot).
    void recordFile(const QString &fileName, const QString &delivery) const;
    // The files of the folder (not of its subfolders) last written by `delivery`, sorted.
    QStringList filesOf(const QString &delivery) const;

private:
    QString m_folder;
};

// Packs the files under their bare names into folder + zipName. The archive is
// written under a temporary name and renamed over the old package only when it
// is complete: a failure or a cancel (checked between files) leaves the old
// package as it was.
PackageResult BuildPackage(const QString &outputFolder, const QString &zipName, const QStringList &files,
                           const std::atomic_bool *cancel = nullptr);

// Removes what a killed run left half written in the folder ("*.part").
void RemoveStaleParts(const QString &outputFolder);

} // namespace sicom
