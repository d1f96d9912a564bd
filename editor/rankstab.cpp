#include "editor/rankstab.h"

#include "editor/savereport.h"
#include "store/files.h"
#include "store/locale.h"
#include "store/profile.h"
#include "ui/busyguard.h"
#include "ui/checkbox.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/pictures.h"
#include "ui/textbox.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const char* const kSection = "rank";
const std::array<const char*, 5> kFlagKeys = {"admin_catalogue", "see_room_owner", "enter_any_room",
                                              "recrieve_cfh", "rights_in_any_room"};

// Only a pick from the rank picker's list loads a rank, typing never does:
// Enter in its edit field is swallowed, and while the field loses the focus
// typing counts as typing (the combo box would otherwise choose the entry
// that equals the typed text, and so load that rank).
class TypingChoosesNothing : public QObject {
public:
    TypingChoosesNothing(bool* leaving, QObject* parent) : QObject(parent), leaving_(leaving) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        }
        if (event->type() == QEvent::FocusOut && !*leaving_) {
            *leaving_ = true;
            watched->event(event);
            *leaving_ = false;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool* leaving_;
};

QLabel* headingLabel(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* label = new QLabel(QString::fromLatin1(name), parent);
    label->setObjectName(QString::fromLatin1(name));
    ui::place(label, left, top, width, height);
    return label;
}

// A label sized to its caption, keeping its left and top.
void sizeToText(QLabel* label)
{
    QSize hint = label->sizeHint();
    label->resize(std::max(hint.width(), 1), std::max(hint.height(), label->height()));
}

void fillCatalogue(QListWidget* list, const QStringList& entries)
{
    list->clear();
    for (const QString& entry : entries) {
        auto* item = new QListWidgetItem(entry);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        list->addItem(item);
    }
}

bool ticked(const QListWidget* list, int row)
{
    const QListWidgetItem* item = list->item(row);
    return item && item->checkState() == Qt::Checked;
}

} // namespace

RanksTab::RanksTab(TabContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_ranks");
    resize(ui::twips(7575), ui::twips(5055));

    ranksCombo1 = new QComboBox(this);
    ranksCombo1->setObjectName("ranksCombo1");
    ranksCombo1->setEditable(true);
    ranksCombo1->setInsertPolicy(QComboBox::NoInsert);
    ranksCombo1->setCompleter(nullptr);
    ranksCombo1->setAccessibleName("tab_ranks");
    // The combo box holds the focus and hands its key and focus events to
    // its edit field itself, so both are watched.
    auto* typing = new TypingChoosesNothing(&leavingRankPicker_, ranksCombo1);
    ranksCombo1->installEventFilter(typing);
    ranksCombo1->lineEdit()->installEventFilter(typing);
    ui::place(ranksCombo1, 2280, 120, 3135, 315);

    ranksLabel1 = headingLabel(this, "ranksLabel1", 120, 600, 870, 195);
    ranksList1 = new QListWidget(this);
    ranksList1->setObjectName("ranksList1");
    ui::place(ranksList1, 120, 840, 2415, 2985);

    ranksLabel2 = headingLabel(this, "ranksLabel2", 2880, 600, 870, 195);
    ranksText1 = new QPlainTextEdit(this);
    ranksText1->setObjectName("ranksText1");
    ranksText1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui::place(ranksText1, 2880, 840, 2175, 1215);

    ranksLabel3 = headingLabel(this, "ranksLabel3", 5280, 600, 870, 195);
    ranksList2 = new QListWidget(this);
    ranksList2->setObjectName("ranksList2");
    ui::place(ranksList2, 5280, 840, 2175, 1185);

    ranksLabel4 = headingLabel(this, "ranksLabel4", 2880, 2160, 4575, 255);
    ranksLabel4->setAlignment(Qt::AlignCenter);

    const std::array<int, 5> flagTops = {2400, 2640, 2880, 3120, 3360};
    std::array<ui::CheckBox**, 5> flagMembers = {&ranksCheck1, &ranksCheck2, &ranksCheck3,
                                                 &ranksCheck4, &ranksCheck5};
    for (int i = 0; i < 5; ++i) {
        QString name = QStringLiteral("ranksCheck%1").arg(i + 1);
        auto* box = new ui::CheckBox(name, this);
        box->setObjectName(name);
        box->setTristate(true);
        ui::place(box, 2880, flagTops[i], 2055, 255);
        *flagMembers[i] = box;
    }

    ranksText2 = new QLineEdit(this);
    ranksText2->setObjectName("ranksText2");
    ui::makeProfileTextBox(ranksText2);
    ui::place(ranksText2, 2880, 3600, 4335, 285);

    ranksCommand1 = ui::pictureButton(this, "ranksCommand1", "floppy", 1920, 4080, 1815, 615);
    ranksCommand2 = ui::pictureButton(this, "ranksCommand2", "restore", 3840, 4080, 1815, 615);

    connect(ranksCombo1, &QComboBox::activated, this, [this] {
        if (!leavingRankPicker_)
            loadRank();
    });
    connect(ranksCommand1, &QPushButton::clicked, this, [this] { save(); });
    connect(ranksCommand2, &QPushButton::clicked, this, [this] { restore(); });
}

