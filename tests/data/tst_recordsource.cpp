/*
 * Exercises RecordSource against a test database: opening on a table or a query, moving and
 * finding, adding, editing, cancelling and deleting. It also covers turning typed text into field
 * types, page-by-page reading, putting a saved record in its sorted place, and refusing saves that
 * would overwrite or recreate records changed or deleted elsewhere. init builds a fresh
 * TestDatabase, leaves only three titles in tblTitoli and opens m_source on them ordered by
 * sDescrizione; cleanup deletes both, so every test starts from that state. Several tests also
 * bind widgets through RecordBinder or show the source through RecordSourceModel, checking that
 * they follow its current record and edit mode.
 */
#include "data/mdldatabase.h"
#include "data/recordbinder.h"
#include "data/recordsource.h"
#include "data/recordsourcemodel.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using mdlDatabase::fnMoveRecord;

// Three titles with keys 1, 2, 3 in description order.
class tst_RecordSource : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensATableOnItsFirstRecord();
    void moves_data();
    void moves();
    void emptySourceHasNoCurrentRecord();
    void badSourceFailsQuietly();
    void findLastRecord();
    void addNewWritesTheRecord();
    void writtenRecordTakesItsKeysPlace_data();
    void writtenRecordTakesItsKeysPlace();
    void editedRecordMovesByItsSortKey();
    void editAndUpdate();
    void valuesAreStoredInTheFieldsType();
    void cancelUpdateRestoresTheRecord();
    void deleteCurrent();
    void selectWithBoundValues();
    void rowsAreReadPageByPageInOrder();
    void joinedSelectReadsEveryRow();
    void binderShowsWithoutEditing();
    void binderWritesUserEditsWhileEditing();
    void modelFollowsTheSource();
    void modelShowsAmountsWithTwoDecimals();
    void queryReadsTheRowsItDescribes();
    void changesMadeElsewhereAreNotOverwritten();
    void recordDeletedElsewhereIsNotWritten();
    void sortColumnsAreWrittenWithTheirFields();

private:
    // Made in init and deleted in cleanup, so each test gets its own database.
    TestDatabase *m_db = nullptr;
    // Opened in init on tblTitoli ordered by sDescrizione, standing on its first record, key 1.
    RecordSource *m_source = nullptr;
};

void tst_RecordSource::init()
{
    m_db = new TestDatabase;
    // Clearing the table first leaves exactly the three rows below, whatever rows the test
    // database starts with.
    QVERIFY(m_db->exec(QStringLiteral("DELETE FROM tblTitoli")));
    const QStringList titles = {QStringLiteral("Avv."), QStringLiteral("Dott."),
                                QStringLiteral("Sig.")};
    for (int i = 0; i < titles.size(); ++i) {
        // Row i gets key i + 1 and the note "nota i+1", so Avv. is 1, Dott. 2 and Sig. 3.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblTitoli (IDTitolo, sDescrizione, sNote) "
                                          "VALUES (?, ?, ?)"),
                           {i + 1, titles.at(i), QStringLiteral("nota %1").arg(i + 1)}));
    }
    m_source = new RecordSource;
    QVERIFY(mdlDatabase::fnOpenRecordSource(*m_source, QStringLiteral("tblTitoli"),
                                            QStringLiteral("sDescrizione")));
}

void tst_RecordSource::cleanup()
{
    delete m_source;
    delete m_db;
}

void tst_RecordSource::opensATableOnItsFirstRecord()
{
    QCOMPARE(m_source->recordCount(), 3);
    QVERIFY(m_source->hasCurrent());
    QCOMPARE(m_source->value(QStringLiteral("sDescrizione")).toString(), QStringLiteral("Avv."));
    // The field name written in lower case finds the same value.
    QCOMPARE(m_source->value(QStringLiteral("sdescrizione")).toString(), QStringLiteral("Avv."));
    // Opening by table name alone makes that table the one written to, with IDTitolo as its key
    // field.
    QCOMPARE(m_source->updateTable(), QStringLiteral("tblTitoli"));
    QCOMPARE(m_source->keyField(), QStringLiteral("IDTitolo"));
}

void tst_RecordSource::moves_data()
{
    // Directions as the rows use them: 1 next, 2 last, -1 previous, -2 first; each list is applied
    // in order, and key is where the source must end.
    QTest::addColumn<QList<int>>("directions");
    QTest::addColumn<int>("key");
    QTest::newRow("next") << QList<int>{1} << 2;
    QTest::newRow("last") << QList<int>{2} << 3;
    // Going next from the last record stays on key 3 instead of leaving the records.
    QTest::newRow("next on the last stays") << QList<int>{2, 1, 1} << 3;
    QTest::newRow("previous on the first stays") << QList<int>{-1, -1} << 1;
    QTest::newRow("first after last") << QList<int>{2, -2} << 1;
    QTest::newRow("previous from the last") << QList<int>{2, -1} << 2;
    // 7 is no direction, so after the move to key 2 the source stays there.
    QTest::newRow("unknown direction moves nothing") << QList<int>{1, 7} << 2;
}

