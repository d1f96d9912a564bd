#include "store/profile.h"

#include "store/codepage.h"
#include "store/diskio.h"

#include <QDir>
#include <QFileInfo>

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
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The line that starts at offset. A CR LF, a lone LF and a lone CR each end a line.
Line lineAt(const QByteArray& bytes, qsizetype offset)
{
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype end = offset;
    while (end < size && data[end] != '\n' && data[end] != '\r')
        ++end;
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

// True when bytes[begin, end) names the same thing as name, letter case aside.
bool sameName(const QByteArray& bytes, qsizetype begin, qsizetype end, const QString& name)
{
    if (end - begin != name.size())  // one byte per character
        return false;
    return decode(bytes.mid(begin, end - begin)).compare(name, Qt::CaseInsensitive) == 0;
}

// What a scan for a key found.
struct Found {
    bool section = false;        // the section exists
    qsizetype sectionEnd = 0;    // where a new key line goes: after the section's last line that holds text
    bool key = false;            // the key exists in it
    Line keyLine;                // its line
    qsizetype keyBegin = 0, keyEnd = 0;      // the key's name, trimmed
    qsizetype valueBegin = 0, valueEnd = 0;  // its value, trimmed
};

// Finds the first section named section and in it the first key named key.
Found find(const QByteArray& bytes, const QString& section, const QString& key)
{
    Found found;
    const QString wantedSection = section.trimmed();
    const QString wantedKey = key.trimmed();
    bool inSection = false;
    for (qsizetype offset = 0; offset < bytes.size();) {
        const Line line = lineAt(bytes, offset);
        offset = line.next;
        qsizetype begin = line.begin, end = line.end;
        trim(bytes, begin, end);
        if (begin == end)
            continue;
        if (bytes[begin] == '[') {
            if (inSection)
                break;  // the first matching section ends here
            qsizetype nameEnd = bytes.indexOf(']', begin + 1);
            if (nameEnd < 0 || nameEnd > end)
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
            continue;  // a comment
        qsizetype equals = bytes.indexOf('=', begin);
        if (equals < 0 || equals > end)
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

}  // namespace

QString ReadIni(const QString& section, const QString& key, const QString& file)
{
    const std::optional<QByteArray> bytes = diskio::readBytes(file);
    if (!bytes)
        return {};
    const Found found = find(*bytes, section, key);
    if (!found.key)
        return {};
    const qsizetype length = std::min<qsizetype>(found.valueEnd - found.valueBegin, kMaxProfileValue);
    return decode(bytes->mid(found.valueBegin, length));
}

bool WriteIni(const QString& section, const QString& key, const QString& value,
              const QString& file)
{
    const QString host = diskio::resolvedForWrite(file);
    const QFileInfo info(host);
    if (info.isDir() || !info.absoluteDir().exists() || diskio::isReadOnly(host))
        return false;
    QByteArray bytes;
    if (info.exists()) {
        std::optional<QByteArray> read = diskio::readBytes(host);
        if (!read)
            return false;
        bytes = std::move(*read);
    }
    const QByteArray crlf("\r\n");
    const Found found = find(bytes, section, key);
    QByteArray updated;
    if (found.key) {
        // The key keeps its line, its spelling and its line end.
        updated = bytes.left(found.keyLine.begin) +
                  bytes.mid(found.keyBegin, found.keyEnd - found.keyBegin) + '=' + encode(value) +
                  bytes.mid(found.keyLine.end);
    } else if (found.section) {
        const qsizetype at = found.sectionEnd;
        updated = bytes.left(at) + (needsLineEnd(bytes, at) ? crlf : QByteArray()) + encode(key) +
                  '=' + encode(value) + crlf + bytes.mid(at);
    } else {
        updated = bytes + (needsLineEnd(bytes, bytes.size()) ? crlf : QByteArray()) + '[' +
                  encode(section) + ']' + crlf + encode(key) + '=' + encode(value) + crlf;
    }
    return diskio::replaceAtomically(host, updated);
}

}  // namespace store
