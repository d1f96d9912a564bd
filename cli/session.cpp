#include "cli/session.h"

#include "rules/treeroot.h"
#include "store/files.h"
#include "store/locale.h"
#include "store/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace hoteldb {

void refuse(const QString& message)
{
    throw Stop{Refused, message};
}

void usage(const QString& message)
{
    throw Stop{Usage, message};
}

void stop(int code, const QString& message)
{
    throw Stop{code, message};
}

namespace {

// The tree's URL when it is on another machine; empty otherwise.
QString remoteRoot(const Invocation& invocation, const Options& options)
{
    const QString named = !options.root.isEmpty() ? options.root : invocation.environmentRoot;
    return store::remote::isSshUrl(named) ? named : QString();
}

std::unique_ptr<store::remote::RemoteTree> remoteTree(const QString& url)
{
    if (url.isEmpty())
        return nullptr;
    QString why;
    const std::optional<store::remote::SshAddress> address = store::remote::parseSshUrl(url, &why);
    if (!address)
        usage(why);
    return std::make_unique<store::remote::RemoteTree>(
        *address, QStringLiteral("hoteldb"),
        store::remote::sshLaunch(*address, qEnvironmentVariable(store::remote::kSshVariable),
                                 qEnvironmentVariable(store::remote::kRemoteHoteldbVariable)));
}

} // namespace

Session::Session(const Invocation& invocation, const Options& options, QTextStream& out,
                 QTextStream& err)
    : remote_(remoteTree(remoteRoot(invocation, options))), options(options), out(out), err(err),
      folder(remote_ ? remote_->folder()
                     : treeroot::chooseFolder(options.root, invocation.environmentRoot,
                                              invocation.programFolder)),
      databasePath(store::databasePath(folder)), settingsPath(store::settingsPath(folder)),
      input_(invocation.input), inputIsTerminal_(invocation.inputIsTerminal)
{
    if (remote_)
        attached_ = std::make_unique<store::remote::Attached>(*remote_);
}

Session::~Session() = default;

void Session::connect(const QStringList& first)
{
    if (!remote_)
        return;
    if (const std::optional<QString> why =
            remote_->connect(QStringList{databasePath, settingsPath} + first, started_))
        refuse(*why);
    started_.resize(2);
}

bool Session::hasDatabase() const
{
    return started_.empty() ? store::isFolder(databasePath)
                            : started_.front() == store::PathKind::Folder;
}

void Session::requireSettings() const
{
    // On another machine, as connect() found it (its name is no hidden one).
    const bool found = started_.empty() ? store::fileExists(settingsPath)
                                        : started_.back() == store::PathKind::File;
    if (!found)
        refuse(QStringLiteral("Settings.ini Not found. It was looked for at %1")
                   .arg(treeroot::settingsFile(folder)));
}

QString Session::localeText(const QString& key) const
{
    return store::localeText(folder, key);
}

QString Session::ownerHint(const QString& dataPath) const
{
#ifdef Q_OS_UNIX
    QFileInfo file(store::hostPath(dataPath));
    if (!file.exists())
        file = QFileInfo(store::hostPath(databasePath));
    if (!file.exists() || file.ownerId() == ::geteuid())
        return {};
    const QString owner = file.owner().isEmpty() ? QString::number(file.ownerId()) : file.owner();
    return QStringLiteral("The tree belongs to the user %1: run hoteldb as %1 (sudo -u %1 hoteldb "
                          "...).")
        .arg(owner);
#else
    Q_UNUSED(dataPath);
    return {};
#endif
}

QString Session::shown(const QString& dataPath) const
{
    if (remote_)
        return dataPath.mid(folder.size() + 1).replace(u'\\', u'/');
    return QDir(folder).relativeFilePath(store::hostPath(dataPath));
}

namespace {

#ifdef Q_OS_UNIX
// Keeps what is typed on the terminal from showing while it lives.
class HiddenTyping {
public:
    HiddenTyping()
    {
        if (::tcgetattr(STDIN_FILENO, &saved_) != 0)
            return;
        termios hidden = saved_;
        hidden.c_lflag &= ~tcflag_t(ECHO);
        // Only a successful change sets active_, so the destructor never restores settings that
        // were not saved. TCSAFLUSH also drops input typed before the prompt.
        active_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden) == 0;
    }
    ~HiddenTyping()
    {
        if (active_)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }

private:
    termios saved_{};
    bool active_ = false;
};
#else
struct HiddenTyping {};
#endif

} // namespace

QString Session::readSecret(const QString& prompt)
{
    if (!input_)
        usage(QStringLiteral("There is no standard input to read the password from."));
    QByteArray line;
    bool more = false;
    if (inputIsTerminal_) {
        err << prompt << Qt::flush;
        HiddenTyping hidden;
        line = input_->readLine();
        // The Enter key was not echoed, so the line break is written here.
        err << '\n' << Qt::flush;
    } else {
        line = input_->readLine();
        // Anything after the first line end: a second line, which would be
        // dropped unseen (a file of passwords, or the password on line two).
        more = !input_->read(1).isEmpty();
    }
    // LF goes before CR: "abc\r\n" becomes "abc\r", then "abc". A CR still left, as in "a\rb",
    // counts as a second line below.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    if (more || line.contains('\r'))
        refuse(QStringLiteral("The standard input holds more than one line: give the password "
                              "alone on one line. Nothing was changed."));
    if (line.isEmpty())
        refuse(QStringLiteral("The password on the standard input is empty: nothing was changed."));
    return QString::fromLocal8Bit(line);
}

} // namespace hoteldb
