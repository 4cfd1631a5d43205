#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class SqlDialect;

namespace mdlSqlDialect {
const SqlDialect &fnSqlite();
}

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
    int size = 0;  // entry limit of text fields the screens enforce; 0 when none is given
    int since = 1; // the layout version that added the field
    // What a text field holds when nobody wrote it (a new record starts with it too).
    QString defaultText = {};
};

// A unique index over fields or expressions of them. Rows kept from before the index that would
// break it are marked in `oldDuplicateFlag` by the upgrade that adds it (all but the lowest key
// of each group) and left out of it, so that nothing is lost; every row written later is in it.
struct UniqueIndex
{
    QString name;
    QStringList terms;        // fields, or expressions over the fields
    QString oldDuplicateFlag; // a Boolean field of the table; empty: the index covers every row
    int since = 1;            // the layout version that added the index
};

struct TableDef
{
    QString name;
    QList<FieldDef> fields;    // fields.first() is the key
    QStringList indexedFields; // fields the screens look rows up by (besides the key)
    // Text fields that lists sort by and searches look up: each has a sort column beside it
    // (see mdlSchema::fnSortColumn) holding the text as people compare it, with its own index.
    QStringList sortedFields;
    // The layout version that gave the sorted fields their sort columns.
    int sortedSince = 2;
    // The sorted fields a table's lists are ordered by, when more than one: their sort columns
    // share one index, so that the whole list is read in order from it.
    QStringList listOrder;
    // Fields a list of the table is narrowed by (the persons of one category): each has an index
    // with the list order's sort columns after it, so a narrowed list is read in order too.
    QStringList listFilters;
    // Fields read together (a type's documents of a year, newest first): one index over each
    // list, in the order given.
    QList<QStringList> compoundIndexes;
    // Fields read together that a later layout added an index over (the sums of the day's
    // close): one index over each list, added by the upgrade to its version.
    struct LaterIndex
    {
        QStringList fields;
        int since = 1;
    };
    QList<LaterIndex> laterIndexes;
    QList<UniqueIndex> uniqueIndexes;
    bool hasKey = true; // print tables may have no key
    int since = 1;      // the layout version that added the table

    QString keyField() const { return hasKey ? fields.first().name : QString(); }
    const FieldDef *field(const QString &name) const;
};

namespace mdlSchema {

// The version of the main database's layout this program writes, kept where the dialect keeps
// it (SQLite: the file's "PRAGMA user_version"). 0 is a database made before versions were
// recorded, laid out as 1. 1: the tables as first shipped. 2: the sort columns of the sorted
// fields. 3: the indexes of the narrowed lists. 4: the counts of used keys per block
// (fnKeyBlockStatements). 5: the quantity of each order row already sent to the kitchen. 6: the
// compound indexes (TableDef::compoundIndexes). 7: the menu item of each document row, and 0
// instead of NULL in the unused quantity of the stock movements. 8: the counters of the document
// types in CounterTable (until then in the settings file), a document's number unique per type and
// year (NumberIndex), and the quantity of each order row already billed and its place in the
// table's list. 9: the day's closes (tblChiusure, tblChiusureVoci), the covers of a document and
// the indexes the close's sums read (TableDef::laterIndexes). 10: the printing departments
// (tblReparti), the department of each item class and the outbox of the tickets (tblComande).
// 11: the cover charge of the company (its menu item and whether bills charge it). 12: what the
// electronic invoices need: the company's tax regime, REA office and number and the counter of
// the files sent; the recipient code, certified mail address and country of a person; the nature
// of a rate without VAT; the method of a payment type; the progressive of a document's file.
// 13: the sort columns of the cash movements' and the small tables' descriptions
// (TableDef::sortedSince), and the index of the cash book's order. 14: the index of the cash
// movements in the order the close sums them (day, payment type, waiter).
constexpr int CurrentVersion = 14;
// The layout that sorted the descriptions of the cash book and of the small tables by sort key.
constexpr int DescriptionSortVersion = 13;

// The counters of the document types: per type and year, the last number issued. The counter of
// a year is the row of the latest year up to it, so that a counter runs on into a new year until
// that year has a row of its own; year 0 holds the counters taken over from the settings file.
extern const QString CounterTable;
// The unique index on a document's type, year of its date and number.
extern const QString NumberIndex;
// The field marking documents that shared their type, year and number with an older one when
// NumberIndex was added: kept, but left out of the index.
extern const QString OldDuplicateField;

// The 27 tables of the main database.
const QList<TableDef> &fnMainTables();
// The tables of the print database.
const QList<TableDef> &fnPrintTables();

// A main-database table by name (case-insensitive); nullptr when there is none.
const TableDef *fnFindTable(const QString &name);

// The name of the unique index on a table's key ("tblTitoli_PrimaryKey").
QString fnKeyIndexName(const TableDef &table);

// The name of the index of a narrowed list ("idx_tblAnagrafiche_IDCategoria_list").
QString fnListIndexName(const TableDef &table, const QString &filter);

// The name of a compound index ("idx_tblDocumentiFiscali_IDTipoDocumento_dtData_lNumero").
QString fnCompoundIndexName(const TableDef &table, const QStringList &fields);

// The sort column of a sorted field ("sCognomeRS" -> "sCognomeRS_sort"); empty for any other.
QString fnSortColumn(const TableDef &table, const QString &field);
bool fnIsSortColumn(const QString &field);

// CREATE TABLE, CREATE INDEX and CREATE TRIGGER statements of a table at the current version:
// the key as primary key, defaults 0, false and empty text, dates without default (NULL when
// none), and the sort columns with their indexes and triggers.
QStringList fnCreateStatements(const TableDef &table,
                               const SqlDialect &dialect = mdlSqlDialect::fnSqlite());

// The statements that bring a main database from version `from` to the next one; empty when
// `from` is the current version or unknown.
QStringList fnUpgradeStatements(int from, const SqlDialect &dialect = mdlSqlDialect::fnSqlite());

// The used keys of every keyed table are counted per block of KeyBlockSize consecutive keys
// (block b holds the keys b * KeyBlockSize + 1 .. (b + 1) * KeyBlockSize) in KeyBlockTable, kept
// by triggers on every insert, delete and change of a key, whoever writes. The search for the
// lowest free keys reads the few blocks that are not full, through OpenKeyBlocksIndex, instead
// of the whole key index.
//
// From layout OpenKeyBlocksVersion on, a block that has held a key has a row for the block
// before it too (with no key when none was ever there). So the lowest block without a row is
// always just below a row that is not full, and the blocks that are not full lead to every
// free key.
constexpr int KeyBlockSize = 1024;
constexpr int OpenKeyBlocksVersion = 13;
extern const QString KeyBlockTable;
// The index of the blocks that are not full, by table and block.
extern const QString OpenKeyBlocksIndex;
// The block table and the triggers of every keyed main table of the layout version.
QStringList fnKeyBlockStatements(const SqlDialect &dialect = mdlSqlDialect::fnSqlite(),
                                 int version = CurrentVersion);
// Counts the blocks of one table again from its keys (after a layout upgrade, or when the counts
// were found wrong).
QStringList fnKeyBlockCountStatements(const TableDef &table);

// The statement of a unique index ("CREATE UNIQUE INDEX IF NOT EXISTS ...").
QString fnUniqueIndexStatement(const TableDef &table, const UniqueIndex &index);

// The fields a main-database table has at a version (sort columns from TableDef::sortedSince on).
QStringList fnFieldsAtVersion(const TableDef &table, int version);

} // namespace mdlSchema
