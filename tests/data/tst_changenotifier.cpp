/*
 * Tests that writes on the test database are announced by the ChangeNotifier singleton's changed
 * signal only once they are final. Transactions are announced once at the outer commit, and a
 * write outside any transaction is announced at once; nothing is announced after a rollback or a
 * commit the database refuses. Each test gets a fresh TestDatabase and a RecordSource on
 * tblAnagrafiche from init, which cleanup tears down again, and it watches the signal with a
 * QSignalSpy made before its writes. Announcements are lists of per-table entries. The tests check
 * how notes merge by table regardless of letter case, that a note without a key stands for the
 * whole table, and how fnConcerns matches a table and key against such a list.
 */
#include "data/changenotifier.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "support/testdatabase.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using namespace mdlDatabase;

namespace {

// What a write through a record source of the registry does: a new person with that key.
bool addPerson(RecordSource &people, qint64 key)
{
    // The chain stops at the first step that fails, so a refused insert returns false;
    // writeOutsideATransactionIsAnnouncedAtOnce gets its failing write by adding the same key
    // twice. The surname "Rossi <key>" is what nestedTransactions selects with LIKE 'Rossi%' to
    // find the rows these writes left.
    return people.addNew() && people.setValue(QStringLiteral("IDAnagrafica"), key) &&
           people.setValue(QStringLiteral("sCognomeRS"), QStringLiteral("Rossi %1").arg(key)) &&
           people.update();
}

// Flattens every emission the spy caught into one list, taking the first argument of each, so a
// test can compare all that was told with a single ChangeList. The number of emissions is lost
// here, which is why tests check spy.size() separately.
ChangeList announced(const QSignalSpy &spy)
{
    ChangeList all;
    for (const QList<QVariant> &signal : spy)
        all << signal.at(0).value<ChangeList>();
    return all;
}

} // namespace

class tst_ChangeNotifier : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commitAnnouncesTablesAndKeys();
    void rollbackAnnouncesNothing();
    void failedCommitAnnouncesNothing();
    void writeOutsideATransactionIsAnnouncedAtOnce();
    void nestedTransactions_data();
    void nestedTransactions();
    void changesMergePerTable();
    void concerns_data();
    void concerns();
    void listenersHearOnceTheWriterIsDone();

private:
    // Replaced in init and reset in cleanup, so every test starts from its own fresh database.
    std::unique_ptr<TestDatabase> m_db;
    RecordSource *m_people = nullptr;
};

void tst_ChangeNotifier::init()
{
    m_db = std::make_unique<TestDatabase>();
    // Parented to the test object but deleted by hand in cleanup, so each test gets a new one.
    m_people = new RecordSource(this);
    QVERIFY(fnOpenRecordSource(*m_people, QStringLiteral("tblAnagrafiche"), QString()));
}

void tst_ChangeNotifier::cleanup()
{
    // Deleted before m_db.reset(), so the record source is gone before the database it reads.
    delete m_people;
    m_people = nullptr;
    m_db.reset();
}

// Inserts, updates and deletes of the record sources are told by table and key, in one
// announcement, and only once the commit went through.
void tst_ChangeNotifier::commitAnnouncesTablesAndKeys()
{
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, sCognomeRS) "
                                      "VALUES (7, 'Verdi'), (8, 'Neri')")));
    // The rows 7 and 8 were written by plain SQL, so the record source must read again before
    // findLast can land on them.
    QVERIFY(m_people->refresh());
    QSignalSpy spy(&ChangeNotifier::instance(), &ChangeNotifier::changed);
    bool heardInside = true;
    QVERIFY(fnInTransaction(m_db->db(), [&] {
        const bool written = m_people->findLast(QStringLiteral("IDAnagrafica"), 7) &&
                             m_people->edit() &&
                             m_people->setValue(QStringLiteral("sNome"), QStringLiteral("Anna")) &&
                             m_people->update();
        const bool deleted =
            m_people->findLast(QStringLiteral("IDAnagrafica"), 8) && m_people->deleteCurrent();
        const bool added = addPerson(*m_people, 12);
        // Sampled inside the transaction after all three writes, to prove that nothing was emitted
        // before the commit.
        heardInside = !spy.isEmpty();
        return written && deleted && added;
    }));
    QVERIFY(!heardInside);
    QCOMPARE(spy.size(), 1);
    const ChangeList changes = announced(spy);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().table, QStringLiteral("tblAnagrafiche"));
    // The update of 7, the delete of 8 and the insert of 12 all land in one tblAnagrafiche entry,
    // with the keys in the order they were noted.
    QCOMPARE(changes.first().keys, (QList<qint64>{7, 8, 12}));
}

