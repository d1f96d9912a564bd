#include "editor/rankstab.h"

#include "rules/ranklists.h"
#include "store/files.h"
#include "store/history.h"
#include "store/profile.h"
#include "store/treelayout.h"
#include "ui/checkbox.h"
#include "ui/dialogs.h"
#include "ui/textbox.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

using ui::Kind;

const char* const kSection = "rank";

// clang-format off
const ui::Declared kRanksTab[] = {
    // The rank picker has no label of its own; the tab's title names it.
    {.name = "ranksCombo1", .kind = Kind::ComboBox, .at = {2280, 120, 3135, 315},  .caption = "tab_ranks",   .tab = 1},
    {.name = "ranksLabel1", .kind = Kind::Label,    .at = {120, 600, 870, 195},    .caption = "ranksLabel1",            .names = "ranksList1"},
    {.name = "ranksList1",  .kind = Kind::ListBox,  .at = {120, 840, 2415, 2985},                            .tab = 2}, // speech_cmd
    {.name = "ranksLabel2", .kind = Kind::Label,    .at = {2880, 600, 870, 195},   .caption = "ranksLabel2",            .names = "ranksText1"},
    {.name = "ranksText1",  .kind = Kind::TextArea, .at = {2880, 840, 2175, 1215},                           .tab = 3}, // badges
    {.name = "ranksLabel3", .kind = Kind::Label,    .at = {5280, 600, 870, 195},   .caption = "ranksLabel3",            .names = "ranksList2"},
    {.name = "ranksList2",  .kind = Kind::ListBox,  .at = {5280, 840, 2175, 1185},                           .tab = 4}, // mod_tool
    {.name = "ranksLabel4", .kind = Kind::Label,    .at = {2880, 2160, 4575, 255}, .caption = "ranksLabel4",            .names = "ranksText2"},
    {.name = "ranksCheck1", .kind = Kind::CheckBox, .at = {2880, 2400, 2055, 255}, .caption = "ranksCheck1", .tab = 5},
    {.name = "ranksCheck2", .kind = Kind::CheckBox, .at = {2880, 2640, 2055, 255}, .caption = "ranksCheck2", .tab = 6},
    {.name = "ranksCheck3", .kind = Kind::CheckBox, .at = {2880, 2880, 2055, 255}, .caption = "ranksCheck3", .tab = 7},
    {.name = "ranksCheck4", .kind = Kind::CheckBox, .at = {2880, 3120, 2055, 255}, .caption = "ranksCheck4", .tab = 8},
    {.name = "ranksCheck5", .kind = Kind::CheckBox, .at = {2880, 3360, 2055, 255}, .caption = "ranksCheck5", .tab = 9},
    {.name = "ranksText2",  .kind = Kind::TextBox,  .at = {2880, 3600, 4335, 285},                           .tab = 10}, // fuse_rights
    PanelFrame::saveButtonRow("ranksCommand1", 11),
    PanelFrame::restoreButtonRow("ranksCommand2", 12),
};
// clang-format on

// The check box of each rights flag, in the order of ranks::flagKeys().
const std::array<const char*, ranks::kFlagCount> kRightBoxes{
    "ranksCheck1", "ranksCheck2", "ranksCheck3", "ranksCheck4", "ranksCheck5"};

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

ui::Declaration RanksTab::declaration()
{
    return kRanksTab;
}