void tst_RecordSource::moves()
{
    QFETCH(QList<int>, directions);
    QFETCH(int, key);
    QSignalSpy moved(m_source, &RecordSource::currentChanged);
    for (int direction : directions)
        fnMoveRecord(*m_source, direction);
    QVERIFY(m_source->hasCurrent());
    QCOMPARE(m_source->value(QStringLiteral("IDTitolo")).toInt(), key);
    // A row ending on key 1 may never have left it, so only the other rows must have signalled a
    // change of current record.
    if (key != 1)
        QVERIFY(!moved.isEmpty());
}

void tst_RecordSource::emptySourceHasNoCurrentRecord()
{
    QVERIFY(m_db->exec(QStringLiteral("DELETE FROM tblTitoli")));
    // After the rows are deleted behind its back, refresh makes the source read the now empty
    // table.
    QVERIFY(m_source->refresh());
    QCOMPARE(m_source->recordCount(), 0);
    // An empty source is at the start mark and the end mark at once.
    QVERIFY(m_source->bof() && m_source->eof());
    // Moves on an empty source must not leave it on a record.
    fnMoveRecord(*m_source, 1);
    fnMoveRecord(*m_source, -2);
    QVERIFY(!m_source->hasCurrent());
    // Without a current record, value returns an invalid QVariant, and edit and deleteCurrent both
    // fail.
    QVERIFY(!m_source->value(QStringLiteral("sDescrizione")).isValid());
    QVERIFY(!m_source->edit());
    QVERIFY(!m_source->deleteCurrent());
}

void tst_RecordSource::badSourceFailsQuietly()
{
    RecordSource source;
    // A table that does not exist makes the open return false, leaves no records and fills
    // lastError.
    QVERIFY(!mdlDatabase::fnOpenRecordSource(source, QStringLiteral("tblNonEsiste"), QString()));
    QCOMPARE(source.recordCount(), 0);
    QVERIFY(!source.lastError().isEmpty());
}

void tst_RecordSource::findLastRecord()
{
    // All three notes become equal, so the search below has three matches.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblTitoli SET sNote = 'uguale'")));
    QVERIFY(m_source->refresh());
    // Search text in capitals matches the stored lower-case note, and a hit is reported as the
    // string True.
    QCOMPARE(
        mdlDatabase::fnFindRecord(*m_source, QStringLiteral("sNote"), QStringLiteral("UGUALE")),
        QStringLiteral("True"));
    QCOMPARE(m_source->value(QStringLiteral("IDTitolo")).toInt(), 3); // the last one matching
    QCOMPARE(mdlDatabase::fnFindRecord(*m_source, QStringLiteral("IDTitolo"), 2),
             QStringLiteral("True"));
    // A key that no record has returns an empty string and leaves the source on key 2, where the
    // previous find put it.
    QCOMPARE(mdlDatabase::fnFindRecord(*m_source, QStringLiteral("IDTitolo"), 99), QString());
    QCOMPARE(m_source->value(QStringLiteral("IDTitolo")).toInt(), 2);
}

void tst_RecordSource::addNewWritesTheRecord()
{
    // addNew switches to Adding and update back to Idle, two changes of edit mode in all.
    QSignalSpy modes(m_source, &RecordSource::editModeChanged);
    QVERIFY(m_source->addNew());
    QCOMPARE(m_source->editMode(), EditState::Adding);
    // The new record starts blank, and addNew hands out no key, so the test asks for one.
    QCOMPARE(m_source->value(QStringLiteral("sDescrizione")).toString(), QString());
    // With keys 1 to 3 in use, the free key is 4.
    const qint64 key = mdlDatabase::fnGetFreeID(QStringLiteral("tblTitoli"));
    QCOMPARE(key, 4);
    m_source->setValue(QStringLiteral("IDTitolo"), key);
    m_source->setValue(QStringLiteral("sDescrizione"), QStringLiteral("Ing."));
    QVERIFY(m_source->update());
    QCOMPARE(m_source->editMode(), EditState::Idle);
    QCOMPARE(modes.size(), 2);
    // After the save the source holds four records and stands on the new one.
    QCOMPARE(m_source->recordCount(), 4);
    QCOMPARE(m_source->value(QStringLiteral("sDescrizione")).toString(), QStringLiteral("Ing."));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT sDescrizione FROM tblTitoli WHERE IDTitolo = 4"))
                 .toString(),
             QStringLiteral("Ing."));
    // Fields the screen did not write keep their defaults.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT sNote FROM tblTitoli WHERE IDTitolo = 4")),
             QVariant(QString()));
}

