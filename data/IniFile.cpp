/*
 * Reads and writes INI files through the SimpleIni parser, set up to behave like Windows' profile
 * functions. Bytes are decoded by byte-order mark or else as Windows-1252, rejected when they do
 * not look like text, and handed to the parser as UTF-8. Lookups convert names to UTF-8 and take
 * the first occurrence of a key by load order. Writing converts the parser's UTF-8 output to
 * Windows-1252 with CR LF line ends and saves it through QSaveFile.
 */
#include "data/IniFile.h"

#include "data/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <string>

// The parser only, without its Unicode converters: the text is handed to it
// as UTF-8 and only ASCII characters mean anything to it. Debian's header
// keeps the template's members behind SI_IMPLEMENTATION; this is the only
// file that includes it.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wall"
#include <SimpleIni.h>
#pragma GCC diagnostic pop

namespace sicom {

// The runtime_error text is the same message converted to a std::string, so what() and message()
// agree.
IniFileError::IniFileError(const QString &message, const QString &filePath)
    : std::runtime_error(message.toStdString()), m_message(message), m_filePath(filePath)
{
}

namespace {

// Windows profile files have no escapes, lists or multi-line values; section
// and key names ignore case (CSimpleIniA compares ASCII letters without case).
// Several keys of one name are all kept so that the first can win.
void ConfigureLikeWindows(CSimpleIniA &ini)
{
    ini.SetUnicode(true);
    ini.SetMultiKey(true);
    ini.SetMultiLine(false);
    ini.SetQuotes(false);
    ini.SetAllowKeyOnly(false);
    ini.SetSpaces(false);
}

QString DecodeText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // UTF-16 in either byte order is decoded by hand, two bytes per character, and an odd byte at
    // the end is dropped: FF FE 41 00 gives "A".
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        QString text;
        text.reserve((bytes.size() - 2) / 2);
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            const auto first = uchar(bytes[i]), second = uchar(bytes[i + 1]);
            text.append(QChar(littleEndian ? char16_t(first | second << 8)
                                           : char16_t(second | first << 8)));
        }
        return text;
    }
    // Without a byte-order mark the bytes are taken as Windows-1252, where every byte maps to a
    // character, so decoding itself never fails.
    return FromWindows1252(bytes);
}

// Text files hold no NUL characters and few control characters; anything
// else is some other kind of file put where the INI file should be.
bool LooksLikeText(const QString &text)
{
    qsizetype controls = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == 0)
            return false;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f' && c != 0x1A)
            ++controls;
    }
    // At most one character in twenty may be a control character: in 100 characters, 5 pass (100
    // <= 100) and 6 fail (120 > 100), and empty text passes.
    return controls * 20 <= text.size();
}

std::string Utf8(const QString &text)
{
    return text.toUtf8().toStdString();
}

