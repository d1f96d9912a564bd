#include "store/remote/address.h"

#include <QRegularExpression>
#include <QUrl>

namespace store::remote {
namespace {

bool holdsControlOrBlank(const QString& text, bool blanks)
{
    for (QChar c : text)
        if (c.category() == QChar::Other_Control || (blanks && c.isSpace()))
            return true;
    return false;
}

std::optional<SshAddress> refused(QString* error, const QString& url, const QString& why)
{
    if (error)
        *error = QStringLiteral("%1 names no tree on another machine: %2").arg(url, why);
    return std::nullopt;
}

} // namespace

QString SshAddress::url() const
{
    QUrl url;
    url.setScheme(QStringLiteral("ssh"));
    url.setUserName(user, QUrl::DecodedMode);
    url.setHost(host, QUrl::DecodedMode);
    url.setPort(port ? port : -1);
    url.setPath(path, QUrl::DecodedMode);
    return url.toString(QUrl::FullyEncoded);
}

bool isSshUrl(const QString& root)
{
    return root.startsWith(QLatin1String("ssh://"), Qt::CaseInsensitive);
}

std::optional<SshAddress> parseSshUrl(const QString& url, QString* error)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().compare(u"ssh", Qt::CaseInsensitive) != 0)
        return refused(error, url,
                       QStringLiteral("it is not of the form ssh://[user@]host[:port]/path."));
    if (parsed.hasQuery() || parsed.hasFragment() || !parsed.password().isEmpty())
        return refused(error, url,
                       QStringLiteral("it holds a password, a \"?\" or a \"#\"; a tree's URL "
                                      "takes none (ssh asks for what it needs)."));
    SshAddress address;
    address.user = parsed.userName(QUrl::FullyDecoded);
    address.host = parsed.host(QUrl::FullyDecoded);
    address.port = parsed.port(0);
    address.path = parsed.path(QUrl::FullyDecoded);
    if (address.host.isEmpty())
        return refused(error, url, QStringLiteral("it names no host."));
    for (const QString* part : {&address.user, &address.host})
        if (part->startsWith(u'-') || holdsControlOrBlank(*part, true))
            return refused(error, url,
                           QStringLiteral("\"%1\" is no user or host name.").arg(*part));
    if (address.port < 0 || address.port > 65535)
        return refused(error, url, QStringLiteral("its port is out of range."));
    if (!address.path.startsWith(u'/') || address.path == u"/" ||
        holdsControlOrBlank(address.path, false))
        return refused(error, url,
                       QStringLiteral("it names no folder on the server (such as /srv/hotel)."));
    return address;
}

QString shellQuoted(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', QLatin1String("'\\''")) + u'\'';
}

QString remoteCommand(const SshAddress& address, const QString& remoteHoteldb)
{
    const QString hoteldb = remoteHoteldb.isEmpty() ? QStringLiteral("hoteldb") : remoteHoteldb;
    return shellQuoted(hoteldb) + QStringLiteral(" serve --root ") + shellQuoted(address.path);
}

QString Launch::shown() const
{
    QStringList parts{program};
    for (const QString& argument : arguments)
        parts << (argument.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_./:=@-]")))
                      ? shellQuoted(argument)
                      : argument);
    return parts.join(u' ');
}

Launch sshLaunch(const SshAddress& address, const QString& sshCommand, const QString& remoteHoteldb)
{
    QStringList arguments;
    if (address.port)
        arguments << QStringLiteral("-p") << QString::number(address.port);
    if (!address.user.isEmpty())
        arguments << QStringLiteral("-l") << address.user;
    // "--": whatever follows is the host and the command, never an option.
    arguments << QStringLiteral("--") << address.host << remoteCommand(address, remoteHoteldb);
    if (sshCommand.isEmpty())
        return {QStringLiteral("ssh"), arguments};
    return {QStringLiteral("/bin/sh"),
            QStringList{QStringLiteral("-c"), sshCommand + QStringLiteral(" \"$@\""),
                        QStringLiteral("ssh")} +
                arguments};
}

} // namespace store::remote
