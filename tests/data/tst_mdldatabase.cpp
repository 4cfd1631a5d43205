/*
 * Tests for the mdlDatabase layer. They cover handing out free keys from per-table key-block
 * counts, filling combo boxes and list widgets from a RecordSource, SQL quoting and dates, case-
 * and accent-blind text conditions, all-or-nothing transactions, and the start-up check
 * fnCheckDatabase. That check refuses foreign or damaged files untouched, upgrades older layouts
 * in place and names busy, read-only and unwritable databases. Each test builds a TestDatabase and
 * often writes rows by plain SQL, or closes the main connection and rewrites the file through a
 * separate one. It then calls the function under test and inspects the result with db.scalar or
 * db.exec. RecordingPresenter collects the message boxes instead of showing them, and tests of the
 * SQLite file's own behaviour skip when TestDatabase::onServer() is true.
 */
#include "data/databasebuilder.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "data/schema.h"
#include "settings/appstate.h"
#include "settings/itemdata.h"
#include "settings/screentexts.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"
#include "support/writelockholder.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPoint>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mdlDatabase;

namespace {

// The first row of a query, its values joined by spaces.
QString rowText(const TestDatabase &db, const QString &sql)
{
    // Runs on the test database's connection, so it sees what the code under test wrote there.
    QSqlQuery query(db.db());
    // A failed statement or an empty result gives an empty string, so the comparison in the test
    // fails instead of reading a missing row.
    if (!query.exec(sql) || !query.next())
        return QString();
    QStringList values;
    // Columns are joined in the order the SELECT lists them; for example, COUNT, MIN and MAX of
    // keys 2 and 3 give "2 2 3".
    for (int i = 0; i < query.record().count(); ++i)
        values << query.value(i).toString();
    return values.join(QLatin1Char(' '));
}

} // namespace

// Each private slot is one QtTest case, and a slot ending in _data supplies the rows that the slot
// of the same name fetches with QFETCH.
class tst_MdlDatabase : public QObject
{
    Q_OBJECT

private slots:
    void getFreeID_data();
    void getFreeID();
    void getFreeIDsAcrossBlocks_data();
    void getFreeIDsAcrossBlocks();
    void getFreeIDsFollowTheTransaction();
    void getFreeIDsReadOnlyTheOpenBlocks();
    void fillList();
    void fillListFiltered();
    void fillListSelects_data();
    void fillListSelects();
    void quoteAndDate();
    void textComparisonsIgnoreCaseOfAccentedLetters();
    void transactionIsAllOrNothing();
    void mainConnectionSyncsEveryCommit();
    void checkDatabaseRemovesBlankRows();
    void checkDatabaseMissing_data();
    void checkDatabaseMissing();
    void listsSortAsPeopleRead_data();
    void listsSortAsPeopleRead();
    void sortKeysFollowEditsByOtherTools();
    void foreignFilesAreRefusedUntouched_data();
    void foreignFilesAreRefusedUntouched();
    void olderLayoutIsUpgradedInPlace();
    void ordersOfAnIssuedBillCountAsBilledAfterTheUpgrade();
    void compoundIndexesAreAddedInPlace();
    void rowItemsAndMovementQuantitiesAreAddedInPlace();
    void departmentsAndOutboxAreAddedInPlace();
    void invoiceDataIsAddedInPlace();
    void descriptionSortKeysAndOpenBlocksAreAddedInPlace();
    void lockedDatabaseIsReportedBusy();
    void writeFailuresSayWhy_data();
    void writeFailuresSayWhy();
    void unwritableDatabaseIsNamedAtStartUp_data();
    void unwritableDatabaseIsNamedAtStartUp();
    void failedUpgradeShowsTheDatabaseErrorAndKeepsTheJournal();

private:
    // Writes a person by plain SQL, not through RecordSource, so the row gets none of the
    // program's own handling on the way in. QVERIFY returns only from this helper, so the calling
    // test goes on after a failed insert.
    static void addPerson(const TestDatabase &db, int id, const QString &surname,
                          const QString &name, int category, const QString &town = QString())
    {
        QVERIFY(db.exec(QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, sCognomeRS, "
                                       "sNome, IDCategoria, sCitta) VALUES (?, ?, ?, ?, ?)"),
                        {id, surname, name, category, town}));
    }
};

// Each row gives the keys already in tblTitoli and the single key fnGetFreeID must answer.
void tst_MdlDatabase::getFreeID_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<qint64>("free");
    QTest::newRow("empty table") << QList<int>{} << qint64(1);
    // The lowest unused key wins: with 1, 2 and 4 taken, the answer is 3.
    QTest::newRow("gap in the middle") << QList<int>{1, 2, 4} << qint64(3);
    QTest::newRow("1 free") << QList<int>{2, 3} << qint64(1);
    // With no gap the answer is one past the highest key: 1, 2 and 3 give 4.
    QTest::newRow("no gap") << QList<int>{1, 2, 3} << qint64(4);
    QTest::newRow("lowest of two gaps") << QList<int>{1, 3, 5} << qint64(2);
    // A far key does not lift the answer: 1, 2 and 1000 still give 3.
    QTest::newRow("large keys") << QList<int>{1, 2, 1000} << qint64(3);
}

void tst_MdlDatabase::getFreeID()
{
    QFETCH(QList<int>, keys);
    QFETCH(qint64, free);
    TestDatabase db;
    // The table is emptied first so that only the row's keys are present when the free key is
    // asked for.
    QVERIFY(db.exec(QStringLiteral("DELETE FROM tblTitoli")));
    for (int key : keys)
        QVERIFY(db.exec(QStringLiteral("INSERT INTO tblTitoli (IDTitolo) VALUES (?)"), {key}));
    QCOMPARE(fnGetFreeID(QStringLiteral("tblTitoli")), free);
    // A table the schema does not know gives 0, which is never a valid key.
    QCOMPARE(fnGetFreeID(QStringLiteral("tblNonEsiste")), qint64(0));
}

// Each row gives the used ranges, an optional statement run afterwards, how many keys to ask for,
// and the keys expected in ascending order.
void tst_MdlDatabase::getFreeIDsAcrossBlocks_data()
{
    // The used keys as ranges first..last, written by plain SQL, then a statement that changes
    // them behind the program's back.
    QTest::addColumn<QList<QPoint>>("used");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<qint64>>("free");
    const QString noChange;
    // An empty table hands out keys from 1 upwards.
    QTest::newRow("empty table") << QList<QPoint>{} << noChange << 3 << QList<qint64>{1, 2, 3};
    // With 1..5000 all used there is no gap, so the keys follow the highest one: 5001 and 5002.
    QTest::newRow("full blocks, then the end")
        << QList<QPoint>{{1, 5000}} << noChange << 2 << QList<qint64>{5001, 5002};
    // Deleting 3000 frees it, so it comes first, before the keys past the end.
    QTest::newRow("a deleted key, then the end")
        << QList<QPoint>{{1, 5000}} << QStringLiteral("DELETE FROM tblTitoli WHERE IDTitolo = 3000")
        << 3 << QList<qint64>{3000, 5001, 5002};
    // 1..2048 and 4097..5000 leave 2049..4096 free, and the first two of that gap are returned.
    QTest::newRow("a block with no key left")
        << QList<QPoint>{{1, 2048}, {4097, 5000}} << noChange << 2 << QList<qint64>{2049, 2050};
    // The gaps at 5 and 2500 come first, then 3001 and 3002; the key 1000000 does not move them.
    QTest::newRow("gaps in two blocks and a far key")
        << QList<QPoint>{{1, 4}, {6, 2499}, {2501, 3000}, {1000000, 1000000}} << noChange << 4
        << QList<qint64>{5, 2500, 3001, 3002};
    QTest::newRow("first key free")
        << QList<QPoint>{{2, 3000}} << noChange << 2 << QList<qint64>{1, 3001};
    // Moving 1500 to 9000 frees 1500, while 9000 lies above 3001 and leaves it free.
    QTest::newRow("a key moved away")
        << QList<QPoint>{{1, 3000}}
        << QStringLiteral("UPDATE tblTitoli SET IDTitolo = 9000 WHERE IDTitolo = 1500") << 2
        << QList<qint64>{1500, 3001};
    // Replacing an existing key must not change the counts: 1..1024 stays full and 1025 is next.
    QTest::newRow("a key replaced in place")
        << QList<QPoint>{{1, 1024}}
        << QStringLiteral("INSERT OR REPLACE INTO tblTitoli (IDTitolo) VALUES (1024)") << 1
        << QList<qint64>{1025};
    // Even with every count row deleted, the answer must still be the keys after 2000.
    QTest::newRow("counts lost") << QList<QPoint>{{1, 2000}}
                                 << QStringLiteral("DELETE FROM ") + mdlSchema::KeyBlockTable << 2
                                 << QList<qint64>{2001, 2002};
    // Key 5000 alone far above must not make the empty stretch in between hide 1025 and 1026.
    QTest::newRow("a far key leaves empty blocks below it")
        << QList<QPoint>{{1, 1024}, {5000, 5000}} << noChange << 2 << QList<qint64>{1025, 1026};
    QTest::newRow("empty blocks below a full one")
        << QList<QPoint>{{1, 1024}, {3073, 4096}} << noChange << 2 << QList<qint64>{1025, 1026};
    // The same empty stretch with the count rows also deleted must give the same answer.
    QTest::newRow("empty blocks below a full one, counts lost")
        << QList<QPoint>{{1, 1024}, {3073, 4096}}
        << QStringLiteral("DELETE FROM ") + mdlSchema::KeyBlockTable << 2
        << QList<qint64>{1025, 1026};
    // Here the first block ends one short, so 1024 is free and comes before 1025.
    QTest::newRow("the last key of a block before empty ones")
        << QList<QPoint>{{1, 1023}, {3073, 4096}} << noChange << 2 << QList<qint64>{1024, 1025};
    // After every row is deleted with the counts left as they were, the answer must fall back to
    // 1.
    QTest::newRow("counts of an emptied table kept")
        << QList<QPoint>{{1, 2000}} << QStringLiteral("DELETE FROM tblTitoli") << 1
        << QList<qint64>{1};
}

