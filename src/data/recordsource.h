#pragma once

#include "databaseerror.h"
#include "settings/editstate.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QSqlQuery;

// What a record source reads: the rows of one table that meet a condition, in an order. The
// same table takes the edits. Written out, not parsed from SQL text.
struct RecordQuery
{
    QString table = {};
    QString where = {};       // a condition with ? marks; empty: every row
    QVariantList values = {}; // bound to the marks, in order
    QString orderBy = {};     // an ORDER BY list (mdlDatabase::fnOrderBy); empty: by key
};

// A cursor over the main database: the rows of a table or of a SELECT with bound values, a
// current record between begin and end marks, and the editing of one record at a time (edit an
// existing one or add a new one, then update or cancel). Text and check boxes bind to its fields
// (RecordBinder) and grids show its rows (RecordSourceModel).
//
// A refresh reads the keys of every row in order; whole rows are read a page at a time, when
// they are first shown, and kept. So a source over a large table opens at once and a grid
// reads only the rows it shows. Moving never touches the database. Sources that are not a plain
// "SELECT *" of one table read every row at once.
class RecordSource : public QObject
{
    Q_OBJECT

public:
    // Why the last update() wrote nothing: someone else changed or deleted the record since it
    // was read.
    enum class Conflict { None, Changed, Deleted };
    Q_ENUM(Conflict)

    explicit RecordSource(QObject *parent = nullptr);
    ~RecordSource() override;

    // The database to read; the main database unless set.
    void setDatabase(const QSqlDatabase &db);

    // The rows of a table that meet the query's condition, read key first and page by page.
    // Goes to the first. False (and no rows) on an error.
    bool open(const RecordQuery &query);
    // A table name ("tblTitoli") or any SELECT (joins included, read all at once); orderBy is
    // appended as " ORDER BY " + orderBy. A SELECT writes nowhere unless setUpdateTable says so.
    bool open(const QString &sourceText, const QString &orderBy = QString(),
              const QVariantList &values = {});
    RecordQuery query() const { return m_query; }
    // Reads the rows again and goes to the first.
    bool refresh();
    QString lastError() const { return m_lastError; }

    // The table that updates and deletes write to, and its key. Set by open() for a table and
    // for a SELECT from one table; set by hand for other SELECTs.
    void setUpdateTable(const QString &table, const QString &keyField);
    QString updateTable() const { return m_table; }
    QString keyField() const { return m_keyField; }

    int recordCount() const { return int(m_rows.size()); }
    // Before the first record / after the last; both when there are no records.
    bool bof() const { return m_position < 0 || m_rows.isEmpty(); }
    bool eof() const { return m_position >= recordCount(); }
    bool hasCurrent() const { return !bof() && !eof(); }
    // The row of the current record; -1 or recordCount() at the marks.
    int position() const { return m_position; }

    void moveFirst();
    void movePrevious(); // from the first record onto the begin mark
    void moveNext();     // from the last record onto the end mark
    void moveLast();
    void moveTo(int row);

