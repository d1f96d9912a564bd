#pragma once
// The word filter panel: the chat filter's word list
// (configuration\bobbafilter.ini), with add and remove, and the replacement
// text ([config] replacement of the settings file). Its Save button saves
// the replacement, and waits for an edit of it.
#include "editor/panelframe.h"
#include "ui/loadedvalues.h"

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class WordList;
class WordListModel;
namespace ui {
class EntryListView;
class SearchBox;
} // namespace ui

class WordFilterTab : public PanelFrame {
    Q_OBJECT
public:
    explicit WordFilterTab(TabContext context, QWidget* parent = nullptr);

    // Every control of the panel: its place, caption key and Tab position.
    static ui::Declaration declaration();

private:
    void loadFields() override;
    void saveFields(ui::SaveReport& report) override;
    void afterSave() override;

    void addWord();
    void removeWord();
    // Fills the list from the file: read, split and sorted on other threads
    // while the window goes on painting.
    void refreshList();
    // Fills the list with the words of a list just written (as text).
    void showWritten(const QString& list);
    void showWords(WordList words);
    // The word list, normalized, for the checks of an add; nothing (and the
    // operator told so) when the file is missing.
    std::optional<QString> normalizedList();
    // True when the word list file is there; otherwise tells the operator.
    bool listExists();
    // The list an add or a remove makes of the normalized list the file
    // holds as it is written, or nothing to leave it as it is.
    using Change = std::function<std::optional<QString>(const QString& list)>;
    // An add or a remove: writes what change makes of the list in the file,
    // then changes the shown rows by changeRows when the list showed that
    // list, or else shows what was written; a list that cannot be written is
    // told to the operator and shown as the file holds it.
    void writeChange(const Change& change, const std::function<void()>& changeRows);
    QString wordFile() const;
    // The replacement box as a field of its save.
    LoadedValues::Field replacementField() const;

    ui::EntryListView* wordList_;
    WordListModel* words_;     // the words the list shows, as the file held them
    ui::SearchBox* searchBox_; // shows the words that hold its text
    QLabel* addCaption_;
    QLabel* removeCaption_;
    QLabel* replacementLabel_;
    QLineEdit* replacementBox_;
    LoadedValues loaded_;
};