void tst_RecordSource::writtenRecordTakesItsKeysPlace_data()
{
    // key and description are the values the new record is saved with; where and orderBy select
    // and sort the rows the source opens; pageRead moves to the last record before adding; placed
    // is what placeWritten must return.
    QTest::addColumn<qint64>("key");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<bool>("pageRead");
    QTest::addColumn<bool>("placed");
    const QString ing = QStringLiteral("Ing.");
    // Rows sorted by this column expect its values in lower case without accents, as the last test
    // of this file shows them written.
    const QString byDescription = QStringLiteral("sDescrizione_sort");
    // Stored: 1 Avv., 3 Sig., 10 Prof., 12 Dott.
    QTest::newRow("lowest") << 2LL << ing << QString() << QString() << true << true;
    QTest::newRow("between") << 11LL << ing << QString() << QString() << true << true;
    QTest::newRow("first") << 0LL << ing << QString() << QString() << true << true;
    QTest::newRow("last") << 13LL << ing << QString() << QString() << true << true;
    // IDTitolo > 0 keeps every row, so the condition does not stop the placing.
    QTest::newRow("with a condition")
        << 2LL << ing << QStringLiteral("IDTitolo > 0") << QString() << true << true;
    // Key 2 does not meet IDTitolo > 5, so placeWritten returns false and the rows are to be read
    // again.
    QTest::newRow("leaving its condition: read again")
        << 2LL << ing << QStringLiteral("IDTitolo > 5") << QString() << true << false;
    // By sort value the new ing. comes between dott. and prof.
    QTest::newRow("by sort key") << 2LL << ing << QString() << byDescription << true << true;
    // The same placing must work when only the first rows have been read.
    QTest::newRow("by sort key, rows not read yet")
        << 2LL << ing << QString() << byDescription << false << true;
    QTest::newRow("by sort key, descending")
        << 11LL << ing << QString() << QStringLiteral("sDescrizione_sort DESC") << false << true;
    // ésimio is compared without its accent and case, so it falls between dott. and prof.
    QTest::newRow("by sort key, accents and case")
        << 14LL << QStringLiteral("ésimio") << QString() << byDescription << false << true;
    // prof. has the same sort value as 10 Prof., so the key decides, and 2 comes before 10.
    QTest::newRow("by sort key, a tie settled by the key")
        << 2LL << QStringLiteral("prof.") << QString() << byDescription << true << true;
    // IDTitolo <> 3 leaves Sig. out, and avvocato sorts right after avv.
    QTest::newRow("by sort key within a condition")
        << 13LL << QStringLiteral("Avvocato") << QStringLiteral("IDTitolo <> 3") << byDescription
        << false << true;
    // The number decides first: in descending keys, 2 stands between 3 and 1.
    QTest::newRow("by a number descending, then the sort key")
        << 2LL << ing << QString() << QStringLiteral("IDTitolo DESC, sDescrizione_sort") << false
        << true;
    // sNote has no sort column beside it, so no place is worked out and placeWritten returns
    // false.
    QTest::newRow("by text without a sort key: read again")
        << 2LL << ing << QString() << QStringLiteral("sNote") << true << false;
    // An expression used as the order is not placed either.
    QTest::newRow("by an expression: read again")
        << 2LL << ing << QString() << QStringLiteral("LOWER(sDescrizione)") << true << false;
}

