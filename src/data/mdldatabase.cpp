#include "mdldatabase.h"

#include "databasecheck.h"
#include "recordsource.h"
#include "schema.h"
#include "settings/appstate.h"
#include "settings/itemdata.h"
#include "settings/mdlapi.h"
#include "settings/mdllanguage.h"
#include "settings/messagepresenter.h"
#include "settings/screentexts.h"
#include "textrules.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QListWidget>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>

namespace mdlDatabase {

namespace {

const QString MainConnection = QStringLiteral("ormella-main");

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
    // A save waits this long for a database another program holds, then says it is busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=") + QString::number(BusyTimeoutMs));
    // Opening would create a missing file: a missing database is an error here.
    if (!QFile::exists(path) || !db.open())
        return QSqlDatabase();
    mdlTextRules::fnRegister(db);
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

bool fnIsBusy(const QSqlError &error)
{
    // SQLite's SQLITE_BUSY and SQLITE_LOCKED, with or without their extended codes.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == 5 || code == 6;
}

namespace {

// The upper end of a "begins with" range: greater than every text that begins with the key.
QString rangeEnd(const QString &key)
{
    const char32_t last = 0x10FFFF;
    return key + QString::fromUcs4(&last, 1);
}

QString comparedText(const QString &table, const QString &field)
{
    const TableDef *def = mdlSchema::fnFindTable(table);
    const QString column = def ? mdlSchema::fnSortColumn(*def, field) : QString();
    if (!column.isEmpty())
        return column;
    return mdlTextRules::SortKeyFunction + QLatin1Char('(') + field + QLatin1Char(')');
}

} // namespace

Condition fnTextEquals(const QString &table, const QString &field, const QString &text)
{
    return {comparedText(table, field) + QStringLiteral(" = ?"), {mdlTextRules::fnSortKey(text)}};
}

Condition fnTextBeginsWith(const QString &table, const QString &field, const QString &text)
{
    const QString compared = comparedText(table, field);
    const QString key = mdlTextRules::fnSortKey(text);
    return {compared + QStringLiteral(" >= ? AND ") + compared + QStringLiteral(" < ?"),
            {key, rangeEnd(key)}};
}

QString fnOrderBy(const QString &table, const QStringList &fields)
{
    const TableDef *def = mdlSchema::fnFindTable(table);
    QStringList order;
    for (const QString &field : fields) {
        const FieldDef *fieldDef = def ? def->field(field) : nullptr;
        if (!fieldDef || fieldDef->type != FieldType::Text) {
            order << field;
            continue;
        }
        const QString column = mdlSchema::fnSortColumn(*def, field);
        order << (column.isEmpty()
                      ? field + QStringLiteral(" COLLATE ") + mdlTextRules::CollationName
                      : column);
    }
    return order.join(QStringLiteral(", "));
}

bool fnFillSortColumns(QSqlDatabase db, const QString &table)
{
    const TableDef *def = mdlSchema::fnFindTable(table);
    if (!def)
        return false;
    QSqlQuery query(db);
    for (const QString &field : def->sortedFields) {
        const QString column = mdlSchema::fnSortColumn(*def, field);
        const QString empty =
            QStringLiteral(" WHERE %1 IS NULL AND %2 IS NOT NULL").arg(column, field);
        if (!query.exec(QStringLiteral("SELECT 1 FROM ") + def->name + empty +
                        QStringLiteral(" LIMIT 1")))
            return false;
        if (!query.next())
            continue;
        query.finish();
        if (!query.exec(QStringLiteral("UPDATE %1 SET %2 = %3(%4)")
                            .arg(def->name, column, mdlTextRules::SortKeyFunction, field) +
                        empty))
            return false;
    }
    return true;
}

bool fnFillAllSortColumns(QSqlDatabase db)
{
    for (const TableDef &table : mdlSchema::fnMainTables()) {
        if (!table.sortedFields.isEmpty() && !fnFillSortColumns(db, table.name))
            return false;
    }
    return true;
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

namespace {

const QString DatabaseSection = QStringLiteral("mdlDatabase");

// Keeps the settings file aside under a dated name that no start reads; empty when there was
// none or it could not be moved.
QString putSettingsAside(const QString &settingsFile)
{
    if (!QFile::exists(settingsFile))
        return QString();
    const QString aside = settingsFile + QLatin1Char('.') +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                          QStringLiteral(".bak");
    return QFile::rename(settingsFile, aside) ? aside : QString();
}

QString problemText(const mdlDatabaseCheck::Result &result)
{
    using mdlDatabaseCheck::Problem;
    const ScreenTexts texts(DatabaseSection);
    switch (result.problem) {
    case Problem::Empty:
        return texts.text(QStringLiteral("Vuoto"));
    case Problem::NotADatabase:
        return texts.text(QStringLiteral("Non Valido"));
    case Problem::Busy:
        return texts.text(QStringLiteral("Occupato"));
    case Problem::MissingTable:
        return texts.text(QStringLiteral("Tabella Mancante")) + QLatin1Char(' ') + result.detail;
    case Problem::MissingField:
        return texts.text(QStringLiteral("Campo Mancante")) + QLatin1Char(' ') + result.detail;
    case Problem::NewerVersion:
        return texts.text(QStringLiteral("Versione Successiva"));
    case Problem::UpgradeFailed:
        return texts.text(QStringLiteral("Aggiornamento")) + QStringLiteral("\n") + result.detail;
    case Problem::None:
    case Problem::Missing:
        break;
    }
    return QString();
}

void showDatabaseProblem(const QString &path, const QString &text)
{
    MessagePresenter::current().present(
        MessagePresenter::Icon::Error, MessagePresenter::Buttons::Ok,
        QStringLiteral("[ ") + path + QStringLiteral(" ]"),
        text + QStringLiteral("\n\n") +
            ScreenTexts(DatabaseSection).text(QStringLiteral("Chiusura")) + QStringLiteral("\n") +
            path);
}

void reportMissingDatabase(const AppState &state)
{
    const QString message = mdlLanguage::fnMessage(QStringLiteral("File non Trovato"));
    const QString aside = putSettingsAside(state.settingsFile);
    if (aside.isEmpty()) {
        mdlLanguage::fnShowMessage(message, state.databasePath);
        return;
    }
    MessagePresenter::current().present(
        MessagePresenter::Icon::Error, MessagePresenter::Buttons::Ok,
        QStringLiteral("[ ") + state.databasePath + QStringLiteral(" ]"),
        message + QStringLiteral("\n\n") +
            ScreenTexts(DatabaseSection).text(QStringLiteral("Impostazioni Salvate")) +
            QStringLiteral("\n") + aside);
}

// Brings an older layout up to date and fills what other tools left empty; the problem when the
// upgrade fails.
mdlDatabaseCheck::Result prepareDatabase(const QString &path, int version)
{
    const QString connection = QStringLiteral("ormella-check");
    mdlDatabaseCheck::Result result;
    {
        QSqlDatabase db = fnOpenDatabase(connection, path);
        QString error;
        if (!db.isValid()) {
            result = {mdlDatabaseCheck::Problem::NotADatabase, QString(), version};
        } else if (version < mdlSchema::CurrentVersion &&
                   !mdlDatabaseCheck::fnUpgrade(db, version, &error)) {
            result = {mdlDatabaseCheck::Problem::UpgradeFailed, error, version};
        } else {
            // Blank rows that an interrupted insertion can leave; an error here is not fatal.
            QSqlQuery query(db);
            query.exec(QStringLiteral("DELETE FROM tblAnagrafiche WHERE sCognomeRS IS NULL"));
            query.exec(QStringLiteral("DELETE FROM tblVociDiMenu WHERE sDescrizione IS NULL"));
            fnFillAllSortColumns(db);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
}

} // namespace

bool fnCheckDatabase()
{
    const AppState &state = AppState::instance();
    if (!mdlAPI::fnFileExists(state.databasePath)) {
        reportMissingDatabase(state);
        return false;
    }
    mdlDatabaseCheck::Result result = mdlDatabaseCheck::fnInspect(state.databasePath);
    if (result.problem == mdlDatabaseCheck::Problem::None)
        result = prepareDatabase(state.databasePath, result.version);
    if (result.problem == mdlDatabaseCheck::Problem::None)
        return true;
    showDatabaseProblem(state.databasePath, problemText(result));
    return false;
}

} // namespace mdlDatabase
