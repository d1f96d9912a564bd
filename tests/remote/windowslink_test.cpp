// The windows over a link that drops: a save whose link drops says what
// became of it, with the host, as the window tells a failed save, and a load
// tells it too; the typed values stay; the next action connects again. And
// the start, which shows where it connects.
#include "remote_support.h"

#include "editor/maintab.h"
#include "editor/mainwindow.h"
#include "editor/userstab.h"
#include "editor/welcomewindow.h"
#include "rpeditor/boteditor.h"
#include "rpeditor/jobcreator.h"
#include "rpeditor/usereditor.h"
#include "store/paths.h"
#include "store/remote/address.h"
#include "store/remote/start.h"
#include "support/find.h"
#include "ui/dialogs.h"
#include "ui/treestart.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kNothingSaved = "The connection to testhost was lost; nothing was saved.";
const QString kStored = "The connection to testhost was lost; the save was stored.";

// HOTEL_SSH for a link that drops once, at the first request of kind
// (before it reaches the server, or with its answer lost); later
// connections hold.
void useDroppingSsh(const char* kind, const char* side, const QString& marker)
{
    useDirectSsh();
    qputenv(store::remote::kSshVariable, dropSsh(kind, side, marker).toLocal8Bit());
}

// A window of either program over the tree of folder, kValue typed into one
// of its boxes; save() is its Save button, typed() what that box holds.
const QString kValue = "150";

struct Form {
    std::shared_ptr<QWidget> window;
    std::function<void()> save;
    std::function<QString()> typed;
};

struct Window {
    const char* name;
    std::function<Form(const QString& folder)> open;
    QString file; // what the save changes, under the database root
};

const std::vector<Window>& windows()
{
    static const std::vector<Window> list = {
        {"the Editor's main settings",
         [](const QString& folder) {
             auto tab = std::make_shared<MainTab>(TabContext{folder, store::databasePath(folder),
                                                             store::settingsPath(folder), [] {}});
             tab->show();
             tab->load();
             QLineEdit* port = find<QLineEdit>(*tab, "mainText1");
             typeInto(port, kValue);
             return Form{tab, [tab] { click(find<QPushButton>(*tab, "mainCommand1")); },
                         [port] { return port->text(); }};
         },
         "configuration/settings.ini"},
        {"Lorimen's users",
         [](const QString& folder) {
             auto form = std::make_shared<lorimen::UserEditor>(folder);
             form->show();
             chooseEntry(find<QComboBox>(*form, "Combo1"), "tobias");
             QLineEdit* credits = find<QLineEdit>(*form, "Text5");
             typeInto(credits, kValue);
             return Form{form, [form] { click(find<QPushButton>(*form, "Command1")); },
                         [credits] { return credits->text(); }};
         },
         "habbos/tobias/credits.txt"},
        {"the Editor's users",
         [](const QString& folder) {
             auto tab = std::make_shared<UsersTab>(TabContext{folder, store::databasePath(folder),
                                                              store::settingsPath(folder), [] {}});
             tab->show();
             tab->load();
             EXPECT_TRUE(
                 doubleClickRow(find<QAbstractItemView>(tab.get(), "habbosList1"), "ottilie"));
             QLineEdit* credits = find<QLineEdit>(tab.get(), "habbosText6");
             typeInto(credits, kValue);
             return Form{tab, [tab] { click(find<QPushButton>(tab.get(), "habbosCommand1")); },
                         [credits] { return credits->text(); }};
         },
         "habbos/ottilie/credits.txt"},
        {"Lorimen's room bots",
         [](const QString& folder) {
             auto form = std::make_shared<lorimen::BotEditor>(folder);
             form->show();
             QTest::keyClicks(find<QLineEdit>(*form, "Text5"), "1");
             QLineEdit* name = find<QLineEdit>(*form, "Text1");
             typeInto(name, kValue);
             return Form{form, [form] { click(find<QPushButton>(*form, "Command1")); },
                         [name] { return name->text(); }};
         },
         "privaterooms/1/data.ini"},
        {"Lorimen's jobs",
         [](const QString& folder) {
             auto form = std::make_shared<lorimen::JobCreator>(folder);
             form->show();
             typeInto(find<QLineEdit>(*form, "Text1"), "Chef");
             QLineEdit* wage = find<QLineEdit>(*form, "Text3");
             typeInto(wage, kValue);
             return Form{form, [form] { click(find<QPushButton>(*form, "Command1")); },
                         [wage] { return wage->text(); }};
         },
         "configuration/settings.ini"},
    };
    return list;
}