// Windows drops one pair of matching quotes around a value.
QString WithoutEnclosingQuotes(const QString &value)
{
    // Only a matching pair is removed: "\"x\"" gives x, while "'x\"" and a lone quote are kept as
    // they are.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

QString OneLine(QString value)
{
    // CR LF is replaced first so it yields one space, not two: "a\r\nb" becomes "a b".
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

} // namespace

struct IniFile::Impl {
    CSimpleIniA ini;
    Impl() { ConfigureLikeWindows(ini); }
};

IniFile::IniFile(const QString &path) : m_path(path), d(std::make_unique<Impl>()) {}
IniFile::IniFile(IniFile &&) noexcept = default;
IniFile &IniFile::operator=(IniFile &&) noexcept = default;
IniFile::~IniFile() = default;

IniFile IniFile::read(const QString &path)
{
    const QFileInfo info(path);
    // A missing file is not an error here, and m_existed stays false, which lets the caller tell
    // it apart from an existing empty file.
    if (!info.exists())
        return IniFile(path);
    if (info.isDir())
        throw IniFileError(QStringLiteral("Não foi possível ler o arquivo de configuração %1: "
                                          "o caminho é uma pasta.").arg(path), path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IniFileError(QStringLiteral("Não foi possível ler o arquivo de configuração %1: %2")
                               .arg(path, file.errorString()), path);
    const QByteArray bytes = file.readAll();
    // readAll() can stop early on a read error, so the device error is checked rather than
    // trusting the bytes.
    if (file.error() != QFileDevice::NoError)
        throw IniFileError(QStringLiteral("Não foi possível ler o arquivo de configuração %1: %2")
                               .arg(path, file.errorString()), path);
    IniFile ini = parse(bytes, path);
    ini.m_existed = true;
    return ini;
}

IniFile IniFile::parse(const QByteArray &bytes, const QString &path)
{
    const QString text = DecodeText(bytes);
    const QString name = path.isEmpty() ? QStringLiteral("(sem nome)") : path;
    if (!LooksLikeText(text))
        throw IniFileError(QStringLiteral("O arquivo %1 não é um arquivo de configuração (INI) "
                                          "válido: o conteúdo não é texto.").arg(name), path);
    IniFile ini(path);
    const std::string utf8 = Utf8(text);
    // The parser gets the whole text as UTF-8, and a negative return code is its failure, reported
    // as an invalid INI file.
    if (ini.d->ini.LoadData(utf8.data(), utf8.size()) < 0)
        throw IniFileError(QStringLiteral("O arquivo %1 não é um arquivo de configuração (INI) "
                                          "válido.").arg(name), path);
    return ini;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    CSimpleIniA::TNamesDepend values;
    return d->ini.GetAllValues(Utf8(section).c_str(), Utf8(key).c_str(), values) && !values.empty();
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    CSimpleIniA::TNamesDepend values;
    if (!d->ini.GetAllValues(Utf8(section).c_str(), Utf8(key).c_str(), values) || values.empty())
        return defaultValue;
    // Several keys of one name are kept, so the one with the lowest nOrder, the first loaded, is
    // the value: the first occurrence wins.
    const auto first = std::min_element(values.begin(), values.end(),
                                        [](const auto &a, const auto &b) { return a.nOrder < b.nOrder; });
    return WithoutEnclosingQuotes(QString::fromUtf8(first->pItem));
}

QStringList IniFile::sections() const
{
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllSections(names);
    // Sorting by load order makes the list follow the file.
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList result;
    for (const auto &entry : names)
        result << QString::fromUtf8(entry.pItem);
    return result;
}

QStringList IniFile::keys(const QString &section) const
{
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllKeys(Utf8(section).c_str(), names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList result;
    for (const auto &entry : names)
        result << QString::fromUtf8(entry.pItem);
    return result;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // An existing key keeps its spelling, as Windows keeps it.
    std::string name = Utf8(key);
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllKeys(Utf8(section).c_str(), names);
    const SI_GenericNoCase<char> less;
    for (const auto &entry : names) {
        // When both less-than tests are false, the names are equal ignoring case, so name takes
        // the stored spelling.
        if (!less(entry.pItem, name.c_str()) && !less(name.c_str(), entry.pItem))
            name = entry.pItem;
    }
    // The final true asks the parser to replace the existing value instead of adding another key
    // of the same name, which multi-key mode would otherwise allow.
    const SI_Error rc = d->ini.SetValue(Utf8(section).c_str(), name.c_str(),
                                       Utf8(OneLine(value)).c_str(), nullptr, true);
    if (rc < 0)
        throw IniFileError(QStringLiteral("Memória insuficiente para alterar o arquivo %1.").arg(m_path),
                           m_path);
}

bool IniFile::remove(const QString &section, const QString &key)
{
    return d->ini.Delete(Utf8(section).c_str(), Utf8(key).c_str(), false);
}

QByteArray IniFile::toBytes() const
{
    std::string out;
    // False means no byte-order mark is written; the text leaves the parser as UTF-8.
    if (d->ini.Save(out, false) < 0)
        throw IniFileError(QStringLiteral("Não foi possível montar o arquivo %1.").arg(m_path), m_path);
    QByteArray bytes = ToWindows1252(QString::fromUtf8(out.data(), qsizetype(out.size())));
    // Line ends are first reduced to LF and then all widened, so either ending comes out as CR LF
    // once: "a\r\nb\nc" becomes "a\r\nb\r\nc".
    bytes.replace("\r\n", "\n");
    bytes.replace("\n", "\r\n");
    return bytes;
}

void IniFile::write() const
{
    writeTo(m_path);
}

void IniFile::writeTo(const QString &path) const
{
    const QByteArray bytes = toBytes();
    // QSaveFile writes to a temporary file and renames it over path only on commit(); if fail()
    // throws first, the temporary is discarded.
    QSaveFile file(path);
    const auto fail = [&] {
        throw IniFileError(QStringLiteral("Não foi possível gravar o arquivo de configuração %1: %2")
                               .arg(path, file.errorString()), path);
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    if (file.write(bytes) != bytes.size())
        fail();
    if (!file.commit())
        fail();
}

} // namespace sicom
