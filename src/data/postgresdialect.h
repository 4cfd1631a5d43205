#pragma once

#include "sqldialect.h"

// PostgreSQL, the database several terminals share: 64-bit keys, the version in a one-row
// table, triggers in PL/pgSQL, the text rules as SQL functions stored in the database, and
// writers and holds as advisory locks of the server, which end with the session that took
// them.
class PostgresDialect : public SqlDialect
{
public:
    // The one-row table of the layout version.
    static const QString VersionTable;

    QString driverName() const override;
    bool isServer() const override { return true; }
    void prepareConnection(QSqlDatabase &db) const override;
    void prepareDatabase(QSqlDatabase &db) const override;
    QStringList beginWriteStatements() const override;
    QString wholeNumberType() const override;
    QString keyColumnType() const override;
    QString sortColumnType() const override;
    bool readVersion(QSqlDatabase &db, int *version, QSqlError *error) const override;
    QStringList writeVersionStatements(int version) const override;
    bool tableNames(QSqlDatabase &db, QStringList *names, QSqlError *error) const override;
    QSqlRecord tableRecord(const QSqlDatabase &db, const QString &table) const override;
    QString writeProbeStatement() const override;
    QStringList textRuleStatements() const override;
    QString orderedText(const QString &field) const override;
    QString keyBlockTableStatement() const override;
    QStringList keyBlockTriggerStatements(const TableDef &table) const override;
    QStringList keyBlockTriggerUpgradeStatements(const TableDef &table) const override;
    QStringList sortColumnTriggerStatements(const TableDef &table, const QString &field,
                                            const QString &column) const override;
    QString throughIndex(const QString &table, const QString &index) const override;
    QString nullSafeEquals(const QString &expression) const override;
    QString smallerOf(const QString &a, const QString &b) const override;
    QString largerOf(const QString &a, const QString &b) const override;
    QString rounded(const QString &expression, int digits) const override;
    mdlDatabase::ErrorKind errorKind(const QSqlError &error) const override;
    bool isUniqueViolation(const QSqlError &error) const override;
    bool tryHold(QSqlDatabase &db, qint64 key) const override;
    void releaseHold(QSqlDatabase &db, qint64 key) const override;
    QString holderOf(QSqlDatabase &db, qint64 key) const override;
};