RanksTab::RanksTab(TabContext context, QWidget* parent)
    : PanelFrame(std::move(context), "Ranks", parent)
{
    setObjectName("Pictab_ranks");
    resize(ui::twips(7575), ui::twips(5055));
    const ui::Controls controls = build(kRanksTab, "ranksCommand1", "ranksCommand2");

    rankPicker_ = controls.get<QComboBox>("ranksCombo1");
    // The combo box holds the focus and hands its key and focus events to
    // its edit field itself, so both are watched.
    auto* typing = new TypingChoosesNothing(&leavingRankPicker_, rankPicker_);
    rankPicker_->installEventFilter(typing);
    rankPicker_->lineEdit()->installEventFilter(typing);

    commandsLabel_ = controls.get<QLabel>("ranksLabel1");
    commandsList_ = controls.get<QListWidget>("ranksList1");
    badgesLabel_ = controls.get<QLabel>("ranksLabel2");
    badgesBox_ = controls.get<QPlainTextEdit>("ranksText1");
    badgesBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    toolsLabel_ = controls.get<QLabel>("ranksLabel3");
    toolsList_ = controls.get<QListWidget>("ranksList2");
    controls.get<QLabel>("ranksLabel4")->setAlignment(Qt::AlignCenter);
    for (std::size_t i = 0; i < kRightBoxes.size(); ++i) {
        rightBoxes_[i] = controls.get<ui::CheckBox>(kRightBoxes[i]);
        rightBoxes_[i]->setTristate(true);
    }
    fuseRightsBox_ = controls.get<QLineEdit>("ranksText2");
    ui::makeProfileTextBox(fuseRightsBox_);

    connect(rankPicker_, &QComboBox::activated, this, [this] {
        if (!leavingRankPicker_)
            loadRank();
    });
}

std::optional<QString> RanksTab::rankFile() const
{
    return ranks::rankFilePath(context().databasePath, rankPicker_->currentText());
}

void RanksTab::setEditorsEnabled(bool on)
{
    commandsList_->setEnabled(on);
    toolsList_->setEnabled(on);
    badgesBox_->setEnabled(on);
    fuseRightsBox_->setEnabled(on);
    for (ui::CheckBox* box : rightBoxes_)
        box->setEnabled(on);
}

void RanksTab::loadFields()
{
    for (QLabel* label : {commandsLabel_, badgesLabel_, toolsLabel_})
        sizeToText(label);

    badgesBox_->clear();
    fuseRightsBox_->clear();
    for (ui::CheckBox* box : rightBoxes_)
        box->setCheckState(Qt::Unchecked);
    loaded_.clear();

    // A missing, empty or unreadable list gives no rank.
    QStringList names;
    if (auto list = store::readAll(store::tree::at(context().databasePath, store::tree::kRankList)))
        names = ranks::rankNames(*list);
    rankPicker_->clear();
    rankPicker_->addItems(names);
    // "Ranks" is no entry of the list: none is chosen, so the first arrow
    // key chooses the first rank.
    rankPicker_->setCurrentIndex(-1);
    rankPicker_->setEditText("Ranks");

    QStringList commands;
    for (const char* command : ranks::speechCommands())
        commands.append(QString::fromLatin1(command));
    fillCatalogue(commandsList_, commands);
    QStringList tools;
    for (const ranks::ModTool& tool : ranks::modTools())
        tools.append(QString::fromLatin1(tool.entry));
    fillCatalogue(toolsList_, tools);

    setEditorsEnabled(false);
}

void RanksTab::reloadFields()
{
    const std::optional<QString> file = rankFile();
    if (badgesBox_->isEnabled() && file && store::isFile(*file))
        loadRank(false);
    else
        load();
}

void RanksTab::loadRank(bool formBadges)
{
    // A name that cannot be one file name loads nothing and creates nothing.
    std::optional<QString> file = rankFile();
    if (!file)
        return;

    loaded_.clear();
    ui::SaveReport report(PanelFrame::kReportTitle);
    {
        // What the choice writes is a save of this panel, undone by its key
        // (ended before it is told, so that its end is part of what is told).
        const store::history::Save entry(saveName());
        for (const RankKey& key : keys(*file)) {
            // The badges key is put into the server's form on every choice (a
            // value already in that form is left as it is); a file that cannot
            // take it is named, with the reason.
            if (formBadges && QByteArray(key.key) == "badges") {
                // Made on the value the write replaces, so that a list another
                // program stores meanwhile is the one put into that form.
                report.note(store::updateIni(kSection, "badges", *file,
                                             [](const QString& badges) -> std::optional<QString> {
                                                 const QString normalized =
                                                     ranks::normalizeBadgeList(badges);
                                                 if (badges.isEmpty() || badges != normalized)
                                                     return normalized;
                                                 return std::nullopt;
                                             }),
                            store::tree::rankFile(QString(), rankPicker_->currentText()));
            }
            loaded_.load(key.field, LoadedValues::storedProfile(kSection, key.key, *file));
        }
    }

    setEditorsEnabled(true);
    report.tell(this);
}

