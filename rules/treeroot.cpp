/*
 * Reads a program's command line into StartOptions and settles which folder holds the tree.
 * parseStartOptions hands back root as typed; chooseFolder weighs it against the environment and
 * the program's folder, and its clean absolute result is the form the other folder functions
 * expect. No function here checks that a folder exists.
 */
#include "rules/treeroot.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>

#ifndef HOTEL_VERSION
#error "HOTEL_VERSION is set by the build"
#endif

namespace treeroot {

QString chooseFolder(const QString& option, const QString& environment,
                     const QString& programFolder)
{
    // An empty text counts as not given, so a variable set to nothing falls through to
    // programFolder.
    const QString chosen = !option.isEmpty()        ? option
                           : !environment.isEmpty() ? environment
                                                    : programFolder;
    // An absolute path passes unchanged, a relative one is joined to the working folder: from
    // /srv/hotel, "../tree/" becomes /srv/tree.
    return QDir::cleanPath(QDir::current().absoluteFilePath(chosen));
}

std::optional<QString> unusableFolder(const QString& folder)
{
    // Where the backslash is a separator, chooseFolder has made it a slash.
    if (!folder.contains(QLatin1Char('\\')))
        return std::nullopt;
    return QStringLiteral("The folder %1 cannot hold the tree: its name holds a backslash, "
                          "which the tree's paths read as a separator (name the folder with "
                          "slashes).")
        .arg(folder);
}

QString databaseFolder(const QString& folder)
{
    // A root folder keeps its slash even when clean: "/" would give "//database" on Unix, which
    // cleanPath folds to "/database".
    return QDir::cleanPath(folder + QStringLiteral("/database"));
}

QString settingsFile(const QString& folder)
{
    return QDir::cleanPath(folder + QStringLiteral("/database/configuration/settings.ini"));
}

QString versionLine(const QString& program)
{
    // HOTEL_VERSION must be a quoted literal, since QStringLiteral takes nothing else.
    return program + QLatin1Char(' ') + QStringLiteral(HOTEL_VERSION);
}

namespace {

QString helpText(const QString& program, const QString& description)
{
    // One arg call fills all three places in a single pass, so a "%3" inside the description stays
    // as it is.
    return QStringLiteral("Usage: %1 [--root DIR]\n"
                          "%2\n"
                          "\n"
                          "Options:\n"
                          "  --root DIR   the folder that holds the tree (its database and locale\n"
                          "               folders); also from the environment variable %3;\n"
                          "               without either, the folder that holds the program\n"
                          "  --help       this text\n"
                          "  --version    the program's version\n")
        .arg(program, description, QString::fromLatin1(kVariable));
}

} // namespace

StartOptions parseStartOptions(const QStringList& arguments, const QString& program,
                               const QString& description)
{
    QCommandLineParser parser;
    // Makes "-root DIR" mean the same as "--root DIR"; by default it would be read as the short
    // options r, o, o and t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("This text."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("The version."));
    const QCommandLineOption root(QStringLiteral("root"), QStringLiteral("The tree's folder."),
                                  QStringLiteral("DIR"));
    parser.addOptions({help, version, root});

    StartOptions options;
    // Fills the shared options and returns a copy, so a caller must return the result at once. The
    // message has no line break at its end, unlike the help and version texts.
    const auto error = [&](const QString& what) {
        options.action = StartOptions::Action::Error;
        options.message = QStringLiteral("%1: %2\nTry '%1 --help'.").arg(program, what);
        return options;
    };
    // An unknown option or a --root without a value makes parse return false, where process would
    // end the program itself.
    if (!parser.parse(arguments))
        return error(parser.errorText());
    // Help wins over --version, and both win over a stray argument or an empty --root; only a
    // parse error comes before them.
    if (parser.isSet(help)) {
        options.action = StartOptions::Action::Help;
        options.message = helpText(program, description);
        return options;
    }
    if (parser.isSet(version)) {
        options.action = StartOptions::Action::Version;
        options.message = versionLine(program) + QLatin1Char('\n');
        return options;
    }
    if (!parser.positionalArguments().isEmpty())
        return error(QStringLiteral("unexpected argument '%1'.")
                         .arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(root)) {
        // Given twice, the last --root counts. isSet tells an empty folder (--root "") from an
        // absent option, which leaves root empty without an error.
        options.root = parser.value(root);
        if (options.root.isEmpty())
            return error(QStringLiteral("--root names no folder."));
    }
    return options;
}

QStringList rawArguments(int argc, char** argv)
{
    // The program's name stays in front, because the parser skips the first entry.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace treeroot
