/*
 * Tests the per-type, per-year document counters and the numbering rules built on them: the
 * proposed next number, taking a number during a save, the check that a number is free, the
 * database refusing duplicates, and the upgrade from layout 7 that reads the old counters from the
 * settings file. Each test function and each data row gets a new TestDatabase from init, which
 * cleanup destroys. The helpers add documents and counter rows before the call under test.
 * backToLayout7 rewinds the schema, and upgrade runs the start-up check to bring it back to the
 * current version. Results are read back from the database, the settings file and the
 * mdlProgressivi queries.
 */
#include "billing/mdlprogressivi.h"
#include "data/mdldatabase.h"
#include "data/schema.h"
#include "settings/appstate.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

#include <memory>

// The running numbers of the document types: the counters per type and year in the database,
// the number proposed for a new document, the number a save takes, the check that a number is
// free in its year, the database refusing a second one, and the counters taken over from the
// settings file when an older database is upgraded.
class tst_Progressivi : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init and cleanup around every data row, not just every function, so no row sees
    // documents, counters or dropped tables left by another.
    void init();
    void cleanup() { m_db.reset(); }
    void proposesPastCounterAndYear_data();
    void proposesPastCounterAndYear();
    void savedNumberMovesTheCounter_data();
    void savedNumberMovesTheCounter();
    void takenOnlyByOthersOfTheSameTypeAndYear_data();
    void takenOnlyByOthersOfTheSameTypeAndYear();
    void takenCheckSeesTheOpenTransaction();
    void takeNumber_data();
    void takeNumber();
    void takeNumberRefusesWhatItCannotRead();
    void databaseRefusesASecondNumber_data();
    void databaseRefusesASecondNumber();
    void counterBelongsToTheTypeNotItsDescription();
    void upgradeProposesWhatItProposedBefore_data();
    void upgradeProposesWhatItProposedBefore();
    void upgradeTakesOverTheCounterOfAnyDescription_data();
    void upgradeTakesOverTheCounterOfAnyDescription();
    void upgradeKeepsOldDuplicatesAndRefusesNewOnes();
    void yearRangeOfEarlyYears();

private:
    // QVERIFY in a void helper records the failure and returns from the helper only. The calling
    // test then goes on, and its own checks will usually fail as well.
    void addDocument(int id, int type, int number, const QString &date) const
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblDocumentiFiscali (IDDocumentoFiscale, "
                                          "IDTipoDocumento, lNumero, dtData) VALUES (?, ?, ?, ?)"),
                           {id, type, number, date}));
    }
    // Invoices 9 of 2025, 12 on the last day of 2024 and 5 on the first day of 2026; a quote 40
    // on the first day of 2025.
    void addFixture() const
    {
        // Two documents sit on the edges of 2025 (2024-12-31 and 2026-01-01), so a lookup by year
        // that is off by a day shows up. The highest invoice per year is 12 in 2024, 9 in 2025 and
        // 5 in 2026; the only quote is 40 in 2025.
        addDocument(1, 1, 9, QStringLiteral("2025-03-10"));
        addDocument(2, 1, 12, QStringLiteral("2024-12-31"));
        addDocument(3, 2, 40, QStringLiteral("2025-01-01"));
        addDocument(4, 1, 5, QStringLiteral("2026-01-01"));
    }
    // Counter rows written as "year:number year:number ..." for one type.
    void addCounters(int type, const QString &counters) const
    {
        // An empty string adds no rows because of SkipEmptyParts. "0:30 2025:2" inserts (type, 0,
        // 30) and (type, 2025, 2). A piece without a colon, such as "2025", gets number 0 from
        // QStringList::value.
        for (const QString &counter : counters.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList parts = counter.split(QLatin1Char(':'));
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblProgressivi (IDTipoDocumento, iAnno, "
                                              "lNumero) VALUES (?, ?, ?)"),
                               {type, parts.value(0).toInt(), parts.value(1).toLongLong()}));
        }
    }
    // A statement run on the main connection without failing the test: whether it went through.
    bool tryExec(const QString &sql, const QVariantList &values = {}) const
    {
        // Unlike m_db->exec this does not QVERIFY, so a statement the database rejects returns
        // false instead of failing the test. The values are bound by position, in order.
        QSqlQuery query(m_db->db());
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        return query.exec();
    }
    QString settingsText() const
    {
        // A file that cannot be opened reads as an empty string, so a file that was never written
        // compares equal before and after.
        QFile file(m_db->settingsFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The database as the previous layout left it: no counter table, no unique number.
    void backToLayout7() const;
    // Upgrades the database at start-up, as the program does; fails the test on a message.
    void upgrade() const;

    // Held by pointer so that init can build it, cleanup can destroy it, and a test can replace it
    // with a new database halfway through.
    std::unique_ptr<TestDatabase> m_db;
};

void tst_Progressivi::backToLayout7() const
{
    // Starts from TestDatabase's statements for the tables and unique indexes added after version
    // 7. The loop then drops every column of the main tables whose field.since is above 7; a field
    // with since 8 becomes "ALTER TABLE t DROP COLUMN f".
    QStringList back = TestDatabase::dropTablesAndUniqueIndexesAfter(7);
    for (const TableDef &table : mdlSchema::fnMainTables()) {
        for (const FieldDef &field : table.fields) {
            if (field.since > 7)
                back << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table.name, field.name);
        }
    }
    // user_version is what upgrade() later compares with mdlSchema::CurrentVersion. The main
    // connection is closed before the statements run on another connection through execElsewhere.
    back << QStringLiteral("PRAGMA user_version = 7");
    mdlDatabase::fnCloseMainDatabase();
    QVERIFY(m_db->execElsewhere(back));
}

