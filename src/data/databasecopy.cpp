/*
 * Copies a current-layout SQLite main database into an empty server database and then counts both
 * sides. fnCopyToServer first inspects the file with mdlDatabaseCheck. withBoth then opens the
 * file read-only and the server, each on its own connection, and hands both to a callback. copyAll
 * builds the schema on the server and copies each main table row by row through fnInTransaction.
 * tally then reads row counts and per-column cent sums from each side into TableTally records.
 * moneyColumns picks, by name fragments, which Double fields count as money.
 */
#include "databasecopy.h"

#include "databasebuilder.h"
#include "databasecheck.h"
#include "mdldatabase.h"
#include "schema.h"
#include "serveraddress.h"
#include "settings/money.h"
#include "sqldialect.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace mdlDatabaseCopy {

namespace {

QString connectionName(const char *side)
{
    // A counter of its own; the side goes into the name, e.g. "ormella_copy_file_0" and
    // "ormella_copy_server_1", so the two connections never clash.
    static QAtomicInt counter;
    return QStringLiteral("ormella_copy_%1_%2")
        .arg(QString::fromLatin1(side))
        .arg(counter.fetchAndAddRelaxed(1));
}

// The amounts of money among a table's decimal fields: prices, totals, debit and credit, not
// quantities, stock levels or rates.
QStringList moneyColumns(const TableDef &table)
{
    QStringList columns;
    for (const FieldDef &field : table.fields) {
        if (field.type != FieldType::Double)
            continue;
        // Decided by name alone: any Double field whose name holds none of these fragments counts
        // as money, e.g. a price field, while a field containing "Quantita" is skipped.
        const bool amount = !field.name.contains(QLatin1String("Quantita")) &&
                            !field.name.contains(QLatin1String("Scorta")) &&
                            !field.name.contains(QLatin1String("Minima")) &&
                            !field.name.contains(QLatin1String("Percentuale"));
        if (amount)
            columns << field.name;
    }
    return columns;
}

// Rows and exact sums in cents of a table, read with the same statement on either side.
bool tally(QSqlDatabase &db, const QString &table, const QStringList &money, qint64 *rows,
           QList<qint64> *cents, QString *error)
{
    // With two money columns the statement reads "SELECT COUNT(*), COALESCE(SUM(..), 0),
    // COALESCE(SUM(..), 0) FROM t"; COALESCE turns an empty table's NULL sum into 0 so both sides
    // compare equal.
    QStringList terms = {QStringLiteral("COUNT(*)")};
    for (const QString &column : money)
        terms << QStringLiteral("COALESCE(SUM(%1), 0)").arg(Money::fnSqlCents(column));
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT ") + terms.join(QStringLiteral(", ")) +
                    QStringLiteral(" FROM ") + table) ||
        !query.next()) {
        *error = table + QStringLiteral(": ") + query.lastError().text();
        return false;
    }
    *rows = query.value(0).toLongLong();
    // Cleared first so a reused list never keeps entries from an earlier table; index i+1 of the
    // row holds money column i.
    cents->clear();
    for (int i = 1; i <= money.size(); ++i)
        cents->append(query.value(i).toLongLong());
    return true;
}

bool copyTable(QSqlDatabase &from, QSqlDatabase &to, const TableDef &table, QString *error)
{
    // Reads the current layout's fields only; fnCopyToServer has already checked that the file
    // records CurrentVersion.
    const QStringList fields = mdlSchema::fnFieldsAtVersion(table, mdlSchema::CurrentVersion);
    const QString list = fields.join(QStringLiteral(", "));
    QSqlQuery read(from);
    mdlDatabase::fnReadForwardOnly(read);
    QSqlQuery write(to);
    // One placeholder per field, e.g. three fields give "?, ?, ?".
    const QString marks = QStringLiteral("?, ").repeated(fields.size() - 1) + QLatin1Char('?');
    if (!read.exec(QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + table.name) ||
        !write.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table.name, list, marks))) {
        *error = table.name + QStringLiteral(": ") +
                 (read.lastError().isValid() ? read.lastError() : write.lastError()).text();
        return false;
    }
    while (read.next()) {
        // Positional binding works because SELECT and INSERT use the same field list in the same
        // order.
        for (int i = 0; i < fields.size(); ++i)
            write.bindValue(i, read.value(i));
        if (!write.exec()) {
            *error = table.name + QStringLiteral(": ") + write.lastError().text();
            return false;
        }
    }
    return true;
}