void tst_MdlDatabase::getFreeIDsAcrossBlocks()
{
    QFETCH(QList<QPoint>, used);
    QFETCH(QString, change);
    QFETCH(int, count);
    QFETCH(QList<qint64>, free);
    TestDatabase db;
    QVERIFY(db.exec(QStringLiteral("DELETE FROM tblTitoli")));
    // Each range is written by a single recursive statement that yields every integer from first
    // to last. These rows bypass the program, so only what the database does on insert keeps the
    // block counts.
    for (const QPoint &range : used) {
        QVERIFY(
            db.exec(QStringLiteral(
                        "WITH RECURSIVE n(k) AS (SELECT CAST(? AS BIGINT) UNION ALL SELECT k + 1 "
                        "FROM n WHERE k < ?) INSERT INTO tblTitoli (IDTitolo) "
                        "SELECT k FROM n"),
                    {range.x(), range.y()}));
    }
    // INSERT OR REPLACE is SQLite syntax, so that row cannot run against a server.
    if (TestDatabase::onServer() && change.startsWith(QLatin1String("INSERT OR REPLACE")))
        QSKIP("SQLite's own way of replacing a row");
    if (!change.isEmpty())
        QVERIFY(db.exec(change));
    // The two functions must agree: the single free key is the first of the list.
    QCOMPARE(fnGetFreeIDs(QStringLiteral("tblTitoli"), count), free);
    QCOMPARE(fnGetFreeID(QStringLiteral("tblTitoli")), free.first());
}

// The full blocks are never read: a full block's count that no key backs (a sentinel the
// recount would take away) is left alone while the keys are found in the open blocks.
void tst_MdlDatabase::getFreeIDsReadOnlyTheOpenBlocks()
{
    // Keys 1, 2, 4 and 2000 leave 3 and 5 onwards free.
    TestDatabase db;
    QVERIFY(db.exec(QStringLiteral("DELETE FROM tblTitoli")));
    for (int key : {1, 2, 4, 2000})
        QVERIFY(db.exec(QStringLiteral("INSERT INTO tblTitoli (IDTitolo) VALUES (?)"), {key}));
    const QString sentinel = QStringLiteral(" WHERE sTabella = 'tblTitoli' AND lBlocco = 500");
    // Adds a count row for block 500 that claims the block is full, although no key lies in it.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO ") + mdlSchema::KeyBlockTable +
                    QStringLiteral(" (sTabella, lBlocco, lChiavi) VALUES ('tblTitoli', 500, ") +
                    QString::number(mdlSchema::KeyBlockSize) + QLatin1Char(')')));
    // 3 first, then 5 and 6 after the used 4.
    QCOMPARE(fnGetFreeIDs(QStringLiteral("tblTitoli"), 3), (QList<qint64>{3, 5, 6}));
    // On from the first open block into the next one.
    const QList<qint64> many = fnGetFreeIDs(QStringLiteral("tblTitoli"), 1030);
    // Index 0 holds 3, and from index 1 on the keys run 5, 6, …, so index k holds k + 4: 1020
    // gives 1024 and 1021 gives 1025.
    QCOMPARE(many.at(1020), qint64(1024));
    QCOMPARE(many.at(1021), qint64(1025));
    // The false count row is still there, which shows fnGetFreeIDs found the keys without
    // recounting that block.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + mdlSchema::KeyBlockTable + sentinel)
            .toInt(),
        1);
}

void tst_MdlDatabase::getFreeIDsFollowTheTransaction()
{
    TestDatabase db;
    const QString table = QStringLiteral("tblMovimentiMagazzino");
    // Stops at the first failed insert and returns false, so the caller can tell a partial write.
    const auto insert = [&](const QList<qint64> &keys) {
        for (qint64 key : keys) {
            if (!db.exec(QStringLiteral("INSERT INTO tblMovimentiMagazzino "
                                        "(IDMovimentoMagazzino) VALUES (?)"),
                         {key}))
                return false;
        }
        return true;
    };
    // Start from keys 1, 2 and 4, so the first three free keys are 3, 5 and 6.
    QVERIFY(db.exec(QStringLiteral("DELETE FROM tblMovimentiMagazzino")));
    QVERIFY(insert({1, 2, 4}));
    // Keys taken and written inside a transaction are used for the next ask in it ...
    QList<qint64> second;
    // Returning false from the work makes fnInTransaction roll back and return false, which the
    // negated QVERIFY checks.
    QVERIFY(!fnInTransaction(db.db(), [&] {
        const QList<qint64> first = fnGetFreeIDs(table, 3);
        // The first ask must be 3, 5 and 6, and those keys are then written inside the same
        // transaction.
        if (first != QList<qint64>{3, 5, 6} || !insert(first))
            return false;
        // The second ask sees the uncommitted rows 3, 5 and 6, so it must move on to 7 and 8.
        second = fnGetFreeIDs(table, 2);
        return false; // rolled back
    }));
    QCOMPARE(second, (QList<qint64>{7, 8}));
    // ... and free again once it is rolled back.
    QCOMPARE(fnGetFreeIDs(table, 3), (QList<qint64>{3, 5, 6}));
    // A table the schema does not know gives an empty list.
    QCOMPARE(fnGetFreeIDs(QStringLiteral("tblNonEsiste"), 3), QList<qint64>{});
}

void tst_MdlDatabase::fillList()
{
    TestDatabase db;
    addPerson(db, 1, QStringLiteral("Rossi"), QStringLiteral("Mario"), 1, QStringLiteral("Roma"));
    addPerson(db, 2, QStringLiteral("Bianchi"), QStringLiteral("Anna"), 4, QStringLiteral("Bari"));
    // The source is ordered by surname, which sets the order of the filled entries.
    RecordSource people;
    QVERIFY(
        fnOpenRecordSource(people, QStringLiteral("tblAnagrafiche"), QStringLiteral("sCognomeRS")));

    QComboBox combo;
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    // The display fields are joined with '&'. Key 0 and empty text select no record, there is no
    // filter field, and the last argument asks for a leading blank entry.
    fnFillList(&combo, people, QStringLiteral("IDAnagrafica"),
               QStringLiteral("sCognomeRS&sNome&sCitta"), 0, QString(), QString(), QVariant(),
               true);
    // One blank entry plus two people.
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.itemText(0), QString());
    QCOMPARE(mdlIDE::fnGetItemData(&combo), 0); // nothing selected
    // In this three-field display the third field, the town, appears in brackets after the first
    // two.
    QCOMPARE(combo.itemText(1), QStringLiteral("Bianchi Anna [Bari]"));
    QCOMPARE(combo.itemText(2), QStringLiteral("Rossi Mario [Roma]"));
    // fnFindItemData returns the index holding key 1: Rossi at 2, after the blank entry and
    // Bianchi.
    QCOMPARE(mdlIDE::fnFindItemData(&combo, 1), 2);
    combo.setCurrentIndex(0);
    QCOMPARE(mdlIDE::fnGetItemData(&combo), 0); // the blank entry reads as no record
    // Filling again replaces the entries.
    fnFillList(&combo, people, QStringLiteral("IDAnagrafica"), QStringLiteral("sCognomeRS"));
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.itemText(0), QStringLiteral("Bianchi"));
}

