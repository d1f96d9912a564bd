#pragma once
// The user editor: lists the hotel's users, shows the roleplay fields of the
// one chosen (password, mission, job, credits, rank, strength) and writes
// them back to the user's record files.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <array>

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(const QString& programFolder, QWidget* parent = nullptr);

    QLabel* Picture1;
    QLabel* Label9;
    QComboBox* Combo1;
    QLabel* Label2;
    QLineEdit* Text1;
    QLabel* Label6;
    QLineEdit* Text2;
    QLabel* Label5;
    QLineEdit* Text3;
    QLabel* Label4;
    QLineEdit* Text4;
    QLabel* Label1;
    QLabel* Label3;
    QLineEdit* Text5;
    QLabel* Label7;
    QComboBox* Combo2;
    QLabel* Label8;
    QLineEdit* Text7;
    QPushButton* Command1;

    // The ranks the rank box offers; any other typed rank is saved as well.
    static const QStringList kRanks;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Form_Load();
    void Combo1_Click(int index);
    void Text4_Change();
    void Command1_Click();

    // The folder of the user with that name, as the data writes it.
    QString userFolder(const QString& name) const;

    // One of the six record files a save writes, with the field that holds
    // it and the name the field goes by.
    struct Record {
        const char* file;
        const char* field;
        QLineEdit* box;
    };
    std::array<Record, 6> records() const;

    // The user whose records the fields were loaded from (the folder's host
    // path, empty before a choice), and each record as it was read then, in
    // the order of records(): a save compares them with the disk so that a
    // value another program stored meanwhile is not written over.
    QString loadedFolder_;
    std::array<QString, 6> loaded_;

    QString programFolder_;
    QString DatabasePath;
    QPixmap background_;
};
