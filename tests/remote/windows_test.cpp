// The panels of both programs on a tree on another machine: given the tree's
// URL as their folder, they show the values they show on the local path and
// save through the link what they save there, byte for byte.
#include "remote_support.h"
#include "sshserver.h"

#include "editor/clubtab.h"
#include "editor/guestroomstab.h"
#include "editor/limitstab.h"
#include "editor/maintab.h"
#include "editor/rankstab.h"
#include "editor/userstab.h"
#include "editor/wordfiltertab.h"
#include "rpeditor/boteditor.h"
#include "rpeditor/jobcreator.h"
#include "rpeditor/usereditor.h"
#include "store/paths.h"
#include "store/remote/address.h"
#include "store/remote/start.h"
#include "support/find.h"
#include "ui/checkbox.h"
#include "ui/clickable.h"
#include "ui/dialogs.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What a panel is given over the tree of folder (a URL here).
TabContext contextOf(const QString& folder)
{
    return {folder, store::databasePath(folder), store::settingsPath(folder), [] {}};
}

// Every value the window shows, control by control: what the operator
// reads in it.
QStringList shownValues(const QWidget& window)
{
    QStringList shown;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        const QString name = control->objectName() + QStringLiteral(": ");
        if (const auto* box = qobject_cast<const QLineEdit*>(control))
            shown << name + box->text();
        else if (const auto* text = qobject_cast<const QPlainTextEdit*>(control))
            shown << name + text->toPlainText();
        else if (const auto* check = qobject_cast<const QCheckBox*>(control))
            shown << name + QString::number(check->checkState());
        else if (const auto* label = qobject_cast<const QLabel*>(control))
            shown << name + label->text();
        else if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
            QStringList entries;
            for (int i = 0; i < combo->count(); ++i)
                entries << combo->itemText(i);
            shown << name + combo->currentText() + " of " + entries.join('|');
        } else if (const auto* view = qobject_cast<const QAbstractItemView*>(control)) {
            const QAbstractItemModel* model = view->model();
            for (int row = 0; model && row < model->rowCount(); ++row) {
                const QModelIndex index = model->index(row, 0);
                shown << name + index.data().toString() + ' ' +
                             index.data(Qt::CheckStateRole).toString();
            }
        }
    }
    return shown;
}

// The files (and folders) that two snapshots of a tree hold differently.
QStringList differences(const std::map<QString, QByteArray>& one,
                        const std::map<QString, QByteArray>& other)
{
    QStringList differing;
    for (const auto& [path, bytes] : one)
        if (const auto there = other.find(path); there == other.end() || there->second != bytes)
            differing << path;
    for (const auto& [path, bytes] : other)
        if (!one.contains(path))
            differing << path;
    return differing;
}

// An edit made through a window on the tree of folder; it notes in shown
// what the window showed once loaded. prepare, when given, readies both
// copies of the tree first.
struct Edit {
    const char* name;
    std::function<void(const QString& folder, QStringList& shown)> run;
    std::function<void(FixtureTree&)> prepare = {};
};