void tst_MdlDatabase::fillListFiltered()
{
    TestDatabase db;
    addPerson(db, 1, QStringLiteral("Rossi"), QStringLiteral("Mario"), 1);
    addPerson(db, 2, QStringLiteral("Bianchi"), QStringLiteral("Anna"), 4);
    addPerson(db, 3, QStringLiteral("Verdi"), QStringLiteral("Luca"), 4);
    RecordSource people;
    QVERIFY(
        fnOpenRecordSource(people, QStringLiteral("tblAnagrafiche"), QStringLiteral("sCognomeRS")));
    QListWidget waiters;
    // The filter keeps only rows whose IDCategoria is 4, so Rossi (category 1) is left out, and no
    // blank entry is asked for.
    fnFillList(&waiters, people, QStringLiteral("IDAnagrafica"), QStringLiteral("sCognomeRS&sNome"),
               0, QString(), QStringLiteral("IDCategoria"), 4, false);
    QCOMPARE(waiters.count(), 2);
    // Index 1 is Verdi because Bianchi sorts before it.
    QCOMPARE(waiters.item(1)->text(), QStringLiteral("Verdi Luca"));
    QCOMPARE(mdlIDE::fnFindItemData(&waiters, 3), 1);
}

void tst_MdlDatabase::fillListSelects_data()
{
    // Each row gives the key and the beginning of text passed to fnFillList, and the text expected
    // to end up selected.
    QTest::addColumn<qint64>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::newRow("by key") << qint64(2) << QString() << "Bianchi";
    // A nonzero key is used even when a text is also given.
    QTest::newRow("key wins over text") << qint64(2) << "ros"
                                        << "Bianchi";
    // With key 0, the text selects the first entry that begins with it, regardless of case: "ros"
    // picks Rossi.
    QTest::newRow("by beginning of text") << qint64(0) << "ros"
                                          << "Rossi";
    // A key no row has leaves nothing selected, so the current text is empty.
    QTest::newRow("missing key selects nothing") << qint64(9) << QString() << "";
}

void tst_MdlDatabase::fillListSelects()
{
    QFETCH(qint64, key);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    TestDatabase db;
    addPerson(db, 1, QStringLiteral("Rossi"), QString(), 1);
    addPerson(db, 2, QStringLiteral("Bianchi"), QString(), 1);
    RecordSource people;
    QVERIFY(
        fnOpenRecordSource(people, QStringLiteral("tblAnagrafiche"), QStringLiteral("sCognomeRS")));
    QComboBox combo;
    fnFillList(&combo, people, QStringLiteral("IDAnagrafica"), QStringLiteral("sCognomeRS"), key,
               text, QString(), QVariant(), true);
    QCOMPARE(combo.currentText(), selected);
}

void tst_MdlDatabase::quoteAndDate()
{
    // Single quotes are doubled for use inside an SQL literal.
    QCOMPARE(fnQuoteSQL(QStringLiteral("D'Amico")), QStringLiteral("D''Amico"));
    // The SQL date is month first between '#' signs: 3 April 2003 gives "#04/03/2003#".
    QCOMPARE(fnSQLDate(QDate(2003, 4, 3)), QStringLiteral("#04/03/2003#"));
    // fnDateValue gives an ISO date string, and an invalid date gives a null QVariant.
    QCOMPARE(fnDateValue(QDate(2003, 4, 3)), QVariant(QStringLiteral("2003-04-03")));
    QVERIFY(fnDateValue(QDate()).isNull());
}

void tst_MdlDatabase::textComparisonsIgnoreCaseOfAccentedLetters()
{
    TestDatabase db;
    addPerson(db, 1, QStringLiteral("NICOLÒ"), QString(), 1, QStringLiteral("CITTÀ"));
    addPerson(db, 2, QStringLiteral("D'Amico"), QString(), 1, QStringLiteral("Forlì"));
    const QString people = QStringLiteral("tblAnagrafiche");
    // Rows written with plain SQL get their sort keys when the table is next read as a list.
    QVERIFY(fnFillSortColumns(db.db(), people));
    // Returns the lowest matching ID, or null when no row matches.
    const auto firstMatch = [&](const Condition &condition) {
        return db.scalar(QStringLiteral("SELECT IDAnagrafica FROM tblAnagrafiche WHERE ") +
                             condition.sql + QStringLiteral(" ORDER BY IDAnagrafica"),
                         condition.values);
    };
    // A field without a sort column (sCitta) and one with (sCognomeRS) follow the same rule.
    QCOMPARE(
        firstMatch(fnTextEquals(people, QStringLiteral("sCitta"), QStringLiteral("citta"))).toInt(),
        1);
    // A prefix in lower case without the accent matches "NICOLÒ".
    QCOMPARE(
        firstMatch(fnTextBeginsWith(people, QStringLiteral("sCognomeRS"), QStringLiteral("nicolo")))
            .toInt(),
        1);
    QCOMPARE(firstMatch(fnTextBeginsWith(people, QStringLiteral("sCitta"), QStringLiteral("FORLI")))
                 .toInt(),
             2);
    // The apostrophe in the prefix is bound as a value, so "d'a" matches D'Amico without breaking
    // the statement.
    QCOMPARE(
        firstMatch(fnTextBeginsWith(people, QStringLiteral("sCognomeRS"), QStringLiteral("d'a")))
            .toInt(),
        2);
    // "%" must match literally and not as a LIKE wildcard, so no row matches.
    QVERIFY(firstMatch(fnTextBeginsWith(people, QStringLiteral("sCognomeRS"), QStringLiteral("%")))
                .isNull());
    // SQLite's built-in UPPER folds only ASCII letters, so getting "FORLÌ" shows that the
    // connection supplies a Unicode-aware UPPER.
    QCOMPARE(db.scalar(QStringLiteral("SELECT UPPER(sCitta) FROM tblAnagrafiche WHERE "
                                      "IDAnagrafica = 2"))
                 .toString(),
             QStringLiteral("FORLÌ"));
}

void tst_MdlDatabase::transactionIsAllOrNothing()
{
    TestDatabase db;
    // Both inserts run, but the false result must roll them back together.
    const bool committed = fnInTransaction(db.db(), [&] {
        addPerson(db, 1, QStringLiteral("Uno"), QString(), 1);
        addPerson(db, 2, QStringLiteral("Due"), QString(), 1);
        return false; // the second half of the work failed
    });
    QVERIFY(!committed);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche")).toInt(), 0);

    // Both statements succeed, so the transaction commits and both rows stay.
    QVERIFY(fnInTransaction(db.db(), [&] {
        return db.exec(QStringLiteral("INSERT INTO tblTitoli (IDTitolo, sDescrizione) VALUES "
                                      "(900, 'a')")) &&
               db.exec(QStringLiteral("INSERT INTO tblTitoli (IDTitolo, sDescrizione) VALUES "
                                      "(901, 'b')"));
    }));
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblTitoli WHERE IDTitolo >= 900")).toInt(),
        2);
}

void tst_MdlDatabase::mainConnectionSyncsEveryCommit()
{
    if (TestDatabase::onServer())
        QSKIP("the SQLite file's own behaviour");
    TestDatabase db;
    // Reopened from scratch, as at start-up: the setting belongs to each new connection.
    fnCloseMainDatabase();
    QSqlQuery pragma(fnMainDatabase());
    QVERIFY(pragma.exec(QStringLiteral("PRAGMA synchronous")) && pragma.next());
    QCOMPARE(pragma.value(0).toInt(), 2); // FULL: the log is synced at every commit
    QVERIFY(pragma.exec(QStringLiteral("PRAGMA journal_mode")) && pragma.next());
    // The journal mode is write-ahead logging.
    QCOMPARE(pragma.value(0).toString(), QStringLiteral("wal"));
}