// A new record put in its place without reading the keys again stands where a refresh puts it,
// and stays the current record.
void tst_RecordSource::writtenRecordTakesItsKeysPlace()
{
    QFETCH(qint64, key);
    QFETCH(QString, description);
    QFETCH(QString, where);
    QFETCH(QString, orderBy);
    QFETCH(bool, pageRead);
    QFETCH(bool, placed);
    // Key 2 becomes 12 and a 10 is added, leaving the gaps the rows rely on.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblTitoli SET IDTitolo = 12 WHERE IDTitolo = 2")));
    QVERIFY(m_db->exec(
        QStringLiteral("INSERT INTO tblTitoli (IDTitolo, sDescrizione) VALUES (10, 'Prof.')")));
    RecordSource source;
    QVERIFY(source.open(
        RecordQuery{.table = QStringLiteral("tblTitoli"), .where = where, .orderBy = orderBy}));
    if (pageRead)
        source.moveLast(); // a page read, so that rows move with their values
    QVERIFY(source.addNew());
    source.setValue(QStringLiteral("IDTitolo"), key);
    source.setValue(QStringLiteral("sDescrizione"), description);
    // The save is done step by step: writeRecord stores the record, acceptWritten takes it as
    // saved, and placeWritten, after the extra write below, puts it among the rows.
    QVERIFY(source.writeRecord());
    source.acceptWritten();
    // What the same save writes into the record afterwards is shown too.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblTitoli SET sNote = 'dopo' WHERE IDTitolo = ?"),
                       {key}));
    QCOMPARE(source.placeWritten(), placed);
    // When the record is not placed, the source is to be read again, so nothing more is checked.
    if (!placed)
        return;
    QCOMPARE(source.value(QStringLiteral("IDTitolo")).toLongLong(), key);
    QCOMPARE(source.value(QStringLiteral("sNote")).toString(), QStringLiteral("dopo"));
    // Lists every row as key and description, in the order the source holds them.
    const auto rows = [&source] {
        QStringList shown;
        for (int row = 0; row < source.recordCount(); ++row)
            shown << source.valueAt(row, source.fieldIndex(QStringLiteral("IDTitolo"))).toString() +
                         QLatin1Char(' ') +
                         source.valueAt(row, source.fieldIndex(QStringLiteral("sDescrizione")))
                             .toString();
        return shown;
    };
    const QStringList shown = rows();
    // A refresh reads the rows from the database, and the placed order must match it row for row.
    QVERIFY(source.refresh());
    QCOMPARE(shown, rows());
}

// An edited record whose sort key changed moves to its new place; the one it passed stays.
void tst_RecordSource::editedRecordMovesByItsSortKey()
{
    RecordSource source;
    // Rows by sort value are avv., dott., sig., with the first as current.
    QVERIFY(source.open(RecordQuery{.table = QStringLiteral("tblTitoli"),
                                    .orderBy = QStringLiteral("sDescrizione_sort")}));
    QVERIFY(source.edit()); // Avv., the first
    // tenente sorts after sig., so the record moves from position 0 to 2 and Dott. moves up to row
    // 0.
    source.setValue(QStringLiteral("sDescrizione"), QStringLiteral("Tenente"));
    QVERIFY(source.writeRecord());
    source.acceptWritten();
    QVERIFY(source.placeWritten());
    QCOMPARE(source.position(), 2);
    QCOMPARE(source.value(QStringLiteral("IDTitolo")).toLongLong(), 1);
    QCOMPARE(source.valueAt(0, source.fieldIndex(QStringLiteral("sDescrizione"))).toString(),
             QStringLiteral("Dott."));
}

void tst_RecordSource::editAndUpdate()
{
    // One step on reaches key 2, Dott.
    fnMoveRecord(*m_source, 1);
    QVERIFY(m_source->edit());
    // The apostrophe must reach the database as typed.
    QVERIFY(m_source->setValue(QStringLiteral("sNote"), QStringLiteral("D'Amico")));
    QVERIFY(m_source->update());
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT sNote FROM tblTitoli WHERE IDTitolo = 2")),
             QVariant(QStringLiteral("D'Amico")));
    // The save leaves the source at position 1, on the same record.
    QCOMPARE(m_source->position(), 1);
    // Not editing: values cannot be changed.
    QVERIFY(!m_source->setValue(QStringLiteral("sNote"), QStringLiteral("x")));
}

