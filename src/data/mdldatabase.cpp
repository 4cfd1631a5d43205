#include "mdldatabase.h"

#include "changenotifier.h"
#include "comuni.h"
#include "databasecheck.h"
#include "databaseerror.h"
#include "recordsource.h"
#include "schema.h"
#include "serveraddress.h"
#include "serverchanges.h"
#include "serverpassword.h"
#include "settings/appstate.h"
#include "settings/itemdata.h"
#include "settings/mdlapi.h"
#include "settings/mdllanguage.h"
#include "settings/messagepresenter.h"
#include "settings/screentexts.h"
#include "sqldialect.h"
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

namespace {

// Opens the file under the connection name, with the busy wait and the program's text rules,
// and leaves its journal as it is. An invalid connection when the file cannot be opened.
QSqlDatabase openConnection(const QString &connectionName, const QString &path)
{
    const SqlDialect &dialect = mdlSqlDialect::fnSqlite();
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(dialect.driverName(), connectionName);
    if (db.isOpen() && db.databaseName() == path)
        return db;
    db.close();
    db.setDatabaseName(path);
    // A save waits this long for a database another program holds, then says it is busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=") + QString::number(BusyTimeoutMs));
    // Opening would create a missing file: a missing database is an error here.
    if (!QFile::exists(path) || !db.open())
        return QSqlDatabase();
    dialect.prepareConnection(db);
    return db;
}

// What the main connection was opened on: the server's URI or the file's path.
QString &mainTarget()
{
    static QString target;
    return target;
}

} // namespace

QSqlDatabase fnOpenDatabase(const QString &connectionName, const QString &path)
{
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen() && db.databaseName() == path)
            return db;
    }
    QSqlDatabase db = openConnection(connectionName, path);
    if (db.isValid())
        mdlSqlDialect::fnSqlite().prepareDatabase(db);
    return db;
}

QSqlDatabase fnOpenServer(const QString &connectionName, const ServerAddress &address)
{
    const SqlDialect &dialect = mdlSqlDialect::fnPostgres();
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect.driverName(), connectionName);
    address.applyTo(db, AppState::instance().terminalName);
    bool open = db.open();
    // No password in libpq's password file: the keyring may keep one.
    QString password;
    if (!open && mdlServerPassword::fnWantsPassword(db.lastError()) &&
        mdlServerPassword::fnFromKeyring(address, password)) {
        db.setPassword(password);
        open = db.open();
    }
    if (open)
        dialect.prepareConnection(db);
    return db;
}

QSqlDatabase fnOpenMainTarget(const QString &connectionName)
{
    const AppState &state = AppState::instance();
    if (state.serverUrl.isEmpty())
        return fnOpenDatabase(connectionName, state.databasePath);
    return fnOpenServer(connectionName, ServerAddress::fnParse(state.serverUrl));
}

const SqlDialect &fnDialect(const QSqlDatabase &db)
{
    return mdlSqlDialect::fnForDriver(db.driverName());
}

QSqlDatabase fnMainDatabase()
{
    const AppState &state = AppState::instance();
    const QString target = state.serverUrl.isEmpty() ? state.databasePath : state.serverUrl;
    if (QSqlDatabase::contains(MainConnection)) {
        QSqlDatabase db = QSqlDatabase::database(MainConnection, false);
        if (db.isOpen() && mainTarget() == target)
            return db;
    }
    mainTarget() = target;
    QSqlDatabase db = fnOpenMainTarget(MainConnection);
    if (db.isOpen() && fnDialect(db).isServer())
        mdlServerChanges::fnListen(db);
    return db.isValid() ? db : QSqlDatabase::database(MainConnection, false);
}

void fnCloseMainDatabase()
{
    if (!QSqlDatabase::contains(MainConnection))
        return;
    QSqlDatabase::database(MainConnection, false).close();
    QSqlDatabase::removeDatabase(MainConnection);
    mainTarget().clear();
}

void fnReadForwardOnly(QSqlQuery &query)
{
    const QSqlDriver *driver = query.driver();
    query.setForwardOnly(!driver || driver->dbmsType() != QSqlDriver::PostgreSQL);
}

bool fnPrepare(QSqlQuery &query, const QString &sql)
{
    if (query.prepare(sql))
        return true;
    fnNoteFailure(query.lastError(), sql);
    return false;
}

bool fnRun(QSqlQuery &query, const QVariantList &values)
{
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (query.exec())
        return true;
    fnNoteFailure(query.lastError(), query.lastQuery());
    return false;
}

bool fnExec(const QString &sql, const QVariantList &values, QSqlQuery *query)
{
    QSqlQuery own(fnMainDatabase());
    QSqlQuery &q = query ? *query : own;
    mdlDatabase::fnReadForwardOnly(q);
    return fnPrepare(q, sql) && fnRun(q, values);
}

