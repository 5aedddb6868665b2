// libFuzzer target for the package checker.
//
// An input starting with "PK" is read as a package; any other is split into
// court files at each "\n@NAME\n" line (the first file is EMP.CSV), so that
// several files, the identification among them, meet in one delivery. Reading
// may raise DeliveryReadError; checking must never fail: no crash, no hang, no
// sanitizer report, whatever the bytes.

#include "generator/PackageCheck.h"

#include <QByteArray>
#include <QFile>

#include <cstdint>
#include <cstdlib>

using namespace sicom;

namespace {

const CourtLayout &Layout()
{
    static const CourtLayout layout = [] {
        QFile table(QStringLiteral(SICOM_LAYOUT_TABLE));
        if (!table.open(QIODevice::ReadOnly))
            std::abort();
        return CourtLayout::Parse(table.readAll());
    }();
    return layout;
}

QList<DeliveryFile> FilesOf(const QByteArray &bytes)
{
    QList<DeliveryFile> files;
    QString name = QStringLiteral("EMP.CSV");
    qsizetype start = 0;
    while (true) {
        const qsizetype marker = bytes.indexOf("\n@", start);
        const qsizetype end = marker < 0 ? bytes.size() : marker + 1;
        DeliveryFile file;
        file.name = name;
        file.bytes = bytes.mid(start, end - start);
        file.size = file.bytes.size();
        files << file;
        if (marker < 0)
            break;
        const qsizetype nameEnd = bytes.indexOf('\n', marker + 2);
        if (nameEnd < 0)
            break;
        name = QString::fromLatin1(bytes.mid(marker + 2, nameEnd - marker - 2));
        start = nameEnd + 1;
    }
    return files;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<DeliveryFile> files;
    if (bytes.startsWith("PK")) {
        try {
            files = ReadPackageBytes(bytes);
        } catch (const DeliveryReadError &) {
            return 0;
        }
    } else {
        files = FilesOf(bytes);
    }
    for (const DocumentType type : {DocumentType::Monthly, DocumentType::Planning, DocumentType::ProgramInclusion}) {
        for (const CheckFinding &finding : CheckDelivery(type, files, Layout()))
            (void)finding.describe();
    }
    return 0;
}