void tst_RecordSource::valuesAreStoredInTheFieldsType()
{
    RecordSource people;
    QVERIFY(mdlDatabase::fnOpenRecordSource(people, QStringLiteral("tblAnagrafiche"), QString()));
    QVERIFY(people.addNew());
    // Each value is given as text or a bool, and the source turns it into the field's type.
    people.setValue(QStringLiteral("IDAnagrafica"), QStringLiteral("7"));
    people.setValue(QStringLiteral("sCognomeRS"), QStringLiteral("Rossi"));
    // Read as day/month/year, 03/04/2003 is stored as 2003-04-03 and shown back as 03/04/2003.
    people.setValue(QStringLiteral("dtDataDiNascita"), QStringLiteral("03/04/2003"));
    people.setValue(QStringLiteral("IDCategoria"), QStringLiteral("1"));
    // true is stored as 1.
    people.setValue(QStringLiteral("bNascitaEstero"), true);
    QVERIFY2(people.update(), qPrintable(people.lastError()));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT dtDataDiNascita FROM tblAnagrafiche")),
             QVariant(QStringLiteral("2003-04-03")));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT bNascitaEstero FROM tblAnagrafiche")).toInt(), 1);
    QCOMPARE(RecordBinder::fnDisplayText(people.value(QStringLiteral("dtDataDiNascita"))),
             QStringLiteral("03/04/2003"));

    RecordSource rates;
    QVERIFY(mdlDatabase::fnOpenRecordSource(rates, QStringLiteral("tblAliquoteIVA"), QString()));
    QVERIFY(rates.addNew());
    rates.setValue(QStringLiteral("IDAliquotaIVA"), 99);
    rates.setValue(QStringLiteral("sDescrizione"), QStringLiteral("Prova"));
    // The comma is the decimal separator, so 12,5 is stored as 12.5.
    rates.setValue(QStringLiteral("dPercentuale"), QStringLiteral("12,5"));
    QVERIFY(rates.update());
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT dPercentuale FROM tblAliquoteIVA WHERE "
                                         "IDAliquotaIVA = 99"))
                 .toDouble(),
             12.5);
    QCOMPARE(RecordBinder::fnDisplayText(rates.value(QStringLiteral("dPercentuale"))),
             QStringLiteral("12,5"));
    // A plain number is shown with a comma and no thousands grouping, so 1234.5 becomes 1234,5.
    QCOMPARE(RecordBinder::fnDisplayText(1234.5), QStringLiteral("1234,5"));
}

void tst_RecordSource::cancelUpdateRestoresTheRecord()
{
    QVERIFY(m_source->edit());
    m_source->setValue(QStringLiteral("sDescrizione"), QStringLiteral("cambiato"));
    QCOMPARE(m_source->value(QStringLiteral("sDescrizione")).toString(),
             QStringLiteral("cambiato"));
    // Cancelling puts back the value read before editing; the database never held the changed
    // text.
    m_source->cancelUpdate();
    QCOMPARE(m_source->value(QStringLiteral("sDescrizione")).toString(), QStringLiteral("Avv."));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT sDescrizione FROM tblTitoli WHERE IDTitolo = 1")),
             QVariant(QStringLiteral("Avv.")));

    QVERIFY(m_source->addNew());
    // Cancelling an add drops the blank record: three records remain and the source is back on key
    // 1.
    m_source->cancelUpdate();
    QCOMPARE(m_source->recordCount(), 3);
    QCOMPARE(m_source->value(QStringLiteral("IDTitolo")).toInt(), 1);
}

void tst_RecordSource::deleteCurrent()
{
    // Direction 2 moves to the last record, key 3.
    fnMoveRecord(*m_source, 2);
    QVERIFY(m_source->deleteCurrent());
    QCOMPARE(m_source->recordCount(), 2);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblTitoli")).toInt(), 2);
    // Deleting the last record leaves the end mark; the move puts the source back on a record.
    QVERIFY(m_source->eof());
    fnMoveRecord(*m_source, 1);
    // From the end mark one step forward lands on key 2, now the last record.
    QCOMPARE(m_source->value(QStringLiteral("IDTitolo")).toInt(), 2);
    // The freed key is the next one handed out.
    QCOMPARE(mdlDatabase::fnGetFreeID(QStringLiteral("tblTitoli")), 3);
}

void tst_RecordSource::selectWithBoundValues()
{
    // The note is stored in capitals with an accented À.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblTitoli SET sNote = ? WHERE IDTitolo = 3"),
                       {QStringLiteral("CITTÀ D'ARTE")}));
    RecordSource found;
    const QString table = QStringLiteral("tblTitoli");
    const QString note = QStringLiteral("sNote");
    // Opens found on the condition's SQL after a fixed SELECT, passing the condition's values
    // alongside and using IDTitolo as the order.
    const auto openWhere = [&](const mdlDatabase::Condition &condition) {
        return mdlDatabase::fnOpenRecordSource(
            found, QStringLiteral("SELECT * FROM tblTitoli WHERE ") + condition.sql,
            QStringLiteral("IDTitolo"), condition.values);
    };
    // Lower-case search text matches the capitals, the accented letter included.
    QVERIFY(openWhere(mdlDatabase::fnTextEquals(table, note, QStringLiteral("città d'arte"))));
    QCOMPARE(found.recordCount(), 1);
    // Opening by a statement still gives tblTitoli as the table to write to.
    QCOMPARE(found.updateTable(), QStringLiteral("tblTitoli"));

    // A begins-with search takes the typed % literally.
    QVERIFY(openWhere(mdlDatabase::fnTextBeginsWith(table, note, QStringLiteral("%"))));
    // No note begins with %, so nothing is found.
    QCOMPARE(found.recordCount(), 0);
    QVERIFY(openWhere(mdlDatabase::fnTextBeginsWith(table, note, QStringLiteral("città d'"))));
    QCOMPARE(found.recordCount(), 1);
}

