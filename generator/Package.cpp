#include "generator/Package.h"

#include "generator/Municipalities.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <map>

namespace sicom {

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
        break;
    }
    return QStringLiteral("AM_") + municipality + u'_' + organCode + u'_' + month + u'_' + yyyy;
}

QString PackageFilePath(const QString &path)
{
    const int dot = int(path.lastIndexOf(u'.'));
    const QString extension = dot < 0 ? QString() : path.mid(dot);
    if (extension.compare(QStringLiteral(".zip"), Qt::CaseInsensitive) == 0)
        return path;
    return path + QStringLiteral(".zip");
}

namespace {

// Bare name -> full path; the first file of a name wins (the court wants one entry per name).
std::map<QString, QString> CsvFilesUnder(const QString &folder)
{
    std::map<QString, QString> files;
    QDirIterator it(folder, {QStringLiteral("*.CSV")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    for (const QString &path : paths)
        files.emplace(QFileInfo(path).fileName(), path);
    return files;
}

QString ZipErrorText(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

} // namespace

PackageResult BuildPackage(const QString &outputFolder, const QString &zipName)
{
    PackageResult result;
    result.path = PackageFilePath(QDir(outputFolder).filePath(zipName));
    if (QFileInfo::exists(result.path) && !QFile::remove(result.path)) {
        // The old package stays, and it does not hold this run's files.
        result.error = QStringLiteral("Não foi possível substituir o pacote ") + result.path;
        return result;
    }
    const auto files = CsvFilesUnder(outputFolder);
    if (files.empty()) {
        result.error = QStringLiteral("Nenhum arquivo CSV em ") + outputFolder;
        return result;
    }
    const QString temporary = result.path + QStringLiteral(".part");
    QFile::remove(temporary);
    int errorCode = 0;
    zip_t *archive = zip_open(QFile::encodeName(temporary).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!archive) {
        result.error = QStringLiteral("Não foi possível criar o pacote ") + result.path;
        return result;
    }
    for (const auto &[name, path] : files) {
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(path).constData(), 0, -1);
        const zip_int64_t index =
            source ? zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            result.error = ZipErrorText(archive);
            zip_discard(archive);
            QFile::remove(temporary);
            return result;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(archive) != 0) {
        result.error = ZipErrorText(archive);
        zip_discard(archive);
        QFile::remove(temporary);
        return result;
    }
    if (!QFile::rename(temporary, result.path)) {
        result.error = QStringLiteral("Não foi possível gravar o pacote ") + result.path;
        QFile::remove(temporary);
        return result;
    }
    result.built = true;
    result.fileCount = int(files.size());
    return result;
}

std::optional<UserMessage> RemovePackagedFiles(const PackageResult &package, const QStringList &files)
{
    if (!package.built || !QFileInfo::exists(package.path))
        return UserMessage{QStringLiteral("Não foi possível zipar os arquivos!!\nOs mesmos deverão ser zipados manualmente"),
                           QStringLiteral("Atenção"), MessageIcon::Warning};
    for (const QString &file : files)
        QFile::remove(file);
    return std::nullopt;
}

} // namespace sicom