void tst_Progressivi::upgrade() const
{
    // While the RecordingPresenter lives it collects the message boxes shown, so an upgrade that
    // reports anything fails here. fnCheckDatabase must also leave the schema at CurrentVersion.
    mdlDatabase::fnCloseMainDatabase();
    RecordingPresenter presenter;
    QVERIFY(mdlDatabase::fnCheckDatabase());
    QVERIFY(presenter.boxes.isEmpty());
    QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA user_version")).toInt(),
             mdlSchema::CurrentVersion);
}

void tst_Progressivi::init()
{
    m_db = std::make_unique<TestDatabase>();
}

// Every row fits proposed = max(the counter of the latest year not after the date's year, the
// highest stored number of that type in that year) + 1. For example, "2025:3" for invoices in 2025
// gives max(3, 9) + 1 = 10. "2026:50" in 2025 finds no counter and no quote, so it gives 1. "0:30
// 2025:2" in 2025 uses 2025's own counter, giving 3. For the first day of the year, the 2025-01-01
// quote 40 gives 41.
void tst_Progressivi::proposesPastCounterAndYear_data()
{
    QTest::addColumn<QString>("counters"); // of the type: "year:number ..."
    QTest::addColumn<int>("type");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<qint64>("proposed");
    QTest::newRow("no counter") << QString() << 4 << QDate(2025, 5, 10) << qint64(1);
    QTest::newRow("counter behind a number of the year")
        << "2025:3" << 1 << QDate(2025, 6, 1) << qint64(10);
    QTest::newRow("counter ahead of the year") << "2025:20" << 1 << QDate(2025, 6, 1) << qint64(21);
    QTest::newRow("a counter runs on into the next years")
        << "2025:3" << 1 << QDate(2027, 1, 1) << qint64(4);
    QTest::newRow("a later year's counter does not reach back")
        << "2026:50" << 3 << QDate(2025, 12, 31) << qint64(1);
    QTest::newRow("the year's own counter over an earlier one")
        << "0:30 2025:2" << 3 << QDate(2025, 7, 7) << qint64(3);
    QTest::newRow("the counter reset for the new year")
        << "2025:40 2026:0" << 3 << QDate(2026, 1, 2) << qint64(1);
    QTest::newRow("the year before keeps its counter")
        << "2025:40 2026:0" << 3 << QDate(2025, 12, 31) << qint64(41);
    QTest::newRow("a counter of year 0 runs into every year")
        << "0:30" << 3 << QDate(2030, 1, 1) << qint64(31);
    QTest::newRow("last day of the year counts")
        << "2024:3" << 1 << QDate(2024, 1, 1) << qint64(13);
    QTest::newRow("first day of the year counts")
        << "0:0" << 2 << QDate(2025, 12, 31) << qint64(41);
    QTest::newRow("another type's numbers do not count")
        << QString() << 3 << QDate(2025, 3, 10) << qint64(1);
    QTest::newRow("six digits") << "2025:999998" << 1 << QDate(2025, 1, 1) << qint64(999999);
    QTest::newRow("no date: the counter of this year") << "0:3" << 1 << QDate() << qint64(4);
    QTest::newRow("a type that is not there") << QString() << 99 << QDate(2025, 1, 1) << qint64(1);
}

