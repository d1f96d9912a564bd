#include "store/remote/protocol.h"

#include "store/paths.h"

#include <QCborArray>
#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QHash>
#include <QTimeZone>
#include <QtEndian>
#include <array>

namespace store::remote {
namespace {

struct KindName {
    Kind kind;
    const char* name;
};

constexpr std::array<KindName, 9> kKinds = {{
    {Kind::Hello, "hello"},
    {Kind::Stat, "stat"},
    {Kind::List, "list"},
    {Kind::Read, "read"},
    {Kind::Update, "update"},
    {Kind::Create, "create"},
    {Kind::Remove, "remove"},
    {Kind::SaveEnd, "save-end"},
    {Kind::History, "history"},
}};

// Bytes, or null for nothing.
QCborValue bytesOrNull(const std::optional<QByteArray>& bytes)
{
    return bytes ? QCborValue(*bytes) : QCborValue(QCborValue::Null);
}

QCborArray stringsOf(const QStringList& list)
{
    QCborArray array;
    for (const QString& text : list)
        array.append(text);
    return array;
}

// Bytes, or null for nothing, and a list of them, as a reply is written.
void appendBytes(QCborStreamWriter& out, const std::optional<QByteArray>& bytes)
{
    if (bytes)
        out.appendByteString(bytes->constData(), bytes->size());
    else
        out.appendNull();
}

void appendContents(QCborStreamWriter& out, const std::vector<std::optional<QByteArray>>& files)
{
    out.startArray(quint64(files.size()));
    for (const std::optional<QByteArray>& file : files)
        appendBytes(out, file);
    out.endArray();
}

// Reads the fields of a message, remembering the first that is not as it must
// be: each reader gives a harmless value then, and ok() tells.
class Fields {
public:
    explicit Fields(const QCborMap& map) : map_(map) {}

    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

