/*
 * Writes one court file through a temporary: create opens the target path plus PartSuffix()
 * truncated, writeLine appends each formatted line, and close flushes, closes and renames the
 * temporary over the real name. Every failure goes through fail, which works out a reason the user
 * can act on, drops the partial file and throws GenerationError. Calls must run create, then
 * writeLine as often as needed, then close; discard or the destructor removes whatever was not
 * completed.
 */
#include "generator/CsvFile.h"

#include "data/Windows1252.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <filesystem>
#include <system_error>

namespace sicom {

GenerationError::GenerationError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

QString WhyNotWritable(const QString &folder, const QString &systemText)
{
    // A full disk is reported only for a volume that answers with a nonzero size and has under 64
    // KiB free.
    const QStorageInfo disk(folder);
    if (disk.isValid() && disk.bytesTotal() > 0 && disk.bytesAvailable() < 64 * 1024)
        return QStringLiteral("o disco está cheio");
    const QFileInfo info(folder);
    if (info.exists() && !info.isWritable())
        return QStringLiteral("sem permissão de gravação");
    // Without a disk or permission cause, the system's text is used, or "erro desconhecido" when
    // it is empty.
    return systemText.isEmpty() ? QStringLiteral("erro desconhecido") : systemText;
}

QByteArray CsvFile::FormatLine(const QString &recordText, QChar separator)
{
    // The closing separator is added first, so a trailing empty field also gets its blank.
    const QString t = recordText + separator;
    QString line;
    line.reserve(t.size() + 8);
    // Every empty field carries its blank, the first one too: the court
    // refuses an empty field, and a line of an untyped file may begin with one.
    QChar previous = separator;
    for (const QChar c : t) {
        if (c == separator && previous == separator)
            line += u' ';
        line += c;
        previous = c;
    }
    QByteArray bytes = ToWindows1252(line);
    bytes.append("\r\n");
    return bytes;
}

CsvFile::~CsvFile()
{
    discard();
}

void CsvFile::create(const QString &path)
{
    discard();
    m_path = path;
    m_file.setFileName(path + PartSuffix());
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("Não foi possível criar o arquivo"));
}

void CsvFile::writeLine(const QString &recordText, QChar separator)
{
    const QByteArray bytes = FormatLine(recordText, separator);
    if (m_file.write(bytes) != bytes.size())
        fail(QStringLiteral("Não foi possível gravar o arquivo"));
}

void CsvFile::close()
{
    // Returns at once on a file not open, so a second close, or close after discard, does nothing.
    if (!m_file.isOpen())
        return;
    const bool flushed = m_file.flush();
    m_file.close();
    // A failed flush or close error goes through fail, which removes the temporary before
    // throwing.
    if (!flushed || m_file.error() != QFileDevice::NoError)
        fail(QStringLiteral("Não foi possível gravar o arquivo"));
    // A rename replaces the older file of the name in one step.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(m_file.fileName()).toStdString(),
                            QFile::encodeName(m_path).toStdString(), error);
    if (error) {
        QFile::remove(m_file.fileName());
        throw GenerationError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                  .arg(m_path, QString::fromLocal8Bit(error.message().c_str())));
    }
}

void CsvFile::discard()
{
    if (m_file.fileName().isEmpty())
        return;
    m_file.close();
    QFile::remove(m_file.fileName());
}

void CsvFile::fail(const QString &what)
{
    const QString reason = WhyNotWritable(QFileInfo(m_path).path(), m_file.errorString());
    discard();
    throw GenerationError(QStringLiteral("%1 %2: %3").arg(what, m_path, reason));
}

} // namespace sicom