QString RanksTab::text(const QString& key) const
{
    return store::LocaleText(context_.programFolder, key);
}

std::array<ui::CheckBox*, 5> RanksTab::flags() const
{
    return {ranksCheck1, ranksCheck2, ranksCheck3, ranksCheck4, ranksCheck5};
}

std::optional<QString> RanksTab::rankFile() const
{
    return ranks::rankFilePath(context_.DatabasePath, ranksCombo1->currentText());
}

void RanksTab::setEditorsEnabled(bool on)
{
    ranksList1->setEnabled(on);
    ranksList2->setEnabled(on);
    ranksText1->setEnabled(on);
    ranksText2->setEnabled(on);
    for (ui::CheckBox* box : flags())
        box->setEnabled(on);
}

void RanksTab::LoadRanksTab()
{
    if (context_.activate)
        context_.activate();

    for (QLabel* label : {ranksLabel1, ranksLabel2, ranksLabel3}) {
        label->setText(text(label->objectName()));
        sizeToText(label);
    }
    ranksLabel4->setText(text("ranksLabel4"));
    for (ui::CheckBox* box : flags())
        box->setText(text(box->objectName()));
    ranksCommand1->setText(text("savebutton"));
    ranksCommand2->setText(text("restorebutton"));
    // The rank picker has no label of its own; the tab's title names it.
    ranksCombo1->setAccessibleName(text("tab_ranks"));

    ranksText1->clear();
    ranksText2->clear();
    for (ui::CheckBox* box : flags())
        box->setCheckState(Qt::Unchecked);
    loaded_.clear();

    // A missing, empty or unreadable list gives no rank.
    QStringList names;
    if (auto list = store::readAll(context_.DatabasePath + "configuration\\ranks.ini"))
        names = ranks::rankNames(*list);
    ranksCombo1->clear();
    ranksCombo1->addItems(names);
    // "Ranks" is no entry of the list: none is chosen, so the first arrow
    // key chooses the first rank.
    ranksCombo1->setCurrentIndex(-1);
    ranksCombo1->setEditText("Ranks");

    QStringList commands;
    for (const char* command : ranks::speechCommands())
        commands.append(QString::fromLatin1(command));
    fillCatalogue(ranksList1, commands);
    QStringList tools;
    for (const ranks::ModTool& tool : ranks::modTools())
        tools.append(QString::fromLatin1(tool.entry));
    fillCatalogue(ranksList2, tools);

    setEditorsEnabled(false);
}

void RanksTab::loadRank()
{
    // A name that cannot be one file name loads nothing and creates nothing.
    std::optional<QString> file = rankFile();
    if (!file)
        return;

    loaded_.clear();
    SaveReport report;
    for (const RankKey& key : keys(*file)) {
        // The badges key is put into the server's form on every choice (a
        // value already in that form is left as it is); a file that cannot
        // take it is named, with the reason.
        if (QByteArray(key.key) == "badges") {
            const QString badges = store::ReadIni(kSection, "badges", *file);
            const QString normalized = ranks::normalizeBadgeList(badges);
            if (badges.isEmpty() || badges != normalized)
                report.note(store::WriteIni(kSection, "badges", normalized, *file),
                            "ranks\\" + ranksCombo1->currentText() + ".ini");
        }
        loaded_.load(key.field, store::ReadIni(kSection, key.key, *file));
    }

    setEditorsEnabled(true);
    report.tell(this);
}

