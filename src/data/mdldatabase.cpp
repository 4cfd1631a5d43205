#include "mdldatabase.h"

#include "recordsource.h"
#include "schema.h"
#include "settings/appstate.h"
#include "settings/itemdata.h"
#include "settings/mdlapi.h"
#include "settings/mdllanguage.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>

#include <sqlite3.h>

namespace mdlDatabase {

namespace {

const QString MainConnection = QStringLiteral("ormella-main");

// LOWER()/UPPER() of SQLite change only ASCII letters; these change every letter, so that text
// compares as the users expect whatever the accents.
template <bool Upper> void changeCase(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const QString value = QString::fromUtf8(text, sqlite3_value_bytes(arguments[0]));
    const QByteArray changed = (Upper ? value.toUpper() : value.toLower()).toUtf8();
    sqlite3_result_text(context, changed.constData(), int(changed.size()), SQLITE_TRANSIENT);
}

void registerTextFunctions(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *sqlite = *static_cast<sqlite3 *const *>(handle.constData());
    if (!sqlite)
        return;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(sqlite, "lower", 1, flags, nullptr, &changeCase<false>, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(sqlite, "upper", 1, flags, nullptr, &changeCase<true>, nullptr,
                               nullptr, nullptr);
}

QString displayText(const RecordSource &source, int row, const QList<int> &columns)
{
    QString text;
    for (int i = 0; i < columns.size(); ++i) {
        const QString value = source.valueAt(row, columns.at(i)).toString();
        if (i == 0)
            text = value;
        else if (i == 1)
            text += QLatin1Char(' ') + value;
        else
            text += QStringLiteral(" [") + value + QLatin1Char(']');
    }
    return text;
}

bool sameValue(const QVariant &stored, const QVariant &wanted)
{
    return stored.toString().compare(wanted.toString(), Qt::CaseInsensitive) == 0;
}

} // namespace

QSqlDatabase fnOpenDatabase(const QString &connectionName, const QString &path)
{
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    if (db.isOpen() && db.databaseName() == path)
        return db;
    db.close();
    db.setDatabaseName(path);
    // Opening would create a missing file: a missing database is an error here.
    if (!QFile::exists(path) || !db.open())
        return QSqlDatabase();
    registerTextFunctions(db);
    // A write-ahead journal synced at every commit: a committed sale or stock movement survives
    // a crash and a power cut, at the cost of one sync per transaction. (In WAL mode NORMAL syncs
    // only at checkpoints, so a power cut could take back the last commits.) The print database
    // turns the sync off again after opening: it only holds the printout under way.
    QSqlQuery pragmas(db);
    pragmas.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    pragmas.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    return db;
}

QSqlDatabase fnMainDatabase()
{
    if (QSqlDatabase::contains(MainConnection)) {
        QSqlDatabase db = QSqlDatabase::database(MainConnection, false);
        if (db.isOpen() && db.databaseName() == AppState::instance().databasePath)
            return db;
    }
    const QSqlDatabase db = fnOpenDatabase(MainConnection, AppState::instance().databasePath);
    return db.isValid() ? db : QSqlDatabase::database(MainConnection, false);
}

void fnCloseMainDatabase()
{
    if (!QSqlDatabase::contains(MainConnection))
        return;
    QSqlDatabase::database(MainConnection, false).close();
    QSqlDatabase::removeDatabase(MainConnection);
}

QString fnTextEquals(const QString &field)
{
    return QStringLiteral("LOWER(") + field + QStringLiteral(") = LOWER(?)");
}

QString fnTextBeginsWith(const QString &field)
{
    return QStringLiteral("LOWER(") + field + QStringLiteral(") LIKE LOWER(?) ESCAPE '\\'");
}

QString fnBeginsWithPattern(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return escaped + QLatin1Char('%');
}

bool fnOpenRecordSource(RecordSource &source, const QString &sourceText, const QString &orderBy,
                        const QVariantList &values)
{
    source.setDatabase(fnMainDatabase());
    return source.open(sourceText, orderBy, values);
}

void fnMoveRecord(RecordSource &source, int direction)
{
    switch (direction) {
    case -2:
        source.moveFirst();
        break;
    case -1:
        source.movePrevious();
        break;
    case 1:
        source.moveNext();
        break;
    case 2:
        source.moveLast();
        break;
    default:
        break;
    }
    if (source.recordCount() == 0)
        return;
    if (source.bof())
        source.moveFirst();
    else if (source.eof())
        source.moveLast();
}

QString fnFindRecord(RecordSource &source, const QString &field, const QVariant &value)
{
    return source.findLast(field, value) ? QStringLiteral("True") : QString();
}

qint64 fnGetFreeID(const QString &table, const QString &index)
{
    Q_UNUSED(index) // the key's own index: every table has exactly one
    const TableDef *def = mdlSchema::fnFindTable(table);
    if (!def || !def->hasKey)
        return 0;
    // A binary search inside one query. It keeps lo and hi such that keys 1..lo all exist and
    // the first free key lies in lo+1 .. hi+1; each step counts the keys of the lower half of
    // what is left (lo, mid] and keeps the half that holds the gap. The counted ranges halve
    // each time, so about as many keys are counted as the table has, in a tight index walk,
    // instead of testing every key for a successor.
    // SQLite would count through the table's rows; "INDEXED BY" makes it use the narrow key
    // index instead (the one SQLite-only phrase here).
    const QString keyIndexed =
        def->name + QStringLiteral(" INDEXED BY ") + mdlSchema::fnKeyIndexName(*def);
    const QString nextLo = QStringLiteral("(CASE WHEN isfull THEN mid ELSE lo END)");
    const QString nextHi = QStringLiteral("(CASE WHEN isfull THEN hi ELSE mid - 1 END)");
    const QString nextMid = QStringLiteral("((%1 + %2 + 1) / 2)").arg(nextLo, nextHi);
    const QString sql =
        QStringLiteral(
            "WITH RECURSIVE search(lo, hi, mid, isfull) AS ("
            " SELECT 0, m, (m + 1) / 2,"
            "  (SELECT COUNT(*) FROM %1 WHERE %2 > 0 AND %2 <= (m + 1) / 2) = (m + 1) / 2"
            " FROM (SELECT COALESCE(MAX(%2), 0) AS m FROM %1) top"
            " UNION ALL"
            " SELECT %3, %4, %5,"
            "  (SELECT COUNT(*) FROM %1 WHERE %2 > %3 AND %2 <= %5) = %5 - %3"
            " FROM search WHERE lo < hi)"
            " SELECT lo + 1 FROM search WHERE lo >= hi")
            .arg(keyIndexed, def->keyField(), nextLo, nextHi, nextMid);
    QSqlQuery query(fnMainDatabase());
    query.setForwardOnly(true);
    if (!query.exec(sql) || !query.next())
        return 0;
    return query.value(0).toLongLong();
}

void fnFillList(QWidget *box, RecordSource &source, const QString &keyField,
                const QString &displayFields, qint64 keyToSelect, const QString &textToSelect,
                const QString &filterField, const QVariant &filterValue, bool addBlank)
{
    auto *combo = qobject_cast<QComboBox *>(box);
    auto *list = qobject_cast<QListWidget *>(box);
    if (!combo && !list)
        return;

    QList<int> columns;
    source.refresh();
    for (const QString &field : displayFields.split(QLatin1Char('&'))) {
        if (!field.trimmed().isEmpty())
            columns << source.fieldIndex(field.trimmed());
    }
    const int keyColumn = source.fieldIndex(keyField);
    const int filterColumn = filterField.isEmpty() ? -1 : source.fieldIndex(filterField);

    QStringList texts;
    QList<qint64> keys;
    if (addBlank) {
        texts << QString();
        keys << 0;
    }
    for (int row = 0; row < source.recordCount(); ++row) {
        if (!filterField.isEmpty() &&
            (filterColumn < 0 || !sameValue(source.valueAt(row, filterColumn), filterValue)))
            continue;
        texts << displayText(source, row, columns);
        keys << source.valueAt(row, keyColumn).toLongLong();
    }

    if (combo) {
        // Built off-screen in one model and handed over at once: adding thousands of entries
        // one by one to a live combo box is slow.
        const QSignalBlocker blocker(combo);
        combo->clear();
        if (auto *model = qobject_cast<QStandardItemModel *>(combo->model())) {
            QList<QStandardItem *> items;
            items.reserve(texts.size());
            for (int i = 0; i < texts.size(); ++i) {
                auto *item = new QStandardItem(texts.at(i));
                item->setData(keys.at(i), Qt::UserRole);
                items << item;
            }
            model->invisibleRootItem()->appendRows(items);
        } else {
            for (int i = 0; i < texts.size(); ++i)
                combo->addItem(texts.at(i), keys.at(i));
        }
        combo->setCurrentIndex(-1);
    } else {
        list->clear();
        for (int i = 0; i < texts.size(); ++i)
            mdlIDE::fnAddItem(list, texts.at(i), keys.at(i));
    }

    // The selection below is a change the screen hears of, the filling above is not.
    if (keyToSelect != 0) {
        const int index = mdlIDE::fnFindItemData(box, keyToSelect);
        if (combo)
            combo->setCurrentIndex(index);
        else if (index >= 0)
            list->setCurrentRow(index);
        return;
    }
    if (!textToSelect.isEmpty())
        mdlIDE::fnSelectString(box, textToSelect);
}

QString fnQuoteSQL(const QString &text)
{
    QString quoted = text;
    return quoted.replace(QLatin1Char('\''), QLatin1String("''"));
}

QString fnSQLDate(const QDate &date)
{
    return QLatin1Char('#') + date.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('#');
}

QVariant fnDateValue(const QDate &date)
{
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
}

bool fnInTransaction(QSqlDatabase db, const std::function<bool()> &work)
{
    if (!db.transaction())
        return false;
    if (work() && db.commit())
        return true;
    db.rollback();
    return false;
}

bool fnCheckDatabase()
{
    const AppState &state = AppState::instance();
    if (!mdlAPI::fnFileExists(state.databasePath)) {
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("File non Trovato")),
                                   state.databasePath);
        if (QFile::exists(state.settingsFile))
            QFile::remove(state.settingsFile);
        return false;
    }
    const QString connection = QStringLiteral("ormella-check");
    {
        QSqlDatabase db = fnOpenDatabase(connection, state.databasePath);
        if (db.isValid()) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("DELETE FROM tblAnagrafiche WHERE sCognomeRS IS NULL"));
            query.exec(QStringLiteral("DELETE FROM tblVociDiMenu WHERE sDescrizione IS NULL"));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return true;
}

} // namespace mdlDatabase
