#pragma once
// A command button whose face is one of our pictures, which shows its words
// (USER EDITOR, CREATE JOB): pressed, the picture sinks by a pixel and
// darkens; disabled, it greys; with the focus, a dotted frame shows. The
// button has no text of its own; the words name it for assistive tools and
// show as its tool tip.
#include <QPixmap>
#include <QPushButton>
#include <QString>

namespace ui {

class DrawnButton : public QPushButton {
    Q_OBJECT
public:
    DrawnButton(const QString& picture, const QString& words, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString picture_;
    QPixmap face_; // the picture drawn for the button's size and the screen's pixels
};

} // namespace ui