void tst_MdlDatabase::checkDatabaseRemovesBlankRows()
{
    TestDatabase db;
    // Rows 1 and 2 have a NULL or empty name beside a normal one.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, sCognomeRS) VALUES "
                                   "(1, NULL), (2, ''), (3, 'Rossi')")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione) VALUES "
                                   "(1, NULL), (2, '')")));
    RecordingPresenter presenter;
    // The check succeeds without showing any message.
    QVERIFY(fnCheckDatabase());
    QVERIFY(presenter.boxes.isEmpty());
    const QString keys = QStringLiteral("SELECT COUNT(*), MIN(%1), MAX(%1) FROM %2");
    // "2 2 3" means rows 2 and 3 are left. The row with the NULL surname is removed, while the
    // empty string counts as present.
    QCOMPARE(
        rowText(db, keys.arg(QStringLiteral("IDAnagrafica"), QStringLiteral("tblAnagrafiche"))),
        QStringLiteral("2 2 3"));
    // In tblVociDiMenu only the NULL description goes as well, leaving row 2 alone: "1 2 2".
    QCOMPARE(rowText(db, keys.arg(QStringLiteral("IDVoceDiMenu"), QStringLiteral("tblVociDiMenu"))),
             QStringLiteral("1 2 2"));
}

void tst_MdlDatabase::checkDatabaseMissing_data()
{
    QTest::addColumn<bool>("withSettingsFile");
    QTest::newRow("settings file present") << true;
    QTest::newRow("no settings file") << false;
}

void tst_MdlDatabase::checkDatabaseMissing()
{
    if (TestDatabase::onServer())
        QSKIP("the SQLite file's own behaviour");
    QFETCH(bool, withSettingsFile);
    TestProgramFolder folder(false);
    if (withSettingsFile) {
        // Points the database at an "altrove/" subfolder, where no database file exists.
        folder.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Database"),
                            folder.filePath(QStringLiteral("altrove/")));
        folder.load();
    }
    // The path is read after the settings load, so it is the path the check will look at.
    const QString path = AppState::instance().databasePath;
    RecordingPresenter presenter;
    QVERIFY(!fnCheckDatabase());
    QCOMPARE(presenter.boxes.size(), 1);
    // The message title is the database path in square brackets.
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("[ ") + path + QStringLiteral(" ]"));
    QCOMPARE(presenter.boxes.first().icon, MessagePresenter::Icon::Error);
    // The settings file is moved away, so the next start does not point at the missing database
    // again.
    QVERIFY(!QFile::exists(folder.settingsFile()));
    QVERIFY(!QFile::exists(path)); // the check never creates the database
    // The settings are not lost: kept aside under a dated name, which the message names.
    const QStringList aside =
        QDir(folder.path()).entryList({QStringLiteral("dbPOrmella3.ini.*.bak")}, QDir::Files);
    QCOMPARE(aside.size(), withSettingsFile ? 1 : 0);
    if (withSettingsFile) {
        QVERIFY(presenter.boxes.first().text.contains(aside.first()));
        // The copy kept aside is not empty.
        QVERIFY(QFile(folder.filePath(aside.first())).size() > 0);
    }

    // The next start runs with the default folders.
    folder.load();
    // With the settings gone, the database falls back to Data/dbPOrmella3.db in the program
    // folder.
    QCOMPARE(AppState::instance().databasePath,
             folder.path() + QStringLiteral("/Data/dbPOrmella3.db"));
}

void tst_MdlDatabase::listsSortAsPeopleRead_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    // A field with a sort column of its own, and one sorted by the connection's collation.
    QTest::newRow("surnames") << QStringLiteral("tblAnagrafiche") << QStringLiteral("sCognomeRS");
    QTest::newRow("titles") << QStringLiteral("tblTitoli") << QStringLiteral("sDescrizione");
}

void tst_MdlDatabase::listsSortAsPeopleRead()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    TestDatabase db;
    const TableDef *def = mdlSchema::fnFindTable(table);
    QVERIFY(db.exec(QStringLiteral("DELETE FROM ") + table));
    // The texts mix lower and upper case, an accented capital and a lower-case particle.
    const QStringList written = {QStringLiteral("Zanotti"), QStringLiteral("Èrcoli"),
                                 QStringLiteral("amato"),   QStringLiteral("de Santis"),
                                 QStringLiteral("Amati"),   QStringLiteral("ercole")};
    RecordSource source;
    QVERIFY(fnOpenRecordSource(source, table, QString()));
    for (const QString &text : written) {
        QVERIFY(source.addNew());
        // A new key is asked for before each row, and it is correct because the previous row has
        // already been saved with update().
        source.setValue(def->keyField(), fnGetFreeID(table));
        source.setValue(field, text);
        QVERIFY(source.update());
    }
    // Reopened in the order fnOrderBy builds, which is the order lists are shown in.
    QVERIFY(fnOpenRecordSource(source, table, fnOrderBy(table, {field})));
    QStringList shown;
    for (int row = 0; row < source.recordCount(); ++row)
        shown << source.valueAt(row, source.fieldIndex(field)).toString();
    // Case and accents are ignored: "Amati" comes before "amato" (i before o), and "ercole" before
    // "Èrcoli" (e before i).
    QCOMPARE(shown, (QStringList{QStringLiteral("Amati"), QStringLiteral("amato"),
                                 QStringLiteral("de Santis"), QStringLiteral("ercole"),
                                 QStringLiteral("Èrcoli"), QStringLiteral("Zanotti")}));
}

void tst_MdlDatabase::sortKeysFollowEditsByOtherTools()
{
    TestDatabase db;
    // Written as another tool would: no sort key at all, then the text changed under it.
    addPerson(db, 1, QStringLiteral("Zeta"), QString(), 1);
    addPerson(db, 2, QStringLiteral("Beta"), QString(), 1);
    RecordSource source;
    const QString order =
        fnOrderBy(QStringLiteral("tblAnagrafiche"), {QStringLiteral("sCognomeRS")});
    QVERIFY(fnOpenRecordSource(source, QStringLiteral("tblAnagrafiche"), order));
    // Beta sorts first at the start.
    QCOMPARE(source.value(QStringLiteral("sCognomeRS")).toString(), QStringLiteral("Beta"));
    // The surname is changed by plain SQL, with nothing from the program on the way.
    QVERIFY(db.exec(QStringLiteral("UPDATE tblAnagrafiche SET sCognomeRS = 'Alfa' WHERE "
                                   "IDAnagrafica = 1")));
    // After the refresh the changed row must lead, so the sort key followed the plain-SQL edit.
    QVERIFY(source.refresh());
    QCOMPARE(source.value(QStringLiteral("sCognomeRS")).toString(), QStringLiteral("Alfa"));
    // The prefix search uses the new text "Alfa" through the same sort key.
    const Condition found = fnTextBeginsWith(QStringLiteral("tblAnagrafiche"),
                                             QStringLiteral("sCognomeRS"), QStringLiteral("ALF"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT IDAnagrafica FROM tblAnagrafiche WHERE ") + found.sql,
                       found.values)
                 .toInt(),
             1);
}

namespace {

// Fingerprints a file's bytes as its SHA-256 followed by "/" and its size, so any change to the
// file shows as a different value. An unreadable file gives an empty array.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256) + "/" +
           QByteArray::number(file.size());
}

// An SQLite file made by another program, or one of ours with a piece cut off.
void writeSqliteFile(const QString &path, const QStringList &statements)
{
    // A separately named connection, so the program's main connection is not used to change the
    // file.
    const QString name = QStringLiteral("foreign");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // QVERIFY inside this helper returns only from the helper, and the calling test continues.
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString &statement : statements)
            QVERIFY2(query.exec(statement), qPrintable(statement));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

void tst_MdlDatabase::foreignFilesAreRefusedUntouched_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expectedText");
    // Each row gives how the database file is spoilt and the screen-text key that the error
    // message must contain.
    QTest::newRow("zero bytes") << QStringLiteral("empty") << QStringLiteral("Vuoto");
    QTest::newRow("random bytes") << QStringLiteral("random") << QStringLiteral("Non Valido");
    QTest::newRow("another program's database")
        << QStringLiteral("foreign") << QStringLiteral("Tabella Mancante");
    QTest::newRow("a table missing")
        << QStringLiteral("no table") << QStringLiteral("Tabella Mancante");
    QTest::newRow("a field missing")
        << QStringLiteral("no field") << QStringLiteral("Campo Mancante");
    QTest::newRow("a newer version")
        << QStringLiteral("newer") << QStringLiteral("Versione Successiva");
}

