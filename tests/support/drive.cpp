#include "support/drive.h"

#include "support/find.h"
#include "ui/keyboard.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

QStringList undeclaredTabStops(QWidget* window)
{
    const QList<QWidget*> declared = ui::readingOrder(window);
    const auto takesTab = [](const QWidget* widget) {
        return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
    };
    QStringList undeclared;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->isWindow() || !takesTab(widget) || declared.contains(widget))
            continue;
        bool inControl = false;
        for (QWidget* up = widget->parentWidget(); up != window; up = up->parentWidget())
            inControl = inControl || takesTab(up);
        if (!inControl)
            undeclared << widget->objectName();
    }
    return undeclared;
}

EventsMeanwhile::EventsMeanwhile(QObject* context) : timer_(std::make_unique<QTimer>())
{
    timer_->setInterval(1);
    QObject::connect(timer_.get(), &QTimer::timeout, [ticks = ticks_] { ++*ticks; });
    timer_->start();
    QTimer::singleShot(0, context, [turned = turned_] { *turned = true; });
}

EventsMeanwhile::~EventsMeanwhile() = default;

void EventsMeanwhile::expectHeldUntilNowThenCome() const
{
    EXPECT_FALSE(*turned_);
    EXPECT_EQ(*ticks_, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return *turned_ && *ticks_ > 0; }, 2000));
    timer_->stop();
    EXPECT_TRUE(*turned_);
    EXPECT_GT(*ticks_, 0);
}

void click(QWidget* control)
{
    QTest::mouseClick(control, Qt::LeftButton);
}

void click(QWidget* window, const char* name)
{
    if (auto* control = find<QWidget>(window, name))
        click(control);
}

void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void typeInto(QComboBox* combo, const QString& text)
{
    typeInto(combo->lineEdit(), text);
}

void chooseEntry(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index - 1);
    QTest::keyClick(combo, Qt::Key_Down);
}

void chooseEntry(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    chooseEntry(combo, index);
}

void pickFromList(QComboBox* combo, const QString& text)
{
    const int row = combo->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

void tickEntry(QListWidget* list, const QString& entry, bool on)
{
    const QList<QListWidgetItem*> items = list->findItems(entry, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << entry.toStdString();
    items[0]->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void setText(QWidget* window, const char* box, const QString& text)
{
    if (auto* found = find<QLineEdit>(window, box))
        found->setText(text);
}

namespace {

// The first row of the view that matches, or an invalid index.
template <class Matches> QModelIndex rowWhere(QAbstractItemView* view, Matches matches)
{
    QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (matches(index.data(Qt::DisplayRole).toString()))
            return index;
    }
    return {};
}

// Press and release, then the second press arrives as the double click, and
// its release.
void doubleClickAt(QAbstractItemView* view, const QModelIndex& index)
{
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

bool clickRow(QAbstractItemView* view, const QString& text)
{
    if (!view)
        return false;
    const QModelIndex index = rowWhere(view, [&](const QString& row) { return row == text; });
    if (!index.isValid())
        return false;
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    return true;
}

bool doubleClickRow(QAbstractItemView* view, const QString& start)
{
    if (!view)
        return false;
    const QModelIndex index =
        rowWhere(view, [&](const QString& row) { return row.startsWith(start); });
    if (!index.isValid())
        return false;
    doubleClickAt(view, index);
    return true;
}

bool doubleClickRow(QAbstractItemView* view, int row)
{
    if (!view)
        return false;
    const QModelIndex index = view->model()->index(row, 0);
    if (!index.isValid())
        return false;
    doubleClickAt(view, index);
    return true;
}
