#include "ui/linkfailure.h"

#include "store/remote/remotetree.h"
#include "store/remote/routing.h"
#include "ui/dialogs.h"

namespace ui {

store::remote::RemoteTree* remoteTree()
{
    return dynamic_cast<store::remote::RemoteTree*>(store::remote::openTree());
}

bool tellLinkFailure(QWidget* parent)
{
    store::remote::RemoteTree* tree = remoteTree();
    const QString failure = tree ? tree->takeFailure() : QString();
    if (failure.isEmpty())
        return false;
    messageBox(parent,
               failure + QStringLiteral("\nThe window may show less than the tree holds; the "
                                        "next action connects again."),
               {}, Icon::Critical);
    return true;
}

} // namespace ui
