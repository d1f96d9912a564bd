#pragma once
// What the link to a tree on another machine could not carry, told to the
// operator once the action that met it has ended: the window then shows
// what was read before the link failed, or nothing, and the next action
// connects again. On a tree of this machine there is nothing to tell.
#include <QString>

class QWidget;

namespace store::remote {
class RemoteTree;
}

namespace ui {

// The tree on another machine the program works on; nullptr on a local tree.
store::remote::RemoteTree* remoteTree();

// The link's failure since the last look ("The connection to HOST was lost
// ..."), taken: empty when there was none, or on a local tree.
QString takeLinkFailure();

// The link's failure since the last look, in a box with the critical icon
// ("The connection to HOST was lost ..."), when there was one; returns
// whether there was (what was not read is then no missing file).
bool tellLinkFailure(QWidget* parent);

} // namespace ui