bool fnIsBusy(const QSqlError &error)
{
    return fnErrorKind(error) == ErrorKind::Busy;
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

std::optional<Condition> fnCodeCondition(const QString &table, const QString &keyField,
                                         const QString &field, const QString &typed, bool exact)
{
    if (field == keyField) {
        bool whole = false;
        const qint64 key = typed.toLongLong(&whole);
        if (!whole)
            return std::nullopt;
        return Condition{keyField + QStringLiteral(" = ?"), {key}};
    }
    return exact ? fnTextEquals(table, field, typed) : fnTextBeginsWith(table, field, typed);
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
        order << (column.isEmpty() ? fnDialect(fnMainDatabase()).orderedText(field) : column);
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
                        QStringLiteral(" LIMIT 1"))) {
            fnNoteFailure(query.lastError(), QStringLiteral("reading ") + column);
            return false;
        }
        if (!query.next())
            continue;
        query.finish();
        if (!query.exec(QStringLiteral("UPDATE %1 SET %2 = %3(%4)")
                            .arg(def->name, column, mdlTextRules::SortKeyFunction, field) +
                        empty)) {
            fnNoteFailure(query.lastError(), QStringLiteral("filling ") + column);
            return false;
        }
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

bool fnOpenRecordSource(RecordSource &source, const RecordQuery &query)
{
    source.setDatabase(fnMainDatabase());
    return source.open(query);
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

namespace {

// Appends to free the keys of first .. last that the table does not use, in order, until it holds
// count keys; last < 0: no upper end. Reads the used keys of the range from the key's narrow
// index. False when the table cannot be read.
bool collectFreeKeys(QSqlDatabase db, const TableDef &def, qint64 first, qint64 last, int count,
                     QList<qint64> &free)
{
    QSqlQuery query(db);
    mdlDatabase::fnReadForwardOnly(query);
    // Read through the narrow key index rather than the table's rows.
    const QString table = fnDialect(db).throughIndex(def.name, mdlSchema::fnKeyIndexName(def));
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= ?");
    if (last >= 0)
        sql += QStringLiteral(" AND %1 <= ?");
    query.prepare(sql.arg(def.keyField(), table) + QStringLiteral(" ORDER BY ") + def.keyField());
    query.addBindValue(first);
    if (last >= 0)
        query.addBindValue(last);
    if (!query.exec())
        return false;
    qint64 next = first;
    while (free.size() < count && query.next()) {
        const qint64 used = query.value(0).toLongLong();
        for (; next < used && free.size() < count; ++next)
            free << next;
        next = qMax(next, used + 1);
    }
    for (; (last < 0 || next <= last) && free.size() < count; ++next)
        free << next;
    return true;
}

// The last block of a table that has a row, below `below` (-1: any); -1 when there is none.
bool lastBlockBelow(QSqlDatabase db, const TableDef &def, qint64 below, qint64 &block)
{
    QSqlQuery query(db);
    mdlDatabase::fnReadForwardOnly(query);
    query.prepare(QStringLiteral("SELECT MAX(lBlocco) FROM %1 WHERE sTabella = ?")
                      .arg(mdlSchema::KeyBlockTable) +
                  (below >= 0 ? QStringLiteral(" AND lBlocco < ?") : QString()));
    query.addBindValue(def.name);
    if (below >= 0)
        query.addBindValue(below);
    if (!query.exec() || !query.next())
        return false;
    block = query.value(0).isNull() ? -1 : query.value(0).toLongLong();
    return true;
}

// Appends the keys of the blocks first .. last, which hold none, until free holds count keys.
void appendEmptyBlocks(qint64 first, qint64 last, int count, QList<qint64> &free)
{
    constexpr qint64 size = mdlSchema::KeyBlockSize;
    for (qint64 key = first * size + 1; key <= (last + 1) * size && free.size() < count; ++key)
        free << key;
}

// The lowest free keys from the counts of used keys per block: only the blocks that are not full
// are read, in order, through their own index; the blocks without a row just below each of them
// are empty; past the last block every key is free. So the cost does not grow with the table.
bool freeKeysFromBlocks(QSqlDatabase db, const TableDef &def, int count, QList<qint64> &free)
{
    constexpr qint64 size = mdlSchema::KeyBlockSize;
    QSqlQuery blocks(db);
    mdlDatabase::fnReadForwardOnly(blocks);
    blocks.prepare(QStringLiteral("SELECT lBlocco, lChiavi FROM %1 WHERE sTabella = ? AND "
                                  "lChiavi < %2 ORDER BY lBlocco")
                       .arg(fnDialect(db).throughIndex(mdlSchema::KeyBlockTable,
                                                       mdlSchema::OpenKeyBlocksIndex),
                            QString::number(size)));
    blocks.addBindValue(def.name);
    if (!blocks.exec())
        return false;
    while (free.size() < count && blocks.next()) {
        const qint64 block = blocks.value(0).toLongLong();
        qint64 previous = -1;
        if (!lastBlockBelow(db, def, block, previous))
            return false;
        appendEmptyBlocks(previous + 1, block - 1, count, free);
        if (free.size() < count &&
            !collectFreeKeys(db, def, block * size + 1, (block + 1) * size, count, free))
            return false;
    }
    blocks.finish();
    if (free.size() == count)
        return true;
    qint64 last = -1;
    if (!lastBlockBelow(db, def, -1, last))
        return false;
    for (qint64 key = (last + 1) * size + 1; free.size() < count; ++key)
        free << key;
    return true;
}

// True when the table uses none of the keys (ascending), each run of consecutive keys checked by
// one look into the key index.
bool noneUsed(QSqlDatabase db, const TableDef &def, const QList<qint64> &keys)
{
    QSqlQuery query(db);
    mdlDatabase::fnReadForwardOnly(query);
    query.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 BETWEEN ? AND ? LIMIT 1")
                      .arg(def.name, def.keyField()));
    for (qsizetype start = 0; start < keys.size();) {
        qsizetype end = start;
        while (end + 1 < keys.size() && keys.at(end + 1) == keys.at(end) + 1)
            ++end;
        query.addBindValue(keys.at(start));
        query.addBindValue(keys.at(end));
        if (!query.exec() || query.next())
            return false;
        start = end + 1;
    }
    return true;
}

bool recountKeyBlocks(QSqlDatabase db, const TableDef &def)
{
    QSqlQuery query(db);
    for (const QString &statement : mdlSchema::fnKeyBlockCountStatements(def)) {
        if (!query.exec(statement))
            return false;
    }
    return true;
}

} // namespace

