#include "rules/rooms.h"

namespace rooms {

QString roomLine(const QString& id, const QString& name, const QString& owner)
{
    return id + ") Name: " + name + " # Owner: " + owner;
}

QString roomIdOf(const QString& line)
{
    QString id = line;
    id.remove(')');
    const qsizetype space = id.indexOf(' ');
    if (space >= 0)
        id.truncate(space);
    return isRoomId(id) ? id : QString();
}

bool isRoomId(const QString& text)
{
    // Room folders are named by whole numbers: digits only, nothing else.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool isNoPassword(const QString& pass)
{
    return pass.isEmpty() || pass == "null" || pass == " ";
}

QString storedText(const QString& field)
{
    return field.isEmpty() ? QStringLiteral(" ") : field;
}

} // namespace rooms
