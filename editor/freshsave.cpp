#include "editor/freshsave.h"

#include "store/codepage.h"
#include "store/files.h"
#include "store/paths.h"
#include "store/profile.h"
#include "ui/dialogs.h"

#include <QFileInfo>

namespace {

bool isBlank(QChar c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The text a read gives back once value is stored: what the code page holds
// of it and, for a profile value, without the blanks around it and no
// longer than a read returns.
QString readBack(const LoadedValues::Field& field, const QString& value)
{
    QString stored = store::decode(store::encode(value));
    // Most texts read back as they are: the field's own text is kept then,
    // shared with it, rather than a second copy of a record that may be
    // megabytes long.
    if (stored == value)
        stored = value;
    if (!field.profile)
        return stored;
    qsizetype begin = 0, end = stored.size();
    while (begin < end && isBlank(stored[begin]))
        ++begin;
    while (end > begin && isBlank(stored[end - 1]))
        --end;
    return stored.mid(begin, std::min<qsizetype>(end - begin, store::kMaxProfileValue));
}

} // namespace

std::optional<QString> LoadedValues::recordAtLoad(const QString& path)
{
    if (std::optional<QString> text = store::readAll(path))
        return text;
    // Nothing read: a missing or empty file reads as empty; one with content
    // that gave nothing was not read.
    if (store::isFile(path) && QFileInfo(store::hostPath(path)).size() > 0)
        return std::nullopt;
    return QString();
}

std::optional<QString> LoadedValues::storedRecord(const QString& path)
{
    if (!store::isFile(path))
        return std::nullopt;
    return recordAtLoad(path);
}

void LoadedValues::clear()
{
    fields_.clear();
}

void LoadedValues::load(const Field& field, const std::optional<QString>& stored)
{
    field.show(stored.value_or(QString()));
    remember(field, stored.value_or(QString()));
    if (!stored)
        fields_[field.id].read = false;
}

void LoadedValues::remember(const Field& field, const QString& stored)
{
    fields_.insert(field.id, {stored, field.mine()});
}

store::FieldSave LoadedValues::rule(const Field& field, const QString& stored) const
{
    const auto loaded = fields_.constFind(field.id);
    if (loaded == fields_.cend())
        return store::FieldSave::Write;
    const QString mine = field.mine();
    const bool untouched = mine == loaded->shown;
    if (!loaded->read) // what was stored at the load is unknown: it differs
        return untouched ? store::FieldSave::KeepStored
                         : (mine == stored ? store::FieldSave::Write : store::FieldSave::Ask);
    // An untouched field gives what it gave after the load, which is not
    // always the stored text (a check box shows "7" as unticked, "0"): it
    // counts as the text it was loaded from.
    return store::fieldSave(loaded->stored, untouched ? loaded->stored : mine, stored);
}

store::Written LoadedValues::save(QWidget* parent, const Field& field,
                                  const std::optional<QString>& stored,
                                  const std::function<store::Written(const QString&)>& write)
{
    const QString mine = field.mine();
    if (!stored) {
        const auto loaded = fields_.constFind(field.id);
        if (loaded != fields_.cend() && !loaded->read && mine == loaded->shown)
            return store::Written::failed(
                QStringLiteral("It could not be read, so it was not written over."));
    }
    switch (stored ? rule(field, *stored) : store::FieldSave::Write) {
    case store::FieldSave::KeepStored: keepStored(field, *stored); return store::Written::done();
    case store::FieldSave::Ask:
        if (ui::askWhichToKeep(parent, field.caption.isEmpty() ? field.id : field.caption, mine,
                               *stored, field.secret) == ui::Answer::KeepStored) {
            keepStored(field, *stored);
            return store::Written::done();
        }
        break;
    case store::FieldSave::Write: break;
    }
    store::Written written = write(mine);
    // Only what reached the disk counts as loaded: after a failed write the
    // disk still holds what it held, and the field stays the operator's edit.
    // The field is taken as it is now (a write may have put its text into
    // the stored form).
    if (written)
        fields_.insert(field.id, {readBack(field, mine), field.mine()});
    return written;
}

void LoadedValues::keepStored(const Field& field, const QString& stored)
{
    load(field, stored);
}