QList<qint64> fnGetFreeIDs(const QString &table, int count)
{
    const TableDef *def = mdlSchema::fnFindTable(table);
    if (!def || !def->hasKey || count <= 0)
        return {};
    QSqlDatabase db = fnMainDatabase();
    QList<qint64> free;
    free.reserve(count);
    if (freeKeysFromBlocks(db, *def, count, free) && noneUsed(db, *def, free))
        return free;
    // The counts are missing or were changed behind the triggers' back: counted again from the
    // keys (inside the caller's transaction, if any) and asked once more.
    free.clear();
    if (recountKeyBlocks(db, *def) && freeKeysFromBlocks(db, *def, count, free) &&
        noneUsed(db, *def, free))
        return free;
    // No counts to be had: the key index read from the start, as far as the keys asked for.
    free.clear();
    if (collectFreeKeys(db, *def, 1, -1, count, free))
        return free;
    return {};
}

qint64 fnGetFreeID(const QString &table, const QString &index)
{
    Q_UNUSED(index) // the key's own index: every table has exactly one
    const QList<qint64> free = fnGetFreeIDs(table, 1);
    return free.isEmpty() ? 0 : free.first();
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

namespace {

// Starts a transaction that writes, as the only writer (SqlDialect::beginWriteStatements),
// waiting for another writer as any statement waits for a busy database.
bool beginWriting(QSqlDatabase &db)
{
    const QStringList statements = fnDialect(db).beginWriteStatements();
    QSqlQuery begin(db);
    for (const QString &statement : statements) {
        if (begin.exec(statement))
            continue;
        fnNoteFailure(begin.lastError(), statement);
        if (statement != statements.first())
            db.rollback();
        return false;
    }
    return true;
}

} // namespace

namespace {

// A transaction inside another one of the same connection: a savepoint, so that the inner work
// can fail alone; its changes are announced with the outer transaction's.
bool inSavepoint(QSqlDatabase &db, const std::function<bool()> &work)
{
    ChangeNotifier &notifier = ChangeNotifier::instance();
    const QString name = QStringLiteral("level%1").arg(notifier.depth(db.connectionName()));
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SAVEPOINT ") + name)) {
        fnNoteFailure(query.lastError(), QStringLiteral("SAVEPOINT"));
        return false;
    }
    notifier.begin(db.connectionName());
    if (work()) {
        if (query.exec(QStringLiteral("RELEASE ") + name)) {
            notifier.commit(db.connectionName());
            return true;
        }
        fnNoteFailure(query.lastError(), QStringLiteral("RELEASE"));
    }
    notifier.rollback(db.connectionName());
    QSqlQuery undo(db);
    undo.exec(QStringLiteral("ROLLBACK TO ") + name);
    undo.exec(QStringLiteral("RELEASE ") + name);
    return false;
}

} // namespace