void tst_Progressivi::proposesPastCounterAndYear()
{
    QFETCH(QString, counters);
    QFETCH(int, type);
    QFETCH(QDate, date);
    QFETCH(qint64, proposed);
    // The fixture is always present, so a row's counters compete with the stored numbers of its
    // type.
    addFixture();
    addCounters(type, counters);
    QCOMPARE(mdlProgressivi::fnProposedNumber(type, date), proposed);
}

// proposed is asked for the next year, where no documents exist, so it shows the saved counter
// running on. Saving 4 after 7 gives 5, so fnSetCounter also moves a counter down, and saving 0
// gives 1.
void tst_Progressivi::savedNumberMovesTheCounter_data()
{
    QTest::addColumn<qint64>("before");
    QTest::addColumn<qint64>("saved");
    QTest::addColumn<qint64>("proposed"); // for a year without documents
    QTest::newRow("forward") << qint64(3) << qint64(7) << qint64(8);
    QTest::newRow("back") << qint64(7) << qint64(4) << qint64(5);
    QTest::newRow("reset to 0") << qint64(41) << qint64(0) << qint64(1);
    QTest::newRow("six digits") << qint64(12) << qint64(123456) << qint64(123457);
}

void tst_Progressivi::savedNumberMovesTheCounter()
{
    QFETCH(qint64, before);
    QFETCH(qint64, saved);
    QFETCH(qint64, proposed);
    // The snapshot is taken before any counter is written, so the comparison at the end shows
    // fnSetCounter did not touch the file.
    const QString settings = settingsText();
    QVERIFY(mdlProgressivi::fnSetCounter(1, before));
    QCOMPARE(mdlProgressivi::fnCounter(1), before);
    // The second call replaces the value of the first rather than adding a row, which the
    // single-row count below confirms.
    QVERIFY(mdlProgressivi::fnSetCounter(1, saved));
    QCOMPARE(mdlProgressivi::fnCounter(1), saved);
    QCOMPARE(mdlProgressivi::fnProposedNumber(1, QDate::currentDate().addYears(1)), proposed);
    // One row for the year, in the database; the settings file is not written.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblProgressivi")).toInt(), 1);
    QCOMPARE(settingsText(), settings);
    // The other types keep their own counters.
    QCOMPARE(mdlProgressivi::fnCounter(6), qint64(0));
}