void tst_MdlDatabase::foreignFilesAreRefusedUntouched()
{
    if (TestDatabase::onServer())
        QSKIP("the SQLite file's own behaviour");
    QFETCH(QString, kind);
    QFETCH(QString, expectedText);
    TestProgramFolder folder;
    folder.load();
    const AppState &state = AppState::instance();
    // The Data folder must exist before a file can be written at the database path.
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("Data"))));
    const QString path = state.databasePath;
    if (kind == QLatin1String("empty")) {
        QFile file(path);
        // Opening for writing and closing creates a file of zero bytes.
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("random")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 8192 bytes from a fixed formula, so every run writes the same file.
        QByteArray bytes(8192, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919 + 13) % 251);
        file.write(bytes);
    } else if (kind == QLatin1String("foreign")) {
        writeSqliteFile(path, {QStringLiteral("CREATE TABLE songs (id INTEGER, title TEXT)")});
    } else {
        QString error;
        // A database in the current layout, which the next statements then spoil in one place.
        QVERIFY2(mdlDatabaseBuilder::fnCreateMainDatabase(path, false, &error), qPrintable(error));
        if (kind == QLatin1String("no table"))
            writeSqliteFile(path, {QStringLiteral("DROP TABLE tblTavoli")});
        else if (kind == QLatin1String("no field"))
            writeSqliteFile(path, {QStringLiteral("ALTER TABLE tblTavoli DROP COLUMN iCoperti")});
        else
            writeSqliteFile(path, {QStringLiteral("PRAGMA user_version = 99")});
    }
    // Taken before the check, so that any write the check makes is caught.
    const QByteArray before = digestOf(path);

    RecordingPresenter presenter;
    QVERIFY(!fnCheckDatabase());
    QCOMPARE(presenter.boxes.size(), 1);
    const RecordingPresenter::Box box = presenter.boxes.first();
    QCOMPARE(box.icon, MessagePresenter::Icon::Error);
    QVERIFY2(box.text.contains(path), qPrintable(box.text));
    // The expected reason is looked up through ScreenTexts, so the test follows whatever wording
    // the program uses.
    QVERIFY2(box.text.contains(ScreenTexts(QStringLiteral("mdlDatabase")).text(expectedText)),
             qPrintable(box.text));
    if (kind == QLatin1String("no table"))
        QVERIFY(box.text.contains(QStringLiteral("tblTavoli")));
    if (kind == QLatin1String("no field"))
        QVERIFY(box.text.contains(QStringLiteral("tblTavoli.iCoperti")));
    QCOMPARE(digestOf(path), before);
    // No write-ahead log was created beside the file either.
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
}

// Before order rows counted what bills took of them, a table whose bill was issued had billed
// all its orders: the upgrade records them as billed, and only them.
void tst_MdlDatabase::ordersOfAnIssuedBillCountAsBilledAfterTheUpgrade()
{
    if (TestDatabase::onServer())
        QSKIP("the SQLite file's own behaviour");
    TestDatabase db;
    // Table 1 has IDSituazione 5 and table 2 has 4, each with one order.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblTavoli (IDTavolo, iNumero, IDSituazione) VALUES "
                                   "(1, 1, 5), (2, 2, 4)")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, "
                                   "sDescrizione, dQuantita) VALUES (1, 1, 'Acqua', 2), "
                                   "(2, 2, 'Vino', 3)")));
    const QString path = AppState::instance().databasePath;
    // Closed so that the file can be rewritten through the separate connection.
    fnCloseMainDatabase();
    // Back to layout 7: every table, index and field that layout 8 added taken away.
    QStringList back = TestDatabase::dropTablesAndUniqueIndexesAfter(7);
    for (const TableDef &table : mdlSchema::fnMainTables()) {
        for (const FieldDef &field : table.fields) {
            if (field.since > 7)
                back << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table.name, field.name);
        }
    }
    // The statements run in order, ending by stamping the file as layout 7.
    writeSqliteFile(path, back << QStringLiteral("PRAGMA user_version = 7"));

    RecordingPresenter presenter;
    QVERIFY(fnCheckDatabase());
    QVERIFY(presenter.boxes.isEmpty());
    // Expected result: order 1, whose table has IDSituazione 5, comes out billed with 2.0. Order 2
    // stays at 0.0, and both get position 0.
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(IDOrdinazione || ':' || "
                                      "dQuantitaFatturata || ':' || iPosizione, ' ') FROM (SELECT "
                                      "* FROM tblOrdinazioni ORDER BY IDOrdinazione)"))
                 .toString(),
             QStringLiteral("1:2.0:0 2:0.0:0"));
}

void tst_MdlDatabase::olderLayoutIsUpgradedInPlace()
{
    if (TestDatabase::onServer())
        QSKIP("the SQLite file's own behaviour");
    TestDatabase db;
    // A person whose surname begins with an accented capital, to test the sort keys the upgrade
    // fills.
    addPerson(db, 7, QStringLiteral("Èrcoli"), QStringLiteral("Anna"), 1);
    // A table's open order, which must come through with nothing sent to the kitchen yet.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, "
                                   "sDescrizione, dQuantita, dQuantitaEvasa) VALUES "
                                   "(3, 2, 'Acqua', 2, 1)")));
    const QString path = AppState::instance().databasePath;
    fnCloseMainDatabase();
    // The layout as first shipped: no sort columns, no version recorded.
    QStringList back = TestDatabase::dropTablesAndUniqueIndexesAfter(1);
    for (const TableDef &table : mdlSchema::fnMainTables()) {
        // Tables added later are removed whole by the statements above, along with their triggers
        // and indexes.
        if (table.since > 1)
            continue; // dropped whole, with its triggers and indexes
        // Each keyed table loses its three key triggers, which count the keys in the blocks.
        if (table.hasKey) {
            for (const char *trigger : {"keyin", "keyout", "keymove"})
                back << QStringLiteral("DROP TRIGGER trg_%1_%2")
                            .arg(table.name, QString::fromLatin1(trigger));
        }
        for (const FieldDef &field : table.fields) {
            if (field.since > 1)
                back << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table.name, field.name);
        }
    }
    // The block counts table goes as well, so the upgrade must create it and count the keys
    // already there.
    back << QStringLiteral("DROP TABLE ") + mdlSchema::KeyBlockTable;
    back << QStringLiteral("PRAGMA user_version = 0");
    writeSqliteFile(path, back);

    RecordingPresenter presenter;
    QVERIFY(fnCheckDatabase());
    QVERIFY(presenter.boxes.isEmpty());
    // The upgrade ends at the current layout version.
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), mdlSchema::CurrentVersion);
    // Data already there survives the upgrade.
    QCOMPARE(db.scalar(QStringLiteral("SELECT sNome FROM tblAnagrafiche WHERE IDAnagrafica = 7"))
                 .toString(),
             QStringLiteral("Anna"));
    // "ERCOLI" finds "Èrcoli" only if the upgrade filled the sort keys of existing rows.
    const Condition found = fnTextEquals(QStringLiteral("tblAnagrafiche"),
                                         QStringLiteral("sCognomeRS"), QStringLiteral("ERCOLI"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT IDAnagrafica FROM tblAnagrafiche WHERE ") + found.sql,
                       found.values)
                 .toInt(),
             7);
    // The used keys are counted: the next person takes the key after the one already there.
    QCOMPARE(fnGetFreeIDs(QStringLiteral("tblAnagrafiche"), 2), (QList<qint64>{1, 2}));
    QCOMPARE(db.scalar(QStringLiteral("SELECT lChiavi FROM ") + mdlSchema::KeyBlockTable +
                       QStringLiteral(" WHERE sTabella = 'tblAnagrafiche' AND lBlocco = 0"))
                 .toInt(),
             db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche")).toInt());
    // The new column dQuantitaInviata comes through as 0.0 while the existing quantities keep
    // their values.
    QCOMPARE(db.scalar(QStringLiteral("SELECT sDescrizione || '/' || dQuantita || '/' || "
                                      "dQuantitaEvasa || '/' || dQuantitaInviata FROM "
                                      "tblOrdinazioni WHERE IDTavolo = 2"))
                 .toString(),
             QStringLiteral("Acqua/2.0/1.0/0.0"));
    // A second start finds nothing more to do.
    QVERIFY(fnCheckDatabase());
    QVERIFY(presenter.boxes.isEmpty());
}