void tst_ChangeNotifier::rollbackAnnouncesNothing()
{
    QSignalSpy spy(&ChangeNotifier::instance(), &ChangeNotifier::changed);
    bool added = false;
    // The body returns false, so the transaction rolls back. The write itself succeeded (added is
    // true), so the silence comes from the rollback and not from a failed write.
    QVERIFY(!fnInTransaction(m_db->db(), [&] {
        added = addPerson(*m_people, 5);
        return false;
    }));
    QVERIFY(added);
    QVERIFY(spy.isEmpty());
    // The next transaction starts with nothing noted.
    QVERIFY(fnInTransaction(m_db->db(), [&] { return addPerson(*m_people, 6); }));
    // Only key 6 is told, so the note for key 5 from the rolled-back transaction was dropped and
    // did not carry over.
    QCOMPARE(announced(spy), (ChangeList{{QStringLiteral("tblAnagrafiche"), {6}}}));
}

// A commit that the database refuses (a deferred key check) is a rollback: nothing happened.
void tst_ChangeNotifier::failedCommitAnnouncesNothing()
{
    // The reference is checked only at commit, so the insert of parent 99, which has no row,
    // succeeds at first and the commit itself fails after the notes are taken.
    QVERIFY(m_db->exec(QStringLiteral("CREATE TABLE tblFigli (IDFiglio INTEGER PRIMARY KEY, "
                                      "IDPadre INTEGER REFERENCES tblAnagrafiche(IDAnagrafica) "
                                      "DEFERRABLE INITIALLY DEFERRED)")));
    // The server checks references always; SQLite once asked to.
    if (!TestDatabase::onServer())
        QVERIFY(m_db->exec(QStringLiteral("PRAGMA foreign_keys = ON")));
    QSignalSpy spy(&ChangeNotifier::instance(), &ChangeNotifier::changed);
    const bool written = fnInTransaction(m_db->db(), [&] {
        QSqlQuery insert(m_db->db());
        if (!insert.exec(QStringLiteral("INSERT INTO tblFigli VALUES (1, 99)")))
            return false;
        // Notes the plain-SQL insert by hand, so the refused commit has two tables noted that it
        // must drop.
        ChangeNotifier::fnNote(m_db->db(), QStringLiteral("tblFigli"), 1);
        return addPerson(*m_people, 3);
    });
    // Runs before the checks below, whose failure would end the test, and its result is ignored.
    m_db->exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    QVERIFY(!written);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblFigli")).toInt(), 0);
    QVERIFY(spy.isEmpty());
    // A nesting depth of 0 for this connection shows the failed commit also unwound the notifier's
    // count of open transactions.
    QCOMPARE(ChangeNotifier::instance().depth(m_db->db().connectionName()), 0);
}

void tst_ChangeNotifier::writeOutsideATransactionIsAnnouncedAtOnce()
{
    QSignalSpy spy(&ChangeNotifier::instance(), &ChangeNotifier::changed);
    QVERIFY(addPerson(*m_people, 4));
    QCOMPARE(announced(spy), (ChangeList{{QStringLiteral("tblAnagrafiche"), {4}}}));
    // A write that fails tells nothing.
    QVERIFY(!addPerson(*m_people, 4));
    QCOMPARE(spy.size(), 1);
}

void tst_ChangeNotifier::nestedTransactions_data()
{
    QTest::addColumn<bool>("innerCommits");
    QTest::addColumn<bool>("outerCommits");
    QTest::addColumn<QList<qint64>>("stored");    // the keys in the table afterwards
    QTest::addColumn<QList<qint64>>("announced"); // the keys told, in one announcement
    QTest::newRow("both commit") << true << true << QList<qint64>{1, 2} << QList<qint64>{1, 2};
    QTest::newRow("inner rolls back alone")
        << false << true << QList<qint64>{1} << QList<qint64>{1};
    // The inner transaction released its savepoint, but the outer rollback still undoes row 2, so
    // nothing is stored or told.
    QTest::newRow("outer rolls back the committed inner")
        << true << false << QList<qint64>{} << QList<qint64>{};
}

// A transaction begun inside another on the same connection is a savepoint: its failure undoes
// only its own writes, and what it changed is told with the outer commit, never before.
void tst_ChangeNotifier::nestedTransactions()
{
    QFETCH(bool, innerCommits);
    QFETCH(bool, outerCommits);
    QFETCH(QList<qint64>, stored);
    QFETCH(QList<qint64>, announced);
    QSignalSpy spy(&ChangeNotifier::instance(), &ChangeNotifier::changed);
    // Starts as the opposite of the expected value, so the QCOMPARE below fails if the inner
    // transaction never runs, for instance when key 1 cannot be added.
    bool innerResult = !innerCommits;
    bool heardBeforeOuterCommit = false;
    fnInTransaction(m_db->db(), [&] {
        if (!addPerson(*m_people, 1))
            return false;
        innerResult =
            fnInTransaction(m_db->db(), [&] { return addPerson(*m_people, 2) && innerCommits; });
        // Taken after the inner transaction has finished, proving that an inner commit alone emits
        // nothing.
        heardBeforeOuterCommit = !spy.isEmpty();
        return outerCommits;
    });
    QCOMPARE(innerResult, innerCommits);
    QVERIFY(!heardBeforeOuterCommit);
    QList<qint64> keys;
    QSqlQuery query(m_db->db());
    QVERIFY(query.exec(QStringLiteral("SELECT IDAnagrafica FROM tblAnagrafiche WHERE sCognomeRS "
                                      "LIKE 'Rossi%' ORDER BY IDAnagrafica")));
    while (query.next())
        keys << query.value(0).toLongLong();
    QCOMPARE(keys, stored);
    // An empty expected list means no emission at all, not an emission of an empty ChangeList.
    if (announced.isEmpty()) {
        QVERIFY(spy.isEmpty());
    } else {
        QCOMPARE(spy.size(), 1);
        // The leading :: is needed because the fetched local named announced hides the helper
        // function.
        QCOMPARE(::announced(spy), (ChangeList{{QStringLiteral("tblAnagrafiche"), announced}}));
    }
    QCOMPARE(ChangeNotifier::instance().depth(m_db->db().connectionName()), 0);
}

