#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "settings/appstate.h"
#include "settings/itemdata.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using namespace mdlDatabase;

class tst_MdlDatabase : public QObject
{
    Q_OBJECT

private slots:
    void getFreeID_data();
    void getFreeID();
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

private:
    static void addPerson(const TestDatabase &db, int id, const QString &surname,
                          const QString &name, int category, const QString &town = QString())
    {
        QVERIFY(db.exec(QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, sCognomeRS, "
                                       "sNome, IDCategoria, sCitta) VALUES (?, ?, ?, ?, ?)"),
                        {id, surname, name, category, town}));
    }
};

void tst_MdlDatabase::getFreeID_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<qint64>("free");
    QTest::newRow("empty table") << QList<int>{} << qint64(1);
    QTest::newRow("gap in the middle") << QList<int>{1, 2, 4} << qint64(3);
    QTest::newRow("1 free") << QList<int>{2, 3} << qint64(1);
    QTest::newRow("no gap") << QList<int>{1, 2, 3} << qint64(4);
    QTest::newRow("lowest of two gaps") << QList<int>{1, 3, 5} << qint64(2);
    QTest::newRow("large keys") << QList<int>{1, 2, 1000} << qint64(3);
}

void tst_MdlDatabase::getFreeID()
{
    QFETCH(QList<int>, keys);
    QFETCH(qint64, free);
    TestDatabase db;
    QVERIFY(db.exec(QStringLiteral("DELETE FROM tblTitoli")));
    for (int key : keys)
        QVERIFY(db.exec(QStringLiteral("INSERT INTO tblTitoli (IDTitolo) VALUES (?)"), {key}));
    QCOMPARE(fnGetFreeID(QStringLiteral("tblTitoli")), free);
    QCOMPARE(fnGetFreeID(QStringLiteral("tblNonEsiste")), qint64(0));
}

void tst_MdlDatabase::fillList()
{
    TestDatabase db;
    addPerson(db, 1, QStringLiteral("Rossi"), QStringLiteral("Mario"), 1, QStringLiteral("Roma"));
    addPerson(db, 2, QStringLiteral("Bianchi"), QStringLiteral("Anna"), 4, QStringLiteral("Bari"));
    RecordSource people;
    QVERIFY(
        fnOpenRecordSource(people, QStringLiteral("tblAnagrafiche"), QStringLiteral("sCognomeRS")));

    QComboBox combo;
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    fnFillList(&combo, people, QStringLiteral("IDAnagrafica"),
               QStringLiteral("sCognomeRS&sNome&sCitta"), 0, QString(), QString(), QVariant(),
               true);
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.itemText(0), QString());
    QCOMPARE(mdlIDE::fnGetItemData(&combo), 0); // nothing selected
    QCOMPARE(combo.itemText(1), QStringLiteral("Bianchi Anna [Bari]"));
    QCOMPARE(combo.itemText(2), QStringLiteral("Rossi Mario [Roma]"));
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
    fnFillList(&waiters, people, QStringLiteral("IDAnagrafica"), QStringLiteral("sCognomeRS&sNome"),
               0, QString(), QStringLiteral("IDCategoria"), 4, false);
    QCOMPARE(waiters.count(), 2);
    QCOMPARE(waiters.item(1)->text(), QStringLiteral("Verdi Luca"));
    QCOMPARE(mdlIDE::fnFindItemData(&waiters, 3), 1);
}

void tst_MdlDatabase::fillListSelects_data()
{
    QTest::addColumn<qint64>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::newRow("by key") << qint64(2) << QString() << "Bianchi";
    QTest::newRow("key wins over text") << qint64(2) << "ros"
                                        << "Bianchi";
    QTest::newRow("by beginning of text") << qint64(0) << "ros"
                                          << "Rossi";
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
    QCOMPARE(fnQuoteSQL(QStringLiteral("D'Amico")), QStringLiteral("D''Amico"));
    QCOMPARE(fnSQLDate(QDate(2003, 4, 3)), QStringLiteral("#04/03/2003#"));
    QCOMPARE(fnDateValue(QDate(2003, 4, 3)), QVariant(QStringLiteral("2003-04-03")));
    QVERIFY(fnDateValue(QDate()).isNull());
}