// A database of layout 8 gets the departments, the class's department and the outbox, whose
// keys are counted like every other table's: the first tickets take keys 1 and 2.
void tst_MdlDatabase::departmentsAndOutboxAreAddedInPlace()
{
    TestDatabase db;
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblClassi (IDClasse, sDescrizione) VALUES "
                                   "(40, 'Pizze')")));
    const QString path = AppState::instance().databasePath;
    fnCloseMainDatabase();
    QStringList back = TestDatabase::dropTablesAndUniqueIndexesAfter(8);
    for (const TableDef &table : mdlSchema::fnMainTables()) {
        for (const FieldDef &field : table.fields) {
            // Only columns added after layout 8 to tables that already existed are dropped. Newer
            // tables are removed whole.
            if (field.since > 8 && table.since <= 8)
                back << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table.name, field.name);
        }
    }
    writeSqliteFile(path, back << QStringLiteral("PRAGMA user_version = 8"));

    RecordingPresenter presenter;
    QVERIFY(fnCheckDatabase());
    QVERIFY(presenter.boxes.isEmpty());
    // An existing class gets department 0.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT IDReparto FROM tblClassi WHERE IDClasse = 40")).toInt(),
        0);
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblReparti (IDReparto, sDescrizione) VALUES "
                                   "(1, 'Forno')")));
    // The new table's key counting works at once: an empty outbox hands out 1 and 2.
    QCOMPARE(fnGetFreeIDs(QStringLiteral("tblComande"), 2), (QList<qint64>{1, 2}));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblComande (IDComanda) VALUES (1)")));
    // After key 1 is written, 2 is the next free key.
    QCOMPARE(fnGetFreeIDs(QStringLiteral("tblComande"), 1), QList<qint64>{2});
    // The same holds for departments after the row inserted by plain SQL above.
    QCOMPARE(fnGetFreeIDs(QStringLiteral("tblReparti"), 1), QList<qint64>{2});
}

// A database of layout 11 gets what the electronic invoices need: a person stored before lives
// in Italy, the payment types that came with it get their methods (those set by hand are kept),
// and the counter of the files starts at 0 with every document still without a progressive.
void tst_MdlDatabase::invoiceDataIsAddedInPlace()
{
    if (TestDatabase::onServer())
        QSKIP("the SQLite file's own behaviour");
    TestDatabase db;
    addPerson(db, 7, QStringLiteral("Bertelli"), QString(), 1);
    // A fiscal document stored before the upgrade.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblDocumentiFiscali (IDDocumentoFiscale, "
                                   "IDTipoDocumento, lNumero, dtData) VALUES (3, 1, 1, "
                                   "'2026-01-02')")));
    const QString path = AppState::instance().databasePath;
    fnCloseMainDatabase();
    QStringList back = TestDatabase::dropTablesAndUniqueIndexesAfter(11);
    for (const TableDef &table : mdlSchema::fnMainTables()) {
        for (const FieldDef &field : table.fields) {
            if (field.since > 11)
                back << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table.name, field.name);
        }
    }
    // A payment type added by hand before, at a key the fixed rows do not use.
    back << QStringLiteral("INSERT INTO tblTipiPagamento (IDTipoPagamento, sDescrizione) VALUES "
                           "(9, 'Satispay')")
         << QStringLiteral("PRAGMA user_version = 11");
    writeSqliteFile(path, back);

    RecordingPresenter presenter;
    QVERIFY(fnCheckDatabase());
    QVERIFY(presenter.boxes.isEmpty());
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), mdlSchema::CurrentVersion);
    // Concatenating a NULL gives NULL, so "IT//" shows that the country is IT and both new fields
    // are empty strings rather than NULL.
    QCOMPARE(db.scalar(QStringLiteral("SELECT sPaese || '/' || sCodiceDestinatario || '/' || sPEC "
                                      "FROM tblAnagrafiche WHERE IDAnagrafica = 7"))
                 .toString(),
             QStringLiteral("IT//"));
    // The fixed rows get their methods in key order. The trailing empty entry is row 9, left with
    // an empty string; a NULL would be skipped by group_concat and leave no final comma.
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(sModalitaPagamento, ',') FROM (SELECT "
                                      "sModalitaPagamento FROM tblTipiPagamento ORDER BY "
                                      "IDTipoPagamento)"))
                 .toString(),
             QStringLiteral("MP01,MP08,MP08,MP02,MP05,MP01,"));
    // The file counter starts at 0.
    QCOMPARE(db.scalar(QStringLiteral("SELECT lProgressivoInvio FROM tblAzienda")).toInt(), 0);
    // The existing document has no progressive yet, so it reads 0.
    QCOMPARE(db.scalar(QStringLiteral("SELECT lProgressivoInvio FROM tblDocumentiFiscali WHERE "
                                      "IDDocumentoFiscale = 3"))
                 .toInt(),
             0);
    // A person added afterwards by plain SQL lives in Italy too.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, sCognomeRS) VALUES "
                                   "(8, 'Neri')")));
    // The column default also applies to rows inserted later.
    QCOMPARE(db.scalar(QStringLiteral("SELECT sPaese FROM tblAnagrafiche WHERE IDAnagrafica = 8"))
                 .toString(),
             QStringLiteral("IT"));
    // A second check after the upgrade shows nothing and still succeeds.
    QVERIFY(fnCheckDatabase());
    QVERIFY(presenter.boxes.isEmpty());
}

// A database of layout 12 gets the sort keys of the cash movements' and the small tables'
// descriptions, filled from the texts already there, and the blocks that lead to the lowest free
// keys: a block before a block of keys, missing until then, is found empty.
void tst_MdlDatabase::descriptionSortKeysAndOpenBlocksAreAddedInPlace()
{
    if (TestDatabase::onServer())
        QSKIP("the SQLite file's own behaviour");
    TestDatabase db;
    QVERIFY(db.exec(QStringLiteral("DELETE FROM tblTitoli")));
    // Two full blocks with two empty ones between them.
    for (const QPoint &range : {QPoint(1, 1024), QPoint(3073, 4096)})
        QVERIFY(db.exec(QStringLiteral("WITH RECURSIVE n(k) AS (SELECT ? UNION ALL SELECT k + 1 "
                                       "FROM n WHERE k < ?) INSERT INTO tblTitoli (IDTitolo, "
                                       "sDescrizione) SELECT k, 'T' FROM n"),
                        {range.x(), range.y()}));
    // An accented description whose sort key must drop both the accent and the case.
    QVERIFY(db.exec(QStringLiteral(
        "UPDATE tblTitoli SET sDescrizione = 'Ècclesiastico' WHERE IDTitolo = 3073")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblMovimentiCassa (IDMovimentoCassa, dtData, "
                                   "sDescrizione) VALUES (1, '2024-03-01', 'Èrcoli')")));
    const QString path = AppState::instance().databasePath;
    fnCloseMainDatabase();
    // As layout 12 left it: no sort columns there, no index of the open blocks, and no row for
    // an empty block below a used one.
    QStringList back = TestDatabase::dropTablesAndUniqueIndexesAfter(12);
    // Removes the index of open blocks, every count row for an empty block, and the version stamp,
    // as layout 12 left them.
    back << QStringLiteral("DROP INDEX ") + mdlSchema::OpenKeyBlocksIndex
         << QStringLiteral("DELETE FROM ") + mdlSchema::KeyBlockTable +
                QStringLiteral(" WHERE lChiavi = 0")
         << QStringLiteral("PRAGMA user_version = 12");
    writeSqliteFile(path, back);

    RecordingPresenter presenter;
    QVERIFY(fnCheckDatabase());
    QVERIFY(presenter.boxes.isEmpty());
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), mdlSchema::CurrentVersion);
    // The existing cash movement's description now has its sort key: "Èrcoli" gives "ercoli".
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT sDescrizione_sort FROM tblMovimentiCassa")).toString(),
        QStringLiteral("ercoli"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT sDescrizione_sort FROM tblTitoli WHERE IDTitolo = "
                                      "3073"))
                 .toString(),
             QStringLiteral("ecclesiastico"));
    // The lowest free keys are found again, just past the first full stretch.
    QCOMPARE(fnGetFreeIDs(QStringLiteral("tblTitoli"), 2), (QList<qint64>{1025, 1026}));
    // The triggers keep the blocks so from now on.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblTitoli (IDTitolo) VALUES (7169)")));
    // After this insert a count row exists for block 6.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + mdlSchema::KeyBlockTable +
                       QStringLiteral(" WHERE sTabella = 'tblTitoli' AND lBlocco = 6"))
                 .toInt(),
             1);
    QVERIFY(fnCheckDatabase());
    QVERIFY(presenter.boxes.isEmpty());
}

