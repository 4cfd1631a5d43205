/*
 * Turns the program's arguments into one Parsed result: an action, the output to print and the
 * values the action needs. parse() is used rather than process(), so help, version and errors
 * never end the program here; the caller prints the output. The branches run in order and the
 * first that holds wins, so a stray argument or a bad combination becomes an error before help or
 * version is considered. Every error gets a hint to --help appended.
 */
#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace mdlCommandLine {

namespace {

// "--export-invoices FROM TO": the period's last day is the one positional argument.
void parseExport(const QCommandLineParser &parser, const QString &from, const QString &folder,
                 Parsed *parsed)
{
    // Any other count of positional arguments, an unreadable date, or TO before FROM makes this an
    // error; FROM equal to TO is accepted as a one-day period.
    const QStringList rest = parser.positionalArguments();
    parsed->from = QDate::fromString(from, Qt::ISODate);
    parsed->to = rest.size() == 1 ? QDate::fromString(rest.first(), Qt::ISODate) : QDate();
    parsed->folder = folder;
    if (rest.size() != 1 || !parsed->from.isValid() || !parsed->to.isValid() ||
        parsed->to < parsed->from) {
        parsed->action = Action::Error;
        parsed->output = QStringLiteral("--export-invoices takes two dates, FROM and TO, as "
                                        "yyyy-mm-dd, FROM not after TO.");
        return;
    }
    parsed->action = Action::ExportInvoices;
}

} // namespace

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
    const QCommandLineOption exportInvoices(
        QStringLiteral("export-invoices"),
        QStringLiteral("Write the electronic invoices (FatturaPA) of the definitive invoices "
                       "dated FROM to TO (yyyy-mm-dd, both included), print the files' paths, "
                       "then end; status 1 when any invoice cannot be exported."),
        QStringLiteral("FROM TO"));
    const QCommandLineOption folder(
        QStringLiteral("to"),
        QStringLiteral("With --export-invoices: the folder of the files (default: the one of "
                       "the settings)."),
        QStringLiteral("DIR"));
    parser.addOption(create);
    parser.addOption(exportInvoices);
    parser.addOption(folder);
    parser.addOption(demo);
    parser.addOption(copy);
    parser.addOption(server);

    Parsed parsed;
    // Unknown options and a missing option value end up here, with the parser's own message.
    if (!parser.parse(arguments)) {
        parsed.action = Action::Error;
        parsed.output = parser.errorText();
    } else if (parser.isSet(exportInvoices)) {
        parseExport(parser, parser.value(exportInvoices), parser.value(folder), &parsed);
    } else if (parser.isSet(folder)) {
        parsed.action = Action::Error;
        parsed.output = QStringLiteral("--to goes with --export-invoices.");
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
