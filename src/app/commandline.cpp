// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

namespace quillary {

namespace {

// Bundles the parser with its options; parser must stay declared first, because help and version
// are initialised by calling it.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption startupTime{QStringLiteral("startup-time")};

    Parser()
    {
        parser.setApplicationDescription(
            QStringLiteral("Keeps the income and expense records you need at tax time."));
        parser.addPositionalArgument(
            QStringLiteral("FILE"),
            QStringLiteral("The data file to open; without it the most recent one opens."),
            QStringLiteral("[FILE]"));
        // Parsed like any option but left out of the help text.
        startupTime.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(startupTime);
    }
};

} // namespace

CommandLine parseCommandLine(const QStringList& arguments, const QString& currentFolder)
{
    Parser p;
    CommandLine result;
    if (!p.parser.parse(arguments)) {
        result.action = CommandLine::Action::Error;
        result.output = p.parser.errorText() + QLatin1Char('\n');
        return result;
    }
    // Help is checked before version and before the file count, so "--help --version" or "--help a
    // b" still gives Help.
    if (p.parser.isSet(p.help)) {
        result.action = CommandLine::Action::Help;
        result.output = p.parser.helpText();
        return result;
    }
    if (p.parser.isSet(p.version)) {
        result.action = CommandLine::Action::Version;
        result.output = QCoreApplication::applicationName() + QLatin1Char(' ')
            + QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return result;
    }
    const QStringList files = p.parser.positionalArguments();
    // More than one FILE is an Error, not a choice of the first.
    if (files.size() > 1) {
        result.action = CommandLine::Action::Error;
        result.output = QStringLiteral("Only one FILE can be opened at the start.\n");
        return result;
    }
    result.reportStartup = p.parser.isSet(p.startupTime);
    // An empty FILE argument counts as none, so the most recent file opens. A relative path is
    // resolved against currentFolder and cleaned: "/home/u" with "../tax.dat" gives
    // "/home/tax.dat".
    if (!files.isEmpty() && !files.first().isEmpty())
        result.file = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(files.first()));
    return result;
}

bool asksForTextOnly(const QStringList& arguments)
{
    // The program's name is skipped. After "--" every argument is positional, so "quillary --
    // --help" returns false. Only these exact spellings count.
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--"))
            return false;
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")
            || argument == QLatin1String("-?") || argument == QLatin1String("--help-all")
            || argument == QLatin1String("-v") || argument == QLatin1String("--version"))
            return true;
    }
    return false;
}

} // namespace quillary