    QString text(const char* key)
    {
        const QCborValue value = map_.value(QLatin1String(key));
        if (!value.isString())
            return wrong(key), QString();
        return value.toString();
    }
    qint64 integer(const char* key)
    {
        const QCborValue value = map_.value(QLatin1String(key));
        if (!value.isInteger())
            return wrong(key), 0;
        return value.toInteger();
    }
    bool boolean(const char* key)
    {
        const QCborValue value = map_.value(QLatin1String(key));
        if (!value.isBool())
            return wrong(key), false;
        return value.toBool();
    }
    QByteArray bytes(const char* key)
    {
        const QCborValue value = map_.value(QLatin1String(key));
        if (!value.isByteArray())
            return wrong(key), QByteArray();
        return value.toByteArray();
    }
    std::optional<QByteArray> bytesOrNothing(const char* key)
    {
        const QCborValue value = map_.value(QLatin1String(key));
        if (value.isNull())
            return std::nullopt;
        if (!value.isByteArray())
            return wrong(key), std::nullopt;
        return value.toByteArray();
    }
    QCborArray list(const char* key)
    {
        const QCborValue value = map_.value(QLatin1String(key));
        if (!value.isArray() || value.toArray().size() > kMaxItems)
            return wrong(key), QCborArray();
        return value.toArray();
    }
    QStringList texts(const char* key)
    {
        QStringList result;
        for (const QCborValue& item : list(key)) {
            if (!item.isString())
                return wrong(key), QStringList();
            result << item.toString();
        }
        return result;
    }
    std::vector<std::optional<QByteArray>> contents(const QCborArray& array, const char* key)
    {
        std::vector<std::optional<QByteArray>> result;
        result.reserve(size_t(array.size()));
        for (const QCborValue& item : array) {
            if (item.isNull())
                result.emplace_back();
            else if (item.isByteArray())
                result.emplace_back(item.toByteArray());
            else
                return wrong(key), decltype(result)();
        }
        return result;
    }
    void wrong(const char* key)
    {
        if (error_.isEmpty())
            error_ = QStringLiteral("The field \"%1\" is missing or not as it must be.")
                         .arg(QLatin1String(key));
    }
    void refuse(const QString& why)
    {
        if (error_.isEmpty())
            error_ = why;
    }

private:
    const QCborMap& map_;
    QString error_;
};

QCborMap historyEntryToCbor(const history::Entry& entry)
{
    QCborArray files;
    for (const history::FileChange& file : entry.files)
        files.append(QCborMap{{QStringLiteral("path"), file.path},
                              {QStringLiteral("existed"), file.existed},
                              {QStringLiteral("deleted"), file.deleted},
                              {QStringLiteral("oldSize"), file.oldSize},
                              {QStringLiteral("newSize"), file.newSize}});
    return QCborMap{{QStringLiteral("id"), entry.id},
                    {QStringLiteral("time"), entry.time.toMSecsSinceEpoch()},
                    {QStringLiteral("program"), entry.program},
                    {QStringLiteral("what"), entry.what},
                    {QStringLiteral("files"), files},
                    {QStringLiteral("pending"), entry.pending},
                    {QStringLiteral("damage"), entry.damage}};
}

std::optional<history::Entry> historyEntryOf(const QCborValue& value, Fields& outer)
{
    if (!value.isMap())
        return outer.wrong("history"), std::nullopt;
    const QCborMap map = value.toMap();
    Fields fields(map);
    history::Entry entry;
    entry.id = fields.text("id");
    entry.time = QDateTime::fromMSecsSinceEpoch(fields.integer("time"), QTimeZone::utc());
    entry.program = fields.text("program");
    entry.what = fields.text("what");
    entry.pending = fields.boolean("pending");
    entry.damage = fields.text("damage");
    for (const QCborValue& item : fields.list("files")) {
        if (!item.isMap())
            return outer.wrong("files"), std::nullopt;
        const QCborMap fileMap = item.toMap();
        Fields file(fileMap);
        history::FileChange change;
        change.path = file.text("path");
        change.existed = file.boolean("existed");
        change.deleted = file.boolean("deleted");
        change.oldSize = file.integer("oldSize");
        change.newSize = file.integer("newSize");
        if (!file.ok())
            return outer.refuse(file.error()), std::nullopt;
        entry.files.push_back(change);
    }
    if (!fields.ok())
        return outer.refuse(fields.error()), std::nullopt;
    return entry;
}

// The entries of a List answer, and the table of the names of their own
// listings (each name once; an entry's names are places in it).
void writeEntries(QCborStreamWriter& out, const std::vector<ListedEntry>& entries)
{
    QHash<QString, qsizetype> places;
    QStringList table;
    for (const ListedEntry& entry : entries)
        for (const QString& name : entry.names.value_or(QStringList()))
            if (!places.contains(name)) {
                places.insert(name, table.size());
                table.append(name);
            }
    if (!table.isEmpty()) {
        out.append(QLatin1StringView("names"));
        out.startArray(quint64(table.size()));
        for (const QString& name : table)
            out.append(name);
        out.endArray();
    }
    out.append(QLatin1StringView("entries"));
    out.startArray(quint64(entries.size()));
    for (const ListedEntry& entry : entries) {
        out.startArray(entry.named ? 3 : 2);
        out.append(entry.name);
        appendContents(out, entry.files);
        if (entry.named && entry.names) {
            out.startArray(quint64(entry.names->size()));
            for (const QString& name : *entry.names)
                out.append(qint64(places.value(name)));
            out.endArray();
        } else if (entry.named) {
            out.appendNull();
        }
        out.endArray();
    }
    out.endArray();
}

// Reads CBOR items off a stream, false for an item not as it must be.
bool readText(QCborStreamReader& in, QString& text)
{
    if (!in.isString())
        return false;
    text.clear();
    for (auto chunk = in.readString();; chunk = in.readString()) {
        if (chunk.status == QCborStreamReader::EndOfString)
            return true;
        if (chunk.status != QCborStreamReader::Ok)
            return false;
        if (text.isEmpty())
            text = std::move(chunk.data);
        else
            text += chunk.data;
    }
}

bool readBytesOrNull(QCborStreamReader& in, std::optional<QByteArray>& bytes)
{
    if (in.isNull()) {
        bytes.reset();
        return in.next();
    }
    if (!in.isByteArray())
        return false;
    bytes.emplace();
    for (auto chunk = in.readByteArray();; chunk = in.readByteArray()) {
        if (chunk.status == QCborStreamReader::EndOfString)
            return true;
        if (chunk.status != QCborStreamReader::Ok)
            return false;
        if (bytes->isEmpty())
            *bytes = std::move(chunk.data);
        else
            *bytes += chunk.data;
    }
}

// Reads the items of an array (at most kMaxItems) with item.
template <class Item> bool readArray(QCborStreamReader& in, const Item& item)
{
    if (!in.isArray() || (in.isLengthKnown() && in.length() > quint64(kMaxItems)))
        return false;
    in.enterContainer();
    for (qsizetype count = 0; in.hasNext(); ++count)
        if (count >= kMaxItems || !item() || in.lastError() != QCborError::NoError)
            return false;
    return in.lastError() == QCborError::NoError && in.leaveContainer();
}

// The entries of a List answer as they stream in: [name, files] or [name,
// files, names or null], an entry's names given by their places in the
// answer's table of names (a room's few file names are the same in every
// room), which may come before or after them.
struct StreamedEntries {
    std::vector<ListedEntry> entries;
    std::vector<std::vector<qint64>> places; // of each named entry's names
    QStringList table;
};

bool readEntry(QCborStreamReader& in, StreamedEntries& read)
{
    if (!in.isArray())
        return false;
    in.enterContainer();
    ListedEntry entry;
    std::vector<qint64> places;
    if (!in.hasNext() || !readText(in, entry.name) || !in.hasNext() ||
        !readArray(in, [&] { return readBytesOrNull(in, entry.files.emplace_back()); }))
        return false;
    if (in.hasNext()) {
        entry.named = true;
        if (in.isNull()) {
            in.next();
        } else {
            entry.names.emplace();
            if (!readArray(in, [&] {
                    if (!in.isInteger())
                        return false;
                    places.push_back(in.toInteger());
                    return in.next();
                }))
                return false;
        }
    }
    if (in.lastError() != QCborError::NoError || in.hasNext() || !in.leaveContainer())
        return false;
    read.entries.push_back(std::move(entry));
    read.places.push_back(std::move(places));
    return true;
}

// The entries with their names taken from the table; false for a place
// that is none of it.
bool namesPlaced(StreamedEntries& read)
{
    for (size_t i = 0; i < read.entries.size(); ++i) {
        std::optional<QStringList>& names = read.entries[i].names;
        if (!names)
            continue;
        names->reserve(qsizetype(read.places[i].size()));
        for (const qint64 at : read.places[i]) {
            if (at < 0 || at >= read.table.size())
                return false;
            names->append(read.table[at]);
        }
    }
    return true;
}

// message when every field of it was read as it must be; else nothing,
// and error tells why.
template <class Message>
std::optional<Message> whole(const Fields& fields, Message message, QString* error)
{
    if (fields.ok())
        return message;
    if (error)
        *error = fields.error();
    return std::nullopt;
}

std::optional<Reply> replyFieldsOf(const QCborMap& message, Kind asked, QString* error)
{
    Fields fields(message);
    Reply reply;
    reply.id = fields.integer("id");
    reply.ok = fields.boolean("ok");
    if (!reply.ok) {
        reply.error = fields.text("error");
    } else {
        if (message.contains(QStringLiteral("conflict"))) {
            reply.conflict = fields.boolean("conflict");
            reply.current = fields.bytesOrNothing("current");
        }
        switch (asked) {
        case Kind::Hello:
            reply.version = int(fields.integer("version"));
            if (message.contains(QStringLiteral("server")))
                reply.server = fields.integer("server");
            break;
        case Kind::Stat:
        case Kind::Read:
            if (message.contains(QStringLiteral("contents")))
                reply.contents = fields.contents(fields.list("contents"), "contents");
            if (message.contains(QStringLiteral("states")))
                for (const QCborValue& state : fields.list("states")) {
                    const qint64 number = state.toInteger(-1);
                    if (!state.isInteger() || number < 0 || number > int(PathState::Folder))
                        fields.wrong("states");
                    reply.states.push_back(PathState(number));
                }
            break;
        case Kind::SaveEnd:
            if (message.contains(QStringLiteral("warning")))
                reply.warning = fields.text("warning");
            if (message.contains(QStringLiteral("entry")))
                reply.entry = fields.text("entry");
            break;
        case Kind::History:
            if (message.contains(QStringLiteral("history")))
                for (const QCborValue& item : fields.list("history"))
                    if (std::optional<history::Entry> entry = historyEntryOf(item, fields))
                        reply.history.push_back(*entry);
            break;
        case Kind::List: // read as they stream in (entriesOf)
        case Kind::Update:
        case Kind::Create:
        case Kind::Remove: break;
        }
    }
    return whole(fields, std::move(reply), error);
}

} // namespace

QString kindName(Kind kind)
{
    for (const KindName& known : kKinds)
        if (known.kind == kind)
            return QLatin1String(known.name);
    return {};
}

std::optional<Kind> kindOf(const QString& name)
{
    for (const KindName& known : kKinds)
        if (name == QLatin1String(known.name))
            return known.kind;
    return std::nullopt;
}

QByteArray frame(const QCborMap& message)
{
    const QByteArray body = message.toCborValue().toCbor();
    QByteArray framed(4, '\0');
    qToBigEndian(quint32(body.size()), framed.data());
    return framed + body;
}

QCborMap toCbor(const Request& request)
{
    QCborMap map{{QStringLiteral("id"), request.id},
                 {QStringLiteral("kind"), kindName(request.kind)}};
    switch (request.kind) {
    case Kind::Hello:
        map[QStringLiteral("program")] = request.program;
        map[QStringLiteral("version")] = request.version;
        if (request.after)
            map[QStringLiteral("after")] = request.after;
        break;
    case Kind::Stat:
    case Kind::Read: map[QStringLiteral("paths")] = stringsOf(request.paths); break;
    case Kind::List:
        map[QStringLiteral("path")] = request.path;
        map[QStringLiteral("folders")] = request.folders;
        map[QStringLiteral("files")] = stringsOf(request.files);
        map[QStringLiteral("names")] = request.names;
        map[QStringLiteral("contents")] = request.contents;
        break;
    case Kind::Update: map[QStringLiteral("bytes")] = request.bytes; [[fallthrough]];
    case Kind::Remove:
        map[QStringLiteral("expected")] = bytesOrNull(request.expected);
        [[fallthrough]];
    case Kind::Create:
        map[QStringLiteral("path")] = request.path;
        if (request.save)
            map[QStringLiteral("save")] = *request.save;
        break;
    case Kind::SaveEnd:
    case Kind::History: break;
    }
    return map;
}

QByteArray frame(const Reply& reply)
{
    // Written as it is encoded: a list of 100,000 entries goes straight into
    // the bytes, with no tree of values made first.
    QByteArray body;
    QCborStreamWriter out(&body);
    const auto key = [&](const char* name) { out.append(QLatin1StringView(name)); };
    out.startMap();
    key("id");
    out.append(reply.id);
    key("ok");
    out.append(reply.ok);
    if (!reply.ok) {
        key("error");
        out.append(reply.error);
    } else {
        if (reply.conflict) {
            key("conflict");
            out.append(true);
            key("current");
            appendBytes(out, reply.current);
        }
        if (reply.version) {
            key("version");
            out.append(reply.version);
        }
        if (reply.server) {
            key("server");
            out.append(reply.server);
        }
        if (!reply.states.empty()) {
            key("states");
            out.startArray(quint64(reply.states.size()));
            for (PathState state : reply.states)
                out.append(int(state));
            out.endArray();
        }
        if (!reply.entries.empty())
            writeEntries(out, reply.entries);
        if (!reply.contents.empty()) {
            key("contents");
            appendContents(out, reply.contents);
        }
        if (!reply.warning.isEmpty()) {
            key("warning");
            out.append(reply.warning);
        }
        if (!reply.entry.isEmpty()) {
            key("entry");
            out.append(reply.entry);
        }
        if (!reply.history.empty()) {
            key("history");
            out.startArray(quint64(reply.history.size()));
            for (const history::Entry& entry : reply.history)
                historyEntryToCbor(entry).toCborValue().toCbor(out);
            out.endArray();
        }
    }
    out.endMap();
    QByteArray framed(4, '\0');
    qToBigEndian(quint32(body.size()), framed.data());
    return framed + body;
}

std::optional<Request> requestOf(const QCborMap& message, QString* error)
{
    Fields fields(message);
    Request request;
    request.id = fields.integer("id");
    const std::optional<Kind> kind = kindOf(fields.text("kind"));
    if (fields.ok() && !kind)
        fields.refuse(QStringLiteral("The request is of no kind this server knows."));
    if (kind) {
        request.kind = *kind;
        const auto treePath = [&](const QString& path) {
            if (!isTreePath(path))
                fields.refuse(
                    QStringLiteral("\"%1\" is no path inside the tree: it is refused.").arg(path));
            return path;
        };
        switch (*kind) {
        case Kind::Hello:
            request.program = fields.text("program");
            request.version = int(fields.integer("version"));
            if (message.contains(QStringLiteral("after")) &&
                (request.after = fields.integer("after")) <= 0)
                fields.wrong("after");
            break;
        case Kind::Stat:
        case Kind::Read:
            request.paths = fields.texts("paths");
            for (const QString& path : request.paths)
                treePath(path);
            break;
        case Kind::List:
            request.path = treePath(fields.text("path"));
            request.folders = fields.boolean("folders");
            request.files = fields.texts("files");
            for (const QString& file : request.files)
                if (!isPlainName(file))
                    fields.refuse(QStringLiteral("\"%1\" is no plain file name.").arg(file));
            request.names = fields.boolean("names");
            request.contents = fields.boolean("contents");
            break;
        case Kind::Update: request.bytes = fields.bytes("bytes"); [[fallthrough]];
        case Kind::Remove: request.expected = fields.bytesOrNothing("expected"); [[fallthrough]];
        case Kind::Create:
            request.path = treePath(fields.text("path"));
            if (message.contains(QStringLiteral("save")))
                request.save = fields.text("save");
            break;
        case Kind::SaveEnd:
        case Kind::History: break;
        }
    }
    return whole(fields, std::move(request), error);
}

std::optional<Reply> replyOf(const QByteArray& body, Kind asked, QString* error)
{
    // A list's entries (100,000 of them) are read as they stream in, every
    // other field as a value.
    const auto refused = [&](const char* key) -> std::optional<Reply> {
        if (error)
            *error = key ? QStringLiteral("The field \"%1\" is missing or not as it must be.")
                               .arg(QLatin1String(key))
                         : QStringLiteral("A message is not well formed.");
        return std::nullopt;
    };
    QCborStreamReader in(body);
    if (!in.isMap())
        return refused(nullptr);
    in.enterContainer();
    QCborMap fields;
    StreamedEntries listed;
    bool hasEntries = false;
    while (in.hasNext()) {
        QString key;
        if (!readText(in, key))
            return refused(nullptr);
        if (asked == Kind::List && key == QLatin1String("entries")) {
            hasEntries = true;
            if (!readArray(in, [&] { return readEntry(in, listed); }))
                return refused("entries");
        } else if (asked == Kind::List && key == QLatin1String("names")) {
            if (!readArray(in, [&] { return readText(in, listed.table.emplace_back()); }))
                return refused("names");
        } else {
            // A value read short is not taken (a map cannot hold it).
            const QCborValue value = QCborValue::fromCbor(in);
            if (in.lastError() != QCborError::NoError)
                return refused(nullptr);
            fields.insert(key, value);
        }
        if (in.lastError() != QCborError::NoError)
            return refused(nullptr);
    }
    if (in.lastError() != QCborError::NoError || !in.leaveContainer() ||
        in.currentOffset() != body.size())
        return refused(nullptr);
    std::optional<Reply> reply = replyFieldsOf(fields, asked, error);
    if (reply && reply->ok && hasEntries) {
        if (!namesPlaced(listed))
            return refused("entries");
        reply->entries = std::move(listed.entries);
    }
    return reply;
}

std::optional<Reply> replyOf(const QCborMap& message, Kind asked, QString* error)
{
    return replyOf(message.toCborValue().toCbor(), asked, error);
}

void FrameReader::append(const QByteArray& bytes)
{
    if (!failed())
        buffer_.append(bytes);
}

qsizetype FrameReader::wanted() const
{
    if (buffer_.size() < 4)
        return 4 - buffer_.size();
    const qsizetype length = qFromBigEndian<quint32>(buffer_.constData());
    return std::max<qsizetype>(0, std::min(length, kMaxFrame) + 4 - buffer_.size());
}

std::optional<QCborMap> FrameReader::next()
{
    const std::optional<QByteArray> body = nextBody();
    if (!body)
        return std::nullopt;
    // One map, and nothing after it.
    QCborStreamReader reader(*body);
    const QCborValue value = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError || !value.isMap() ||
        reader.currentOffset() != body->size()) {
        error_ = QStringLiteral("A message is not well formed.");
        buffer_.clear();
        return std::nullopt;
    }
    return value.toMap();
}

std::optional<QByteArray> FrameReader::nextBody()
{
    if (failed() || buffer_.size() < 4)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(buffer_.constData());
    if (qsizetype(length) > kMaxFrame) {
        error_ = QStringLiteral("A message of %1 bytes is longer than any this program takes.")
                     .arg(length);
        buffer_.clear();
        return std::nullopt;
    }
    if (buffer_.size() < 4 + qsizetype(length))
        return std::nullopt;
    QByteArray body = buffer_.mid(4, length);
    buffer_.remove(0, 4 + length);
    return body;
}

bool isTreePath(const QString& path)
{
    const QStringList parts = path.split(u'/');
    if (parts.isEmpty())
        return false;
    for (const QString& part : parts)
        if (!isPlainName(part))
            return false;
    return parts.front().compare(u"database", Qt::CaseInsensitive) == 0 ||
           parts.front().compare(u"locale", Qt::CaseInsensitive) == 0;
}

} // namespace store::remote
