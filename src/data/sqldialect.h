#pragma once

#include "databaseerror.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

struct TableDef;

// What differs between the databases the program runs on: SQLite, the embedded file of one
// machine, and PostgreSQL, the server several terminals share. Everything else in the data layer
// and above writes plain SQL that both accept; whatever one of them spells its own way is asked
// of the connection's dialect (mdlDatabase::fnDialect).
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    // The Qt driver of the database ("QSQLITE", "QPSQL").
    virtual QString driverName() const = 0;
    // True for a server that several terminals share.
    virtual bool isServer() const = 0;

    // Settings of a connection just opened: the busy wait, the text rules, ...
    virtual void prepareConnection(QSqlDatabase &db) const = 0;
    // Settings kept in a database known to be ours and of this layout (SQLite's journal).
    virtual void prepareDatabase(QSqlDatabase &db) const = 0;
    // The statements that begin a write transaction as the only writer of the database: a
    // writer waits (mdlDatabase::BusyTimeoutMs) for another to finish, and then reads what the
    // other committed. Keys and numbers are taken by one writer at a time.
    virtual QStringList beginWriteStatements() const = 0;

    // The column type of whole numbers (64 bits) and of a table's key.
    virtual QString wholeNumberType() const = 0;
    virtual QString keyColumnType() const = 0;
    // The column type of a sort column: compared as bytes, the same on every database.
    virtual QString sortColumnType() const = 0;

    // The layout version the database records; false with *error when it cannot be read (on
    // SQLite: the file is no database).
    virtual bool readVersion(QSqlDatabase &db, int *version, QSqlError *error) const = 0;
    // The statements that record the layout version.
    virtual QStringList writeVersionStatements(int version) const = 0;
    // The names of the database's tables.
    virtual bool tableNames(QSqlDatabase &db, QStringList *names, QSqlError *error) const = 0;
    // The fields of a table as the driver describes them (names compared ignoring case).
    virtual QSqlRecord tableRecord(const QSqlDatabase &db, const QString &table) const = 0;
    // A write that proves the database can be written, run inside a transaction taken back.
    virtual QString writeProbeStatement() const = 0;

    // The statements that teach a new database the program's text rules (none where the
    // connection learns them when it opens).
    virtual QStringList textRuleStatements() const = 0;
    // An ORDER BY term that sorts a text field as people read it.
    virtual QString orderedText(const QString &field) const = 0;

    // The table of the counts of used keys per block, and the triggers keeping it for a table.
    virtual QString keyBlockTableStatement() const = 0;
    virtual QStringList keyBlockTriggerStatements(const TableDef &table) const = 0;
    // The statements that put the triggers of keyBlockTriggerStatements in place of the ones an
    // older layout made.
    virtual QStringList keyBlockTriggerUpgradeStatements(const TableDef &table) const = 0;
    // The trigger that empties a sort column when its text changes without it.
    virtual QStringList sortColumnTriggerStatements(const TableDef &table, const QString &field,
                                                    const QString &column) const = 0;

    // A table in a FROM clause, read through one of its indexes where the database lets the
    // query say so (SQLite's INDEXED BY); the planner chooses elsewhere.
    virtual QString throughIndex(const QString &table, const QString &index) const = 0;
    // "expression equals the bound value", NULL equal to NULL.
    virtual QString nullSafeEquals(const QString &expression) const = 0;
    // The smaller and the larger of two values, and a value rounded to digits decimals.
    virtual QString smallerOf(const QString &a, const QString &b) const = 0;
    virtual QString largerOf(const QString &a, const QString &b) const = 0;
    virtual QString rounded(const QString &expression, int digits) const = 0;

    // The kind of an error of this database, and whether it is a unique key refused.
    virtual mdlDatabase::ErrorKind errorKind(const QSqlError &error) const = 0;
    virtual bool isUniqueViolation(const QSqlError &error) const = 0;

    // Holds of one thing (a table's orders and bill) by one terminal at a time: a hold ends when
    // it is released or its connection ends, so a terminal that dies leaves none behind. True
    // when the hold was taken (or this connection already had it).
    virtual bool tryHold(QSqlDatabase &db, qint64 key) const = 0;
    virtual void releaseHold(QSqlDatabase &db, qint64 key) const = 0;
    // The name of the terminal holding key; empty when nobody does or it cannot be told.
    virtual QString holderOf(QSqlDatabase &db, qint64 key) const = 0;
};

namespace mdlSqlDialect {

const SqlDialect &fnSqlite();
const SqlDialect &fnPostgres();
// The dialect of a Qt driver; SQLite's for any other.
const SqlDialect &fnForDriver(const QString &driverName);
// The dialect whose error this is (a server's errors carry five-character SQLSTATE codes,
// SQLite's are numbers).
const SqlDialect &fnForError(const QSqlError &error);

} // namespace mdlSqlDialect