// excluding is a document id whose own number does not count. Excluding document 1, which holds
// invoice 9 of 2025, makes 9 free, while excluding document 2 leaves it taken. 12 dated 2024-01-01
// is taken through the 2024-12-31 invoice, and 5 dated 2026-12-31 through the 2026-01-01 one.
void tst_Progressivi::takenOnlyByOthersOfTheSameTypeAndYear_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<qint64>("excluding");
    QTest::addColumn<bool>("taken");
    QTest::newRow("same type, number and year")
        << 1 << qint64(9) << QDate(2025, 7, 1) << qint64(0) << true;
    QTest::newRow("the document itself")
        << 1 << qint64(9) << QDate(2025, 7, 1) << qint64(1) << false;
    QTest::newRow("excluding another document")
        << 1 << qint64(9) << QDate(2025, 7, 1) << qint64(2) << true;
    QTest::newRow("the year before") << 1 << qint64(9) << QDate(2024, 12, 31) << qint64(0) << false;
    QTest::newRow("the year after") << 1 << qint64(9) << QDate(2026, 1, 1) << qint64(0) << false;
    QTest::newRow("another type") << 2 << qint64(9) << QDate(2025, 7, 1) << qint64(0) << false;
    QTest::newRow("another number") << 1 << qint64(10) << QDate(2025, 7, 1) << qint64(0) << false;
    QTest::newRow("taken on the last day of its year")
        << 1 << qint64(12) << QDate(2024, 1, 1) << qint64(0) << true;
    QTest::newRow("taken on the first day of its year")
        << 1 << qint64(5) << QDate(2026, 12, 31) << qint64(0) << true;
    QTest::newRow("no date") << 1 << qint64(9) << QDate() << qint64(0) << false;
}

void tst_Progressivi::takenOnlyByOthersOfTheSameTypeAndYear()
{
    QFETCH(int, type);
    QFETCH(qint64, number);
    QFETCH(QDate, date);
    QFETCH(qint64, excluding);
    QFETCH(bool, taken);
    addFixture();
    // It starts false so the test sees fnNumberTaken set it to true after a successful read,
    // including in the "no date" row.
    bool ok = false;
    QCOMPARE(mdlProgressivi::fnNumberTaken(type, number, date, excluding, &ok), taken);
    QVERIFY(ok);
}

// The lambda's result is what fnInTransaction returns. Document 20 holds quote number 77 and
// counts as taken until its own id 20 is excluded.
void tst_Progressivi::takenCheckSeesTheOpenTransaction()
{
    // A save checks inside its own transaction: a document it has just written counts, and a
    // database that cannot be read never lets a number through.
    QVERIFY(mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [this] {
        addDocument(20, 3, 77, QStringLiteral("2025-08-08"));
        return mdlProgressivi::fnNumberTaken(3, 77, QDate(2025, 1, 1), 0) &&
               !mdlProgressivi::fnNumberTaken(3, 77, QDate(2025, 1, 1), 20);
    }));
    QVERIFY(m_db->exec(QStringLiteral("DROP TABLE tblDocumentiFiscali")));
    // It starts true so the check shows fnNumberTaken clearing it. With the documents table gone,
    // the answer is "taken".
    bool ok = true;
    QVERIFY(mdlProgressivi::fnNumberTaken(3, 78, QDate(2025, 1, 1), 0, &ok));
    QVERIFY(!ok);
}

