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
    case Kind::Part: break; // made by the window, found by build()
    }
    return new QWidget(parent);
}

// The controls a label's names gives: one, or with "(*)" every control of
// the array, each with its number (from 1) to follow the caption.
QList<std::pair<QWidget*, QString>> namedBy(const Controls& controls, const char* names)
{
    const QString given = QString::fromUtf8(names);
    if (!given.endsWith(QLatin1String("(*)")))
        return {{controls.required(given), QString()}};
    const QString array = given.chopped(2);
    QList<std::pair<QWidget*, QString>> found;
    for (int i = 0; QWidget* control = controls.widget(array + QString::number(i) + ')'); ++i)
        found.append({control, QStringLiteral(" %1").arg(i + 1)});
    if (found.isEmpty())
        controls.required(array + "0)");
    return found;
}

} // namespace

QWidget* Controls::required(const QString& name) const
{
    QWidget* found = widget(name);
    if (!found)
        qFatal("A window names the control \"%s\", which its table does not declare",
               qPrintable(name));
    return found;
}

void Controls::wrongKind(const QString& name)
{
    qFatal("A window takes the control \"%s\" for another kind than its table declares",
           qPrintable(name));
}

Controls build(QWidget* root, Declaration declaration)
{
    Controls controls;
    // The Tab stops of each container, by their positions.
    QMap<QWidget*, QMap<int, QWidget*>> stops;
    QList<QWidget*> backgrounds; // the pictures built
    for (const Declared& row : declaration) {
        const QString name = QString::fromUtf8(row.name);
        QWidget* parent = row.parent ? controls.required(QString::fromUtf8(row.parent)) : root;
        QWidget* widget = nullptr;
        if (row.kind == Kind::SearchBox) {
            widget =
                new SearchBox(controls.get<EntryListView>(QString::fromUtf8(row.names)), parent);
        } else if (row.kind == Kind::Part) {
            widget = parent->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
            if (!widget)
                qFatal("The part \"%s\" of a window is not made before its table is built",
                       row.name);
        } else {
            widget = make(parent, row);
        }
        widget->setObjectName(name);
        place(widget, row.at.left, row.at.top, row.at.width, row.at.height);
        // A list, a combo box or a search box shows no caption of its own:
        // the row's names it.
        if (row.caption && (row.kind == Kind::EntryList || row.kind == Kind::ListBox ||
                            row.kind == Kind::ComboBox || row.kind == Kind::SearchBox))
            widget->setAccessibleName(text(row.caption));
        controls.byName_.insert(widget->objectName(), widget);
        if (row.kind == Kind::Picture)
            backgrounds.append(widget);
        QWidget* container = parent;
        while (container != root && backgrounds.contains(container))
            container = container->parentWidget();
        if (row.tab > 0 && stops[container].contains(row.tab))
            qFatal("The controls \"%s\" and \"%s\" of a window's table hold one Tab position",
                   qPrintable(stops[container].value(row.tab)->objectName()), row.name);
        if (row.tab > 0)
            stops[container].insert(row.tab, widget);
    }
    for (auto container = stops.cbegin(); container != stops.cend(); ++container)
        setTabUnits(container.key(), container.value().values());
    for (const Declared& row : declaration) {
        if (!row.names || row.kind == Kind::SearchBox)
            continue;
        QWidget* label = controls.widget(QString::fromUtf8(row.name));
        const QList<std::pair<QWidget*, QString>> named = namedBy(controls, row.names);
        for (const auto& [control, number] : named)
            nameAfter(control, label, number);
        // A label that names one box is its buddy: its mnemonic moves there.
        const bool oneBox = !QByteArray(row.names).endsWith("(*)");
        if (auto* caption = qobject_cast<QLabel*>(label); caption && oneBox)
            caption->setBuddy(named.front().first);
    }
    return controls;
}

} // namespace ui