void tst_MdlDatabase::textComparisonsIgnoreCaseOfAccentedLetters()
{
    TestDatabase db;
    addPerson(db, 1, QStringLiteral("NICOLÒ"), QString(), 1, QStringLiteral("CITTÀ"));
    addPerson(db, 2, QStringLiteral("D'Amico"), QString(), 1, QStringLiteral("Forlì"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche WHERE ") +
                           fnTextEquals(QStringLiteral("sCitta")),
                       {QStringLiteral("città")})
                 .toInt(),
             1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT IDAnagrafica FROM tblAnagrafiche WHERE ") +
                           fnTextBeginsWith(QStringLiteral("sCognomeRS")),
                       {fnBeginsWithPattern(QStringLiteral("nicol"))})
                 .toInt(),
             1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT IDAnagrafica FROM tblAnagrafiche WHERE ") +
                           fnTextBeginsWith(QStringLiteral("sCognomeRS")),
                       {fnBeginsWithPattern(QStringLiteral("d'a"))})
                 .toInt(),
             2);
    QCOMPARE(db.scalar(QStringLiteral("SELECT UPPER(sCitta) FROM tblAnagrafiche WHERE "
                                      "IDAnagrafica = 2"))
                 .toString(),
             QStringLiteral("FORLÌ"));
}

void tst_MdlDatabase::transactionIsAllOrNothing()
{
    TestDatabase db;
    const bool committed = fnInTransaction(db.db(), [&] {
        addPerson(db, 1, QStringLiteral("Uno"), QString(), 1);
        addPerson(db, 2, QStringLiteral("Due"), QString(), 1);
        return false; // the second half of the work failed
    });
    QVERIFY(!committed);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche")).toInt(), 0);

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
    TestDatabase db;
    // Reopened from scratch, as at start-up: the setting belongs to each new connection.
    fnCloseMainDatabase();
    QSqlQuery pragma(fnMainDatabase());
    QVERIFY(pragma.exec(QStringLiteral("PRAGMA synchronous")) && pragma.next());
    QCOMPARE(pragma.value(0).toInt(), 2); // FULL: the log is synced at every commit
    QVERIFY(pragma.exec(QStringLiteral("PRAGMA journal_mode")) && pragma.next());
    QCOMPARE(pragma.value(0).toString(), QStringLiteral("wal"));
}

void tst_MdlDatabase::checkDatabaseRemovesBlankRows()
{
    TestDatabase db;
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, sCognomeRS) VALUES "
                                   "(1, NULL), (2, ''), (3, 'Rossi')")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione) VALUES "
                                   "(1, NULL), (2, '')")));
    RecordingPresenter presenter;
    QVERIFY(fnCheckDatabase());
    QVERIFY(presenter.boxes.isEmpty());
    QCOMPARE(db.scalar(QStringLiteral("SELECT GROUP_CONCAT(IDAnagrafica) FROM tblAnagrafiche"))
                 .toString(),
             QStringLiteral("2,3"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT GROUP_CONCAT(IDVoceDiMenu) FROM tblVociDiMenu"))
                 .toString(),
             QStringLiteral("2"));
}

void tst_MdlDatabase::checkDatabaseMissing_data()
{
    QTest::addColumn<bool>("withSettingsFile");
    QTest::newRow("settings file present") << true;
    QTest::newRow("no settings file") << false;
}

void tst_MdlDatabase::checkDatabaseMissing()
{
    QFETCH(bool, withSettingsFile);
    TestProgramFolder folder(false);
    if (withSettingsFile) {
        folder.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Database"),
                            folder.filePath(QStringLiteral("altrove/")));
        folder.load();
    }
    const QString path = AppState::instance().databasePath;
    RecordingPresenter presenter;
    QVERIFY(!fnCheckDatabase());
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("[ ") + path + QStringLiteral(" ]"));
    QCOMPARE(presenter.boxes.first().icon, MessagePresenter::Icon::Error);
    QVERIFY(!QFile::exists(folder.settingsFile()));
    QVERIFY(!QFile::exists(path)); // the check never creates the database

    // The next start runs with the default folders.
    folder.load();
    QCOMPARE(AppState::instance().databasePath,
             folder.path() + QStringLiteral("/Data/dbPOrmella3.db"));
}

QTEST_MAIN(tst_MdlDatabase)
#include "tst_mdldatabase.moc"
