/*
 * Names delivery packages, keeps track of which delivery wrote each file of an output folder, and
 * zips a delivery's files. Each file a delivery writes is noted with recordFile. filesOf then
 * collects that delivery's files, and BuildPackage packs them. BuildPackage writes the archive
 * under the ".part" suffix and renames it over the package only once it is complete.
 * RemoveStaleParts clears such temporary files left behind by a run that was killed.
 */
#include "generator/Package.h"

#include "data/IniFile.h"
#include "generator/CsvFile.h"
#include "generator/Municipalities.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <filesystem>
#include <system_error>

namespace sicom {

// Planning and programme-inclusion names use only the municipality and year. Monthly names also
// carry the organ code and month: organ "02" and month "03" for "1338 - ..." give
// "AM_01338_02_03_" followed by the year.
QString PackageName(DocumentType type, const QString &municipalityItem, int year, const QString &month,
                    const QString &organCode)
{
    const QString municipality = MunicipalityCodeOf(municipalityItem); // "0" + four digits
    const QString yyyy = QString::number(year);
    switch (type) {
    case DocumentType::Planning:
        return QStringLiteral("IP_") + municipality + u'_' + yyyy;
    case DocumentType::ProgramInclusion:
        return QStringLiteral("AIP_") + municipality + u'_' + yyyy;
    case DocumentType::Monthly:
        // Monthly breaks out to the final return, which also serves any value outside the enum.
        break;
    }
    return QStringLiteral("AM_") + municipality + u'_' + organCode + u'_' + month + u'_' + yyyy;
}

QString PackageFilePath(const QString &path)
{
    // The extension starts at the last dot, so "pacote.ZIP" is kept as it is and "a.b" becomes
    // "a.b.zip".
    const int dot = int(path.lastIndexOf(u'.'));
    const QString extension = dot < 0 ? QString() : path.mid(dot);
    if (extension.compare(QStringLiteral(".zip"), Qt::CaseInsensitive) == 0)
        return path;
    return path + QStringLiteral(".zip");
}

namespace {

// The INI section whose keys are file names and whose values are the delivery that last wrote each
// file.
const QString kFilesSection = QStringLiteral("ARQUIVOS");

QString ZipErrorText(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

// The archive of the files at `temporary`; the reason when it could not be written.
QString WriteArchive(const QString &temporary, const QStringList &files, const std::atomic_bool *cancel,
                     bool &cancelled)
{
    int errorCode = 0;
    // ZIP_TRUNCATE makes a leftover file at the temporary path start over rather than be appended
    // to. If opening fails, the libzip error code is turned into its text.
    zip_t *archive = zip_open(QFile::encodeName(temporary).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        const QString reason = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        return reason;
    }
    for (const QString &path : files) {
        // Cancelling is checked before each file. The archive is discarded, and an empty reason
        // together with `cancelled` tells the caller it was not a failure.
        if (cancel && cancel->load()) {
            cancelled = true;
            zip_discard(archive);
            return QString();
        }
        // Entries take the bare file name. A second path with the same name makes zip_file_add
        // fail, and the write ends with libzip's reason.
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(path).constData(), 0, -1);
        const QString name = QFileInfo(path).fileName();
        const zip_int64_t index =
            source ? zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A source that the archive did not take must be freed here.
            if (source)
                zip_source_free(source);
            const QString reason = ZipErrorText(archive);
            zip_discard(archive);
            return reason;
        }
        // The fastest deflate: a large municipality's month (26 MB of text)
        // packs in 0.2 s instead of 1.5 s, for a package of 5.3 MB instead of 4.1.
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    // zip_close does the writing. When it fails, the archive is still open and has to be
    // discarded.
    if (zip_close(archive) != 0) {
        const QString reason = ZipErrorText(archive);
        zip_discard(archive);
        return reason;
    }
    return QString();
}

} // namespace

// Each call reads, changes and rewrites the whole INI. A later delivery that writes the same file
// name takes that file over.
void DeliveryRecord::recordFile(const QString &fileName, const QString &delivery) const
{
    IniFile record = IniFile::read(QDir(m_folder).filePath(FileName()));
    record.setValue(kFilesSection, fileName, delivery);
    record.write();
}

QStringList DeliveryRecord::filesOf(const QString &delivery) const
{
    const IniFile record = IniFile::read(QDir(m_folder).filePath(FileName()));
    QStringList files;
    // Files that are recorded but have since been deleted are left out. The sort gives the package
    // a stable order.
    for (const QString &name : record.keys(kFilesSection)) {
        const QString path = QDir(m_folder).filePath(name);
        if (record.value(kFilesSection, name) == delivery && QFileInfo(path).isFile())
            files << path;
    }
    files.sort();
    return files;
}

PackageResult BuildPackage(const QString &outputFolder, const QString &zipName, const QStringList &files,
                           const std::atomic_bool *cancel)
{
    PackageResult result;
    // The path is set first, so that error results also name the package.
    result.path = PackageFilePath(QDir(outputFolder).filePath(zipName));
    if (files.isEmpty()) {
        result.error = QStringLiteral("Nenhum arquivo gerado para o pacote em ") + outputFolder;
        return result;
    }
    // A leftover temporary file from an earlier attempt is removed before writing starts.
    const QString temporary = result.path + CsvFile::PartSuffix();
    QFile::remove(temporary);
    const QString reason = WriteArchive(temporary, files, cancel, result.cancelled);
    // On a cancel or a failure, only the temporary file is removed, so the old package stays
    // untouched. A cancel sets no error text.
    if (result.cancelled || !reason.isEmpty()) {
        QFile::remove(temporary);
        if (!reason.isEmpty())
            result.error = QStringLiteral("Não foi possível gravar o pacote %1: %2").arg(result.path, reason);
        return result;
    }
    // A rename replaces the old package in one step.
    std::error_code error;
    // std::filesystem::rename replaces an existing target. A failure removes the temporary file
    // and reports the system's message.
    std::filesystem::rename(QFile::encodeName(temporary).toStdString(), QFile::encodeName(result.path).toStdString(),
                            error);
    if (error) {
        QFile::remove(temporary);
        result.error = QStringLiteral("Não foi possível gravar o pacote %1: %2")
                           .arg(result.path, QString::fromLocal8Bit(error.message().c_str()));
        return result;
    }
    result.built = true;
    result.fileCount = int(files.size());
    return result;
}

// Removes every file in the folder itself whose name ends in the part suffix, including a
// temporary file that a run still working in this folder is writing.
void RemoveStaleParts(const QString &outputFolder)
{
    const QDir folder(outputFolder);
    for (const QString &name : folder.entryList({QStringLiteral("*") + CsvFile::PartSuffix()}, QDir::Files))
        QFile::remove(folder.filePath(name));
}

} // namespace sicom
