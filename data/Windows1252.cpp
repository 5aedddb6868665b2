/*
 * Converts between bytes and text for Windows-1252. Bytes below 0x80 and from 0xA0 up are the
 * character of the same value, while bytes 0x80 to 0x9F go through kHighBlock, which ByteOf
 * searches in reverse when encoding.
 */
#include "data/Windows1252.h"

#include <QList>

namespace sicom {
namespace {

// Characters of the bytes 0x80..0x9F; 0 marks a byte the code page leaves undefined.
constexpr char16_t kHighBlock[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte of a character, or -1 when the code page has none.
int ByteOf(char32_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return int(ch);
    // A character in 0x80..0x9F whose table entry is filled has no byte; one whose entry is 0 maps
    // back to its own value, mirroring decoding.
    for (int i = 0; i < 32; ++i) {
        if (kHighBlock[i] == ch || (kHighBlock[i] == 0 && ch == char32_t(0x80 + i)))
            return 0x80 + i;
    }
    return -1;
}

} // namespace

QString FromWindows1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // A 0 entry falls to the else branch, so that byte becomes the character of its own value.
        if (b >= 0x80 && b <= 0x9F && kHighBlock[b - 0x80] != 0)
            text.append(QChar(kHighBlock[b - 0x80]));
        else
            text.append(QChar(char16_t(b)));
    }
    return text;
}

QByteArray ToWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (char32_t ch : text.toUcs4()) {
        const int b = ByteOf(ch);
        bytes.append(b < 0 ? '?' : char(b));
    }
    return bytes;
}

bool FitsWindows1252(const QString &text)
{
    for (char32_t ch : text.toUcs4()) {
        if (ByteOf(ch) < 0)
            return false;
    }
    return true;
}

} // namespace sicom