class LostLink : public ::testing::TestWithParam<size_t> {
protected:
    void SetUp() override
    {
        copySample(remote_);
        copySample(local_);
        // What the save stores: the same edit on the local path.
        ui::DialogRecorder dialogs;
        windows()[GetParam()].open(local_.programFolder()).save();
        saidHere_ = dialogs.texts();
    }

    // The window opened over the remote copy, through a link that drops at
    // its first request of kind.
    Form openDropping(const char* kind, const char* side)
    {
        useDroppingSsh(kind, side, marker_.filePath("dropped"));
        QString error;
        start_ = store::remote::RemoteStart::open(urlOf(remote_), "Editor", error);
        EXPECT_TRUE(start_) << error.toStdString();

        return windows()[GetParam()].open(start_->folder());
    }

    // A save cut off by a link that drops at its first request of kind: the
    // window says nothing was saved, the file is wholly old, what was typed
    // stays, and the next Save connects again and stores it.
    void expectNothingSavedAndTheNextTrySaves(const char* kind, const char* side)
    {
        const QByteArray before = stored();
        ASSERT_NE(before, expected());
        const Form form = openDropping(kind, side);
        {
            ui::DialogRecorder dialogs;
            form.save();
            // One box: no word of the server's history, whose save the link's
            // end ended.
            ASSERT_EQ(dialogs.boxes.size(), 1u);
            EXPECT_TRUE(dialogs.boxes.front().text.contains(kNothingSaved))
                << dialogs.boxes.front().text.toStdString();
            EXPECT_EQ(dialogs.boxes.front().icon, ui::Icon::Critical);
        }
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(form.typed(), kValue);
        {
            ui::DialogRecorder dialogs;
            form.save(); // connects again
            EXPECT_EQ(dialogs.texts(), saidHere_);
        }
        EXPECT_EQ(stored(), expected());
    }

    // A save whose end got no answer, its link dropped at the end's request
    // ("request") or its answer: the window finds it stored once it
    // connects again, and says so after what the save says on the local path.
    void expectStoredAfterADropAt(const char* side)
    {
        const Form form = openDropping("save-end", side);
        ui::DialogRecorder dialogs;
        form.save();
        EXPECT_EQ(stored(), expected());
        std::vector<QString> said = saidHere_;
        said.push_back(kStored);
        EXPECT_EQ(dialogs.texts(), said);
        EXPECT_EQ(dialogs.boxes.back().icon, ui::Icon::Warning);
    }

    QByteArray stored() const { return remote_.read(windows()[GetParam()].file); }
    QByteArray expected() const { return local_.read(windows()[GetParam()].file); }

    FixtureTree remote_, local_;
    std::vector<QString> saidHere_; // the boxes of the save on the local path
    QTemporaryDir marker_;
    std::unique_ptr<store::remote::RemoteStart> start_;
};

TEST_P(LostLink, ASaveThatDidNotReachTheServerSaysSoKeepsTheValuesAndSavesAtTheNextTry)
{
    expectNothingSavedAndTheNextTrySaves("update", "request");
}

// The write reached the server, its answer was lost: the save cannot end
// there any more, and the server puts back what it wrote.
TEST_P(LostLink, ASaveWhoseWriteReachedTheServerIsPutBackThereAndSaysSo)
{
    expectNothingSavedAndTheNextTrySaves("update", "answer");
}

// Every write answered, the end of the save lost with its answer (the end
// reached the server) or on its way (the server put the save back whole,
// and it is made again as it was): connected again, the save is stored.
TEST_P(LostLink, ASaveWhoseEndReachedTheServerSaysItWasStored)
{
    expectStoredAfterADropAt("answer");
}

