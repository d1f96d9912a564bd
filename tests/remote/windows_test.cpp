// The Editor's panels on a tree on another machine: given the tree's URL as
// their folder, they load and save through the link what they load and save
// on the local path, byte for byte.
#include "remote_support.h"

#include "editor/limitstab.h"
#include "editor/maintab.h"
#include "store/paths.h"
#include "store/remote/start.h"
#include "support/find.h"
#include "ui/checkbox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What a panel is given over the tree of folder (a URL here).
TabContext contextOf(const QString& folder)
{
    return {folder, store::databasePath(folder), store::settingsPath(folder), [] {}};
}

TEST(RemoteWindows, PanelsSaveWhatTheySaveOnTheLocalPath)
{
    useDirectSsh();
    const std::vector<std::pair<const char*, std::function<void(const TabContext&)>>> edits = {
        {"main settings",
         [](const TabContext& context) {
             MainTab tab(context);
             tab.show();
             tab.load();
             typeInto(find<QLineEdit>(tab, "mainText1"), "4000");
             QTest::mouseClick(find<ui::CheckBox>(tab, "mainCheck1"), Qt::LeftButton);
             QTest::mouseClick(find<QPushButton>(tab, "mainCommand1"), Qt::LeftButton);
         }},
        {"limits",
         [](const TabContext& context) {
             LimitsTab tab(context);
             tab.show();
             tab.load();
             typeInto(find<QLineEdit>(tab, "limitsText5"), "7");
             QTest::mouseClick(find<QPushButton>(tab, "limitsCommand1"), Qt::LeftButton);
         }},
    };
    for (const auto& [name, edit] : edits) {
        FixtureTree local, remote;
        copySample(local);
        copySample(remote);
        edit(contextOf(local.programFolder()));
        QString error;
        {
            const std::unique_ptr<store::remote::RemoteStart> start =
                store::remote::RemoteStart::open(urlOf(remote), "Editor", error);
            ASSERT_TRUE(start) << error.toStdString();
            edit(contextOf(start->folder()));
        }
        EXPECT_EQ(remote.snapshot(), local.snapshot()) << name;
    }
}

} // namespace
