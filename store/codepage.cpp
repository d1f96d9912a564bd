#include "store/codepage.h"

#include <array>

namespace store {
namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves
// undefined keep the control character of their own number, so every byte
// survives a read and a write.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte of a character, or '?' when the code page cannot hold it.
char toByte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

QStringList unholdable(const QString& text)
{
    QStringList found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                          QChar::isLowSurrogate(text.at(i + 1).unicode());
        // A "?" typed as such is held: only what becomes one counts.
        if (!pair && (c == '?' || toByte(c) != '?'))
            continue;
        const QString character = text.mid(i, pair ? 2 : 1);
        if (!found.contains(character))
            found << character;
        if (pair)
            ++i;
    }
    return found;
}

QString namedCharacters(const QStringList& characters)
{
    QStringList named;
    for (const QString& character : characters) {
        const QString code =
            QString::number(character.toUcs4().value(0), 16).toUpper().rightJustified(4, '0');
        named << QStringLiteral("\"%1\" (U+%2)").arg(character, code);
    }
    return named.join(QStringLiteral(", "));
}

QString decode(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char byte : bytes) {
        auto b = static_cast<unsigned char>(byte);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
    return text;
}

QByteArray encode(const QString& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text.at(i).unicode();
        // A character outside the basic plane is two code units but one
        // character: one "?".
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            *out++ = '?';
            continue;
        }
        *out++ = toByte(c);
    }
    bytes.truncate(out - bytes.data());
    return bytes;
}

} // namespace store
