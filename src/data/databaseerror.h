#pragma once

#include <QLoggingCategory>
#include <QSqlError>
#include <QString>

// Failed writes of the database: why they failed, in kinds the user can act on, and a log of
// them in the data folder. The data layer only records and names the failure; the screens
// show the message of its kind.
Q_DECLARE_LOGGING_CATEGORY(lcOrmellaDatabase)

namespace mdlDatabase {

// Why a write failed. Changed: someone else changed or deleted the record since it was read
// (told by the record source, never by a database error).
enum class ErrorKind { None, Busy, Changed, Constraint, DiskFull, ReadOnly, Other };

// The kind of an error of the database. SQLite's result codes (extended ones included); a
// server database would map its own codes here.
ErrorKind fnErrorKind(const QSqlError &error);

// The text of the language file that tells the user what happened and what to do.
QString fnErrorMessage(ErrorKind kind);

// Records a failed write: logs it, with what was being written, and keeps its kind as the last
// failure of this thread. Returns the kind.
ErrorKind fnNoteFailure(const QSqlError &error, const QString &what);
// The kind of the failure noted last since fnClearFailure; None when there was none.
ErrorKind fnLastFailure();
// The database's own text of that failure.
QString fnLastFailureText();
void fnClearFailure();

// The log file of the database's failures: beside the main database of the settings.
QString fnLogFilePath();
// From now on the messages of lcOrmellaDatabase also go to that file (once per process).
void fnInstallLog();

} // namespace mdlDatabase
