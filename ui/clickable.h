#pragma once
// A label (text or picture) that reacts to the mouse like a control of the
// data's window designs: click, double click, any button pressed; with the
// hand cursor when it is marked clickable.
#include <QLabel>

namespace ui {

class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget* parent = nullptr);
    explicit ClickableLabel(const QString& text, QWidget* parent = nullptr);

    // Marks the label clickable: the hand cursor while the mouse is over
    // it, and a stop of the Tab key where Space or Enter clicks it, as a
    // button does. Assistive tools see it as a button named by its caption.
    // A label that leads nowhere can keep the hand and give up the stop
    // with setFocusPolicy(Qt::NoFocus).
    void setHandCursor(bool on);

    // Clicks the label as the mouse does.
    void click();

signals:
    void clicked();
    void doubleClicked();
    void pressed(Qt::MouseButtons buttons, Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ui