const std::vector<Edit>& edits()
{
    static const std::vector<Edit> list = {
        {"main settings",
         [](const QString& folder, QStringList& shown) {
             MainTab tab(contextOf(folder));
             tab.show();
             tab.load();
             shown = shownValues(tab);
             typeInto(find<QLineEdit>(tab, "mainText1"), "4000");
             click(find<ui::CheckBox>(tab, "mainCheck1"));
             typeInto(find<QLineEdit>(tab, "mainText3"), "Hello, all, and welcome");
             click(find<QPushButton>(tab, "mainCommand1"));
         }},
        {"limits",
         [](const QString& folder, QStringList& shown) {
             LimitsTab tab(contextOf(folder));
             tab.show();
             tab.load();
             shown = shownValues(tab);
             typeInto(find<QLineEdit>(tab, "limitsText5"), "7");
             typeInto(find<QLineEdit>(tab, "limitsText1"), "twelve");
             click(find<QPushButton>(tab, "limitsCommand1"));
         }},
        {"the word filter's replacement",
         [](const QString& folder, QStringList& shown) {
             WordFilterTab tab(contextOf(folder));
             tab.show();
             tab.load();
             shown = shownValues(tab);
             typeInto(find<QLineEdit>(tab, "filterText1"), "#!#");
             click(find<QPushButton>(tab, "filterCommand1"));
         }},
        {"a filter word added",
         [](const QString& folder, QStringList& shown) {
             WordFilterTab tab(contextOf(folder));
             tab.show();
             tab.load();
             ui::DialogRecorder dialogs;
             dialogs.inputs.push_back("Bar Baz");
             click(find<ui::ClickableLabel>(tab, "filterImage1"));
             shown = shownValues(tab);
         }},
        {"a filter word removed",
         [](const QString& folder, QStringList& shown) {
             WordFilterTab tab(contextOf(folder));
             tab.show();
             tab.load();
             ASSERT_TRUE(clickRow(find<QAbstractItemView>(tab, "filterList1"), "drat"));
             click(find<ui::ClickableLabel>(tab, "filterImage2"));
             shown = shownValues(tab);
         }},
        {"a user's fields in the Editor",
         [](const QString& folder, QStringList& shown) {
             UsersTab tab(contextOf(folder));
             tab.show();
             tab.load();
             ASSERT_TRUE(doubleClickRow(find<QAbstractItemView>(&tab, "habbosList1"), "ottilie"));
             shown = shownValues(tab);
             typeInto(find<QLineEdit>(&tab, "habbosText3"), "A new motto");
             typeInto(find<QLineEdit>(&tab, "habbosText5"), "ADM VIP");
             typeInto(find<QLineEdit>(&tab, "habbosText6"), "600");
             typeInto(find<QComboBox>(&tab, "habbosCombo1"), "gold");
             typeInto(find<QLineEdit>(&tab, "habbosText2"), "n3w-pass");
             click(find<QPushButton>(&tab, "habbosCommand1"));
         }},
        {"a guest room",
         [](const QString& folder, QStringList& shown) {
             GuestRoomsTab tab(contextOf(folder));
             tab.show();
             tab.load();
             ASSERT_TRUE(doubleClickRow(find<QAbstractItemView>(&tab, "guestroomList1"),
                                        "1) Name: Lantern Cafe # Owner: tobias"));
             shown = shownValues(tab);
             typeInto(find<QLineEdit>(&tab, "guestroomText3"), "Sunny cafe");
             typeInto(find<QLineEdit>(&tab, "guestroomText4"), "");
             typeInto(find<QLineEdit>(&tab, "guestroomText5"), "0pen");
             click(find<QPushButton>(&tab, "guestroomCommand1"));
         }},
        {"room categories: a property, a name, trading on and off",
         [](const QString& folder, QStringList& shown) {
             GuestRoomsTab tab(contextOf(folder));
             tab.show();
             tab.load();
             click(find<QWidget>(&tab, "guestLabel2"));
             shown = shownValues(tab);
             ASSERT_TRUE(clickRow(find<QAbstractItemView>(&tab, "catprop(2)"), "0"));
             typeInto(find<QLineEdit>(&tab, "catname(5)"), "Silent corners");
             click(find<QWidget>(&tab, "allowtraden(0)"));
             click(find<QWidget>(&tab, "allowtraden(3)"));
             click(find<QPushButton>(&tab, "guestcategoriesCommand1"));
         }},
        {"a rank's lists and flags",
         [](const QString& folder, QStringList& shown) {
             RanksTab tab(contextOf(folder));
             tab.show();
             tab.load();
             ui::DialogRecorder dialogs; // the moderation tool's five boxes
             pickFromList(find<QComboBox>(&tab, "ranksCombo1"), "admin");
             shown = shownValues(tab);
             tickEntry(find<QListWidget>(tab, "ranksList1"), ":givebadge", true);
             tickEntry(find<QListWidget>(tab, "ranksList1"), ":kick", false);
             tickEntry(find<QListWidget>(tab, "ranksList2"), "Ban User", true);
             find<QPlainTextEdit>(tab, "ranksText1")->setPlainText("ADM\nMOD\nVIP");
             click(find<ui::CheckBox>(tab, "ranksCheck3"));
             typeInto(find<QLineEdit>(tab, "ranksText2"), "fuse_admin,fuse_x");
             click(find<QPushButton>(tab, "ranksCommand1"));
         }},
        {"a rank created",
         [](const QString& folder, QStringList& shown) {
             RanksTab tab(contextOf(folder));
             tab.show();
             tab.load();
             pickFromList(find<QComboBox>(&tab, "ranksCombo1"), "silver");
             shown = shownValues(tab);
         },
         [](FixtureTree& tree) { QFile::remove(tree.hostPath("ranks/silver.ini")); }},
        {"a club present and a badge",
         [](const QString& folder, QStringList& shown) {
             ClubTab tab(contextOf(folder));
             tab.show();
             tab.load();
             shown = shownValues(tab);
             typeInto(find<QLineEdit>(tab, "hcpresent(2)"), "hc_desk;;hc_lamp;");
             typeInto(find<QLineEdit>(tab, "clubText1"), "VIP");
             click(find<QPushButton>(tab, "clubCommand1"));
         }},
        {"a user's fields in Lorimen",
         [](const QString& folder, QStringList& shown) {
             lorimen::UserEditor form(folder);
             form.show();
             ui::DialogRecorder dialogs;
             chooseEntry(find<QComboBox>(form, "Combo1"), "tobias");
             shown = shownValues(form);
             typeInto(find<QLineEdit>(form, "Text4"), "2");
             typeInto(find<QLineEdit>(form, "Text7"), "9");
             typeInto(find<QLineEdit>(form, "Text5"), "150");
             typeInto(find<QComboBox>(form, "Combo2"), "Derod");
             click(find<QPushButton>(form, "Command1"));
             ASSERT_EQ(dialogs.texts().back(), "Information Saved!");
         }},
        {"a job",
         [](const QString& folder, QStringList& shown) {
             lorimen::JobCreator form(folder);
             form.show();
             ui::DialogRecorder dialogs;
             shown = shownValues(form);
             typeInto(find<QLineEdit>(form, "Text1"), "Chef");
             typeInto(find<QLineEdit>(form, "Text2"), "Cooks, and cleans");
             typeInto(find<QLineEdit>(form, "Text3"), "20");
             typeInto(find<QComboBox>(form, "Combo1"), "5 cooks");
             typeInto(find<QLineEdit>(form, "Text4"), "3");
             click(find<QCheckBox>(form, "Check1"));
             click(find<QCheckBox>(form, "Check5"));
             typeInto(find<QLineEdit>(form, "Text6"), "CHF");
             click(find<QPushButton>(form, "Command1"));
             ASSERT_EQ(dialogs.texts().back(), "Job Created");
         }},
        {"a job that replaces one",
         [](const QString& folder, QStringList& shown) {
             lorimen::JobCreator form(folder);
             form.show();
             ui::DialogRecorder dialogs; // yes, replace it
             typeInto(find<QLineEdit>(form, "Text1"), "Medic");
             typeInto(find<QLineEdit>(form, "Text3"), "45");
             click(find<QPushButton>(form, "Command1"));
             const std::vector<QString> told = dialogs.texts();
             shown = QStringList(told.begin(), told.end());
         }},
        {"a room's bot",
         [](const QString& folder, QStringList& shown) {
             lorimen::BotEditor form(folder);
             form.show();
             ui::DialogRecorder dialogs;
             QTest::keyClicks(find<QLineEdit>(form, "Text5"), "1");
             shown = shownValues(form);
             typeInto(find<QLineEdit>(form, "Text1"), "Max");
             typeInto(find<QLineEdit>(form, "Text7"), "8");
             typeInto(find<QComboBox>(form, "Combo1"), "Disabled");
             click(find<QPushButton>(form, "Command1"));
             ASSERT_EQ(dialogs.texts().back(), "Bot Saved!");
         }},
        {"a bot for a room without one",
         [](const QString& folder, QStringList& shown) {
             lorimen::BotEditor form(folder);
             form.show();
             ui::DialogRecorder dialogs;
             QTest::keyClicks(find<QLineEdit>(form, "Text5"), "2");
             shown = shownValues(form);
             typeInto(find<QLineEdit>(form, "Text1"), "Rosa");
             typeInto(find<QLineEdit>(form, "Text6"), "Hi!");
             click(find<QPushButton>(form, "Command1"));
             ASSERT_EQ(dialogs.texts().back(), "Bot Saved!");
         }},
    };
    return list;
}

