// Fuzz target for the profile reader and writer, on bytes in memory (the
// functions that readIni and writeIni wrap), so that no input touches a disk.
//
// Input: a section, a key and a value (each a length-prefixed run of bytes,
// read in the code page), then the bytes of the profile file.
//
// Properties checked on every input:
//  1. Reading any key of any bytes never crashes or hangs, and never changes
//     the file; a read value is never longer than the server's buffer; the
//     whole text read and written back gives the very same bytes.
//  2. After writeIni of one key (a name and a value the profile format can
//     carry), reading that key gives the value written, and every other line
//     of the file is byte-identical: the write replaced one line in place,
//     or added one key line, or added one section line and one key line at
//     the end. The only other change allowed is the CR LF that ends a last
//     line which had no line end, so that a new line can follow it.
#include "store/codepage.h"
#include "store/profile.h"

#include <QByteArray>
#include <QString>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "profile property broken: %s\n", what);
    std::abort();
}

// The lines of a file, each with its line end (CR LF, LF or CR), as the
// profile code splits them.
std::vector<QByteArray> linesOf(const QByteArray& bytes)
{
    std::vector<QByteArray> lines;
    qsizetype begin = 0;
    const qsizetype size = bytes.size();
    while (begin < size) {
        qsizetype end = begin;
        while (end < size && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        if (end < size)
            end += (bytes[end] == '\r' && end + 1 < size && bytes[end + 1] == '\n') ? 2 : 1;
        lines.push_back(bytes.mid(begin, end - begin));
        begin = end;
    }
    return lines;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

bool hasLineEnd(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

bool startsOrEndsBlank(const QString& text)
{
    return !text.isEmpty() && (isBlank(text.front()) || isBlank(text.back()));
}

// True when a name and a value can be written and read back as they are:
// no line ends, no blanks around the value (a read trims them), a key that
// is no comment, no section line and holds no "=", a section without "]".
bool formatCarries(const QString& section, const QString& key, const QString& value)
{
    const QString trimmedKey = key.trimmed();
    const QString trimmedSection = section.trimmed();
    if (trimmedKey.isEmpty() || trimmedSection.isEmpty())
        return false;
    // Names as the callers pass them: a blank around a name is not kept by
    // a rewrite of its line.
    if (startsOrEndsBlank(section) || startsOrEndsBlank(key))
        return false;
    if (hasLineEnd(section) || hasLineEnd(key) || hasLineEnd(value))
        return false;
    if (section.contains(u']') || key.contains(u'='))
        return false;
    if (trimmedKey.front() == u';' || trimmedKey.front() == u'[')
        return false;
    // QString::trimmed also drops characters the profile code keeps (CR, LF
    // are excluded above; the rest of Unicode white space is not a blank).
    for (const QString* name : {&section, &key})
        for (QChar c : *name)
            if (c.isSpace() && !isBlank(c))
                return false;
    if (startsOrEndsBlank(value) || value.size() > store::kMaxProfileValue)
        return false;
    return true;
}

// True when after differs from before only as one write may change it.
bool onlyOneWriteApart(const QByteArray& before, const QByteArray& after)
{
    const std::vector<QByteArray> a = linesOf(before);
    const std::vector<QByteArray> b = linesOf(after);
    // Common lines from the start, then from the end.
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const std::size_t removed = a.size() - head - tail;
    const std::size_t added = b.size() - head - tail;
    if (removed == 0 && added == 0)
        return true; // the key already held the value
    if (removed == 1 && added == 1)
        return true; // one line replaced in place
    if (removed == 0 && (added == 1 || added == 2))
        return true; // a key line, or a section and its key line
    // A last line without a line end gains one, then the new lines follow.
    if (removed == 1 && (added == 2 || added == 3) && head + 1 == a.size()) {
        const QByteArray& last = a.back();
        return !last.endsWith('\n') && !last.endsWith('\r') && b[head] == last + "\r\n";
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString section =
        store::decode(QByteArray::fromStdString(input.ConsumeRandomLengthString(40)));
    const QString key =
        store::decode(QByteArray::fromStdString(input.ConsumeRandomLengthString(40)));
    const QString value =
        store::decode(QByteArray::fromStdString(input.ConsumeRandomLengthString(200)));
    const std::vector<char> rest = input.ConsumeRemainingBytes<char>();
    const QByteArray before(rest.data(), static_cast<qsizetype>(rest.size()));

    // 1. Reads of any bytes.
    const QString read = store::profileValue(before, section, key);
    if (read.size() > store::kMaxProfileValue)
        fail("a read is longer than the buffer");
    store::profileValue(before, key, section);
    store::profileValue(before, QString(), QString());
    // Text decoded and encoded again gives the same bytes.
    if (store::encode(store::decode(before)) != before)
        fail("a whole file read and written back as read changed its bytes");

    // 2. One write.
    const QByteArray after = store::withProfileValue(before, section, key, value);
    if (formatCarries(section, key, value)) {
        if (store::profileValue(after, section, key) != value)
            fail("the key does not read back as written");
        if (!onlyOneWriteApart(before, after))
            fail("a write changed more than its own line");
        // Writing the same value again changes nothing.
        if (store::withProfileValue(after, section, key, value) != after)
            fail("writing the same value twice changed the file");
    }
    return 0;
}
