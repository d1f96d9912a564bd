#pragma once
// The word filter panel: the chat filter's word list
// (configuration\bobbafilter.ini), with add and remove, and the replacement
// text ([config] replacement of the settings file).
#include "editor/freshsave.h"
#include "editor/tabcontext.h"

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace ui {
class ClickableLabel;
}

class FilterTab : public QWidget {
    Q_OBJECT
public:
    explicit FilterTab(TabContext context, QWidget* parent = nullptr);
    void LoadFilterTab();

    QListWidget* filterList1;
    QLabel* filterImage3;
    ui::ClickableLabel* filterImage1;
    ui::ClickableLabel* filterLabel1;
    QLabel* filterImage4;
    ui::ClickableLabel* filterImage2;
    ui::ClickableLabel* filterLabel2;
    QLabel* filterLabel3;
    QLineEdit* filterText1;
    QPushButton* filterCommand1;

private:
    void addWord();
    void removeWord();
    void saveReplacement();
    // Fills the list from the file, sorted, in one go.
    void refreshList();
    // The word list, normalized, for an add or a remove; nothing (and the
    // operator told so) when the file is missing.
    std::optional<QString> normalizedList();
    // True when the word list file is there; otherwise tells the operator.
    bool listExists();
    void writeList(const QString& list);
    void placeCaption(QLabel* label, int left, int top, int width, int height);
    QString wordFile() const;
    QString text(const QString& key) const;
    // The replacement box as a field of its save.
    LoadedValues::Field replacementField() const;

    TabContext context_;
    LoadedValues loaded_;
};
