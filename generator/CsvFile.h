#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <stdexcept>

namespace sicom {

// A failure of the run that the user must see (a file that cannot be written,
// a folder that cannot be created...). message() is Portuguese and names the file.
class GenerationError : public std::runtime_error {
public:
    explicit GenerationError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// One court file being written: ";" separated fields, a closing ";", a space
// for an empty field, CR LF after every line, Windows-1252 bytes ("?" for a
// character the code page cannot hold), nothing at all for a file with no line.
class CsvFile {
public:
    // The bytes of one line for the record text the generator passes (its
    // fields joined by the separator, without a closing one).
    static QByteArray FormatLine(const QString &recordText, QChar separator = u';');

    // Replaces any file of that name with an empty one.
    void create(const QString &path);
    void writeLine(const QString &recordText, QChar separator = u';');
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_file.fileName(); }

private:
    [[noreturn]] void fail(const QString &what);
    QFile m_file;
};

} // namespace sicom
