#pragma once
// While a window is open the server may store new values in the files it
// shows. A save writes back only what the operator saw or changed: each
// window keeps, per field, the stored text its loader read and the form the
// field gave right after, and its save compares them with the file
// (store::fieldSave) inside the swap that writes it, on the very bytes the
// swap replaces. Unchanged on disk: written as before. Changed on disk and
// not edited: the disk's value stays and the field shows it. Changed on
// disk and edited too: the operator chooses; should the file change again
// before the answer is written, the rule is made anew on what it holds then.
#include "store/freshness.h"
#include "store/parallel.h"
#include "store/written.h"
#include "ui/dialogs.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

class LoadedValues {
public:
    // One field of a window, as its loader and its save see it.
    struct Field {
        // Names the field within its window: its key or record file, with
        // the file it is read from where that may change (a rank, a language).
        QString id;
        // How the operator knows it, for the question: its caption as shown,
        // or its key.
        QString caption;
        // What the save writes, in the form it is written (a check box's
        // digit, "flag,text"), so an untouched field gives what it gave
        // after the load.
        std::function<QString()> mine;
        // Fills the field from a stored text, as the loader does.
        std::function<void(const QString&)> show;
        // A password: the question does not show the values.
        bool secret = false;
        // A profile value, read back without the blanks around it; otherwise
        // a whole record file, read back as written.
        bool profile = true;
        // When set, told the text once it is in the file (the field may show
        // it in its stored form).
        std::function<void(const QString&)> written = {};
    };

    // A question asked before a save: the stored text it showed, and the
    // operator's answer, which stands while the file still holds that text.
    struct Asked {
        QString stored;
        ui::Answer answer;
    };

    // The values a swap found for the fields of one save, in their order,
    // and what the save makes of them: per field the text to write or
    // nothing (it stays), or nothing at all (the file stays as it is).
    using Decision =
        std::function<std::optional<std::vector<std::optional<QString>>>(const QStringList& found)>;
    // The swap of the file a save writes (store::updateIni, store::updateRecord):
    // it runs decide on what the file holds, perhaps more than once.
    using Swap = std::function<store::Written(const Decision& decide)>;
    // The swap of one field: decide is given the value it found.
    using FieldSwap = std::function<store::Written(
        const std::function<std::optional<QString>(const QString& found)>& decide)>;

    // A record file's content for a load: empty for a missing or empty
    // file; nothing when the file is there with content that could not be
    // read (it kept changing, or it is not readable).
    static std::optional<QString> recordAtLoad(const QString& path);
    // The same of every file, read at once (one request on a tree on another
    // machine); what is at each path in kinds (store::readMany's).
    static std::vector<std::optional<QString>> recordsAtLoad(const QStringList& paths,
                                                             std::vector<store::PathKind>& kinds);
    // What a record file holds now, for a question: nothing when it is not
    // there or could not be read, an empty text for an empty file.
    static std::optional<QString> storedRecord(const QString& path);
    // What a profile key holds now, for a load or a question: empty when the
    // file, the section or the key is missing; nothing when the file is
    // there but could not be read.
    static std::optional<QString> storedProfile(const QString& section, const QString& key,
                                                const QString& file);

    // Forgets every field: the window shows nothing loaded.
    void clear();

    // Fills the field from stored, the text read from disk, and remembers
    // it. A file that could not be read (nothing) shows empty, and is not
    // saved over unless the operator fills the field.
    void load(const Field& field, const std::optional<QString>& stored);
    // Remembers stored for a field the loader filled itself (from another
    // file than the one its save writes, or with more than show does).
    void remember(const Field& field, const QString& stored);

    // Asks, once for a save and before it writes anything, whether to save
    // the fields changed since their load whose text the code page cannot
    // hold (ui::mayStore). True when there are none, or the operator
    // chose Save anyway; false: the save writes nothing.
    bool mayStore(QWidget* parent) const;
    // The same for the fields a save is about to write, edited or not.
    static bool mayStoreFields(QWidget* parent, const std::vector<Field>& fields);

    // What the save does with the field, given what the disk holds. A field
    // never loaded is written, as a key a window writes without showing it.
    store::FieldSave rule(const Field& field, const QString& stored) const;

    // The question a save asks before its swap, when stored (the field's
    // file as read now, for the question only) differs from what was loaded
    // and the operator changed the field too. Nothing when there is nothing
    // to ask: the rule says otherwise, or nothing, or an empty record, was
    // read (no value to keep).
    std::optional<Asked> ask(QWidget* parent, const Field& field,
                             const std::optional<QString>& stored) const;
    // The same, reading the stored text (by read) only when the operator
    // changed the field: a field left alone has nothing to ask about.
    std::optional<Asked> ask(QWidget* parent, const Field& field,
                             const std::function<std::optional<QString>()>& read) const;

    // Saves one field through swap: asks first when stored (read now, for
    // the question only) calls for it, then makes the field's rule again on
    // the value the swap finds and writes the field's text (mine, taken
    // once), or leaves the disk's value and shows it. An answer stands for
    // the value it was given on: should the swap find another, the rule is
    // made on that one, and the operator may be asked again; after three
    // questions the stored value stays, and the save fails saying so. Gives
    // the swap's result. A record file that is not there or cannot be read
    // holds no value to keep: the swap fails and tells why; but one that
    // could not be read at the load either, and was left alone, is reported
    // as not written over.
    store::Written save(QWidget* parent, const Field& field, const std::optional<QString>& stored,
                        const FieldSwap& swap);
    // The same, with the question already asked (ask), or none.
    store::Written saveAnswered(QWidget* parent, const Field& field, std::optional<Asked> asked,
                                const FieldSwap& swap);

    // Saves a field kept as key of section in a profile file
    // (store::updateIni), or as a whole record file (store::updateRecord),
    // as save does; the file is read for the question only when the
    // operator changed the field.
    store::Written saveProfile(QWidget* parent, const Field& field, const QString& section,
                               const QString& key, const QString& file);
    store::Written saveRecord(QWidget* parent, const Field& field, const QString& path);

    // Saves the fields of one file in one swap, each by its rule made on
    // the values the swap finds; asked holds the questions already asked,
    // one per field (or none). When a field calls for a question the file
    // is left as it is, the operator is asked, and the swap is made again.
    store::Written saveTogether(QWidget* parent, const std::vector<Field>& fields,
                                std::vector<std::optional<Asked>> asked, const Swap& swap);

private:
    struct Loaded {
        QString stored;   // the text on disk, as a read gives it
        QString shown;    // the field's text right after, in the form it is written
        bool read = true; // false: the file could not be read, its text is unknown
    };
    // The rule for a field whose text is mine now, on what the disk holds.
    store::FieldSave ruleFor(const Field& field, const QString& mine, const QString& stored) const;
    // True for a field that could not be read at the load and is left alone.
    bool unreadAndUntouched(const Field& field, const QString& mine) const;
    // True for a field loaded and changed since.
    bool edited(const Field& field) const;
    // The field shows stored from now on.
    void keepStored(const Field& field, const QString& stored);

    QHash<QString, Loaded> fields_;
    // The fields loaded or remembered, in that order, for mayStore.
    std::vector<Field> known_;
};