QString RanksTab::modToolValue() const
{
    QString tools;
    for (int row = 0; row < ranks::kModToolCount; ++row)
        if (ticked(ranksList2, row))
            tools += QString::fromLatin1(ranks::modTools()[row].code);
    return tools;
}

std::vector<RanksTab::RankKey> RanksTab::keys(const QString& file)
{
    const auto field = [&file](const char* key, const QString& caption,
                               std::function<QString()> mine,
                               std::function<void(const QString&)> show) {
        return RankKey{key, {file + '|' + key, caption, std::move(mine), std::move(show)}};
    };
    std::vector<RankKey> all;
    all.push_back(field(
        "speech_cmd", ranksLabel1->text(),
        [this] {
            std::array<bool, ranks::kSpeechCommandCount> commands{};
            for (int row = 0; row < ranks::kSpeechCommandCount; ++row)
                commands[row] = ticked(ranksList1, row);
            return ranks::speechValue(commands);
        },
        [this](const QString& speech) {
            for (int row = 0; row < ranks::kSpeechCommandCount; ++row) {
                QString token =
                    ranks::speechToken(QString::fromLatin1(ranks::speechCommands()[row]));
                ranksList1->item(row)->setCheckState(
                    speech.contains(token, Qt::CaseSensitive) ? Qt::Checked : Qt::Unchecked);
            }
        }));
    all.push_back(field(
        "mod_tool", ranksLabel3->text(), [this] { return modToolValue(); },
        [this](const QString& tools) {
            for (int row = 0; row < ranks::kModToolCount; ++row) {
                QString code = QString::fromLatin1(ranks::modTools()[row].code);
                ranksList2->item(row)->setCheckState(
                    tools.contains(code, Qt::CaseSensitive) ? Qt::Checked : Qt::Unchecked);
            }
        }));
    all.push_back(field(
        "badges", ranksLabel2->text(),
        [this] {
            return ranks::normalizeBadgeList(ranks::badgeValueFromLines(ranksText1->toPlainText()));
        },
        [this](const QString& badges) {
            ranksText1->clear();
            ranksText1->setPlainText(ranks::badgeLinesFromValue(badges));
        }));
    // A value that is no check-box state (a number other than 0 to 2) shows
    // unticked rather than the state of the rank chosen before.
    for (int i = 0; i < 5; ++i) {
        ui::CheckBox* box = flags()[i];
        all.push_back(field(
            kFlagKeys[i], box->text(), [box] { return ui::checkDigit(box); },
            [box](const QString& value) {
                box->setCheckState(ui::checkStateFromText(value).value_or(Qt::Unchecked));
            }));
    }
    all.push_back(field(
        "fuse_rights", "fuse_rights", [this] { return ranksText2->text(); },
        [this](const QString& value) { ranksText2->setText(value); }));
    return all;
}

void RanksTab::save()
{
    SaveReport report;
    {
        ui::BusyGuard busy(window(), {ranksCommand1, ranksCommand2});

        std::optional<QString> file = rankFile();
        if (!file || !store::isFile(*file)) {
            ui::messageBox(this, text("rank_not_found"), "Server", ui::Icon::Critical);
            return;
        }
        const QString shown = "ranks\\" + ranksCombo1->currentText() + ".ini";
        for (const RankKey& key : keys(*file)) {
            if (QByteArray(key.key) == "mod_tool") {
                // The moderation-tool value is shown as it grows, one plain
                // box per entry.
                QString tools = ticked(ranksList2, 0)
                                    ? QString::fromLatin1(ranks::modTools()[0].code)
                                    : QString();
                ui::messageBox(this, tools);
                for (int row = 1; row < ranks::kModToolCount; ++row) {
                    if (ticked(ranksList2, row))
                        tools += QString::fromLatin1(ranks::modTools()[row].code);
                    ui::messageBox(this, tools);
                }
            }
            // A value another program stored since the load is not written
            // over unless the operator changed it too and chooses to.
            report.note(loaded_.save(this, key.field, store::ReadIni(kSection, key.key, *file),
                                     [&](const QString& value) {
                                         return store::WriteIni(kSection, key.key, value, *file);
                                     }),
                        shown);
        }
    }
    report.tell(this);
}

void RanksTab::restore()
{
    ui::BusyGuard busy(window(), {ranksCommand1, ranksCommand2});
    LoadRanksTab();
}
