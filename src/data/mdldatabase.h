#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

class QWidget;
class RecordSource;

// The routines through which the screens reach the main database.
namespace mdlDatabase {

// The connection of the main database, opened on first use with the path of the settings.
QSqlDatabase fnMainDatabase();
// Closes the main connection (the next fnMainDatabase opens it again, e.g. on another path).
void fnCloseMainDatabase();

// Opens an SQLite file under a connection name of its own and teaches it to compare text as the
// program does: LOWER() and UPPER() of every letter, accented ones included ("città" = "CITTÀ").
// An invalid connection when the file cannot be opened.
QSqlDatabase fnOpenDatabase(const QString &connectionName, const QString &path);

// SQL that matches a text field against a bound value ignoring case, and the bound value of a
// "begins with" match whose own % and _ are taken literally.
QString fnTextEquals(const QString &field);
QString fnTextBeginsWith(const QString &field);
QString fnBeginsWithPattern(const QString &text);

// Points a record source at a table name or a SELECT (with its bound values) ordered by
// orderBy, and reads it. False on any error, with nothing shown.
bool fnOpenRecordSource(RecordSource &source, const QString &sourceText, const QString &orderBy,
                        const QVariantList &values = {});

// Moves -2 first, -1 previous, 1 next, 2 last; the source always ends on a record when it has one.
void fnMoveRecord(RecordSource &source, int direction);

// Makes current the last record whose field equals value; "True" when one matched, else "".
QString fnFindRecord(RecordSource &source, const QString &field, const QVariant &value);

// The smallest positive key not yet used in the table, by one query. 0 when the database
// cannot be read.
qint64 fnGetFreeID(const QString &table, const QString &index = QStringLiteral("PrimaryKey"));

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
// otherwise or when the commit fails.
bool fnInTransaction(QSqlDatabase db, const std::function<bool()> &work);

// The start-up check of the main database. When the file is missing: shows "File non Trovato"
// with the path, deletes the settings file (so the next start uses the default folders) and
// returns false: the program cannot go on. Otherwise removes the blank rows an interrupted
// insertion can leave, swallowing any error, and returns true.
bool fnCheckDatabase();

} // namespace mdlDatabase