TEST_P(LostLink, ASaveWhoseEndWasLostOnItsWayIsMadeAgainAndSaysItWasStored)
{
    expectStoredAfterADropAt("request");
}

// The demo tree on "testhost", connected through a link that drops once, at
// the first request of a kind.
class DroppingLink : public ::testing::Test {
protected:
    void SetUp() override { copySample(remote_); }

    // Connects; the link drops at the first request of kind that reaches it.
    const QString& connect(const char* kind)
    {
        useDroppingSsh(kind, "request", marker_.filePath("dropped"));
        QString error;
        start_ = store::remote::RemoteStart::open(urlOf(remote_), "Editor", error);
        EXPECT_TRUE(start_) << error.toStdString();
        folder_ = start_ ? start_->folder() : QString();
        return folder_;
    }
    void disconnect() { start_.reset(); }

    std::unique_ptr<UsersTab> usersTab()
    {
        auto tab = std::make_unique<UsersTab>(
            TabContext{folder_, store::databasePath(folder_), store::settingsPath(folder_), [] {}});
        tab->show();
        return tab;
    }

    static void expectOneBoxOfTheLostLink(const ui::DialogRecorder& dialogs)
    {
        const std::vector<QString> told = dialogs.texts();
        ASSERT_EQ(told.size(), 1u)
            << QStringList(told.begin(), told.end()).join('\n').toStdString();
        EXPECT_TRUE(dialogs.boxes.front().text.startsWith("The connection to testhost was lost"))
            << dialogs.boxes.front().text.toStdString();
        EXPECT_EQ(dialogs.boxes.front().icon, ui::Icon::Critical);
    }

    FixtureTree remote_;
    QTemporaryDir marker_;
    std::unique_ptr<store::remote::RemoteStart> start_;
    QString folder_;
};

TEST_F(DroppingLink, ALoadSaysSoAndTheNextActionConnectsAgainOnTheReadingThread)
{
    connect("list");
    const auto tab = usersTab();
    auto* list = find<QAbstractItemView>(tab.get(), "habbosList1");
    {
        ui::DialogRecorder dialogs;
        tab->load(); // the users are read on another thread
        expectOneBoxOfTheLostLink(dialogs);
    }
    ui::DialogRecorder dialogs;
    tab->load(); // connects again, from the reading thread
    EXPECT_EQ(list->model()->rowCount(), 6);
    ASSERT_TRUE(doubleClickRow(list, "ottilie"));
    typeInto(find<QLineEdit>(tab.get(), "habbosText6"), "600");
    click(find<QPushButton>(tab.get(), "habbosCommand1"));
    EXPECT_EQ(dialogs.texts(), std::vector<QString>());
    EXPECT_EQ(remote_.read("habbos/ottilie/credits.txt"), "600");
}

TEST_F(DroppingLink, AUsersRecordNotReadIsNoMissingUser)
{
    connect("stat");
    const auto tab = usersTab();
    tab->load();
    auto* list = find<QAbstractItemView>(tab.get(), "habbosList1");
    {
        ui::DialogRecorder dialogs;
        ASSERT_TRUE(doubleClickRow(list, "ottilie"));
        expectOneBoxOfTheLostLink(dialogs); // the link's words alone
    }
    ui::DialogRecorder dialogs;
    ASSERT_TRUE(doubleClickRow(list, "ottilie"));
    EXPECT_EQ(dialogs.texts(), std::vector<QString>());
    EXPECT_EQ(find<QLineEdit>(tab.get(), "habbosText6")->text(),
              remote_.read("habbos/ottilie/credits.txt"));
}

TEST_F(DroppingLink, AConnectionMadeAgainOnTheReadingThreadLeavesTheEventLoopSound)
{
    connect("list");
    {
        const auto tab = usersTab();
        ui::DialogRecorder dialogs;
        tab->load();
        tab->load(); // connects again, from the reading thread
        ASSERT_EQ(find<QAbstractItemView>(tab.get(), "habbosList1")->model()->rowCount(), 6);
    }
    disconnect();     // the connection ends on this thread
    QTest::qWait(50); // the event loop turns over what the connection left
}