// Runs work with the file opened read-only and the server, each on a connection of its own.
bool withBoth(const QString &path, const ServerAddress &address,
              const std::function<bool(QSqlDatabase &, QSqlDatabase &)> &work, QString *error)
{
    const QString fileName = connectionName("file");
    const QString serverName = connectionName("server");
    bool ok = false;
    {
        QSqlDatabase file =
            QSqlDatabase::addDatabase(mdlSqlDialect::fnSqlite().driverName(), fileName);
        file.setDatabaseName(path);
        file.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlDatabase server = mdlDatabase::fnOpenServer(serverName, address);
        // The file is checked first, so with both unreachable only the file's error is reported.
        if (!file.open())
            *error = path + QStringLiteral(": ") + file.lastError().text();
        else if (!server.isOpen())
            *error = address.displayName() + QStringLiteral(": ") + server.lastError().text();
        else
            ok = work(file, server);
        // Both are closed even when one never opened, before their names are removed.
        file.close();
        server.close();
    }
    QSqlDatabase::removeDatabase(fileName);
    QSqlDatabase::removeDatabase(serverName);
    return ok;
}

bool copyAll(QSqlDatabase &file, QSqlDatabase &server, QString *error)
{
    QStringList tables;
    QSqlError readError;
    if (!mdlDatabase::fnDialect(server).tableNames(server, &tables, &readError)) {
        *error = readError.text();
        return false;
    }
    // A server database with any table is refused rather than merged into.
    if (!tables.isEmpty()) {
        *error = QStringLiteral("Il database del server non è vuoto: la copia va fatta in un "
                                "database nuovo.");
        return false;
    }
    // Schema, every table's rows and the version record all run inside one fnInTransaction call;
    // the first false ends it.
    const bool ok = mdlDatabase::fnInTransaction(server, [&] {
        if (!mdlDatabaseBuilder::fnCreateSchema(server, error))
            return false;
        for (const TableDef &table : mdlSchema::fnMainTables()) {
            if (!copyTable(file, server, table, error))
                return false;
        }
        return mdlDatabaseBuilder::fnRecordVersion(server, error);
    });
    // A failure that wrote no text (e.g. the transaction itself) takes the last noted database
    // failure.
    if (!ok && error->isEmpty())
        *error = mdlDatabase::fnLastFailureText();
    return ok;
}

QString amountText(qint64 cents)
{
    // Formats cents as units and two digits: -1234 gives "-12.34", 5 gives "0.05".
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const qint64 magnitude = cents < 0 ? -cents : cents;
    return sign + QString::number(magnitude / 100) + QLatin1Char('.') +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

QString TableTally::text() const
{
    QString line = table + QStringLiteral(": ") + QString::number(fileRows) +
                   QStringLiteral(" rows -> ") + QString::number(serverRows);
    // QList::value returns 0 for a missing index, so unequal list lengths still print.
    for (int i = 0; i < moneyColumns.size(); ++i)
        line += QStringLiteral("; ") + moneyColumns.at(i) + QLatin1Char(' ') +
                amountText(fileCents.value(i)) + QStringLiteral(" -> ") +
                amountText(serverCents.value(i));
    return line;
}

bool fnCopyToServer(const QString &path, const ServerAddress &address, QList<TableTally> *tallies,
                    QString *error)
{
    const mdlDatabaseCheck::Result checked = mdlDatabaseCheck::fnInspect(path);
    // Anything but a sound file recording exactly CurrentVersion is refused, older layouts
    // included, since the copy reads current-layout fields.
    if (checked.problem != mdlDatabaseCheck::Problem::None ||
        checked.version != mdlSchema::CurrentVersion) {
        *error = path + QStringLiteral(": il file non è un database di questa versione del "
                                       "programma (avviate il programma una volta sul file, "
                                       "poi ripetete la copia).");
        return false;
    }
    return withBoth(
        path, address,
        [&](QSqlDatabase &file, QSqlDatabase &server) {
            if (!copyAll(file, server, error))
                return false;
            // Tallies are replaced only after the copy succeeded.
            tallies->clear();
            for (const TableDef &table : mdlSchema::fnMainTables()) {
                TableTally counted{.table = table.name, .moneyColumns = moneyColumns(table)};
                // The file side is counted first; the first failing tally ends the whole run with
                // false.
                if (!tally(file, table.name, counted.moneyColumns, &counted.fileRows,
                           &counted.fileCents, error) ||
                    !tally(server, table.name, counted.moneyColumns, &counted.serverRows,
                           &counted.serverCents, error))
                    return false;
                tallies->append(counted);
            }
            return true;
        },
        error);
}

} // namespace mdlDatabaseCopy
