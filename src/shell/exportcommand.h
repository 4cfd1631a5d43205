#pragma once

#include <QDate>
#include <QString>

// "Ormella3 --export-invoices FROM TO [--to DIR]": the electronic invoices of a period for the
// accountant's scripts, without a display. Prints the path of every file written; each invoice
// that cannot be exported is named on the error output with every reason.
namespace mdlExportCommand {

// Runs inside the command line's QCoreApplication, on the database the settings name. An empty
// folder: the one of the settings. 0 when every invoice of the period was written, 1 otherwise
// (an invoice refused, a database that cannot be read or is not of this program's layout).
int fnRunExportCommand(const QDate &from, const QDate &to, const QString &folder);

} // namespace mdlExportCommand
