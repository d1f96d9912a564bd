#pragma once
// A window or panel declared once: one table of its controls, from which the
// window builds its widgets, sets the Tab order and the names assistive
// tools announce, and which the layout tests read. Each row says what a
// control is (its data name, which stays its objectName, and its kind),
// where it stands (its rectangle in twips), what it says (the caption key,
// or the fixed caption), where Tab reaches it, and, for a label, which
// control it names.
//
//   const ui::Declared kUsersTab[] = {
//       {"habbosLabel2", ui::Kind::Label, {2520, 1200, 1575, 255}, "habbosLabel2", 0,
//       "habbosText2"},
//       {"habbosText2", ui::Kind::TextBox, {4200, 1200, 3255, 285}, nullptr, 2},
//   };
//   const ui::Controls controls = ui::build(this, kUsersTab);
//   passwordBox_ = controls.get<QLineEdit>("habbosText2");
#include <QHash>
#include <QString>
#include <QWidget>
#include <span>

namespace ui {

enum class Kind {
    Label,          // QLabel (a caption, or a text that a loader sets)
    ClickableLabel, // ui::ClickableLabel: clicks, the hand cursor
    Picture,        // QLabel showing one of our pictures
    TextBox,        // QLineEdit
    TextArea,       // QPlainTextEdit
    CheckBox,       // ui::CheckBox: digits 0, 1, 2 in the data
    ComboBox,       // QComboBox, editable: the text is typed or chosen
    ListBox,        // QListWidget
    EntryList,      // ui::EntryListView: a long sorted list, shown through a model of our own
    SearchBox,      // ui::SearchBox over the EntryList its row names (declared before it)
    Button,         // QPushButton
    PictureButton,  // QPushButton showing one of our pictures beside its caption
    DrawnButton,    // ui::DrawnButton: the picture is its face; the caption names it
    Frame,          // QFrame: a line or a box around other controls
    Panel,          // QWidget: a part of the window that holds controls
};

// A rectangle in twips, in the control's parent.
struct TwipsRect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct Declared {
    const char* name; // the data's name: the objectName ("habbosText2", "hcpresent(0)")
    Kind kind;
    TwipsRect at;
    // The caption: its key in the interface texts (Editor), or the caption
    // itself (Lorimen); the control's initial text. nullptr: none.
    const char* caption = nullptr;
    int tab = 0;                   // the position in the Tab order, from 1; 0: no stop of its own
    const char* names = nullptr;   // a label's: the control it names; a search box's: its list
    const char* picture = nullptr; // Picture and PictureButton: our picture's name
    // The Panel, Frame or Picture it stands in; nullptr: the window. A
    // picture that controls stand on is a background, no block of its own:
    // their tab positions count among those of the picture's container.
    const char* parent = nullptr;
};

using Declaration = std::span<const Declared>;

// The widgets built from a declaration, found by their data names.
class Controls {
public:
    QWidget* widget(const QString& name) const { return byName_.value(name); }

    // The control of that name as the type its kind builds (or a base of it).
    template <class Widget> Widget* get(const QString& name) const
    {
        auto* found = qobject_cast<Widget*>(widget(name));
        Q_ASSERT_X(found, "ui::Controls::get", qPrintable(name));
        return found;
    }

private:
    friend Controls build(QWidget* root, Declaration declaration);
    QHash<QString, QWidget*> byName_;
};

// Builds every control of the declaration in root (or in its declared
// parent), in the order of the table: its kind, objectName, rectangle,
// caption and picture. Then chains the Tab order by the tab positions, and
// names each control after its label (the label's caption, followed when a
// loader changes it; the label becomes the buddy of a box it names).
Controls build(QWidget* root, Declaration declaration);

} // namespace ui
