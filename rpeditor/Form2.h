#pragma once
// The job creator: hands out the next job id from the counter in the
// settings file and writes a new job as one job file in the folder jobs.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(const QString& programFolder, QWidget* parent = nullptr);

    QLabel* Picture1;
    QLabel* Label2;
    QLabel* Label1;
    QLabel* Label3;
    QLineEdit* Text1;
    QLabel* Label4;
    QLineEdit* Text2;
    QLabel* Label5;
    QLineEdit* Text3;
    QLabel* Label6;
    QComboBox* Combo1;
    QLabel* Label7;
    QLineEdit* Text4;
    QLabel* Label9;
    QCheckBox* Check1;
    QCheckBox* Check2;
    QCheckBox* Check4;
    QCheckBox* Check3;
    QCheckBox* Check5;
    QCheckBox* Check6;
    QCheckBox* Check7;
    QLabel* Label10;
    QLineEdit* Text6;
    QPushButton* Command1;

    // Why a job name cannot name a job file of the folder jobs; empty when it
    // can. The empty name is accepted: it gives the file ".ini".
    static QString jobNameProblem(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Form_Load();
    void Command1_Click();
    // Label1 := the id the next job gets, the stored counter plus one.
    void showNextId(const QString& settingsFile);

    // The job counter as it was read when the window showed the id in
    // Label1, or as this window last wrote it.
    QString loadedCounter_;

    QString programFolder_;
    QString DatabasePath;
    QString SettingsPath;
    QPixmap background_;
};