// Several writes to one table make one entry; a write that cannot name its rows covers them all.
void tst_ChangeNotifier::changesMergePerTable()
{
    QSignalSpy spy(&ChangeNotifier::instance(), &ChangeNotifier::changed);
    QVERIFY(fnInTransaction(m_db->db(), [&] {
        ChangeNotifier::fnNote(m_db->db(), QStringLiteral("tblTavoli"), 3);
        ChangeNotifier::fnNote(m_db->db(), QStringLiteral("tblOrdinazioni"), 10);
        ChangeNotifier::fnNote(m_db->db(), QStringLiteral("tblTavoli"), 3);
        ChangeNotifier::fnNote(m_db->db(), QStringLiteral("TBLTAVOLI"), 4);
        // A note with no key turns the tblOrdinazioni entry into a whole-table entry with empty
        // keys, and the later key 11 does not narrow it again. The repeated 3 and the upper-case
        // TBLTAVOLI merge into {3, 4} under the spelling first noted.
        ChangeNotifier::fnNote(m_db->db(), QStringLiteral("tblOrdinazioni"));
        ChangeNotifier::fnNote(m_db->db(), QStringLiteral("tblOrdinazioni"), 11);
        return true;
    }));
    QCOMPARE(announced(spy), (ChangeList{{QStringLiteral("tblTavoli"), {3, 4}},
                                         {QStringLiteral("tblOrdinazioni"), {}}}));
}

void tst_ChangeNotifier::concerns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<qint64>("key");
    QTest::addColumn<bool>("concerned");
    // Key 0 asks about the table as a whole and matches any entry for it. A nonzero key matches
    // only when it is listed or when its table's entry has no keys, as with tblOrdinazioni.
    QTest::newRow("the table") << "tblTavoli" << qint64(0) << true;
    QTest::newRow("the table, other case") << "TBLtavoli" << qint64(0) << true;
    QTest::newRow("a row told") << "tblTavoli" << qint64(4) << true;
    QTest::newRow("a row not told") << "tblTavoli" << qint64(5) << false;
    QTest::newRow("any row of a table told whole") << "tblOrdinazioni" << qint64(99) << true;
    QTest::newRow("another table") << "tblAnagrafiche" << qint64(0) << false;
}

void tst_ChangeNotifier::concerns()
{
    QFETCH(QString, table);
    QFETCH(qint64, key);
    QFETCH(bool, concerned);
    const ChangeList changes{{QStringLiteral("tblTavoli"), {3, 4}},
                             {QStringLiteral("tblOrdinazioni"), {}}};
    QCOMPARE(fnConcerns(changes, table, key), concerned);
}

// A screen reads again after the writer has finished what it was doing, not in the middle of it.
void tst_ChangeNotifier::listenersHearOnceTheWriterIsDone()
{
    QObject screen;
    ChangeList heard;
    // The listener is tied to the local screen object and appends every entry it hears to heard.
    ChangeNotifier::fnListen(&screen, [&heard](const ChangeList &changes) { heard << changes; });
    QVERIFY(fnInTransaction(m_db->db(), [&] { return addPerson(*m_people, 9); }));
    // The commit has returned, yet nothing has been heard. Delivery comes afterwards, which is why
    // the next check uses QTRY_COMPARE, as it keeps processing events while it waits.
    QVERIFY(heard.isEmpty());
    QTRY_COMPARE(heard, (ChangeList{{QStringLiteral("tblAnagrafiche"), {9}}}));
    // Another terminal's change arrives the same way.
    ChangeNotifier::instance().announce({{QStringLiteral("tblTavoli"), {2}}});
    // An announce call made directly reaches the listener the same way as a commit, adding one
    // entry.
    QTRY_COMPARE(heard.size(), 2);
    QCOMPARE(heard.last(), (TableChange{QStringLiteral("tblTavoli"), {2}}));
}

QTEST_MAIN(tst_ChangeNotifier)
#include "tst_changenotifier.moc"
