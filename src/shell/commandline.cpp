#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace mdlCommandLine {

Parsed fnParse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Ormella 3: the dining room, orders, documents and archives of a "
                       "restaurant."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption create(
        QStringLiteral("create-database"),
        QStringLiteral("Create the databases in the data folder when they are missing, then end."));
    const QCommandLineOption demo(
        QStringLiteral("demo"),
        QStringLiteral("With --create-database: fill a new database with a sample restaurant."));
    parser.addOption(create);
    parser.addOption(demo);

    Parsed parsed;
    if (!parser.parse(arguments)) {
        parsed.action = Action::Error;
        parsed.output = parser.errorText();
    } else if (!parser.positionalArguments().isEmpty()) {
        parsed.action = Action::Error;
        parsed.output = QStringLiteral("Unexpected argument '%1'.")
                            .arg(parser.positionalArguments().constFirst());
    } else if (parser.isSet(help)) {
        parsed.action = Action::Help;
        parsed.output = parser.helpText();
    } else if (parser.isSet(version)) {
        parsed.action = Action::Version;
        parsed.output = QCoreApplication::applicationName() + QLatin1Char(' ') +
                        QCoreApplication::applicationVersion() + QLatin1Char('\n');
    } else if (parser.isSet(demo) && !parser.isSet(create)) {
        parsed.action = Action::Error;
        parsed.output = QStringLiteral("--demo goes with --create-database.");
    } else if (parser.isSet(create)) {
        parsed.action = Action::CreateDatabase;
        parsed.demo = parser.isSet(demo);
    }
    if (parsed.action == Action::Error)
        parsed.output += QStringLiteral("\nTry '--help' for the options.\n");
    return parsed;
}

} // namespace mdlCommandLine
