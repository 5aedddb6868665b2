/*
 * Lists a ZIP archive's entry names through libzip, opened read-only. An archive that cannot be
 * opened yields an empty list; otherwise the names are sorted before they are returned.
 */
#include "support/ZipEntries.h"

#include <QFile>

#include <zip.h>

namespace sicom::test {

QStringList ZipEntries(const QString &path)
{
    QStringList names;
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
    zip_close(archive);
    names.sort();
    return names;
}

} // namespace sicom::test
