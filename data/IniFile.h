#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace sicom {

// A file that cannot be read or written as an INI file. message() is the text
// for the user (Portuguese) and names the file.
class IniFileError : public std::runtime_error {
public:
    IniFileError(const QString &message, const QString &filePath);
    QString message() const { return m_message; }
    QString filePath() const { return m_filePath; }

private:
    QString m_message;
    QString m_filePath;
};

// An INI file read the way Windows' profile functions read it, since the
// suite's files are written and edited on Windows:
// - section and key names are compared without regard to case;
// - values are raw text: backslashes are not escapes, commas do not make
//   lists, there are no multi-line values; blanks around a value are dropped
//   and one pair of matching quotes ('...' or "...") around it is removed;
// - the first occurrence of a key wins;
// - the bytes are Windows-1252 (a UTF-8 or UTF-16 byte-order mark is honoured).
// Writing produces Windows-1252 bytes with CR LF line ends.
class IniFile {
public:
    // An empty file that will be written to `path`.
    explicit IniFile(const QString &path = QString());
    IniFile(IniFile &&) noexcept;
    IniFile &operator=(IniFile &&) noexcept;
    ~IniFile();

    // Reads the file. A missing file gives an empty IniFile (existed() is
    // false): whether that is an error is the caller's decision. A file that
    // cannot be read, or whose content is not text, raises IniFileError.
    static IniFile read(const QString &path);
    // Parses file content held in memory; `path` only names it in errors.
    static IniFile parse(const QByteArray &bytes, const QString &path = QString());

    const QString &path() const { return m_path; }
    bool existed() const { return m_existed; }

    bool contains(const QString &section, const QString &key) const;
    // The key's value, or `defaultValue` when the key is absent (a key that
    // is present with nothing after "=" gives an empty text, as on Windows).
    QString value(const QString &section, const QString &key,
                  const QString &defaultValue = QString()) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // Line breaks in a value are written as spaces: a value is one line.
    void setValue(const QString &section, const QString &key, const QString &value);
    bool remove(const QString &section, const QString &key);

    // The file as written: Windows-1252, CR LF lines.
    QByteArray toBytes() const;
    // Writes to path() through a temporary file renamed into place, so a
    // failure leaves the old file whole. Raises IniFileError on failure.
    void write() const;
    void writeTo(const QString &path) const;

private:
    struct Impl;
    QString m_path;
    bool m_existed = false;
    std::unique_ptr<Impl> d;
};

} // namespace sicom