// A user's load in the windows takes a few requests over the link, whatever
// the number of the record's files: the user's files are read at once.
TEST(RemoteWindows, AUsersLoadTakesAFewRequests)
{
    const struct {
        const char* window;
        std::function<void(const QString& folder, const std::function<void()>& loaded)> load;
        size_t requests;
    } cases[] = {
        {"the Editor's users tab",
         [](const QString& folder, const std::function<void()>& loaded) {
             UsersTab tab(contextOf(folder));
             tab.show();
             tab.load();
             loaded();
             ASSERT_TRUE(doubleClickRow(find<QAbstractItemView>(&tab, "habbosList1"), "ottilie"));
         },
         3}, // the folder looked at, the name, the record
        {"Lorimen's user editor",
         [](const QString& folder, const std::function<void()>& loaded) {
             lorimen::UserEditor form(folder);
             form.show();
             loaded();
             ui::DialogRecorder dialogs;
             chooseEntry(find<QComboBox>(form, "Combo1"), "tobias");
         },
         4}, // the folder looked at, the record, the job's name, the job folder
    };
    for (const auto& c : cases) {
        useDirectSsh();
        FixtureTree tree;
        copySample(tree);
        QTemporaryDir dir;
        const QString file = dir.filePath("requests");
        qputenv(store::remote::kSshVariable, teeSsh(file).toLocal8Bit());
        QString error;
        const std::unique_ptr<store::remote::RemoteStart> start =
            store::remote::RemoteStart::open(urlOf(tree), "Editor", error);
        ASSERT_TRUE(start) << error.toStdString();
        size_t before = 0;
        c.load(start->folder(), [&] { before = requestsIn(file).size(); });
        const std::vector<store::remote::Kind> kinds = requestsIn(file);
        QStringList names;
        for (size_t i = before; i < kinds.size(); ++i)
            names << store::remote::kindName(kinds[i]);
        EXPECT_LE(kinds.size() - before, c.requests)
            << c.window << ": " << names.join(' ').toStdString();
    }
}

