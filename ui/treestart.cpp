#include "ui/treestart.h"

#include "rules/treeroot.h"
#include "store/history.h"

#include <QCoreApplication>
#include <cstdio>

namespace ui {

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

OpenedTree openTree(const QString& root, const QString& program)
{
    OpenedTree opened;
    const QString named = root.isEmpty() ? qEnvironmentVariable(treeroot::kVariable) : root;
    if (store::remote::isSshUrl(named))
        print(stderr, QStringLiteral("%1: connecting to %2\n").arg(program, named));
    QString unreachable;
    opened.remote = store::remote::RemoteStart::open(named, program, unreachable);
    if (!unreachable.isEmpty()) {
        print(stderr, QStringLiteral("%1: %2\n").arg(program, unreachable));
        return opened;
    }
    opened.folder = opened.remote
                        ? opened.remote->folder()
                        : treeroot::chooseFolder(root, qEnvironmentVariable(treeroot::kVariable),
                                                 QCoreApplication::applicationDirPath());
    // Before anything is read: a folder the tree's paths cannot reach would
    // have them read and write another one.
    if (const std::optional<QString> unusable = treeroot::unusableFolder(opened.folder)) {
        print(stderr, QStringLiteral("%1: %2\n").arg(program, *unusable));
        return opened;
    }
    // Every file the program replaces is kept first, so that a save can be undone.
    if (!opened.remote)
        store::history::open(opened.folder, program);
    opened.ok = true;
    return opened;
}

} // namespace ui
