#include "store/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace store {

QString collapseDoubledBackslashes(const QString& path)
{
    QString result = path;
    result.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return result;
}

QString DatabasePath(const QString& programFolder)
{
    return collapseDoubledBackslashes(programFolder + QStringLiteral("\\database\\"));
}

QString SettingsPath(const QString& programFolder)
{
    return collapseDoubledBackslashes(programFolder +
                                      QStringLiteral("\\database\\configuration\\settings.ini"));
}

QString LowerCase(const QString& text) { return text.toLower(); }

bool isPlainName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.isNull())
            return false;
    return true;
}

namespace {

// The entry of folder whose name equals name letter case aside, or an empty
// text when there is none.
QString caseBlindEntry(const QString& folder, const QString& name)
{
    const QStringList entries =
        QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Unsorted);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

}  // namespace

QString hostPath(const QString& path)
{
    QString host = path;
    host.replace(QLatin1Char('\\'), QLatin1Char('/'));
#ifdef Q_OS_WIN
    return QDir::cleanPath(host);  // the file system ignores letter case itself
#else
    const bool absolute = host.startsWith(QLatin1Char('/'));
    const QStringList parts = host.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString resolved = absolute ? QStringLiteral("/") : QString();
    bool missing = false;  // once a component matches nothing, the rest cannot exist
    for (const QString& part : parts) {
        QString folder = resolved;
        QString candidate = folder.isEmpty() || folder.endsWith(QLatin1Char('/'))
                                ? folder + part
                                : folder + QLatin1Char('/') + part;
        if (!missing && part != QLatin1String(".") && part != QLatin1String("..") &&
            !QFileInfo::exists(candidate)) {
            const QString entry = caseBlindEntry(folder, part);
            if (entry.isEmpty())
                missing = true;
            else
                candidate.replace(candidate.size() - part.size(), part.size(), entry);
        }
        resolved = candidate;
    }
    return resolved;
#endif
}

}  // namespace store
