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
    const QCommandLineOption copy(
        QStringLiteral("copy-database"),
        QStringLiteral("With --server: copy the program folder's database into the server's "
                       "empty database, compare both, then end. The file is left as it is."));
    const QCommandLineOption server(
        QStringLiteral("server"),
        QStringLiteral("With --create-database or --copy-database: the database server, as "
                       "postgresql://user@host:port/database (the password from ~/.pgpass)."),
        QStringLiteral("uri"));
    parser.addOption(create);
    parser.addOption(demo);
    parser.addOption(copy);
    parser.addOption(server);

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
    } else if (parser.isSet(copy) && (parser.isSet(create) || !parser.isSet(server))) {
        parsed.action = Action::Error;
        parsed.output = QStringLiteral("--copy-database goes with --server alone.");
    } else if (parser.isSet(server) && !parser.isSet(create) && !parser.isSet(copy)) {
        parsed.action = Action::Error;
        parsed.output = QStringLiteral("--server goes with --create-database or --copy-database.");
    } else if (parser.isSet(create)) {
        parsed.action = Action::CreateDatabase;
        parsed.demo = parser.isSet(demo);
        parsed.server = parser.value(server);
    } else if (parser.isSet(copy)) {
        parsed.action = Action::CopyDatabase;
        parsed.server = parser.value(server);
    }
    if (parsed.action == Action::Error)
        parsed.output += QStringLiteral("\nTry '--help' for the options.\n");
    return parsed;
}

} // namespace mdlCommandLine
