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

    // Shows the hand cursor while the mouse is over the label.
    void setHandCursor(bool on);

signals:
    void clicked();
    void doubleClicked();
    void pressed(Qt::MouseButtons buttons, Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace ui