void tst_RecordSource::rowsAreReadPageByPageInOrder()
{
    // More rows than one page, listed in an order other than their keys.
    QVERIFY(mdlDatabase::fnInTransaction(m_db->db(), [&] {
        // Keys 10 to 459 get the descriptions T990 down to T541, so descending description order
        // is ascending key order and row r holds key 10 + r.
        for (int key = 10; key < 460; ++key) {
            if (!m_db->exec(QStringLiteral("INSERT INTO tblTitoli (IDTitolo, sDescrizione) "
                                           "VALUES (?, ?)"),
                            {key, QStringLiteral("T%1").arg(1000 - key)}))
                return false;
        }
        return true;
    }));
    RecordSource source;
    // IDTitolo >= ? with 10 leaves out the three titles from init, so exactly 450 rows remain.
    QVERIFY(mdlDatabase::fnOpenRecordSource(source,
                                            QStringLiteral("SELECT * FROM tblTitoli WHERE "
                                                           "IDTitolo >= ?"),
                                            QStringLiteral("sDescrizione DESC"), {10}));
    QCOMPARE(source.recordCount(), 450);
    // Rows at both ends and on either side of 200 and 400 must each hold the key their place
    // gives.
    for (int row : {0, 199, 200, 201, 399, 449}) {
        QCOMPARE(source.valueAt(row, source.fieldIndex(QStringLiteral("IDTitolo"))).toInt(),
                 10 + row);
    }
    // The last record is key 459, with description T541.
    fnMoveRecord(source, 2);
    QCOMPARE(source.value(QStringLiteral("sDescrizione")).toString(), QStringLiteral("T541"));
    // Key 300 is row 300 - 10 = 290, with description T1000 - 300 = T700.
    QVERIFY(source.findLast(QStringLiteral("IDTitolo"), 300));
    QCOMPARE(source.position(), 290);
    QCOMPARE(source.value(QStringLiteral("sDescrizione")).toString(), QStringLiteral("T700"));
    // Editing a row read late writes that row.
    QVERIFY(source.edit());
    source.setValue(QStringLiteral("sNote"), QStringLiteral("letto tardi"));
    QVERIFY(source.update());
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT sNote FROM tblTitoli WHERE IDTitolo = 300")),
             QVariant(QStringLiteral("letto tardi")));
}

void tst_RecordSource::joinedSelectReadsEveryRow()
{
    // The person points at title 2, Dott., which the join must bring in as sTitolo.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, sCognomeRS, "
                                      "IDTitolo) VALUES (1, 'Rossi', 2)")));
    RecordSource joined;
    QVERIFY(mdlDatabase::fnOpenRecordSource(
        joined,
        QStringLiteral("SELECT a.IDAnagrafica, a.sCognomeRS, t.sDescrizione AS sTitolo FROM "
                       "tblAnagrafiche a JOIN tblTitoli t ON t.IDTitolo = a.IDTitolo"),
        QString()));
    QCOMPARE(joined.recordCount(), 1);
    QCOMPARE(joined.value(QStringLiteral("sTitolo")).toString(), QStringLiteral("Dott."));
    QVERIFY(!joined.addNew()); // nothing to write to
}

void tst_RecordSource::binderShowsWithoutEditing()
{
    QLineEdit description;
    RecordBinder binder(m_source);
    binder.bind(&description, QStringLiteral("sDescrizione"));
    QCOMPARE(description.text(), QStringLiteral("Avv."));
    fnMoveRecord(*m_source, 1);
    // The box follows the source's move without any edit.
    QCOMPARE(description.text(), QStringLiteral("Dott."));
    // Typing while the source is not editing changes nothing stored.
    QTest::keyClicks(&description, QStringLiteral("x"));
    QCOMPARE(m_source->value(QStringLiteral("sDescrizione")).toString(), QStringLiteral("Dott."));
    // Typing does not start editing.
    QCOMPARE(m_source->editMode(), EditState::Idle);
}