bool fnInTransaction(QSqlDatabase db, const std::function<bool()> &work)
{
    ChangeNotifier &notifier = ChangeNotifier::instance();
    const QString connection = db.connectionName();
    if (notifier.depth(connection) > 0)
        return inSavepoint(db, work);
    fnClearFailure();
    if (!beginWriting(db))
        return false;
    notifier.begin(connection);
    if (!work()) {
        notifier.rollback(connection);
        db.rollback();
        return false;
    }
    // The other terminals hear of the changes once the server commits them.
    const bool told =
        !fnDialect(db).isServer() || mdlServerChanges::fnSend(db, notifier.pending(connection));
    if (told && db.commit()) {
        notifier.commit(connection);
        return true;
    }
    fnNoteFailure(db.lastError(), QStringLiteral("COMMIT"));
    notifier.rollback(connection);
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
    case Problem::ReadOnly:
        return texts.text(QStringLiteral("Non Scrivibile")) + QStringLiteral("\n") + result.detail;
    case Problem::Unreachable:
        return texts.text(QStringLiteral("Server Non Raggiungibile")) + QStringLiteral("\n") +
               result.detail;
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
// upgrade fails. Only a database that passed is prepared for use (the write-ahead journal of a
// file): a failed upgrade leaves it as it was.
mdlDatabaseCheck::Result prepareOpen(QSqlDatabase &db, int version)
{
    QString error;
    if (version < mdlSchema::CurrentVersion && !mdlDatabaseCheck::fnUpgrade(db, version, &error))
        return {mdlDatabaseCheck::Problem::UpgradeFailed, error, version};
    fnDialect(db).prepareDatabase(db);
    // Blank rows that an interrupted insertion can leave; an error here is not fatal.
    QSqlQuery query(db);
    query.exec(QStringLiteral("DELETE FROM tblAnagrafiche WHERE sCognomeRS IS NULL"));
    query.exec(QStringLiteral("DELETE FROM tblVociDiMenu WHERE sDescrizione IS NULL"));
    mdlComuni::fnFillWhenEmpty(db);
    fnFillAllSortColumns(db);
    return {};
}

mdlDatabaseCheck::Result prepareDatabase(const QString &path, int version)
{
    const QString connection = QStringLiteral("ormella-check");
    mdlDatabaseCheck::Result result;
    {
        QSqlDatabase db = openConnection(connection, path);
        if (!db.isValid())
            result = {mdlDatabaseCheck::Problem::NotADatabase, QString(), version};
        else
            result = prepareOpen(db, version);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
}

mdlDatabaseCheck::Result checkFile(const QString &path)
{
    mdlDatabaseCheck::Result result = mdlDatabaseCheck::fnInspect(path);
    if (result.problem == mdlDatabaseCheck::Problem::None) {
        const int version = result.version;
        result = mdlDatabaseCheck::fnProbeWriting(path);
        if (result.problem == mdlDatabaseCheck::Problem::None)
            result = prepareDatabase(path, version);
    }
    return result;
}

// The server's database, checked as a file is, on a connection of its own.
mdlDatabaseCheck::Result checkServer(const ServerAddress &address)
{
    using mdlDatabaseCheck::Problem;
    const QString connection = QStringLiteral("ormella-check");
    mdlDatabaseCheck::Result result;
    {
        QSqlDatabase db = fnOpenServer(connection, address);
        if (!db.isOpen()) {
            result = {Problem::Unreachable, db.lastError().text(), 0};
        } else {
            result = mdlDatabaseCheck::fnInspectOpen(db);
            const int version = result.version;
            if (result.problem == Problem::None)
                result = mdlDatabaseCheck::fnProbeWritingOpen(db);
            if (result.problem == Problem::None)
                result = prepareOpen(db, version);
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
    if (!state.serverUrl.isEmpty()) {
        const ServerAddress address = ServerAddress::fnParse(state.serverUrl);
        const mdlDatabaseCheck::Result result =
            address.isValid()
                ? checkServer(address)
                : mdlDatabaseCheck::Result{mdlDatabaseCheck::Problem::Unreachable, QString(), 0};
        if (result.problem == mdlDatabaseCheck::Problem::None)
            return true;
        showDatabaseProblem(address.isValid() ? address.displayName() : state.serverUrl,
                            problemText(result));
        return false;
    }
    if (!mdlAPI::fnFileExists(state.databasePath)) {
        reportMissingDatabase(state);
        return false;
    }
    const mdlDatabaseCheck::Result result = checkFile(state.databasePath);
    if (result.problem == mdlDatabaseCheck::Problem::None)
        return true;
    showDatabaseProblem(state.databasePath, problemText(result));
    return false;
}

} // namespace mdlDatabase
