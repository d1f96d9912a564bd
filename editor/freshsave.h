#pragma once
// While a panel is open the server may store new values in the files it
// shows. A save writes back only what the operator saw or changed: each
// panel keeps, per field, the stored text its loader read and the form the
// field gave right after, and its save compares them with the file as it
// is now (store::fieldSave). Unchanged on disk: written as before. Changed
// on disk and not edited: the disk's value stays and the field shows it.
// Changed on disk and edited too: the operator chooses.
#include "store/freshness.h"
#include "store/written.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

class LoadedValues {
public:
    // One field of a panel, as its loader and its save see it.
    struct Field {
        // Names the field within its panel: its key or record file, with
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
    };

    // A record file's content for a load: empty for a missing or empty
    // file; nothing when the file is there with content that could not be
    // read (it kept changing, or it is not readable).
    static std::optional<QString> recordAtLoad(const QString& path);
    // What a record file holds now, for a save: nothing when it is not there
    // or could not be read, an empty text for an empty file.
    static std::optional<QString> storedRecord(const QString& path);

    // Forgets every field: the panel shows nothing loaded.
    void clear();

    // Fills the field from stored, the text read from disk, and remembers
    // it. A record that could not be read (nothing) shows empty, and is not
    // saved over unless the operator fills the field.
    void load(const Field& field, const std::optional<QString>& stored);
    // Remembers stored for a field the loader filled itself (from another
    // file than the one its save writes, or with more than show does).
    void remember(const Field& field, const QString& stored);

    // What the save does with the field, given what the disk holds now. A
    // field never loaded is written, as a key a panel writes without
    // showing it.
    store::FieldSave rule(const Field& field, const QString& stored) const;

    // Saves one field: stored is what its file holds now. Writes the
    // field's text (mine, taken once) through write, asks first when both
    // sides changed it, or leaves the disk's value and shows it. Gives
    // write's result, or done when nothing was to be written. A record file
    // that is not there or cannot be read (stored is nothing) holds no value
    // to keep: the write is tried, and tells why it failed; but one that
    // could not be read at the load either, and was left alone, is not
    // written over and is reported.
    store::Written save(QWidget* parent, const Field& field, const std::optional<QString>& stored,
                        const std::function<store::Written(const QString& mine)>& write);

private:
    struct Loaded {
        QString stored;   // the text on disk, as a read gives it
        QString shown;    // the field's text right after, in the form it is written
        bool read = true; // false: the file could not be read, its text is unknown
    };
    // The field shows stored from now on.
    void keepStored(const Field& field, const QString& stored);

    QHash<QString, Loaded> fields_;
};