void tst_MdlDatabase::compoundIndexesAreAddedInPlace()
{
    if (TestDatabase::onServer())
        QSKIP("the SQLite file's own behaviour");
    // A database of layout 4, as the program wrote it before the compound indexes.
    TestDatabase db;
    const QString path = AppState::instance().databasePath;
    fnCloseMainDatabase();
    QStringList back = TestDatabase::dropTablesAndUniqueIndexesAfter(4);
    QStringList names;
    for (const TableDef &table : mdlSchema::fnMainTables()) {
        if (table.since > 4)
            continue; // dropped whole, with its indexes
        for (const QStringList &fields : table.compoundIndexes) {
            // Records each compound index name, so the test can check later that the upgrade
            // recreated it.
            names << mdlSchema::fnCompoundIndexName(table, fields);
            back << QStringLiteral("DROP INDEX ") + names.last();
        }
        for (const FieldDef &field : table.fields) {
            if (field.since > 4)
                back << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table.name, field.name);
        }
    }
    // Without any compound index in the layout 4 tables, the test would prove nothing.
    QVERIFY(!names.isEmpty());
    back << QStringLiteral("PRAGMA user_version = 4");
    writeSqliteFile(path, back);

    RecordingPresenter presenter;
    QVERIFY(fnCheckDatabase());
    QVERIFY(presenter.boxes.isEmpty());
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), mdlSchema::CurrentVersion);
    // Each index that was dropped must exist again exactly once.
    for (const QString &name : std::as_const(names))
        QVERIFY2(db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = "
                                          "'index' AND name = ?"),
                           {name})
                         .toInt() == 1,
                 qPrintable(name));
}

void tst_MdlDatabase::rowItemsAndMovementQuantitiesAreAddedInPlace()
{
    if (TestDatabase::onServer())
        QSKIP("the SQLite file's own behaviour");
    // A database of layout 6: document rows without their menu item, stock movements with NULL
    // in the quantity they do not use.
    TestDatabase db;
    const QString path = AppState::instance().databasePath;
    fnCloseMainDatabase();
    // The statements run in order, so the INSERTs below use the layout 6 columns left after the
    // drops.
    QStringList back = TestDatabase::dropTablesAndUniqueIndexesAfter(6);
    for (const TableDef &table : mdlSchema::fnMainTables()) {
        for (const FieldDef &field : table.fields) {
            if (field.since > 6)
                back << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table.name, field.name);
        }
    }
    back << QStringLiteral("INSERT INTO tblRighe (IDRiga, IDDocumentoFiscale, sDescrizione, "
                           "dQuantita) VALUES (4, 2, 'Acqua', 3)")
         << QStringLiteral("INSERT INTO tblMovimentiMagazzino (IDMovimentoMagazzino, IDVoceDiMenu, "
                           "dtData, iMagazzino, dQuantitaIN, dQuantitaOUT) VALUES (1, 9, "
                           "'2026-01-02', 1, 5, NULL), (2, 9, '2026-01-03', 1, NULL, 2)")
         << QStringLiteral("PRAGMA user_version = 6");
    writeSqliteFile(path, back);

    RecordingPresenter presenter;
    QVERIFY(fnCheckDatabase());
    QVERIFY(presenter.boxes.isEmpty());
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), mdlSchema::CurrentVersion);
    // The old row gets menu item 0 rather than NULL.
    QCOMPARE(db.scalar(QStringLiteral("SELECT sDescrizione || '/' || IDVoceDiMenu FROM tblRighe "
                                      "WHERE IDRiga = 4"))
                 .toString(),
             QStringLiteral("Acqua/0"));
    // The balance of the item's movements is a number again: 5 in, 2 out.
    QCOMPARE(db.scalar(QStringLiteral("SELECT SUM(dQuantitaIN - dQuantitaOUT) FROM "
                                      "tblMovimentiMagazzino WHERE IDVoceDiMenu = 9"))
                 .toDouble(),
             3.0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiMagazzino WHERE "
                                      "dQuantitaIN IS NULL OR dQuantitaOUT IS NULL"))
                 .toInt(),
             0);
    // A new row keeps its item.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblRighe (IDRiga, IDDocumentoFiscale, "
                                   "IDVoceDiMenu) VALUES (5, 2, 9)")));
    QVERIFY(fnCheckDatabase());
    QVERIFY(presenter.boxes.isEmpty());
}

void tst_MdlDatabase::lockedDatabaseIsReportedBusy()
{
    if (TestDatabase::onServer())
        QSKIP("the SQLite file's own behaviour");
    TestDatabase db;
    const QString path = AppState::instance().databasePath;
    fnCloseMainDatabase();
    const QString holder = QStringLiteral("holder");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holder);
        other.setDatabaseName(path);
        QVERIFY(other.open());
        QSqlQuery lock(other);
        // An exclusive locking mode with an exclusive transaction keeps any other connection from
        // reading or writing the file.
        QVERIFY(lock.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));

        RecordingPresenter presenter;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!fnCheckDatabase());
        // The check gives up within ten busy timeouts instead of waiting for the lock.
        QVERIFY(clock.elapsed() < 10 * BusyTimeoutMs);
        QCOMPARE(presenter.boxes.size(), 1);
        // The message carries the "busy" screen text.
        QVERIFY(presenter.boxes.first().text.contains(
            ScreenTexts(QStringLiteral("mdlDatabase")).text(QStringLiteral("Occupato"))));
        // Releases the lock so the file can be checked again below.
        lock.exec(QStringLiteral("ROLLBACK"));
        other.close();
    }
    // Removed after the scope, once the QSqlDatabase and QSqlQuery that used the connection are
    // gone.
    QSqlDatabase::removeDatabase(holder);
    RecordingPresenter presenter;
    // With the lock released, the same check succeeds.
    QVERIFY(fnCheckDatabase());
}

void tst_MdlDatabase::writeFailuresSayWhy_data()
{
    // Each row gives how the write is made to fail, the ErrorKind that fnLastFailure must report,
    // and the screen-text key of its message.
    QTest::addColumn<QString>("condition");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("messageKey");
    QTest::newRow("another program writes")
        << QStringLiteral("busy") << int(ErrorKind::Busy) << QStringLiteral("Occupato");
    // query_only refuses writes with the very code of a file opened read-only.
    QTest::newRow("read-only database") << QStringLiteral("read-only") << int(ErrorKind::ReadOnly)
                                        << QStringLiteral("Sola Lettura");
    // The page limit stands in for a full disk: SQLite answers the same.
    QTest::newRow("disk full") << QStringLiteral("disk full") << int(ErrorKind::DiskFull)
                               << QStringLiteral("Disco Pieno");
    // Key 1 already belongs to Bianchi, so the insert breaks the key constraint.
    QTest::newRow("key already used")
        << QStringLiteral("constraint") << int(ErrorKind::Constraint) << QStringLiteral("Vincolo");
}

