#pragma once
// The start menu: three picture buttons that open the user editor, the job
// creator and the bot editor. Each editor is a window of its own beside the
// menu, none of them modal; a second click brings an open one to the front.
#include "rpeditor/Form1.h"
#include "rpeditor/Form2.h"
#include "rpeditor/Form4.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

class Form3 : public QWidget {
    Q_OBJECT
public:
    explicit Form3(const QString& programFolder, QWidget* parent = nullptr);
    ~Form3() override;

    QLabel* Picture1;
    QLabel* Picture2;
    QPushButton* Command2;
    QPushButton* Command1;
    QPushButton* Command3;

    // The editor windows while they are open; null once closed.
    Form1* userEditor() const { return form1_; }
    Form2* jobCreator() const { return form2_; }
    Form4* botEditor() const { return form4_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    QString programFolder_;
    QPointer<Form1> form1_;
    QPointer<Form2> form2_;
    QPointer<Form4> form4_;
};