// wanted is the number asked for. proposedByProgram marks a proposal, which may move on to the
// next free number; a number typed by hand is refused if taken. excluding is the document being
// re-saved. In "moved on meanwhile", 9 is taken and the counter is 15, so the take gives 16 and
// moves the counter to 16. A typed 9 against counter 15 is refused and leaves 15.
void tst_Progressivi::takeNumber_data()
{
    QTest::addColumn<QString>("counters"); // of invoices: "year:number ..."
    QTest::addColumn<qint64>("wanted");
    QTest::addColumn<bool>("proposedByProgram");
    QTest::addColumn<qint64>("excluding");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<qint64>("counter"); // of the date's year, afterwards
    const int none = int(mdlProgressivi::Refusal::None);
    const int taken = int(mdlProgressivi::Refusal::Taken);
    const QDate in2025(2025, 6, 1);
    // Stored: invoices 9 (document 1) and 12 of 2024 (document 2).
    QTest::newRow("a free proposal is kept") << QString() << qint64(10) << true << qint64(0)
                                             << in2025 << qint64(10) << none << qint64(10);
    QTest::newRow("a proposal taken meanwhile moves on")
        << QString() << qint64(9) << true << qint64(0) << in2025 << qint64(10) << none
        << qint64(10);
    QTest::newRow("and past a counter moved on meanwhile")
        << "2025:15" << qint64(9) << true << qint64(0) << in2025 << qint64(16) << none
        << qint64(16);
    QTest::newRow("a free number typed below the counter moves it back")
        << "2025:15" << qint64(3) << false << qint64(0) << in2025 << qint64(3) << none << qint64(3);
    QTest::newRow("a taken number typed by hand is refused")
        << "2025:15" << qint64(9) << false << qint64(0) << in2025 << qint64(9) << taken
        << qint64(15);
    QTest::newRow("a number of another year is free")
        << QString() << qint64(12) << false << qint64(0) << in2025 << qint64(12) << none
        << qint64(12);
    QTest::newRow("a stored document keeps its number and the counter")
        << "2025:20" << qint64(9) << false << qint64(1) << in2025 << qint64(9) << none
        << qint64(20);
    // Document 2 is the 2024 invoice, so 9 in 2025 belongs to another document. Being a stored
    // document being re-saved, it is refused rather than moved on, and the counter stays 20.
    QTest::newRow("a stored document never moves on") << "2025:20" << qint64(9) << true << qint64(2)
                                                      << in2025 << qint64(9) << taken << qint64(20);
    QTest::newRow("the year gets a counter of its own")
        << "0:30" << qint64(31) << true << qint64(0) << in2025 << qint64(31) << none << qint64(31);
    QTest::newRow("no date") << QString() << qint64(10) << true << qint64(0) << QDate() << qint64(0)
                             << int(mdlProgressivi::Refusal::NoDate) << qint64(0);
}

void tst_Progressivi::takeNumber()
{
    QFETCH(QString, counters);
    QFETCH(qint64, wanted);
    QFETCH(bool, proposedByProgram);
    QFETCH(qint64, excluding);
    QFETCH(QDate, date);
    QFETCH(qint64, number);
    QFETCH(int, refusal);
    QFETCH(qint64, counter);
    addFixture();
    addCounters(1, counters);
    mdlProgressivi::TakenNumber took;
    // Taken inside a transaction, as the save does; a refusal writes nothing.
    mdlDatabase::fnInTransaction(m_db->db(), [&] {
        took = mdlProgressivi::fnTakeNumber(1, date, wanted, proposedByProgram, excluding);
        return took.refusal == mdlProgressivi::Refusal::None;
    });
    QCOMPARE(int(took.refusal), refusal);
    if (took.refusal == mdlProgressivi::Refusal::None)
        QCOMPARE(took.number, number);
    // The counter column is only checked for a valid date, so the "no date" row's 0 there is never
    // compared. For 2024 the counters of the "0:" rows apply, for example "0:30" reads 30 there;
    // rows with only 2025 counters read 0.
    if (date.isValid())
        QCOMPARE(mdlProgressivi::fnCounter(1, date.year()), counter);
    // The years before keep theirs.
    QCOMPARE(mdlProgressivi::fnCounter(1, 2024),
             counters.startsWith(QLatin1String("0:")) ? counters.mid(2).toLongLong() : qint64(0));
}

void tst_Progressivi::takeNumberRefusesWhatItCannotRead()
{
    // A number that could not be checked is never taken.
    QVERIFY(m_db->exec(QStringLiteral("DROP TABLE tblDocumentiFiscali")));
    // The first case loses the documents table, so the free check itself cannot run.
    QCOMPARE(int(mdlProgressivi::fnTakeNumber(1, QDate(2025, 1, 1), 1, true, 0).refusal),
             int(mdlProgressivi::Refusal::Unreadable));
    // Nor is one whose counter could not be moved.
    m_db.reset();
    // The second case needs the documents table back, so it starts from a new database and loses
    // the counter table instead.
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->exec(QStringLiteral("DROP TABLE tblProgressivi")));
    QCOMPARE(int(mdlProgressivi::fnTakeNumber(1, QDate(2025, 1, 1), 1, true, 0).refusal),
             int(mdlProgressivi::Refusal::Unreadable));
}