    // Makes current the last record that meets the test, searching from the end. False (and the
    // current record unchanged) when none does.
    bool findLast(const std::function<bool(int row)> &test);
    bool findLast(const QString &field, const QVariant &value);

    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString &field) const;
    // A field of the current record: the edited value while editing or adding. Invalid at the
    // marks or for an unknown field.
    QVariant value(const QString &field) const;
    QVariant valueAt(int row, int column) const;
    const QVariantList &rowAt(int row) const;
    // Some columns of a row without reading its page: from the row when it was read, otherwise
    // by its key alone (one look into the key's index). Empty when the row cannot be read.
    QVariantList valuesAt(int row, const QList<int> &columns) const;
    // The key of a row without reading the row: from the keys read in order (the row itself
    // for sources read all at once). Invalid outside the rows.
    QVariant keyOfRow(int row) const;

    EditState editMode() const { return m_editMode; }
    // Starts a blank record (0, empty text, false, no date) that update() will insert.
    bool addNew();
    // Starts editing the current record.
    bool edit();
    // Changes a field of the record being edited; false when not editing or no such field.
    bool setValue(const QString &field, const QVariant &value);
    // Writes the record being edited or added. Values are converted to the field's type ("12,50"
    // to 12.5, "03/04/2003" to 2003-04-03). An added record becomes the current one, at the end.
    // An edited record writes only the fields that changed, and only when the record is still as
    // it was read: otherwise nothing is written, conflict() tells why, the record as it is now
    // stays current and the edit goes on, so that a second update() overwrites on purpose.
    bool update();
    // update() in two halves, for a save that writes more inside one transaction: writeRecord()
    // writes and keeps the edit open; acceptWritten(), once the transaction is committed, makes
    // the written record the current one as update() does. After a rollback the edit simply
    // goes on.
    bool writeRecord();
    void acceptWritten();
    // After acceptWritten, in a source opened on a query: moves the record written to its place
    // in the source's order, where reading the keys again would put it, without reading them (a
    // table of a million persons), and reads that record again as stored. The place is found by
    // comparing the record's order columns with those of a few rows, each read by its key when
    // not read yet. False when it must be read again whole: a source of a SELECT, an order that
    // is not a list of columns compared as stored (sort columns, dates, numbers), a NULL among
    // the compared values, a record no longer meeting the condition or that cannot be read.
    bool placeWritten();
    Conflict conflict() const { return m_conflict; }
    // Why the last write failed in the database (busy, disk full, read-only ...); None after a
    // conflict or a success. Each failure is also noted (mdlDatabase::fnNoteFailure).
    mdlDatabase::ErrorKind lastErrorKind() const { return m_lastErrorKind; }
    // Abandons the edit; the current record shows its stored values again.
    void cancelUpdate();
    // Deletes the current record from the table; the current record becomes the next one.
    bool deleteCurrent();

signals:
    void aboutToReset();
    void reset();
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged();
    void editModeChanged(EditState mode);

private:
    void setPosition(int position);
    void setEditMode(EditState mode);
    bool guessUpdateTable(const QString &sourceText);
    QVariant storedValue(const QString &field, const QVariant &value) const;
    bool writeInsert();
    bool writeUpdate();
    bool rereadCurrent();
    // Runs one statement with its bound values; false with lastError() on failure.
    bool execWrite(const QString &sql, const QVariantList &values);
    bool readAllRows(QSqlQuery &query);
    bool readKeys(QSqlQuery &query);
    void ensureLoaded(int row) const;
    QVariant keyAt(int row) const;
    QString keyQuery() const;
    // A column of the order and its direction.
    struct OrderColumn
    {
        int column = -1;
        bool descending = false;
    };
    bool orderColumns(QList<OrderColumn> &columns) const;
    bool meetsCondition(const QVariant &key) const;

    static constexpr int PageSize = 250;

    QSqlDatabase m_db;
    QString m_select;
    RecordQuery m_query; // when opened on a query: how its keys are read
    QVariantList m_values;
    QString m_table;
    QString m_keyField;
    QStringList m_fields;
    // One entry per row; an empty list is a row not read yet (only when reading by keys).
    mutable QList<QVariantList> m_rows;
    QVariantList m_keys; // the key of every row, when reading by keys
    bool m_byKeys = false;
    mutable std::unique_ptr<QSqlQuery> m_pageQuery;   // reads one page of rows by their keys
    mutable std::unique_ptr<QSqlQuery> m_valuesQuery; // reads some columns of one row by key
    mutable QList<int> m_valuesColumns;               // the columns m_valuesQuery reads
    int m_position = 0;
    EditState m_editMode = EditState::Idle;
    QVariantList m_buffer;
    QVariantList m_editStart; // the record when the edit began: what the user changed is the rest
    QString m_lastError;
    mdlDatabase::ErrorKind m_lastErrorKind = mdlDatabase::ErrorKind::None;
    Conflict m_conflict = Conflict::None;
};
