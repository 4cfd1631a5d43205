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

// The kind of an error of the database, as the dialect whose error it is tells it.
ErrorKind fnErrorKind(const QSqlError &error);

// The text of the language file that tells the user what happened and what to do.
QString fnErrorMessage(ErrorKind kind);

// A failed write as the data layer hands it on: why, in a kind the user can act on, and the
// database's own words for the log and for whoever must look closer.
struct DatabaseError
{
    ErrorKind kind = ErrorKind::None;
    QString text = {};

    bool failed() const { return kind != ErrorKind::None; }
};

// Records a failed write: logs it, with what was being written, and keeps its kind as the last
// failure of this thread. Returns the kind.
ErrorKind fnNoteFailure(const QSqlError &error, const QString &what);
// The kind of the failure noted last since fnClearFailure; None when there was none.
ErrorKind fnLastFailure();
// The database's own text of that failure.
QString fnLastFailureText();
// Both at once: the last failure noted on this thread.
DatabaseError fnLastError();
void fnClearFailure();

// The log file of the database's failures: beside the main database of the settings. It grows
// to LogMaxBytes, then becomes "<name>.log.1" (the older ones move to .2, .3 ...) and a new one
// begins; LogFilesKept old files are kept, the oldest is dropped.
QString fnLogFilePath();
constexpr qint64 LogMaxBytes = 1024 * 1024;
constexpr int LogFilesKept = 3;
// Other limits for the log (a test's small ones); the defaults above otherwise.
void fnSetLogLimits(qint64 maxBytes, int filesKept);
// From now on the messages of lcOrmellaDatabase also go to that file (once per process).
void fnInstallLog();

} // namespace mdlDatabase