void tst_Progressivi::databaseRefusesASecondNumber_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("accepted");
    // Stored: invoices 9 of 2025 (document 1), 12 of 2024, 5 of 2026; quote 40 of 2025.
    const auto insert = [](int type, int number, const char *date) {
        // Values are pasted into the SQL text because each statement runs as plain text on another
        // connection. Every insert uses id 50 and is marked definitive.
        return QStringLiteral("INSERT INTO tblDocumentiFiscali (IDDocumentoFiscale, "
                              "IDTipoDocumento, lNumero, dtData, bDefinitivo) VALUES (50, %1, "
                              "%2, '%3', 1)")
            .arg(type)
            .arg(number)
            .arg(QString::fromLatin1(date));
    };
    QTest::newRow("same type, number and year") << insert(1, 9, "2025-12-31") << false;
    QTest::newRow("the year after") << insert(1, 9, "2026-01-01") << true;
    QTest::newRow("the year before") << insert(1, 9, "2024-12-31") << true;
    QTest::newRow("another type") << insert(2, 9, "2025-03-10") << true;
    QTest::newRow("another number") << insert(1, 10, "2025-03-10") << true;
    // The quote 40 of 2025 is refused without bDefinitivo set, so the rule holds for provisional
    // documents as well.
    QTest::newRow("a provisional one too")
        << QStringLiteral("INSERT INTO tblDocumentiFiscali (IDDocumentoFiscale, IDTipoDocumento, "
                          "lNumero, dtData) VALUES (50, 2, 40, '2025-07-01')")
        << false;
    // Moving document 4 (invoice 5 of 2026) into 2025 clashes with nothing, since 2025 holds only
    // invoice 9. Changing its number to 9 in the row below does clash.
    QTest::newRow("a date moved into a taken year")
        << QStringLiteral("UPDATE tblDocumentiFiscali SET dtData = '2025-01-01' "
                          "WHERE IDDocumentoFiscale = 4")
        << true;
    QTest::newRow("a number changed to a taken one")
        << QStringLiteral("UPDATE tblDocumentiFiscali SET lNumero = 9, dtData = '2025-01-01' "
                          "WHERE IDDocumentoFiscale = 4")
        << false;
}

void tst_Progressivi::databaseRefusesASecondNumber()
{
    QFETCH(QString, sql);
    QFETCH(bool, accepted);
    addFixture();
    // Whoever writes: another program's plain SQL, on a connection of its own.
    mdlDatabase::fnCloseMainDatabase();
    // The main connection is closed so that the statement goes through a connection of its own.
    QCOMPARE(m_db->execElsewhere({sql}), accepted);
    // Whether the statement was accepted or refused, no group of type, year (the first four
    // characters of the date) and number may hold more than one document.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali "
                                         "GROUP BY IDTipoDocumento, substr(dtData, 1, 4), "
                                         "lNumero ORDER BY 1 DESC LIMIT 1"))
                 .toInt(),
             1);
}

void tst_Progressivi::counterBelongsToTheTypeNotItsDescription()
{
    // Two types described alike keep their own counters, a renamed type keeps its counter, and
    // a type without a description has one too.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblTipiDocumento SET sDescrizione = 'Fattura' "
                                      "WHERE IDTipoDocumento = 5")));
    // Type 5 is now described 'Fattura' and type 4 has an empty description. The counters below
    // are set and read by type id only.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblTipiDocumento SET sDescrizione = '' "
                                      "WHERE IDTipoDocumento = 4")));
    QVERIFY(mdlProgressivi::fnSetCounters({{1, 15}, {4, 8}}));
    QCOMPARE(mdlProgressivi::fnCounter(1), qint64(15));
    QCOMPARE(mdlProgressivi::fnCounter(5), qint64(0));
    QCOMPARE(mdlProgressivi::fnCounter(4), qint64(8));
    // Renaming type 1 leaves its counter at 15. The settings file is never created by any of these
    // calls.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblTipiDocumento SET sDescrizione = 'Altro' "
                                      "WHERE IDTipoDocumento = 1")));
    QCOMPARE(mdlProgressivi::fnCounter(1), qint64(15));
    QVERIFY(!QFile::exists(m_db->settingsFile()));
}

