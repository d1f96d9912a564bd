#pragma once
// What every panel of the Editor's main window shares: the Save and Restore
// buttons at their place with their captions, the busy guard while a save or
// a restore runs, the report of the files a save could not write, and one
// entry in the history of saves per save, named after the panel. A panel
// holds only its own controls and rules: it declares its controls, fills
// them from the tree (loadFields) and writes them back (saveFields).
//
//   class LimitsTab : public PanelFrame {
//   public:
//       explicit LimitsTab(TabContext context, QWidget* parent = nullptr)
//           : PanelFrame(std::move(context), "Limits", parent)
//       {
//           const ui::Controls controls = build(declaration(), "limitsCommand1",
//                                               "limitsCommand2");
//           ...
//       }
//       static ui::Declaration declaration();   // its own rows and the buttons' rows
//   private:
//       void loadFields() override;             // read the files, fill the controls
//       void saveFields(ui::SaveReport& report) override;  // write, noting each file
//   };
//
//   const ui::Declared kLimitsTab[] = {
//       {.name = "limitsLabel1", .kind = ui::Kind::Label, .at = {960, 480, 1935, 255},
//        .caption = "limitslabel1", .names = "limitsText1"},
//       ...
//       PanelFrame::saveButtonRow("limitsCommand1", 6),
//       PanelFrame::restoreButtonRow("limitsCommand2", 7),
//   };
//
// The main window opens a panel with load() (its navigation label), and the
// buttons run save() and restore().
#include "editor/tabcontext.h"
#include "ui/declaration.h"
#include "ui/savereport.h"

#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

class PanelFrame : public QWidget {
    Q_OBJECT
public:
    // Where the Save and Restore buttons of a panel stand, in twips.
    static constexpr ui::TwipsRect kSaveAt{1920, 4080, 1815, 615};
    static constexpr ui::TwipsRect kRestoreAt{3840, 4080, 1815, 615};
    // The title of the box that tells the files a save could not write.
    static constexpr const char* kReportTitle = "Server";

    // The declaration rows of the two buttons, at their place, with the
    // floppy and the restore pictures and their captions' keys.
    static constexpr ui::Declared saveButtonRow(const char* name, int tab)
    {
        return {.name = name,
                .kind = ui::Kind::PictureButton,
                .at = kSaveAt,
                .caption = "savebutton",
                .tab = tab,
                .picture = "floppy"};
    }
    static constexpr ui::Declared restoreButtonRow(const char* name, int tab)
    {
        return {.name = name,
                .kind = ui::Kind::PictureButton,
                .at = kRestoreAt,
                .caption = "restorebutton",
                .tab = tab,
                .picture = "restore"};
    }

    // Brings the panel's tab into view, sets every declared caption from the
    // interface texts (its key where the file has none) and fills the panel
    // from the tree (loadFields). What the panel's navigation label does.
    void load();
    // What the Save button does: under the busy guard and within one entry
    // of the history named after the panel, saveFields; then afterSave, and
    // the operator is told of every file that could not be written.
    void save();
    // What the Restore button does: under the busy guard, restoreFields.
    void restore();
    // After an undo from the panel: what it shows comes from the disk
    // again, the record in view included (reloadFields).
    void reload();

    // The name its saves carry in the history of saves ("Main settings").
    const QString& saveName() const { return saveName_; }

protected:
    // saveName names each save in the history ("Main settings").
    PanelFrame(TabContext context, QString saveName, QWidget* parent);

    // Builds the panel's declaration in it, and ties the Save button (and
    // the Restore button, unless restore is nullptr) of those names to
    // save() and restore(). Call it once, from the panel's constructor; the
    // table must outlive the panel (a table of static storage).
    ui::Controls build(ui::Declaration declaration, const char* save,
                       const char* restore = nullptr);

    // Fills the panel's controls from the files.
    virtual void loadFields() = 0;
    // Writes the panel's values, noting in report each file written.
    virtual void saveFields(ui::SaveReport& report) = 0;
    // What Restore does: load() unless the panel says otherwise.
    virtual void restoreFields();
    // What reload does: load() unless the panel says otherwise (a panel
    // showing one record of a list loads that record again).
    virtual void reloadFields();
    // After a save, the busy guard gone and before the report is shown.
    virtual void afterSave() {}

    const TabContext& context() const { return context_; }
    // The interface text of key (the key itself where the file has none).
    QString text(const QString& key) const;
    QPushButton* saveButton() const { return saveButton_; }

private:
    TabContext context_;
    const QString saveName_;
    ui::Declaration declaration_;
    ui::Controls controls_;
    QPointer<QPushButton> saveButton_;
    QPointer<QPushButton> restoreButton_;
};
