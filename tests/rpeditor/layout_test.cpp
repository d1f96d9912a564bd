// Every control of the four windows at its designed rectangle (twips, in
// its parent), with its designed caption.
#include "rpeditor/Form1.h"
#include "rpeditor/Form2.h"
#include "rpeditor/Form3.h"
#include "rpeditor/Form4.h"

#include "lorimen_support.h"
#include "ui/twips.h"

#include <QAbstractButton>
#include <QLabel>
#include <memory>

namespace {

struct Designed {
    const char* name;
    int left, top, width, height;
    const char* caption; // nullptr where the control shows no fixed caption
};

void expectLayout(QWidget* window, std::initializer_list<Designed> controls)
{
    for (const Designed& d : controls) {
        auto* control = window->findChild<QWidget*>(d.name);
        ASSERT_NE(control, nullptr) << d.name;
        EXPECT_EQ(control->geometry(), ui::twipsRect(d.left, d.top, d.width, d.height)) << d.name;
        if (!d.caption)
            continue;
        if (auto* label = qobject_cast<QLabel*>(control)) {
            EXPECT_EQ(label->text(), d.caption) << d.name;
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            EXPECT_EQ(button->text(), d.caption) << d.name;
        }
    }
}

TEST(Layout, StartMenu)
{
    FixtureTree tree;
    Form3 form(tree.programFolder());
    expectLayout(&form, {
                            {"Picture1", 0, 0, 4710, 4095, nullptr},
                            {"Picture2", 720, 480, 3495, 495, nullptr},
                            {"Command2", 1080, 1440, 2775, 735, ""},
                            {"Command1", 1080, 2280, 2775, 735, ""},
                            {"Command3", 1080, 3120, 2775, 735, ""},
                        });
}

TEST(Layout, UserEditor)
{
    FixtureTree tree;
    ui::DialogRecorder dialogs;
    Form1 form(tree.programFolder());
    EXPECT_EQ(form.size(), QSize(ui::twips(4725), ui::twips(4860)));
    expectLayout(&form, {
                            {"Picture1", 1080, 360, 2535, 480, nullptr},
                            {"Label9", 240, 960, 2055, 375, "Select a name:"},
                            {"Combo1", 1920, 960, 2175, 315, nullptr},
                            {"Label2", 480, 1680, 855, 255, "Name:"},
                            {"Text1", 1680, 1680, 1335, 285, nullptr},
                            {"Label6", 480, 2040, 855, 255, "Pass:"},
                            {"Text2", 1680, 2040, 1335, 285, nullptr},
                            {"Label5", 480, 2400, 855, 255, "Mission:"},
                            {"Text3", 1680, 2400, 1335, 285, nullptr},
                            {"Label4", 480, 2760, 855, 255, "Job:"},
                            {"Text4", 1680, 2760, 495, 285, nullptr},
                            {"Label1", 2280, 2760, 1455, 255, "User Editor"},
                            {"Label3", 480, 3120, 855, 255, "Credits:"},
                            {"Text5", 1680, 3120, 1335, 285, nullptr},
                            {"Label7", 480, 3480, 735, 255, "Rank:"},
                            {"Combo2", 1680, 3480, 1335, 315, nullptr},
                            {"Label8", 480, 3840, 1095, 495, "Strength:"},
                            {"Text7", 1680, 3840, 1335, 285, nullptr},
                            {"Command1", 1560, 4200, 2175, 495, ""},
                        });
    EXPECT_TRUE(form.Label2->font().bold());
    EXPECT_DOUBLE_EQ(form.Label2->font().pointSizeF(), 9.75);
    EXPECT_FALSE(form.Label1->font().bold());
}

TEST(Layout, JobCreator)
{
    FixtureTree tree;
    Form2 form(tree.programFolder());
    EXPECT_EQ(form.size(), QSize(ui::twips(4695), ui::twips(7065)));
    expectLayout(&form, {
                            {"Picture1", 1200, 480, 2535, 375, nullptr},
                            {"Label2", 480, 1200, 975, 255, "ID:"},
                            {"Label1", 2160, 1200, 1095, 495, nullptr},
                            {"Label3", 480, 1800, 615, 375, "Name:"},
                            {"Text1", 2160, 1800, 1575, 285, nullptr},
                            {"Label4", 480, 2280, 1215, 255, "Description:"},
                            {"Text2", 2160, 2280, 1815, 285, nullptr},
                            {"Label5", 480, 2760, 855, 255, "Wage:"},
                            {"Text3", 2160, 2760, 495, 285, nullptr},
                            {"Label6", 480, 3240, 1095, 255, "Positions"},
                            {"Combo1", 2160, 3240, 735, 315, nullptr},
                            {"Label7", 480, 3720, 1215, 375, "RoomID:"},
                            {"Text4", 2160, 3720, 495, 285, nullptr},
                            {"Label9", 480, 4200, 1335, 255, "Commands:"},
                            {"Check1", 2160, 4200, 1095, 255, "Arrest"},
                            {"Check2", 3360, 4200, 1215, 255, "Release"},
                            {"Check4", 2160, 4560, 1215, 255, "backup"},
                            {"Check3", 3360, 4560, 2415, 255, "Get 911 calls"},
                            {"Check5", 2160, 4920, 1335, 255, "Stun"},
                            {"Check6", 3360, 4920, 1335, 255, "Unstun"},
                            {"Check7", 2160, 5280, 1455, 255, "Healuser"},
                            {"Label10", 600, 5640, 855, 375, "Badge:"},
                            {"Text6", 2160, 5640, 735, 285, nullptr},
                            {"Command1", 1320, 6240, 2535, 615, ""},
                        });
    EXPECT_EQ(form.Check1->palette().color(form.Check1->backgroundRole()),
              QColor(0x65, 0xA4, 0xC8));
    EXPECT_TRUE(form.Check1->autoFillBackground());
}

TEST(Layout, BotEditor)
{
    FixtureTree tree;
    Form4 form(tree.programFolder());
    EXPECT_EQ(form.size(), QSize(ui::twips(4710), ui::twips(6060)));
    expectLayout(&form, {
                            {"Picture1", 1440, 480, 2295, 375, nullptr},
                            {"Label2", 840, 1200, 975, 255, "ID:"},
                            {"Text5", 2520, 1200, 855, 285, nullptr},
                            {"Label3", 840, 1800, 615, 375, "Name:"},
                            {"Text1", 2520, 1800, 1575, 285, nullptr},
                            {"Label4", 840, 2280, 1215, 255, "Mission:"},
                            {"Text2", 2520, 2280, 1815, 285, nullptr},
                            {"Label5", 840, 2760, 855, 255, "Figure:"},
                            {"Text3", 2520, 2760, 1815, 285, nullptr},
                            {"Label6", 840, 3240, 1095, 255, "Enabled"},
                            {"Combo1", 2520, 3240, 1455, 315, nullptr},
                            {"Label7", 840, 3720, 1215, 375, "Position:"},
                            {"Label1", 2280, 3720, 255, 255, "X"},
                            {"Text4", 2520, 3720, 495, 285, nullptr},
                            {"Label8", 3120, 3720, 255, 255, "Y"},
                            {"Text7", 3360, 3720, 375, 285, nullptr},
                            {"Label10", 840, 4320, 1575, 375, "Speech 1:"},
                            {"Text6", 2520, 4320, 1815, 285, nullptr},
                            {"Label9", 840, 4800, 1575, 375, "Speech 2:"},
                            {"Text8", 2520, 4800, 1815, 285, nullptr},
                            {"Command1", 1440, 5280, 2535, 615, ""},
                        });
    EXPECT_DOUBLE_EQ(form.Label1->font().pointSizeF(), 8.25);
    EXPECT_TRUE(form.Label1->font().bold());
}

} // namespace