QString RanksTab::modToolValue() const
{
    std::array<bool, ranks::kModToolCount> tools{};
    for (int row = 0; row < ranks::kModToolCount; ++row)
        tools[size_t(row)] = ticked(toolsList_, row);
    return ranks::modToolValue(tools);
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
        "speech_cmd", commandsLabel_->text(),
        [this] {
            std::array<bool, ranks::kSpeechCommandCount> commands{};
            for (int row = 0; row < ranks::kSpeechCommandCount; ++row)
                commands[row] = ticked(commandsList_, row);
            return ranks::speechValue(commands);
        },
        [this](const QString& speech) {
            const auto shown = ranks::tickedCommands(speech);
            for (int row = 0; row < ranks::kSpeechCommandCount; ++row)
                commandsList_->item(row)->setCheckState(shown[size_t(row)] ? Qt::Checked
                                                                           : Qt::Unchecked);
        }));
    all.push_back(field(
        "mod_tool", toolsLabel_->text(), [this] { return modToolValue(); },
        [this](const QString& tools) {
            const auto shown = ranks::tickedTools(tools);
            for (int row = 0; row < ranks::kModToolCount; ++row)
                toolsList_->item(row)->setCheckState(shown[size_t(row)] ? Qt::Checked
                                                                        : Qt::Unchecked);
        }));
    all.push_back(field(
        "badges", badgesLabel_->text(),
        [this] {
            return ranks::normalizeBadgeList(ranks::badgeValueFromLines(badgesBox_->toPlainText()));
        },
        [this](const QString& badges) {
            badgesBox_->clear();
            badgesBox_->setPlainText(ranks::badgeLinesFromValue(badges));
        }));
    // A value that is no check-box state (a number other than 0 to 2) shows
    // unticked rather than the state of the rank chosen before.
    for (std::size_t i = 0; i < kRightBoxes.size(); ++i) {
        ui::CheckBox* box = rightBoxes_[i];
        all.push_back(field(
            ranks::flagKeys()[i], box->text(), [box] { return ui::checkDigit(box); },
            [box](const QString& value) {
                box->setCheckState(ui::checkStateFromText(value).value_or(Qt::Unchecked));
            }));
    }
    all.push_back(field(
        "fuse_rights", "fuse_rights", [this] { return fuseRightsBox_->text(); },
        [this](const QString& value) { fuseRightsBox_->setText(value); }));
    return all;
}

void RanksTab::saveFields(ui::SaveReport& report)
{
    if (!loaded_.mayStore(this))
        return; // the operator chose not to store "?"
    std::optional<QString> file = rankFile();
    if (!file || !store::isFile(*file)) {
        ui::messageBox(this, text("rank_not_found"), "Server", ui::Icon::Critical);
        return;
    }
    const QString shown = store::tree::rankFile(QString(), rankPicker_->currentText());
    for (const RankKey& key : keys(*file)) {
        if (QByteArray(key.key) == "mod_tool") {
            // The moderation-tool value is shown as it grows, one plain box
            // per entry.
            QString tools =
                ticked(toolsList_, 0) ? QString::fromLatin1(ranks::modTools()[0].code) : QString();
            ui::messageBox(this, tools);
            for (int row = 1; row < ranks::kModToolCount; ++row) {
                if (ticked(toolsList_, row))
                    tools += QString::fromLatin1(ranks::modTools()[row].code);
                ui::messageBox(this, tools);
            }
        }
        // A value another program stored since the load is not written over
        // unless the operator changed it too and chooses to.
        report.note(loaded_.saveProfile(this, key.field, kSection, key.key, *file), shown);
    }
}