class SameThroughTheLink : public ::testing::TestWithParam<size_t> {
protected:
    static void SetUpTestSuite()
    {
        sshd = new SshServer;
        whyNoSshd = sshd->start();
    }
    static void TearDownTestSuite()
    {
        delete sshd;
        sshd = nullptr;
    }

    // The edit on a local copy of the demo tree and on a remote one reached
    // by the URL that remoteUrl gives: the same values shown, the same bytes
    // left.
    void expectSameAsLocal(const std::function<QString(const FixtureTree&)>& remoteUrl)
    {
        const Edit& edit = edits()[GetParam()];
        FixtureTree local, remote;
        for (FixtureTree* tree : {&local, &remote}) {
            copySample(*tree);
            if (edit.prepare)
                edit.prepare(*tree);
        }
        const auto untouched = local.snapshot();
        QStringList shownHere, shownThere;
        {
            ui::DialogRecorder dialogs; // any other box the window shows is answered
            edit.run(local.programFolder(), shownHere);
        }
        // An edit that changes nothing proves nothing.
        ASSERT_NE(differences(local.snapshot(), untouched), QStringList());
        {
            QString error;
            const std::unique_ptr<store::remote::RemoteStart> start =
                store::remote::RemoteStart::open(remoteUrl(remote), "Editor", error);
            ASSERT_TRUE(start) << error.toStdString();
            ui::DialogRecorder dialogs;
            edit.run(start->folder(), shownThere);
            EXPECT_EQ(start->tree().takeFailure(), QString());
        }
        // The URL stands where the local path does wherever a window shows it.
        shownThere.replaceInStrings(remoteUrl(remote), local.programFolder());
        EXPECT_EQ(shownThere.join(u'\n').toStdString(), shownHere.join(u'\n').toStdString());
        EXPECT_EQ(differences(remote.snapshot(), local.snapshot()), QStringList());
    }

    static SshServer* sshd;
    static QString whyNoSshd;
};

SshServer* SameThroughTheLink::sshd = nullptr;
QString SameThroughTheLink::whyNoSshd;

TEST_P(SameThroughTheLink, ShowsAndSavesWhatTheLocalPathDoes)
{
    useDirectSsh();
    expectSameAsLocal([](const FixtureTree& tree) { return urlOf(tree); });
}

TEST_P(SameThroughTheLink, ShowsAndSavesWhatTheLocalPathDoesThroughARealOpenSshServer)
{
    if (!whyNoSshd.isEmpty())
        GTEST_SKIP() << "no OpenSSH server could be started here: " << whyNoSshd.toStdString();
    useDirectSsh();
    qputenv(store::remote::kSshVariable, sshd->sshCommand().toLocal8Bit());
    expectSameAsLocal([](const FixtureTree& tree) { return sshd->urlOf(tree); });
}

INSTANTIATE_TEST_SUITE_P(EveryPanel, SameThroughTheLink,
                         ::testing::Range<size_t>(0, edits().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             QString name = QString::fromLatin1(edits()[info.param].name);
                             name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
                             return name.toStdString();
                         });

} // namespace
