#pragma once
// A window or panel declared once: one table of its controls, from which the
// window builds its widgets, and which is the only source of its Tab order
// and of the names assistive tools announce; the layout tests read it. Each
// row says what a control is (its data name, which stays its objectName, and
// its kind), where it stands (its rectangle in twips), what it says (the
// caption key, or the fixed caption), where Tab reaches it, and, for a
// label, which control it names.
//
//   // clang-format off
//   const ui::Declared kUsersTab[] = {
//       {.name = "habbosLabel2", .kind = Kind::Label,   .at = {2520, 1200, 1575, 255}, .caption =
//       "habbosLabel2", .names = "habbosText2"},
//       {.name = "habbosText2",  .kind = Kind::TextBox, .at = {4200, 1200, 3255, 285}, .tab = 2},
//   };
//   // clang-format on
//   const ui::Controls controls = ui::build(this, kUsersTab);
//   passwordBox_ = controls.get<QLineEdit>("habbosText2");
//
// A name the table does not hold (a misspelt one) ends the program with a
// message naming it, in every build: a window is never built half.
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
    Part,           // a panel of a class of its own, built from its own table: made in
                    // its parent before build(), which finds it by its name and places it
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
    // itself (Lorimen); the control's initial text. nullptr: none. A list's
    // or a combo box's (EntryList, ListBox, ComboBox) is its name's key; a
    // search box's is its name as announced.
    const char* caption = nullptr;
    // The position among the Tab stops of its container, from 1; a Panel's
    // or a Part's is that of its block, whose own stops Tab visits there.
    // 0: Tab never stops at it (a label, a picture, a control it passes by).
    int tab = 0;
    // A label's: the control it names, or with "(*)" every control of an
    // array, each followed by its number ("catname(*)": "Category name 3").
    // A search box's: its list.
    const char* names = nullptr;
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

    // The control of that name as the type its kind builds (or a base of
    // it). A name the table does not hold, or another type, ends the program.
    template <class Widget> Widget* get(const QString& name) const
    {
        auto* found = qobject_cast<Widget*>(required(name));
        if (!found)
            wrongKind(name);
        return found;
    }

    // The control of that name; a name the table does not hold ends the
    // program with a message naming it.
    QWidget* required(const QString& name) const;

private:
    [[noreturn]] static void wrongKind(const QString& name);
    friend Controls build(QWidget* root, Declaration declaration);
    QHash<QString, QWidget*> byName_;
};

// Builds every control of the declaration in root (or in its declared
// parent), in the order of the table: its kind, objectName, rectangle,
// caption and picture. Then gives each container its Tab order by the tab
// positions (ui::setUpKeyboard chains it), and names each control after its
// label (the label's caption, followed when a loader changes it; the label
// becomes the buddy of a box it names).
Controls build(QWidget* root, Declaration declaration);

} // namespace ui
