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

    QString programFolder_;
    QString DatabasePath;
    QPixmap background_;
};