void tst_RecordSource::binderWritesUserEditsWhileEditing()
{
    QLineEdit description;
    RecordBinder binder(m_source);
    binder.bind(&description, QStringLiteral("sDescrizione"));
    QVERIFY(m_source->edit());
    // Selecting all first makes the typed text replace Avv.
    description.selectAll();
    QTest::keyClicks(&description, QStringLiteral("Prof."));
    QVERIFY(m_source->update());
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT sDescrizione FROM tblTitoli WHERE IDTitolo = 1")),
             QVariant(QStringLiteral("Prof.")));

    // Adding blanks the boxes.
    QVERIFY(m_source->addNew());
    QCOMPARE(description.text(), QString());
    // The add is cancelled, so it leaves no record behind.
    m_source->cancelUpdate();

    // A check box writes its ticks into a yes/no field.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, sCognomeRS) "
                                      "VALUES (1, 'Rossi')")));
    RecordSource people;
    QVERIFY(mdlDatabase::fnOpenRecordSource(people, QStringLiteral("tblAnagrafiche"), QString()));
    QCheckBox abroad;
    RecordBinder peopleBinder(&people);
    peopleBinder.bind(&abroad, QStringLiteral("bNascitaEstero"));
    // The box starts unticked, matching the stored 0.
    QVERIFY(!abroad.isChecked());
    abroad.click(); // not editing: shown, not stored
    QCOMPARE(people.value(QStringLiteral("bNascitaEstero")).toInt(), 0);
    QVERIFY(people.edit());
    // Resets the tick left by the earlier click, so the following click ticks it and the save
    // writes 1.
    abroad.setChecked(false);
    abroad.click();
    QVERIFY(people.update());
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT bNascitaEstero FROM tblAnagrafiche")).toInt(), 1);
}

void tst_RecordSource::modelFollowsTheSource()
{
    RecordSourceModel model(m_source);
    // The first list names the fields shown, and the second names their headers.
    model.setColumns({QStringLiteral("IDTitolo"), QStringLiteral("sDescrizione")},
                     {QStringLiteral("Codice"), QStringLiteral("Descrizione")});
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrizione"));
    // Row 2 is the third record, Sig.
    QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("Sig."));

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QVERIFY(m_source->addNew());
    m_source->setValue(QStringLiteral("IDTitolo"), 4);
    m_source->setValue(QStringLiteral("sDescrizione"), QStringLiteral("Ing."));
    QVERIFY(m_source->update());
    // The saved record arrives as one inserted row and is shown last, at row 3, although Ing.
    // sorts before Sig.
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.index(3, 1).data().toString(), QStringLiteral("Ing."));

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // The new record is still current, so deleting it removes one row.
    QVERIFY(m_source->deleteCurrent());
    QCOMPARE(removed.size(), 1);
    QCOMPARE(model.rowCount(), 3);
}

