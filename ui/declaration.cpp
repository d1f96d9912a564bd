/*
 * Turns a table of controls into widgets in two passes. The first makes each row's widget, places
 * it, files it under its name and gathers the Tab positions by container; the second links labels
 * to the controls they name. A parent or a search box's list is looked up among the widgets made
 * so far, so its row must come earlier, while a label may name a control further down. The
 * Controls returned hold plain pointers; Qt's parent widgets own the widgets.
 */
#include "ui/declaration.h"

#include "ui/checkbox.h"
#include "ui/clickable.h"
#include "ui/drawnbutton.h"
#include "ui/entrylist.h"
#include "ui/keyboard.h"
#include "ui/pictures.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

namespace ui {
namespace {

QString text(const char* caption)
{
    return caption ? QString::fromUtf8(caption) : QString();
}

QWidget* make(QWidget* parent, const Declared& row)
{
    switch (row.kind) {
    case Kind::Label: return new QLabel(text(row.caption), parent);
    case Kind::ClickableLabel: return new ClickableLabel(text(row.caption), parent);
    case Kind::Picture: {
        auto* picture = new QLabel(parent);
        picture->setPixmap(picturePixmap(text(row.picture),
                                         QSize(twips(row.at.width), twips(row.at.height)),
                                         parent->devicePixelRatioF()));
        return picture;
    }
    case Kind::TextBox: {
        auto* box = new QLineEdit(parent);
        box->setText(text(row.caption));
        return box;
    }
    case Kind::TextArea: return new QPlainTextEdit(text(row.caption), parent);
    case Kind::CheckBox: return new CheckBox(text(row.caption), parent);
    case Kind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        // Typed text is the value as it stands: it does not become a choice
        // and is not completed into one.
        combo->setInsertPolicy(QComboBox::NoInsert);
        // Must follow setEditable(true), which gives the combo box its completer.
        combo->setCompleter(nullptr);
        return combo;
    }
    case Kind::ListBox: return new QListWidget(parent);
    case Kind::EntryList: return new EntryListView(parent);
    case Kind::SearchBox: break; // built by build(), which knows its list
    case Kind::Button: return new QPushButton(text(row.caption), parent);
    case Kind::PictureButton: {
        auto* button = new QPushButton(text(row.caption), parent);
        button->setIcon(pictureIcon(text(row.picture)));
        return button;
    }
    case Kind::DrawnButton: return new DrawnButton(text(row.picture), text(row.caption), parent);
    case Kind::Frame: return new QFrame(parent);
    case Kind::Panel: return new QWidget(parent);
    }
    return new QWidget(parent);
}

} // namespace

Controls build(QWidget* root, Declaration declaration)
{
    Controls controls;
    // The Tab stops of each container, by their positions.
    QMap<QWidget*, QMap<int, QWidget*>> stops;
    QList<QWidget*> backgrounds; // the pictures built
    for (const Declared& row : declaration) {
        QWidget* parent = row.parent ? controls.widget(QString::fromUtf8(row.parent)) : root;
        Q_ASSERT_X(parent, "ui::build", row.name);
        QWidget* widget = nullptr;
        if (row.kind == Kind::SearchBox) {
            auto* list =
                qobject_cast<EntryListView*>(controls.widget(QString::fromUtf8(row.names)));
            Q_ASSERT_X(list, "ui::build", row.name);
            widget = new SearchBox(list, parent);
        } else {
            widget = make(parent, row);
        }
        widget->setObjectName(QString::fromUtf8(row.name));
        place(widget, row.at.left, row.at.top, row.at.width, row.at.height);
        // A name used twice finds the later widget from here on.
        controls.byName_.insert(widget->objectName(), widget);
        if (row.kind == Kind::Picture)
            backgrounds.append(widget);
        // Climbs out of pictures to the block whose Tab order the control joins: with tab 3 on a
        // picture that stands in root, it is stop 3 of root. A picture within a picture is climbed
        // out of too.
        QWidget* container = parent;
        while (container != root && backgrounds.contains(container))
            container = container->parentWidget();
        // QMap keeps the positions in ascending order, so gaps do not matter: 1, 5 and 2 are
        // handed on as 1, 2, 5. Positions must differ within a container, since a second insert at
        // the same one replaces the first widget.
        if (row.tab > 0)
            stops[container].insert(row.tab, widget);
    }
    for (auto container = stops.cbegin(); container != stops.cend(); ++container)
        setTabUnits(container.key(), container.value().values());
    for (const Declared& row : declaration) {
        if (!row.names || row.kind == Kind::SearchBox)
            continue;
        QWidget* named = controls.widget(QString::fromUtf8(row.names));
        Q_ASSERT_X(named, "ui::build", row.names);
        QWidget* label = controls.widget(QString::fromUtf8(row.name));
        // ClickableLabel is a QLabel too and gets the buddy; a row of a kind that is no QLabel
        // only passes on its name.
        nameAfter(named, label);
        if (auto* caption = qobject_cast<QLabel*>(label))
            caption->setBuddy(named);
    }
    return controls;
}

} // namespace ui
