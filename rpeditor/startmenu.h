#pragma once
// The start menu: three picture buttons that open the user editor, the job
// creator and the bot editor. Each editor is a window of its own beside the
// menu, none of them modal; a second click brings an open one to the front.
#include "rpeditor/boteditor.h"
#include "rpeditor/jobcreator.h"
#include "rpeditor/usereditor.h"
#include "ui/declaration.h"

#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace lorimen {

class StartMenu : public QWidget {
    Q_OBJECT
public:
    explicit StartMenu(const QString& programFolder, QWidget* parent = nullptr);
    ~StartMenu() override;

    // The menu's controls: the background picture holding the banner and
    // two of the buttons, and the job creator's button on the window itself.
    static ui::Declaration declaration();

    // What the three buttons do: show the editor, created (and so loaded)
    // when it is not open, else brought to the front as it is.
    void openUserEditor();
    void openJobCreator();
    void openBotEditor();

    // The editor windows while they are open; null once closed.
    UserEditor* userEditor() const { return userEditor_; }
    JobCreator* jobCreator() const { return jobCreator_; }
    BotEditor* botEditor() const { return botEditor_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* jobCreatorButton_; // the default button

    QString programFolder_;
    QPointer<UserEditor> userEditor_;
    QPointer<JobCreator> jobCreator_;
    QPointer<BotEditor> botEditor_;
};

} // namespace lorimen
