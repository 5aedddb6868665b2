#pragma once

#include "data/Configuration.h"
#include "generator/FileCatalogue.h"

#include <QString>
#include <QStringList>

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
    int fileCount = 0;
    QString error;        // why it was not built
};

// Packs every "*.CSV" of the folder and its subfolders under their bare names
// into folder + zipName. The archive is written under a temporary name and
// renamed into place, so an interrupted run never leaves a half package under
// the real name; the old package is replaced.
PackageResult BuildPackage(const QString &outputFolder, const QString &zipName);

// With this run's package in place, deletes the listed files (ones already
// gone are ignored); otherwise gives the message to show and deletes nothing.
std::optional<UserMessage> RemovePackagedFiles(const PackageResult &package, const QStringList &files);

} // namespace sicom
