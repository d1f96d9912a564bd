#pragma once
// The bot editor: the operator types a guest room's number; the editor
// checks that the room exists, shows the bot of the room's bot file
// (privaterooms\{id}\data.ini, section bot) and writes it back.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

class Form4 : public QWidget {
    Q_OBJECT
public:
    explicit Form4(const QString& programFolder, QWidget* parent = nullptr);

    QLabel* Picture1;
    QLabel* Label2;
    QLineEdit* Text5;
    QLabel* Label3;
    QLineEdit* Text1;
    QLabel* Label4;
    QLineEdit* Text2;
    QLabel* Label5;
    QLineEdit* Text3;
    QLabel* Label6;
    QComboBox* Combo1;
    QLabel* Label7;
    QLabel* Label1;
    QLineEdit* Text4;
    QLabel* Label8;
    QLineEdit* Text7;
    QLabel* Label10;
    QLineEdit* Text6;
    QLabel* Label9;
    QLineEdit* Text8;
    QPushButton* Command1;

    // The backgrounds of the two looks of the bot fields: the system's
    // active-border colour when idle, its highlight-text colour when editing.
    QColor idleColour() const;
    QColor editingColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Form_Load();
    void Text5_Change();
    void Command1_Click();

    // The seven bot fields, in the order the editing look is given.
    std::array<QLineEdit*, 7> botFields() const;
    void setBackground(QWidget* field, const QColor& colour);
    void setIdleLook();
    // The room's folder when the room number names an existing room folder.
    std::optional<QString> roomFolder() const;
    void showRoomMissing();

    // One key of the bot section, with the field that holds it and the
    // name the field goes by, in the order a save writes them.
    struct BotKey {
        const char* key;
        const char* field;
        QLineEdit* box;
    };
    std::array<BotKey, 8> botKeys() const;

    // The bot file the fields were loaded from (its host path, empty when
    // none is loaded) and each key as it was read then, in the order of
    // botKeys(): a save compares them with the file so that a value another
    // program stored meanwhile is not written over.
    QString loadedFile_;
    std::array<QString, 8> loaded_;

    QString programFolder_;
    QString DatabasePath;
    QPixmap background_;
};
