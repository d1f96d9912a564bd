#pragma once
// The bot editor: the operator types a guest room's number; the editor
// checks that the room exists, shows the bot of the room's bot file
// (privaterooms\{id}\data.ini, section bot) and writes it back.
#include "ui/declaration.h"
#include "ui/loadedvalues.h"

#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

namespace ui {
class SaveReport;
} // namespace ui

namespace lorimen {

class BotEditor : public QWidget {
    Q_OBJECT
public:
    // Builds the window and loads it (load()).
    explicit BotEditor(const QString& programFolder, QWidget* parent = nullptr);

    // The window's controls: the room number, the bot's fields with their
    // labels, the enabled box and the save button.
    static ui::Declaration declaration();

    // Offers the two enabled texts and shows the fields idle.
    void load();
    // What the save button does: writes the bot into the room's bot file
    // and readies the window for another room, or tells why not.
    void save();

    // The backgrounds of the two looks of the bot fields: the system's
    // active-border colour when idle, its highlight-text colour when editing.
    QColor idleColour() const;
    QColor editingColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The room box changed: a room that exists shows its bot.
    void showRoom();
    void saveInto(ui::SaveReport& report);
    void showRoomMissing();
    // The room's folder when the room number names an existing room folder.
    std::optional<QString> roomFolder() const;

    // The seven bot fields in the order the editing look is given.
    std::array<QLineEdit*, 7> botFields() const;
    // The box of each key, in the order of bots::fields().
    std::array<QLineEdit*, 8> keyBoxes() const;
    // The same keys as their save sees them, each named by its key.
    std::vector<LoadedValues::Field> keyFields() const;
    void setBackground(QWidget* field, const QColor& colour);
    void setIdleLook();

    QLineEdit* roomBox_;
    QLineEdit* nameBox_;
    QLineEdit* missionBox_;
    QLineEdit* figureBox_;
    QComboBox* enabledBox_;
    QLineEdit* xBox_;
    QLineEdit* yBox_;
    QLineEdit* speech1Box_;
    QLineEdit* speech2Box_;
    QPushButton* saveButton_;

    // The bot file the fields were loaded from (its host path, empty when
    // none is loaded) and each key as it was read then: a save compares
    // them with the file so that a value another program stored meanwhile
    // is not written over.
    QString loadedFile_;
    LoadedValues loaded_;

    QString programFolder_;
    QString databasePath_;
    QPixmap background_;
};

} // namespace lorimen
