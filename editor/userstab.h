#pragma once
// The users panel: the list of every user of the hotel, and the record of
// the user loaded from it (password, missions, badges, credits, tickets,
// rank), saved back into the user's record files.
#include "editor/freshsave.h"
#include "editor/tabcontext.h"

#include <QWidget>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

class UsersTab : public QWidget {
    Q_OBJECT
public:
    explicit UsersTab(TabContext context, QWidget* parent = nullptr);
    void LoadUsersTab();

    // The six rank choices, in the order the combo box offers them.
    static const QStringList& rankChoices();

    // The user folder (data form) the boxes were last filled from; empty
    // when none is loaded. Save writes there and nowhere else.
    QString loadedUser() const { return loadedUser_; }

    QLabel* habbosLabel1;
    QLabel* habbosLabel2;
    QLabel* habbosLabel3;
    QLabel* habbosLabel4;
    QLabel* habbosLabel5;
    QLabel* habbosLabel6;
    QLabel* habbosLabel7;
    QLabel* habbosLabel8;
    QLabel* habbosLabel9;
    QListWidget* habbosList1;
    QLabel* habbosImage1; // OFFLINE badge
    QLabel* habbosImage2; // ONLINE! badge, lying over the OFFLINE one
    QLineEdit* habbosText1;
    QLineEdit* habbosText2;
    QLineEdit* habbosText3;
    QLineEdit* habbosText4;
    QLineEdit* habbosText5;
    QLineEdit* habbosText6;
    QLineEdit* habbosText7;
    QComboBox* habbosCombo1;
    QPushButton* habbosCommand1; // Save
    QPushButton* habbosCommand2; // Restore

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadSelectedUser();
    void save();
    void restore();
    void showOnlineFrame();
    // Shows a rank in the combo box, its choice chosen when it is one.
    void showRank(const QString& rank);
    // The record files the panel saves, each as a field, in the order saved.
    std::vector<LoadedValues::Field> records();

    TabContext context_;
    LoadedValues loaded_;     // the records as loaded from loadedUser_
    QString loadedUser_;      // e.g. "...\database\habbos\alice"
    QString loadedUserName_;  // the folder's name as derived, for messages
    QTimer* onlineAnimation_; // turns the ONLINE! badge's frames while it shows
    int onlineFrame_ = 0;
};
