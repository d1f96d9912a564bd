#include "store/profile.h"

#include "store/codepage.h"
#include "store/diskio.h"
#include "store/files.h"
#include "store/records.h"

#include <array>
#include <cstring>
#include <vector>

namespace store {
namespace {

// One line of a profile file: where its text starts and ends, and where the
// next line starts (after its CR LF, LF or CR).
struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

// True for the blanks that do not count around names and values.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The line that starts at offset. A CR LF, a lone LF and a lone CR each end a line.
Line lineAt(const QByteArray& bytes, qsizetype offset)
{
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    // The next LF, then a CR before it: two fast searches instead of a look at each byte.
    const void* lf = std::memchr(data + offset, '\n', size_t(size - offset));
    const qsizetype lineFeed = lf ? static_cast<const char*>(lf) - data : size;
    const void* cr = std::memchr(data + offset, '\r', size_t(lineFeed - offset));
    const qsizetype end = cr ? static_cast<const char*>(cr) - data : lineFeed;
    qsizetype next = end;
    if (next < size)
        next += (data[next] == '\r' && next + 1 < size && data[next + 1] == '\n') ? 2 : 1;
    return {offset, end, next};
}

// [begin, end) without the blanks around it.
void trim(const QByteArray& bytes, qsizetype& begin, qsizetype& end)
{
    while (begin < end && isBlank(bytes[begin]))
        ++begin;
    while (end > begin && isBlank(bytes[end - 1]))
        --end;
}

// The case-folded character of each byte of the code page.
const std::array<char16_t, 256>& foldedBytes()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> folded{};
        for (int b = 0; b < 256; ++b) {
            const QString character = decode(QByteArray(1, char(b)));
            folded[size_t(b)] = char16_t(QChar::toCaseFolded(char32_t(character.at(0).unicode())));
        }
        return folded;
    }();
    return table;
}

// A name to look for, each character case-folded once, so that the lines
// it is compared with need no text of their own.
struct WantedName {
    explicit WantedName(const QString& name)
    {
        folded.reserve(size_t(name.size()));
        for (QChar c : name)
            folded.push_back(char16_t(QChar::toCaseFolded(char32_t(c.unicode()))));
    }
    std::vector<char16_t> folded;
};

// True when bytes[begin, end) names the same thing as name, letter case
// aside: the same number of characters (one byte each), each the same when
// folded, which is how a case-blind comparison of the texts decides.
bool sameName(const QByteArray& bytes, qsizetype begin, qsizetype end, const WantedName& name)
{
    if (end - begin != qsizetype(name.folded.size()))
        return false;
    const std::array<char16_t, 256>& folded = foldedBytes();
    const char* data = bytes.constData();
    for (qsizetype i = begin; i < end; ++i)
        if (folded[static_cast<unsigned char>(data[i])] != name.folded[size_t(i - begin)])
            return false;
    return true;
}

// The first c in bytes[begin, end), or -1.
qsizetype indexIn(const QByteArray& bytes, char c, qsizetype begin, qsizetype end)
{
    if (begin >= end)
        return -1;
    const void* at = std::memchr(bytes.constData() + begin, c, size_t(end - begin));
    return at ? static_cast<const char*>(at) - bytes.constData() : -1;
}

// What a scan for a key found.
struct Found {
    bool section = false; // the section exists
    qsizetype sectionEnd =
        0;            // where a new key line goes: after the section's last line that holds text
    bool key = false; // the key exists in it
    Line keyLine;     // its line
    qsizetype keyBegin = 0, keyEnd = 0;     // the key's name, trimmed
    qsizetype valueBegin = 0, valueEnd = 0; // its value, trimmed
};

// The length of the UTF-8 byte order mark the file starts with (an editor
// that saves UTF-8 may put one there); 0 when it has none. The mark is no
// part of the first line's text, and stays in the file as it is.
qsizetype byteOrderMark(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

// Finds the first section named section and in it the first key named key.
Found find(const QByteArray& bytes, const QString& section, const QString& key)
{
    Found found;
    const WantedName wantedSection(section.trimmed());
    const WantedName wantedKey(key.trimmed());
    bool inSection = false;
    for (qsizetype offset = byteOrderMark(bytes); offset < bytes.size();) {
        const Line line = lineAt(bytes, offset);
        offset = line.next;
        qsizetype begin = line.begin, end = line.end;
        trim(bytes, begin, end);
        if (begin == end)
            continue;
        if (bytes[begin] == '[') {
            if (inSection)
                break; // the first matching section ends here
            qsizetype nameEnd = indexIn(bytes, ']', begin + 1, end);
            if (nameEnd < 0)
                nameEnd = end;
            qsizetype nameBegin = begin + 1;
            trim(bytes, nameBegin, nameEnd);
            if (sameName(bytes, nameBegin, nameEnd, wantedSection)) {
                inSection = true;
                found.section = true;
                found.sectionEnd = line.next;
            }
            continue;
        }
        if (!inSection)
            continue;
        found.sectionEnd = line.next;
        if (bytes[begin] == ';')
            continue; // a comment
        qsizetype equals = indexIn(bytes, '=', begin, end);
        if (equals < 0)
            equals = end;
        qsizetype keyBegin = begin, keyEnd = equals;
        trim(bytes, keyBegin, keyEnd);
        if (!sameName(bytes, keyBegin, keyEnd, wantedKey))
            continue;
        found.key = true;
        found.keyLine = line;
        found.keyBegin = keyBegin;
        found.keyEnd = keyEnd;
        found.valueBegin = equals < end ? equals + 1 : end;
        found.valueEnd = end;
        trim(bytes, found.valueBegin, found.valueEnd);
        break;
    }
    return found;
}

// The line end a new line after offset needs: none when offset already
// starts a line, else CR LF.
bool needsLineEnd(const QByteArray& bytes, qsizetype offset)
{
    if (offset == 0)
        return false;
    const char last = bytes[offset - 1];
    return last != '\n' && last != '\r';
}

} // namespace