// Each settings key is matched to a type by its description. For invoices, counter 3 and stored 9
// give 10 in 2025; stored 12 gives 13 in 2024; in 2027 the counter alone gives 4. The junk quote
// value counts as no counter, so 2025 gives 41 from quote 40 and 2026 gives 1. For receipts,
// stored 60 gives 61 in 2025 and the counter 50 gives 51 in 2026.
void tst_Progressivi::upgradeProposesWhatItProposedBefore_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<qint64>("proposed");
    // What the settings file held: invoices 3, quotes "abc", receipts 50, transport documents
    // nothing, pro-forma invoices "8", purchase invoices 15 under a description with quotes.
    // Stored: invoices 9 of 2025 and 12 of 2024, quote 40 of 2025, receipts 60 of 2025.
    QTest::newRow("counter behind the year") << 1 << QDate(2025, 6, 1) << qint64(10);
    QTest::newRow("counter behind another year") << 1 << QDate(2024, 2, 2) << qint64(13);
    QTest::newRow("counter alone in a later year") << 1 << QDate(2027, 1, 1) << qint64(4);
    QTest::newRow("junk counter, numbers of the year") << 2 << QDate(2025, 6, 1) << qint64(41);
    QTest::newRow("junk counter alone") << 2 << QDate(2026, 6, 1) << qint64(1);
    QTest::newRow("year ahead of its counter") << 3 << QDate(2025, 6, 1) << qint64(61);
    QTest::newRow("counter ahead of the year") << 3 << QDate(2026, 6, 1) << qint64(51);
    QTest::newRow("no key") << 4 << QDate(2025, 6, 1) << qint64(1);
    QTest::newRow("counter alone") << 5 << QDate(2025, 6, 1) << qint64(9);
    QTest::newRow("description with quotes") << 6 << QDate(2025, 6, 1) << qint64(16);
    QTest::newRow("no date") << 3 << QDate() << qint64(51);
}

void tst_Progressivi::upgradeProposesWhatItProposedBefore()
{
    QFETCH(int, type);
    QFETCH(QDate, date);
    QFETCH(qint64, proposed);
    // A description with both an apostrophe and double quotes, used as type 6's description and as
    // its settings key.
    const QString purchase = QStringLiteral("Fattura d'acquisto \"estera\"");
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblTipiDocumento SET sDescrizione = ? "
                                      "WHERE IDTipoDocumento = 6"),
                       {purchase}));
    // The documents are added before the rewind, so they are still there when the upgrade runs.
    addFixture();
    addDocument(5, 3, 60, QStringLiteral("2025-04-04"));
    backToLayout7();
    const QString section = QStringLiteral("FISCALI");
    m_db->writeSetting(section, QStringLiteral("Fattura"), QStringLiteral("3"));
    m_db->writeSetting(section, QStringLiteral("Preventivo"), QStringLiteral("abc"));
    m_db->writeSetting(section, QStringLiteral("Scontrino"), QStringLiteral("50"));
    m_db->writeSetting(section, QStringLiteral("Fattura Proforma"), QStringLiteral("8"));
    m_db->writeSetting(section, purchase, QStringLiteral("15"));
    // The snapshot is taken after the keys are written, so the final comparison shows the upgrade
    // reads the file without changing it.
    const QString settings = settingsText();
    upgrade();
    QCOMPARE(mdlProgressivi::fnProposedNumber(type, date), proposed);
    // The keys are left in the file as they were.
    QCOMPARE(settingsText(), settings);
}

