#pragma once

#include "databaseerror.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QSqlQuery;
class QWidget;
class RecordSource;
class SqlDialect;
struct RecordQuery;
struct ServerAddress;

// The routines through which the screens reach the main database.
namespace mdlDatabase {

// The connection of the main database, opened on first use with the path of the settings.
QSqlDatabase fnMainDatabase();
// Closes the main connection (the next fnMainDatabase opens it again, e.g. on another path).
void fnCloseMainDatabase();

// Opens an SQLite file under a connection name of its own and teaches it to compare text as the
// program does (mdlTextRules). An invalid connection when the file cannot be opened.
QSqlDatabase fnOpenDatabase(const QString &connectionName, const QString &path);

// Opens the database server under a connection name of its own, the session named after this
// terminal. The connection is closed (lastError() says why) when the server cannot be reached.
QSqlDatabase fnOpenServer(const QString &connectionName, const ServerAddress &address);

// Opens what the settings name as the main database under a connection name of its own: the
// server when one is set, the SQLite file otherwise.
QSqlDatabase fnOpenMainTarget(const QString &connectionName);

// What the connection's database spells its own way.
const SqlDialect &fnDialect(const QSqlDatabase &db);

// How long a statement waits for a database that another program holds locked before it gives
// up with a "busy" error.
constexpr int BusyTimeoutMs = 1500;
// True when a statement failed because another program holds the database locked.
bool fnIsBusy(const QSqlError &error);

// Lets a query read its rows once, front to back, without keeping them, where the database
// lets other statements of the connection run meanwhile (SQLite). A server's connection reads
// such rows one statement at a time, losing them when another statement runs before the last
// row is read, so there the query keeps its whole result.
void fnReadForwardOnly(QSqlQuery &query);

// Prepares a statement; a failure is noted (fnNoteFailure) with the statement.
bool fnPrepare(QSqlQuery &query, const QString &sql);
// Binds the values in order and runs a prepared statement; a failure is noted.
bool fnRun(QSqlQuery &query, const QVariantList &values);
// Both on the main database, forward only, in query when given (to read its rows) or in a
// query of its own.
bool fnExec(const QString &sql, const QVariantList &values, QSqlQuery *query = nullptr);

// A condition of a WHERE clause with the values it binds, in order.
struct Condition
{
    QString sql;
    QVariantList values;
};

// Text conditions that ignore case and accents ("ercoli" finds "Èrcoli"). On a field with a
// sort column they compare that column, through its index; on any other field they compute
// the same key row by row. A typed % or _ is an ordinary character.
Condition fnTextEquals(const QString &table, const QString &field, const QString &text);
Condition fnTextBeginsWith(const QString &table, const QString &field, const QString &text);

// A record found by what was typed in one of its code boxes: the key field exactly, as a whole
// number, or a text field equal to (exact) or beginning with the text. Field names come from
// the caller's code, what was typed only ever as a bound value. nullopt for a key that is not a
// whole number: it finds nothing.
std::optional<Condition> fnCodeCondition(const QString &table, const QString &keyField,
                                         const QString &field, const QString &typed, bool exact);

// An ORDER BY list for fields of a table: text fields in the order people read them (their
// sort column, or the program's collation), other fields as they are.
QString fnOrderBy(const QString &table, const QStringList &fields);

// Fills the sort columns of a table that are empty: rows written by the set-up, by plain SQL or
// by another tool. Reads first, so that it writes only when there is something to fill.
bool fnFillSortColumns(QSqlDatabase db, const QString &table);
// The same for every table of the main database.
bool fnFillAllSortColumns(QSqlDatabase db);

// Points a record source at a table name or a SELECT (with its bound values) ordered by
// orderBy, and reads it. False on any error, with nothing shown.
bool fnOpenRecordSource(RecordSource &source, const QString &sourceText, const QString &orderBy,
                        const QVariantList &values = {});

// Points a record source at a query and reads it. False on any error, with nothing shown.
bool fnOpenRecordSource(RecordSource &source, const RecordQuery &query);

// Moves -2 first, -1 previous, 1 next, 2 last; the source always ends on a record when it has one.
void fnMoveRecord(RecordSource &source, int direction);

// Makes current the last record whose field equals value; "True" when one matched, else "".
QString fnFindRecord(RecordSource &source, const QString &field, const QVariant &value);

// The smallest positive key not yet used in the table. 0 when the database cannot be read.
qint64 fnGetFreeID(const QString &table, const QString &index = QStringLiteral("PrimaryKey"));
// The count smallest positive keys not yet used in the table, ascending, all at once: a save that
// writes several rows asks inside its transaction, before it inserts them. Reads only the
// blocks of keys that are not full, so it stays fast on tables of millions of rows. Empty when
// the database cannot be read.
QList<qint64> fnGetFreeIDs(const QString &table, int count);

// Fills a combo or list box from the source: one entry per record whose filterField equals
// filterValue (every record when filterField is empty), its text the displayFields joined by
// "&" ("sCognomeRS&sNome"), its item data the key. A blank first entry (key 0) with addBlank.
// Selects keyToSelect, or else the first entry beginning with textToSelect.
void fnFillList(QWidget *box, RecordSource &source, const QString &keyField,
                const QString &displayFields, qint64 keyToSelect = 0,
                const QString &textToSelect = QString(), const QString &filterField = QString(),
                const QVariant &filterValue = QVariant(), bool addBlank = false);

// Quotes for SQL text that is shown, never executed: every ' doubled.
QString fnQuoteSQL(const QString &text);
// "#mm/dd/yyyy#", the date literal of the SQL texts shown to the user.
QString fnSQLDate(const QDate &date);
// Dates as stored: ISO "yyyy-MM-dd"; NULL for an invalid date.
QVariant fnDateValue(const QDate &date);

// Runs work inside one transaction of db: committed when work returns true, rolled back
// otherwise or when the commit fails. Every write transaction of the program runs here. It
// starts as a writer, so that it waits (BusyTimeoutMs) for a database another program is
// writing. A failure to begin or to commit is noted (fnLastFailure), as are the failures of
// the record sources' writes inside work; the last failure is cleared when it starts. The
// changes noted inside work (ChangeNotifier) are announced once the commit succeeded, never
// after a rollback. Called inside another transaction of the same connection, it runs work in a
// savepoint: a failure undoes only work, and its changes wait for the outer commit.
bool fnInTransaction(QSqlDatabase db, const std::function<bool()> &work);

// The start-up check of the main database. When the file is missing: shows "File non Trovato"
// with the path, puts the settings file aside as a dated copy that no start reads (so the next
// start uses the default folders) and returns false: the program cannot go on. When the file
// is not a database of this program (empty, another program's, damaged, a table or field
// missing, made by a newer version), cannot be written (a read-only file, folder or disk) or
// another program holds it locked: says so, naming the file, leaves the file untouched and
// returns false. A database of an older layout is brought up to date in one transaction; a
// failed upgrade is shown with the database's own error and leaves the file as it was. Only
// then is the file switched to the write-ahead journal. Then removes the blank rows an interrupted
// insertion can leave, swallowing any error, and returns true.
bool fnCheckDatabase();

} // namespace mdlDatabase
