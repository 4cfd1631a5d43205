/*
 * Loads the shipped municipality list from a compiled-in tab-separated resource, writes it into
 * tblComuni with a sort key where the schema defines a sort column, and answers name look-ups with
 * SQL built from the data layer's text conditions. fields() fixes the column order shared by the
 * file, the INSERT and the SELECT, so positions 0 to 4 mean the same in all three.
 */
#include "comuni.h"

#include "mdldatabase.h"
#include "schema.h"
#include "textrules.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace mdlComuni {

namespace {

const QString Table = QStringLiteral("tblComuni");
const QString NameField = QStringLiteral("sComune");
const QString ResourcePath = QStringLiteral(":/ormella/data/comuni.tsv");

// The fields in the order of the shipped file and of Comune.
const QStringList &fields()
{
    static const QStringList names = {NameField, QStringLiteral("sCap"),
                                      QStringLiteral("sProvincia"), QStringLiteral("sRegione"),
                                      QStringLiteral("sCodiceCatastale")};
    return names;
}

QList<Comune> readShippedFile()
{
    QFile file(ResourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QList<Comune> rows;
    rows.reserve(8200);
    // Empty lines are skipped, and a trailing carriage return is cut so files with CRLF endings
    // read the same.
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Lines beginning with "#" name the columns and the sources.
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QList<QStringView> values = line.split(QLatin1Char('\t'));
        // A line without exactly five tab-separated values is dropped rather than failing the
        // read.
        if (values.size() != fields().size())
            continue;
        rows << Comune{values.at(0).toString(), values.at(1).toString(), values.at(2).toString(),
                       values.at(3).toString(), values.at(4).toString()};
    }
    return rows;
}

QString sortColumn()
{
    const TableDef *def = mdlSchema::fnFindTable(Table);
    // Empty when the schema has no definition of the table, in which case no sort column is
    // written.
    return def ? mdlSchema::fnSortColumn(*def, NameField) : QString();
}

QList<Comune> select(QSqlDatabase db, const mdlDatabase::Condition &condition,
                     const QStringList &order, int limit)
{
    QString sql = QStringLiteral("SELECT ") + fields().join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM ") + Table + QStringLiteral(" WHERE ") + condition.sql +
                  QStringLiteral(" ORDER BY ") + mdlDatabase::fnOrderBy(Table, order);
    // A limit of 0 or below reads all matching rows.
    if (limit > 0)
        sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    QSqlQuery query(db);
    mdlDatabase::fnReadForwardOnly(query);
    // A failed prepare or exec gives an empty list, the same as no match.
    if (!query.prepare(sql))
        return {};
    // The condition's values are bound in order, matching the placeholders of condition.sql.
    for (const QVariant &value : condition.values)
        query.addBindValue(value);
    QList<Comune> rows;
    if (!query.exec())
        return rows;
    while (query.next()) {
        rows << Comune{query.value(0).toString(), query.value(1).toString(),
                       query.value(2).toString(), query.value(3).toString(),
                       query.value(4).toString()};
    }
    return rows;
}

} // namespace

const QList<Comune> &fnShippedRows()
{
    // Read on the first call; a missing resource stays empty for the rest of the run.
    static const QList<Comune> rows = readShippedFile();
    return rows;
}

bool fnInsertComuni(QSqlDatabase db, QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = Table + QStringLiteral(": ") + text;
        return false;
    };
    const QList<Comune> &rows = fnShippedRows();
    if (rows.isEmpty())
        return fail(QStringLiteral("the list of municipalities is missing from the program"));

    // The sort column is written with the row: the list is read in that order at once.
    const QString sorted = sortColumn();
    QStringList columns = fields();
    if (!sorted.isEmpty())
        columns << sorted;
    // One placeholder per column: 5, or 6 with the sort column.
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("INSERT INTO ") + Table + QStringLiteral(" (") +
                       columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                       marks.join(QStringLiteral(", ")) + QLatin1Char(')')))
        return fail(query.lastError().text());
    // The statement is prepared once and rebound for every row; bindValue by position follows the
    // columns list.
    for (const Comune &row : rows) {
        query.bindValue(0, row.sComune);
        query.bindValue(1, row.sCap);
        query.bindValue(2, row.sProvincia);
        query.bindValue(3, row.sRegione);
        query.bindValue(4, row.sCodiceCatastale);
        // Position 5 exists only when the sort column was added to the columns.
        if (!sorted.isEmpty())
            query.bindValue(5, mdlTextRules::fnSortKey(row.sComune));
        if (!query.exec())
            return fail(query.lastError().text());
    }
    return true;
}

bool fnFillWhenEmpty(QSqlDatabase db)
{
    {
        // The probe query is scoped to end before the transaction begins.
        QSqlQuery any(db);
        // A failed probe reports false without trying to fill.
        if (!any.exec(QStringLiteral("SELECT 1 FROM ") + Table + QStringLiteral(" LIMIT 1")))
            return false;
        if (any.next())
            return true;
    }
    return mdlDatabase::fnInTransaction(db, [&db] {
        // fnFillSortColumns runs after the insert, inside the same transaction.
        return fnInsertComuni(db, nullptr) && mdlDatabase::fnFillSortColumns(db, Table);
    });
}

QList<Comune> fnBeginningWith(const QString &typed, int limit, QSqlDatabase db)
{
    // Sorted by name, then by province.
    return select(db, mdlDatabase::fnTextBeginsWith(Table, NameField, typed),
                  {NameField, QStringLiteral("sProvincia")}, limit);
}

QList<Comune> fnNamed(const QString &name, QSqlDatabase db)
{
    return select(db, mdlDatabase::fnTextEquals(Table, NameField, name),
                  {NameField, QStringLiteral("sProvincia")}, 0);
}

} // namespace mdlComuni
