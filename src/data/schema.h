#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The tables of the main and print databases, defined once in code. Every field name carries
// its type in its prefix (ID, s, d, dt, tm, i, l, b, cx/cy); the first field is the table's key.
enum class FieldType {
    Long,    // ID..., l...: 64-bit integer in SQLite
    Text,    // s..., tm...
    Double,  // d...
    Date,    // dt...: ISO text yyyy-MM-dd, NULL when none
    Integer, // i...
    Boolean, // b...: 0 / 1
    Single,  // cx..., cy...
};

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0; // entry limit of text fields the screens enforce; 0 when none is given
};

struct TableDef
{
    QString name;
    QList<FieldDef> fields;    // fields.first() is the key
    QStringList indexedFields; // fields the screens look rows up by (besides the key)
    bool hasKey = true;        // print tables may have no key

    QString keyField() const { return hasKey ? fields.first().name : QString(); }
    const FieldDef *field(const QString &name) const;
};

namespace mdlSchema {

// The 24 tables of the main database.
const QList<TableDef> &fnMainTables();
// The tables of the print database.
const QList<TableDef> &fnPrintTables();

// A main-database table by name (case-insensitive); nullptr when there is none.
const TableDef *fnFindTable(const QString &name);

// The name of the unique index on a table's key ("tblTitoli_PrimaryKey").
QString fnKeyIndexName(const TableDef &table);

// CREATE TABLE and CREATE INDEX statements of a table: the key as primary key, defaults 0,
// false and empty text, dates without default (NULL when none).
QStringList fnCreateStatements(const TableDef &table);

} // namespace mdlSchema
