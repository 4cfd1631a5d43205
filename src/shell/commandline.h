#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The options the program takes on its command line.
namespace mdlCommandLine {

enum class Action {
    Run,            // start the program
    CreateDatabase, // the set-up: create the databases when missing, then end
    CopyDatabase,   // copy the program folder's database to the server, then end
    ExportInvoices, // write the electronic invoices of a period, then end
    Help,           // print the usage and end
    Version,        // print the version and end
    Error,          // an option the program does not know: say so and end with status 2
};

struct Parsed
{
    Action action = Action::Run;
    bool demo = false; // the sample restaurant, with CreateDatabase
    QString server;    // the database server (a postgresql:// URI), with either database action
    QString output;    // what Help, Version and Error print
    // ExportInvoices: the period, both days included, and the folder (empty: the settings').
    QDate from;
    QDate to;
    QString folder;
};

// Reads the arguments (the program's name first). Needs a QCoreApplication and no display.
Parsed fnParse(const QStringList &arguments);

// The exit status of an option the program does not know.
constexpr int UsageErrorStatus = 2;

} // namespace mdlCommandLine
