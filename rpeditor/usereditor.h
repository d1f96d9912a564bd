#pragma once
// The user editor: lists the hotel's users, shows the roleplay fields of the
// one chosen (password, mission, job, credits, rank, strength) and writes
// them back to the user's record files, all six or none.
#include "ui/declaration.h"
#include "ui/loadedvalues.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

namespace ui {
class EntryListModel;
class SaveReport;
} // namespace ui

namespace lorimen {

class UserEditor : public QWidget {
    Q_OBJECT
public:
    // Builds the window and loads it (load()).
    explicit UserEditor(const QString& programFolder, QWidget* parent = nullptr);

    // The window's controls: the user list, the name box, the six fields
    // with their labels, the job's name beside the job box, the save button.
    static ui::Declaration declaration();

    // Lists the users afresh: each user folder's name.txt, in the order the
    // file system lists the folders (read on worker threads while the window
    // paints), and empties the fields.
    void load();
    // What the save button does: writes the six record files of the user
    // the name box names, or none, and tells the operator how it went.
    void save();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Shows the user of the list's entry (a choice in the list, by mouse,
    // the arrow keys or the search).
    void showUser(int entry);
    // Shows the user of that name, as a choice in the list does.
    void showUserNamed(const QString& name);
    // After an undo: the user shown, from the disk again.
    void reloadUser();
    // Names the job whose id the job box holds.
    void showJobName();
    void saveInto(ui::SaveReport& report);

    // The six fields in the order of users::lorimenRecords(), each with the
    // caption the operator knows it by.
    struct Field {
        const char* caption;
        QLineEdit* box;
    };
    std::array<Field, 6> fields() const;
    // The same fields as their save sees them, each named by its record file.
    std::vector<LoadedValues::Field> records() const;

    QComboBox* userList_;
    ui::EntryListModel* users_; // the entries of the user list
    QLineEdit* nameBox_;
    QLineEdit* passwordBox_;
    QLineEdit* missionBox_;
    QLineEdit* jobBox_;
    QLabel* jobNameLabel_;
    QLineEdit* creditsBox_;
    QComboBox* rankBox_;
    QLineEdit* strengthBox_;
    QPushButton* saveButton_;

    // The user whose records the fields were loaded from (the folder's host
    // path, empty before a choice), and each record as it was read then: a
    // save compares them with the disk so that a value another program
    // stored meanwhile is not written over.
    QString loadedFolder_;
    QString loadedName_; // the name the user was chosen by
    LoadedValues loaded_;

    QString programFolder_;
    QString databasePath_;
    QPixmap background_;
};

} // namespace lorimen
