#include "ui/linkfailure.h"

#include "store/remote/remotetree.h"
#include "store/remote/routing.h"
#include "ui/dialogs.h"

namespace ui {

store::remote::RemoteTree* remoteTree()
{
    return dynamic_cast<store::remote::RemoteTree*>(store::remote::openTree());
}

QString takeLinkFailure()
{
    store::remote::RemoteTree* tree = remoteTree();
    return tree ? tree->takeFailure() : QString();
}

bool tellLinkFailure(QWidget* parent)
{
    const QString failure = takeLinkFailure();
    if (failure.isEmpty())
        return false;
    messageBox(parent,
               failure + QStringLiteral("\nThe window may show less than the tree holds; the "
                                        "next action connects again."),
               {}, Icon::Critical);
    return true;
}

} // namespace ui