TEST_F(DroppingLink, TheEditorsFormatMarkNotStoredSaysWhyAndTheNextSaveConnectsAgain)
{
    ui::DialogRecorder dialogs;
    WelcomeWindow welcome(connect("update"), std::chrono::milliseconds(0));
    const std::unique_ptr<MainWindow> settings = welcome.start();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(dialogs.texts(), std::vector<QString>());
    // Not "saves will fail": the next save connects again.
    auto* note = settings->findChild<QLabel*>("quietNote");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), kNothingSaved);

    typeInto(find<QLineEdit>(settings.get(), "mainText1"), "4000");
    click(find<QPushButton>(settings.get(), "mainCommand1"));
    EXPECT_EQ(dialogs.texts(), std::vector<QString>());
    EXPECT_TRUE(remote_.read("configuration/settings.ini").contains("port=4000\r\n"));
}

// The labels painted while it watches: their names with their texts.
class PaintedLabels : public QObject {
public:
    PaintedLabels() { qApp->installEventFilter(this); }
    ~PaintedLabels() override { qApp->removeEventFilter(this); }
    QStringList painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            if (const auto* label = qobject_cast<QLabel*>(watched);
                label && !painted.contains(label->objectName() + ": " + label->text()))
                painted << label->objectName() + ": " + label->text();
        return false;
    }
};

class StartOnATreeElsewhere : public ::testing::Test {
protected:
    void SetUp() override
    {
        copySample(tree_);
        useDirectSsh();
    }
    FixtureTree tree_;
};

TEST_F(StartOnATreeElsewhere, ShowsWhereItConnectsAndPastHalfASecondAProgressNote)
{
    qputenv(store::remote::kSshVariable, ("sleep 1; " + directSsh()).toLocal8Bit());
    PaintedLabels labels;
    const ui::OpenedTree opened = ui::openTree(urlOf(tree_), "Editor");
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(opened.folder, urlOf(tree_));
    EXPECT_TRUE(labels.painted.contains("connectingLabel: Connecting to " + urlOf(tree_)))
        << labels.painted.join('\n').toStdString();
    EXPECT_TRUE(labels.painted.contains(u"progressNote: Waiting for testhost to answer\u2026"))
        << labels.painted.join('\n').toStdString();
    // Connected, the window has gone.
    for (const QWidget* window : QApplication::topLevelWidgets())
        EXPECT_NE(window->objectName(), "connecting");
}

TEST_F(StartOnATreeElsewhere, AQuickConnectionShowsNoProgressNote)
{
    PaintedLabels labels;
    const ui::OpenedTree opened = ui::openTree(urlOf(tree_), "Lorimen");
    ASSERT_TRUE(opened.ok);
    EXPECT_FALSE(labels.painted.join('\n').contains("progressNote"))
        << labels.painted.join('\n').toStdString();
}

TEST_F(StartOnATreeElsewhere, NoConnectionIsToldInTheWindowAndEndsTheStart)
{
    qputenv(store::remote::kRemoteHoteldbVariable, "/nowhere/hoteldb");
    ui::DialogRecorder dialogs;
    const ui::OpenedTree opened = ui::openTree(urlOf(tree_), "Editor");
    EXPECT_FALSE(opened.ok);
    EXPECT_FALSE(opened.remote);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes.front().text.startsWith("No connection to " + urlOf(tree_) +
                                                      " could be made. hoteldb was not found"))
        << dialogs.boxes.front().text.toStdString();
    EXPECT_EQ(dialogs.boxes.front().icon, ui::Icon::Critical);
    EXPECT_EQ(dialogs.boxes.front().title, "Editor");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, LostLink, ::testing::Range<size_t>(0, windows().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             QString name = QString::fromLatin1(windows()[info.param].name);
                             name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
                             return name.toStdString();
                         });

} // namespace