void tst_MdlDatabase::writeFailuresSayWhy()
{
    if (TestDatabase::onServer())
        QSKIP("the SQLite file's own behaviour");
    QFETCH(QString, condition);
    QFETCH(int, kind);
    QFETCH(QString, messageKey);
    TestDatabase db;
    addPerson(db, 1, QStringLiteral("Bianchi"), QString(), 1);
    // A new person with a long note, as the registry saves one.
    RecordSource people;
    QVERIFY(fnOpenRecordSource(people, QStringLiteral("tblAnagrafiche"), QString()));
    // The log is installed and any old log file removed, so only this test's failure can be found
    // in it.
    fnInstallLog();
    QFile::remove(fnLogFilePath());
    std::unique_ptr<WriteLockHolder> holder;
    if (condition == QLatin1String("busy"))
        holder = std::make_unique<WriteLockHolder>(AppState::instance().databasePath,
                                                   BusyTimeoutMs + 1000);
    else if (condition == QLatin1String("read-only"))
        QVERIFY(db.exec(QStringLiteral("PRAGMA query_only = ON")));
    else if (condition == QLatin1String("disk full"))
        QVERIFY(db.exec(QStringLiteral("PRAGMA max_page_count = ") +
                        db.scalar(QStringLiteral("PRAGMA page_count")).toString()));

    const qint64 key = condition == QLatin1String("constraint") ? 1 : 2;
    // The long note makes the new row need more room than the existing pages hold, which matters
    // for the page-limit case.
    const bool written = fnInTransaction(db.db(), [&] {
        return people.addNew() && people.setValue(QStringLiteral("IDAnagrafica"), key) &&
               people.setValue(QStringLiteral("sCognomeRS"), QStringLiteral("Rossi")) &&
               people.setValue(QStringLiteral("sNote"), QString(20000, QLatin1Char('n'))) &&
               people.writeRecord();
    });
    QVERIFY(!written);
    // The failure is classified by the database's error, not by which statement ran.
    QCOMPARE(int(fnLastFailure()), kind);
    QCOMPARE(fnErrorMessage(fnLastFailure()),
             ScreenTexts(QStringLiteral("mdlDatabase")).text(messageKey));
    // Whatever the kind, the message shown to the user is never empty.
    QVERIFY(!fnErrorMessage(fnLastFailure()).isEmpty());
    // The failure is in the log beside the database, with the database's own words.
    QFile log(fnLogFilePath());
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
    QVERIFY(!fnLastFailureText().isEmpty());
    const QByteArray logged = log.readAll();
    // The log holds the raw failure text, so the database's own words can be read after the fact.
    QVERIFY2(logged.contains(fnLastFailureText().toUtf8()), logged.constData());
    // Releases the lock and lifts query_only before the final count.
    holder.reset();
    db.exec(QStringLiteral("PRAGMA query_only = OFF"));
    // The failed transaction left no trace of the new row.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche WHERE sCognomeRS = "
                                      "'Rossi'"))
                 .toInt(),
             0);
}

namespace {

// While it lives the process acts as another user than the files' owner, as a user of the
// restaurant's computer would who may not write them. Root is not held back by permissions, so
// a test run as root acts as "nobody"; any other user is held back already.
class AnotherUser
{
public:
    AnotherUser()
    {
        const passwd *nobody = ::getpwnam("nobody");
        // Nothing is switched unless the process runs as root and a "nobody" account exists.
        // Otherwise the current user's own limits apply.
        if (::geteuid() != 0 || !nobody)
            return;
        // The group is switched first, because once the effective user is no longer root, changing
        // the group is refused. Only both succeeding counts as switched.
        m_switched = ::setegid(nobody->pw_gid) == 0 && ::seteuid(nobody->pw_uid) == 0;
    }
    ~AnotherUser()
    {
        // The user goes back to root first, since only root may then set the group back.
        if (m_switched) {
            [[maybe_unused]] const int user = ::seteuid(0);
            [[maybe_unused]] const int group = ::setegid(0);
        }
    }
    AnotherUser(const AnotherUser &) = delete;
    AnotherUser &operator=(const AnotherUser &) = delete;

private:
    // Set only when both the group and the user were switched, and checked by the destructor
    // before undoing anything.
    bool m_switched = false;
};

} // namespace

void tst_MdlDatabase::unwritableDatabaseIsNamedAtStartUp_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode");
    // The file itself is read-only inside a writable folder.
    QTest::newRow("read-only file") << 0777 << 0444;
    // The file is writable, but the folder is not, so no journal file can be created beside it.
    QTest::newRow("read-only folder") << 0555 << 0666;
}

void tst_MdlDatabase::unwritableDatabaseIsNamedAtStartUp()
{
    if (TestDatabase::onServer())
        QSKIP("the SQLite file's own behaviour");
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    TestDatabase db;
    const QString path = AppState::instance().databasePath;
    fnCloseMainDatabase();
    const QString folder = QFileInfo(path).absolutePath();
    // The test folder must stay traversable for the other user to reach the database at all.
    QCOMPARE(::chmod(QFile::encodeName(db.path()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(fileMode)), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
    // Taken as root before the check, to prove that the other user's check left the file
    // unchanged.
    const QByteArray before = digestOf(path);

    RecordingPresenter presenter;
    bool started = true;
    {
        AnotherUser user;
        // If the other user cannot even read the file, the case cannot be tested. The folder mode
        // is restored before skipping so the folder can still be cleaned up.
        if (!QFile(path).open(QIODevice::ReadOnly)) {
            ::chmod(QFile::encodeName(folder).constData(), 0755);
            QSKIP("the test's folder cannot be read by another user");
        }
        // The check runs as the other user. The user is switched back when the block ends.
        started = fnCheckDatabase();
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    QVERIFY(!started);
    QCOMPARE(presenter.boxes.size(), 1);
    const RecordingPresenter::Box box = presenter.boxes.first();
    QCOMPARE(box.icon, MessagePresenter::Icon::Error);
    // The title names the database path in square brackets.
    QCOMPARE(box.title, QStringLiteral("[ ") + path + QStringLiteral(" ]"));
    QVERIFY2(box.text.contains(path), qPrintable(box.text));
    QVERIFY2(box.text.contains(
                 ScreenTexts(QStringLiteral("mdlDatabase")).text(QStringLiteral("Non Scrivibile"))),
             qPrintable(box.text));
    // The check wrote nothing to the file.
    QCOMPARE(digestOf(path), before);
}

void tst_MdlDatabase::failedUpgradeShowsTheDatabaseErrorAndKeepsTheJournal()
{
    if (TestDatabase::onServer())
        QSKIP("the SQLite file's own behaviour");
    // A database of layout 4 in the classic rollback journal, where another tool made a table
    // with the name of an index the upgrade adds: the upgrade fails on it.
    TestDatabase db;
    const QString path = AppState::instance().databasePath;
    fnCloseMainDatabase();
    // Run first, so the file is stamped with the rollback journal before anything else changes.
    QStringList back = {QStringLiteral("PRAGMA journal_mode = DELETE")};
    back << TestDatabase::dropTablesAndUniqueIndexesAfter(4);
    QString taken;
    for (const TableDef &table : mdlSchema::fnMainTables()) {
        if (table.since > 4)
            continue; // dropped whole, with its indexes
        for (const QStringList &fields : table.compoundIndexes) {
            const QString name = mdlSchema::fnCompoundIndexName(table, fields);
            back << QStringLiteral("DROP INDEX ") + name;
            // Keeps the first compound index name, which will be taken by a table below.
            if (taken.isEmpty())
                taken = name;
        }
        for (const FieldDef &field : table.fields) {
            if (field.since > 4)
                back << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table.name, field.name);
        }
    }
    QVERIFY(!taken.isEmpty());
    // A table with the index's name makes the upgrade's CREATE INDEX fail.
    back << QStringLiteral("CREATE TABLE ") + taken + QStringLiteral(" (x INTEGER)")
         << QStringLiteral("PRAGMA user_version = 4");
    writeSqliteFile(path, back);
    // Reads the two header bytes that hold SQLite's file format write and read versions. SQLite
    // sets both to 2 once the file is in write-ahead mode.
    const auto journalBytes = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.read(20).mid(18, 2) : QByteArray();
    };
    QCOMPARE(journalBytes(), QByteArray("\x01\x01", 2)); // rollback journal
    const QByteArray before = digestOf(path);

    RecordingPresenter presenter;
    // The failed upgrade makes the check return false with a single message.
    QVERIFY(!fnCheckDatabase());
    QCOMPARE(presenter.boxes.size(), 1);
    const QString text = presenter.boxes.first().text;
    QVERIFY2(text.contains(
                 ScreenTexts(QStringLiteral("mdlDatabase")).text(QStringLiteral("Aggiornamento"))),
             qPrintable(text));
    // The database's own words, which name what stood in the way.
    QVERIFY2(text.contains(taken), qPrintable(text));
    // Not switched to the write-ahead journal, nor changed in any other way.
    QCOMPARE(journalBytes(), QByteArray("\x01\x01", 2));
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    // The whole file is byte for byte as before, so the failed upgrade was rolled back completely.
    QCOMPARE(digestOf(path), before);
}

// QTEST_MAIN creates the application object that the QComboBox and QListWidget tests need, then
// runs every slot in order.
QTEST_MAIN(tst_MdlDatabase)
#include "tst_mdldatabase.moc"
