// The main of every test program: a QApplication (GUI tests need one; the
// registration sets the offscreen platform), then GoogleTest.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A real dialog that no test answers would wait for a click for ever and
// hang the whole run: after a few seconds it fails the running test, naming
// its text, and is closed.
void watchForUnansweredDialogs(QTimer& timer)
{
    static QPointer<QWidget> seen;
    static QElapsedTimer since;
    QObject::connect(&timer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != seen) {
            seen = modal;
            since.start();
            return;
        }
        if (!modal || since.elapsed() < 5000)
            return;
        const auto* box = qobject_cast<QMessageBox*>(modal);
        ADD_FAILURE() << "a dialog was left unanswered: "
                      << (box ? box->text() : modal->windowTitle()).toStdString();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    timer.start(250);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    QTimer watchdog;
    watchForUnansweredDialogs(watchdog);
    return RUN_ALL_TESTS();
}
