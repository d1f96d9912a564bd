#include "ui/loadedvalues.h"

#include "store/codepage.h"
#include "store/files.h"
#include "store/paths.h"
#include "store/profile.h"
#include "store/records.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// How often one save asks about one field: a file that changes again after
// each answer keeps its stored value after this many questions.
constexpr int kQuestions = 3;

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

// True when stored is a value a field can keep: a record file is never
// empty of its own (it is, for a moment, while it is rewritten in place),
// so an empty one holds nothing to keep or to ask about.
bool holdsAValue(const LoadedValues::Field& field, const QString& stored)
{
    return field.profile || !stored.isEmpty();
}

QString keptChangingWhileAsked()
{
    return QStringLiteral("It was changed again each time you were asked about it, so the value "
                          "stored last was kept.");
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

std::vector<std::optional<QString>> LoadedValues::recordsAtLoad(const QStringList& paths,
                                                                std::vector<store::PathKind>& kinds)
{
    const std::vector<std::optional<QByteArray>> read = store::readMany(paths, kinds);
    std::vector<std::optional<QString>> texts;
    texts.reserve(read.size());
    for (size_t i = 0; i < read.size(); ++i) {
        if (read[i])
            texts.push_back(read[i]->isEmpty() ? QString() : store::decode(*read[i]));
        else if (kinds[i] == store::PathKind::File)
            texts.push_back(recordAtLoad(paths[qsizetype(i)])); // there, and not read: looked at
        else
            texts.push_back(QString()); // missing (or a folder): empty
    }
    return texts;
}

std::optional<QString> LoadedValues::storedRecord(const QString& path)
{
    if (!store::isFile(path))
        return std::nullopt;
    return recordAtLoad(path);
}

std::optional<QString> LoadedValues::storedProfile(const QString& section, const QString& key,
                                                   const QString& file)
{
    return store::readIniValue(section, key, file);
}

void LoadedValues::clear()
{
    fields_.clear();
    known_.clear();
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
    const auto same = std::find_if(known_.begin(), known_.end(),
                                   [&](const Field& known) { return known.id == field.id; });
    if (same == known_.end())
        known_.push_back(field);
    else
        *same = field;
}

bool LoadedValues::mayStore(QWidget* parent) const
{
    std::vector<Field> edits;
    std::copy_if(known_.begin(), known_.end(), std::back_inserter(edits),
                 [this](const Field& field) { return edited(field); });
    return mayStoreFields(parent, edits);
}

bool LoadedValues::mayStoreFields(QWidget* parent, const std::vector<Field>& fields)
{
    std::vector<ui::TypedText> typed;
    for (const Field& field : fields)
        typed.push_back(
            {field.caption.isEmpty() ? field.id : field.caption, field.mine(), field.secret});
    return ui::mayStore(parent, typed);
}

store::FieldSave LoadedValues::rule(const Field& field, const QString& stored) const
{
    return ruleFor(field, field.mine(), stored);
}

store::FieldSave LoadedValues::ruleFor(const Field& field, const QString& mine,
                                       const QString& stored) const
{
    const auto loaded = fields_.constFind(field.id);
    if (loaded == fields_.cend() || !holdsAValue(field, stored))
        return store::FieldSave::Write;
    const bool untouched = mine == loaded->shown;
    if (!loaded->read) // what was stored at the load is unknown: it differs
        return untouched ? store::FieldSave::KeepStored
                         : (mine == stored ? store::FieldSave::Write : store::FieldSave::Ask);
    // An untouched field gives what it gave after the load, which is not
    // always the stored text (a check box shows "7" as unticked, "0"): it
    // counts as the text it was loaded from.
    return store::fieldSave(loaded->stored, untouched ? loaded->stored : mine, stored);
}

bool LoadedValues::unreadAndUntouched(const Field& field, const QString& mine) const
{
    const auto loaded = fields_.constFind(field.id);
    return loaded != fields_.cend() && !loaded->read && mine == loaded->shown;
}

std::optional<LoadedValues::Asked> LoadedValues::ask(QWidget* parent, const Field& field,
                                                     const std::optional<QString>& stored) const
{
    if (!stored || !holdsAValue(field, *stored))
        return std::nullopt;
    const QString mine = field.mine();
    if (ruleFor(field, mine, *stored) != store::FieldSave::Ask)
        return std::nullopt;
    return Asked{*stored,
                 ui::askWhichToKeep(parent, field.caption.isEmpty() ? field.id : field.caption,
                                    mine, *stored, field.secret)};
}

bool LoadedValues::edited(const Field& field) const
{
    const auto loaded = fields_.constFind(field.id);
    return loaded != fields_.cend() && field.mine() != loaded->shown;
}

std::optional<LoadedValues::Asked>
LoadedValues::ask(QWidget* parent, const Field& field,
                  const std::function<std::optional<QString>()>& read) const
{
    if (!edited(field))
        return std::nullopt;
    return ask(parent, field, read());
}

store::Written LoadedValues::saveProfile(QWidget* parent, const Field& field,
                                         const QString& section, const QString& key,
                                         const QString& file)
{
    return saveAnswered(
        parent, field, ask(parent, field, [&] { return storedProfile(section, key, file); }),
        [&](const auto& decide) { return store::updateIni(section, key, file, decide); });
}

store::Written LoadedValues::saveRecord(QWidget* parent, const Field& field, const QString& path)
{
    return saveAnswered(parent, field, ask(parent, field, [&] { return storedRecord(path); }),
                        [&](const auto& decide) { return store::updateRecord(path, decide); });
}

store::Written LoadedValues::save(QWidget* parent, const Field& field,
                                  const std::optional<QString>& stored, const FieldSwap& swap)
{
    return saveAnswered(parent, field, ask(parent, field, stored), swap);
}

store::Written LoadedValues::saveAnswered(QWidget* parent, const Field& field,
                                          std::optional<Asked> asked, const FieldSwap& swap)
{
    const Swap one = [&swap](const Decision& decide) {
        return swap([&decide](const QString& found) -> std::optional<QString> {
            std::optional<std::vector<std::optional<QString>>> values = decide(QStringList{found});
            return values ? std::move(values->front()) : std::nullopt;
        });
    };
    std::vector<std::optional<Asked>> answers;
    answers.push_back(std::move(asked));
    return saveTogether(parent, {field}, std::move(answers), one);
}

store::Written LoadedValues::saveTogether(QWidget* parent, const std::vector<Field>& fields,
                                          std::vector<std::optional<Asked>> asked, const Swap& swap)
{
    const std::size_t count = fields.size();
    asked.resize(count);
    std::vector<QString> mine;
    std::vector<int> questions(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        mine.push_back(fields[i].mine());
        questions[i] = asked[i] ? 1 : 0;
    }
    // A field asked about kQuestions times whose file changed again after
    // each answer keeps what the file holds.
    std::vector<bool> givenUp(count, false);

    enum class Outcome { None, Write, Keep, Ask };
    for (;;) {
        // What the last decision the swap asked for made of each field: the
        // swap may ask again on another writer's newer bytes, and only the
        // last one stands.
        std::vector<Outcome> outcome(count, Outcome::None);
        QStringList found;
        const store::Written written = swap(
            [&](const QStringList& values) -> std::optional<std::vector<std::optional<QString>>> {
                found = values;
                std::vector<std::optional<QString>> write(count);
                bool asking = false;
                for (std::size_t i = 0; i < count; ++i) {
                    const QString value =
                        qsizetype(i) < values.size() ? values[qsizetype(i)] : QString();
                    Outcome& o = outcome[i];
                    switch (givenUp[i] ? store::FieldSave::KeepStored
                                       : ruleFor(fields[i], mine[i], value)) {
                    case store::FieldSave::Write: o = Outcome::Write; break;
                    case store::FieldSave::KeepStored: o = Outcome::Keep; break;
                    case store::FieldSave::Ask:
                        // The answer stands for the value it was given on.
                        if (asked[i] && asked[i]->stored == value)
                            o = asked[i]->answer == ui::Answer::KeepStored ? Outcome::Keep
                                                                           : Outcome::Write;
                        else
                            o = Outcome::Ask;
                        break;
                    }
                    if (o == Outcome::Write)
                        write[i] = mine[i];
                    asking = asking || o == Outcome::Ask;
                }
                // A question is due: nothing is written until it is answered.
                if (asking)
                    return std::nullopt;
                return write;
            });
        if (!written) {
            if (count == 1 && unreadAndUntouched(fields[0], mine[0]))
                return store::Written::failed(
                    QStringLiteral("It could not be read, so it was not written over."));
            return written;
        }

        // The questions the swap's values call for, asked outside it; then
        // the swap is made again with the answers.
        bool asking = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (outcome[i] != Outcome::Ask)
                continue;
            asking = true;
            if (questions[i] >= kQuestions) {
                givenUp[i] = true;
                continue;
            }
            ++questions[i];
            const Field& field = fields[i];
            asked[i] =
                Asked{found[qsizetype(i)],
                      ui::askWhichToKeep(parent, field.caption.isEmpty() ? field.id : field.caption,
                                         mine[i], found[qsizetype(i)], field.secret)};
        }
        if (asking)
            continue;

        bool keptChanging = false;
        for (std::size_t i = 0; i < count; ++i) {
            const Field& field = fields[i];
            switch (outcome[i]) {
            case Outcome::Write:
                if (field.written)
                    field.written(mine[i]);
                // Only what reached the disk counts as loaded. The field is
                // taken as it is now (its text may be in the stored form).
                fields_.insert(field.id, {readBack(field, mine[i]), field.mine()});
                break;
            case Outcome::Keep:
                keepStored(field, found[qsizetype(i)]);
                keptChanging = keptChanging || givenUp[i];
                break;
            case Outcome::None:
            case Outcome::Ask: break;
            }
        }
        if (keptChanging)
            return store::Written::failed(keptChangingWhileAsked());
        return written;
    }
}

void LoadedValues::keepStored(const Field& field, const QString& stored)
{
    load(field, stored);
}
