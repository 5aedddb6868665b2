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

// Why a folder cannot be written, in words a user can act on: "o disco está
// cheio", "sem permissão de gravação" or the system's own text.
QString WhyNotWritable(const QString &folder, const QString &systemText = QString());

// One court file being written: ";" separated fields, a closing ";", a space
// for an empty field, CR LF after every line, Windows-1252 bytes ("?" for a
// character the code page cannot hold), nothing at all for a file with no line.
//
// The lines go to "<name>.part" and the file takes its real name only when it
// is closed whole: a run killed, a full disk or a failure never leave a file
// cut short under a name a package would take.
class CsvFile {
public:
    // The bytes of one line for the record text the generator passes (its
    // fields joined by the separator, without a closing one).
    static QByteArray FormatLine(const QString &recordText, QChar separator = u';');
    static QString PartSuffix() { return QStringLiteral(".part"); }

    ~CsvFile();
    // Starts a new file of that name (a file already there stays until this one is complete).
    void create(const QString &path);
    void writeLine(const QString &recordText, QChar separator = u';');
    // Completes the file: it replaces any file of its name.
    void close();
    // Drops a file not completed (its partial lines are removed).
    void discard();
    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_path; }

private:
    [[noreturn]] void fail(const QString &what);
    QFile m_file;
    QString m_path;
};

} // namespace sicom