QString profileValue(const QByteArray& bytes, const QString& section, const QString& key)
{
    const Found found = find(bytes, section, key);
    if (!found.key)
        return {};
    const qsizetype length =
        std::min<qsizetype>(found.valueEnd - found.valueBegin, kMaxProfileValue);
    return decode(bytes.mid(found.valueBegin, length));
}

QByteArray withProfileValue(QByteArray bytes, const QString& section, const QString& key,
                            const QString& value)
{
    const QByteArray crlf("\r\n");
    const QByteArray encodedValue = encode(value);
    const Found found = find(bytes, section, key);
    if (found.key) {
        // The key keeps its line, its spelling and its line end. Only that
        // line changes, in the buffer the file was read into.
        const QByteArray keyLine =
            bytes.mid(found.keyBegin, found.keyEnd - found.keyBegin) + '=' + encodedValue;
        bytes.replace(found.keyLine.begin, found.keyLine.end - found.keyLine.begin, keyLine);
        return bytes;
    }
    // The new content is put together in one buffer: a long file is copied
    // once, not once per piece.
    QByteArray updated;
    const char* data = bytes.constData();
    if (found.section) {
        const qsizetype at = found.sectionEnd;
        const QByteArray encodedKey = encode(key);
        updated.reserve(bytes.size() + encodedKey.size() + encodedValue.size() + 5);
        updated.append(data, at);
        if (needsLineEnd(bytes, at))
            updated.append(crlf);
        updated.append(encodedKey).append('=').append(encodedValue).append(crlf);
        updated.append(data + at, bytes.size() - at);
    } else {
        updated = std::move(bytes);
        if (needsLineEnd(updated, updated.size()))
            updated.append(crlf);
        updated.append('[').append(encode(section)).append(']').append(crlf);
        updated.append(encode(key)).append('=').append(encodedValue).append(crlf);
    }
    return updated;
}

QString readIni(const QString& section, const QString& key, const QString& file)
{
    const std::optional<QByteArray> bytes = diskio::readBytes(file);
    return bytes ? profileValue(*bytes, section, key) : QString();
}

std::optional<QString> readIniValue(const QString& section, const QString& key, const QString& file)
{
    if (const std::optional<QByteArray> bytes = diskio::readBytes(file))
        return profileValue(*bytes, section, key);
    // Nothing read: a missing file holds no key; one that is there was not read.
    if (isFile(file))
        return std::nullopt;
    return QString();
}

Written writeIni(const QString& section, const QString& key, const QString& value,
                 const QString& file)
{
    // Made again on the fresh content when another writer changes the file
    // between the read and the rename, so that no writer's change is lost.
    return diskio::updateAtomically(
        diskio::resolvedForWrite(file), [&](const std::optional<QByteArray>& current) {
            return withProfileValue(current.value_or(QByteArray()), section, key, value);
        });
}

Written updateIni(const QString& section, const QString& key, const QString& file,
                  const ValueDecision& decide)
{
    return updateIni(
        section, QStringList{key}, file,
        [&](const QStringList& stored) -> std::optional<std::vector<std::optional<QString>>> {
            std::optional<QString> value = decide(stored.front());
            if (!value)
                return std::nullopt;
            return std::vector<std::optional<QString>>{std::move(value)};
        });
}

Written updateIni(const QString& section, const QStringList& keys, const QString& file,
                  const ValuesDecision& decide)
{
    return updateDecided(
        diskio::resolvedForWrite(file),
        [&](const std::optional<QByteArray>& current) -> diskio::Changed {
            QByteArray bytes = current.value_or(QByteArray());
            QStringList stored;
            stored.reserve(keys.size());
            for (const QString& key : keys)
                stored.append(profileValue(bytes, section, key));
            const std::optional<std::vector<std::optional<QString>>> values = decide(stored);
            if (!values)
                return diskio::Changed::leave();
            bool set = false;
            for (qsizetype i = 0; i < keys.size() && size_t(i) < values->size(); ++i) {
                if (const std::optional<QString>& value = (*values)[size_t(i)]) {
                    bytes = withProfileValue(std::move(bytes), section, keys[i], *value);
                    set = true;
                }
            }
            if (!set)
                return diskio::Changed::leave();
            return bytes;
        });
}

} // namespace store