// Descriptions that would break SQL or a settings key built by pasting text. In "blanks around"
// the key is written trimmed while the type keeps its blanks.
void tst_Progressivi::upgradeTakesOverTheCounterOfAnyDescription_data()
{
    QTest::addColumn<QString>("description");
    QTest::newRow("apostrophe") << "Fattura d'acquisto";
    QTest::newRow("double quotes") << "Nota \"interna\"";
    QTest::newRow("SQL") << "x'); DROP TABLE tblDocumentiFiscali; --";
    QTest::newRow("accents") << "Ricevuta Però";
    QTest::newRow("blanks around") << "  Ricevuta  ";
}

void tst_Progressivi::upgradeTakesOverTheCounterOfAnyDescription()
{
    QFETCH(QString, description);
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblTipiDocumento SET sDescrizione = ? "
                                      "WHERE IDTipoDocumento = 6"),
                       {description}));
    backToLayout7();
    m_db->writeSetting(QStringLiteral("FISCALI"), description.trimmed(), QStringLiteral("15"));
    upgrade();
    // Type 6 gets its 15 for 2025, and type 5 gets nothing from a key that is not its description.
    QCOMPARE(mdlProgressivi::fnCounter(6, 2025), qint64(15));
    QCOMPARE(mdlProgressivi::fnCounter(5, 2025), qint64(0));
}

void tst_Progressivi::upgradeKeepsOldDuplicatesAndRefusesNewOnes()
{
    // Numbers that a database of the previous layout holds twice (or three times) in a year.
    addFixture();
    backToLayout7();
    // Layout 7 has no unique number, so these rows go in. Documents 7 and 8 repeat invoice 9 of
    // 2025 (document 1), document 9 repeats quote 40 of 2025 (document 3), and documents 10 and 11
    // have number 9 with no date.
    QVERIFY(m_db->execElsewhere(
        {QStringLiteral("INSERT INTO tblDocumentiFiscali (IDDocumentoFiscale, IDTipoDocumento, "
                        "lNumero, dtData) VALUES (7, 1, 9, '2025-11-11'), (8, 1, 9, '2025-12-12'), "
                        "(9, 2, 40, '2025-05-05'), (10, 1, 9, NULL), (11, 1, 9, NULL)")}));
    upgrade();
    // The 4 fixture rows plus the 5 above: the upgrade deletes nothing.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali")).toInt(), 9);
    // The oldest of each kept in the index, the others marked; documents without a date are no
    // duplicates.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT group_concat(IDDocumentoFiscale) FROM (SELECT "
                                         "IDDocumentoFiscale FROM tblDocumentiFiscali WHERE "
                                         "bNumeroDoppio = 1 ORDER BY 1)"))
                 .toString(),
             QStringLiteral("7,8,9"));
    // From now on a fourth is refused, whoever writes it; a number of its own is not.
    QVERIFY(!tryExec(QStringLiteral("INSERT INTO tblDocumentiFiscali (IDDocumentoFiscale, "
                                    "IDTipoDocumento, lNumero, dtData) VALUES (20, 1, 9, "
                                    "'2025-01-01')")));
    // With 10 stored on 2025-01-01 and no counter taken over, the highest invoice of 2025 is 10,
    // so the next proposal is 11.
    QVERIFY(tryExec(QStringLiteral("INSERT INTO tblDocumentiFiscali (IDDocumentoFiscale, "
                                   "IDTipoDocumento, lNumero, dtData) VALUES (20, 1, 10, "
                                   "'2025-01-01')")));
    QCOMPARE(mdlProgressivi::fnProposedNumber(1, QDate(2025, 2, 2)), qint64(11));
}

void tst_Progressivi::yearRangeOfEarlyYears()
{
    const mdlProgressivi::YearRange year3 = mdlProgressivi::fnYearRange(3);
    // The year is padded to four digits, so "0003-01-01" keeps the order of dates when they are
    // compared as text.
    QCOMPARE(year3.first, QStringLiteral("0003-01-01"));
    QCOMPARE(year3.last, QStringLiteral("0003-12-31"));
    QCOMPARE(mdlProgressivi::fnYearRange(2025).last, QStringLiteral("2025-12-31"));
}

QTEST_MAIN(tst_Progressivi)
#include "tst_progressivi.moc"