void tst_RecordSource::modelShowsAmountsWithTwoDecimals()
{
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione, "
                                      "dPrezzo, dScorta1) VALUES (1, 'Coperto', 2.5, 1.5)")));
    RecordSource items;
    QVERIFY(items.open(RecordQuery{.table = QStringLiteral("tblVociDiMenu")}));
    RecordSourceModel model(&items);
    // No headers are given for these columns.
    model.setColumns(
        {QStringLiteral("sDescrizione"), QStringLiteral("dPrezzo"), QStringLiteral("dScorta1")},
        {});
    // Only dPrezzo is an amount: it shows two decimals, 2,50, and is aligned right, while dScorta1
    // keeps 1,5.
    model.setAmountFields({QStringLiteral("dPrezzo")});
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("2,50"));
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("1,5")); // a quantity
    QCOMPARE(model.index(0, 1).data(Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
}

void tst_RecordSource::queryReadsTheRowsItDescribes()
{
    RecordSource selected;
    // The ? in where takes 2 from values, selecting keys 2 and 3, and descending description puts
    // Sig. first.
    const RecordQuery query{.table = QStringLiteral("tblTitoli"),
                            .where = QStringLiteral("IDTitolo >= ?"),
                            .values = {2},
                            .orderBy = QStringLiteral("sDescrizione DESC")};
    QVERIFY(mdlDatabase::fnOpenRecordSource(selected, query));
    QCOMPARE(selected.recordCount(), 2);
    QCOMPARE(selected.value(QStringLiteral("sDescrizione")).toString(), QStringLiteral("Sig."));
    QCOMPARE(selected.updateTable(), QStringLiteral("tblTitoli"));
    QCOMPARE(selected.keyField(), QStringLiteral("IDTitolo"));
    // Its edits go to the table; a refresh reads the same selection again.
    QVERIFY(selected.edit());
    QVERIFY(selected.setValue(QStringLiteral("sNote"), QStringLiteral("scelta")));
    QVERIFY(selected.update());
    QCOMPARE(
        m_db->scalar(QStringLiteral("SELECT sNote FROM tblTitoli WHERE IDTitolo = 3")).toString(),
        QStringLiteral("scelta"));
    // The refresh applies the same condition and value again, so two rows remain.
    QVERIFY(selected.refresh());
    QCOMPARE(selected.recordCount(), 2);
    // A table the program does not know is never put into SQL.
    QVERIFY(!selected.open(RecordQuery{.table = QStringLiteral("sqlite_master")}));
}

void tst_RecordSource::changesMadeElsewhereAreNotOverwritten()
{
    // Another copy of the program reads the same record and saves a change of the note.
    RecordSource other;
    // A second source on the same table, ordered by key, so it too starts on key 1.
    QVERIFY(mdlDatabase::fnOpenRecordSource(other, QStringLiteral("tblTitoli"),
                                            QStringLiteral("IDTitolo")));
    QVERIFY(m_source->findLast(QStringLiteral("IDTitolo"), 1));
    // Both sources hold key 1 in edit before either one saves.
    QVERIFY(m_source->edit());
    QVERIFY(other.edit());
    QVERIFY(other.setValue(QStringLiteral("sNote"), QStringLiteral("scritta altrove")));
    QVERIFY(other.update());

    // This copy changed the description meanwhile: its save writes nothing and says why.
    QVERIFY(m_source->setValue(QStringLiteral("sDescrizione"), QStringLiteral("Avvocato")));
    // The other source's save changed the record after this one read it, so this update is
    // refused.
    QVERIFY(!m_source->update());
    QCOMPARE(m_source->conflict(), RecordSource::Conflict::Changed);
    // The refused save keeps the source editing with the typed description still there, while the
    // database holds the other note and the old description.
    QCOMPARE(m_source->editMode(), EditState::Modifying);
    QCOMPARE(m_source->value(QStringLiteral("sDescrizione")).toString(),
             QStringLiteral("Avvocato"));
    const QString stored = QStringLiteral("SELECT sDescrizione || '|' || sNote FROM tblTitoli "
                                          "WHERE IDTitolo = 1");
    QCOMPARE(m_db->scalar(stored).toString(), QStringLiteral("Avv.|scritta altrove"));

    // Saving again on purpose writes only the field this copy changed: the other note stays.
    QVERIFY(m_source->update());
    QCOMPARE(m_source->conflict(), RecordSource::Conflict::None);
    QCOMPARE(m_db->scalar(stored).toString(), QStringLiteral("Avvocato|scritta altrove"));
    // The note written elsewhere is now what this source shows.
    QCOMPARE(m_source->value(QStringLiteral("sNote")).toString(),
             QStringLiteral("scritta altrove"));
}

void tst_RecordSource::recordDeletedElsewhereIsNotWritten()
{
    QVERIFY(m_source->findLast(QStringLiteral("IDTitolo"), 2));
    QVERIFY(m_source->edit());
    // The record is deleted directly in the database while the source is editing it.
    QVERIFY(m_db->exec(QStringLiteral("DELETE FROM tblTitoli WHERE IDTitolo = 2")));
    QVERIFY(m_source->setValue(QStringLiteral("sNote"), QStringLiteral("nuova")));
    // The save finds no record to write and does not insert it again.
    QVERIFY(!m_source->update());
    QCOMPARE(m_source->conflict(), RecordSource::Conflict::Deleted);
    QCOMPARE(
        m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblTitoli WHERE IDTitolo = 2")).toInt(),
        0);
}

void tst_RecordSource::sortColumnsAreWrittenWithTheirFields()
{
    RecordSource people;
    QVERIFY(mdlDatabase::fnOpenRecordSource(people, QStringLiteral("tblAnagrafiche"), QString()));
    QVERIFY(people.addNew());
    people.setValue(QStringLiteral("IDAnagrafica"), 5);
    // Saving also writes sCognomeRS_sort, turning Èrcoli into ercoli, lower case without the
    // accent.
    people.setValue(QStringLiteral("sCognomeRS"), QStringLiteral("Èrcoli"));
    QVERIFY(people.update());
    const QString sortKey =
        QStringLiteral("SELECT sCognomeRS_sort FROM tblAnagrafiche WHERE IDAnagrafica = 5");
    QCOMPARE(m_db->scalar(sortKey).toString(), QStringLiteral("ercoli"));
    QVERIFY(people.edit());
    people.setValue(QStringLiteral("sCognomeRS"), QStringLiteral("ZANOTTI"));
    // Editing the name rewrites its sort column, so ZANOTTI becomes zanotti.
    QVERIFY(people.update());
    QCOMPARE(m_db->scalar(sortKey).toString(), QStringLiteral("zanotti"));
}

QTEST_MAIN(tst_RecordSource)
#include "tst_recordsource.moc"
