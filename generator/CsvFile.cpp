#include "generator/CsvFile.h"

#include "data/Windows1252.h"

#include <QFileInfo>

namespace sicom {

GenerationError::GenerationError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

QByteArray CsvFile::FormatLine(const QString &recordText, QChar separator)
{
    const QString t = recordText + separator;
    QString line;
    line.reserve(t.size() + 8);
    QChar previous;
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

void CsvFile::create(const QString &path)
{
    close();
    m_file.setFileName(path);
    if (QFileInfo::exists(path) && !QFile::remove(path))
        fail(QStringLiteral("Não foi possível substituir o arquivo"));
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
    if (!m_file.isOpen())
        return;
    const bool flushed = m_file.flush();
    m_file.close();
    if (!flushed || m_file.error() != QFileDevice::NoError)
        fail(QStringLiteral("Não foi possível gravar o arquivo"));
}

void CsvFile::fail(const QString &what)
{
    const QString reason = m_file.errorString();
    m_file.close();
    throw GenerationError(QStringLiteral("%1 %2: %3").arg(what, m_file.fileName(), reason));
}

} // namespace sicom
