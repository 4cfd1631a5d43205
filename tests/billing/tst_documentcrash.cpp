#include "data/mdldatabase.h"
#include "settings/appstate.h"
#include "support/testdatabase.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

// The fiscal documents program killed (SIGKILL) at random moments while it saves definitive
// receipts: afterwards the database is sound and every receipt has all its rows, stock
// movements and cash movement, and the stock agrees, or the receipt is not there at all.
class tst_DocumentCrash : public QObject
{
    Q_OBJECT

private slots:
    void documentsWholeOrAbsentAfterKills();

private:
    void checkDatabase(const TestDatabase &db, int round);
};

void tst_DocumentCrash::documentsWholeOrAbsentAfterKills()
{
    constexpr int Items = 5;
    constexpr int Kills = 50;
    TestDatabase db;
    // Enough stock that no sale is cut at 0: then the stock is exactly the start less the sales.
    QVERIFY(db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) INSERT INTO "
        "tblVociDiMenu (IDVoceDiMenu, sDescrizione, dScorta1) SELECT i, 'Voce ' || i, 1000000 "
        "FROM n")));
    const QString path = AppState::instance().databasePath;
    const QString settings = db.settingsFile();
    mdlDatabase::fnCloseMainDatabase();

    // The moments are random but the same at every run, so that a failure can be repeated.
    QRandomGenerator moments(20261213);
    for (int round = 0; round < Kills; ++round) {
        QProcess saver;
        saver.start(QStringLiteral(DOCUMENTSAVER), {path, settings, QString::number(Items)});
        QVERIFY(saver.waitForStarted());
        QVERIFY2(saver.waitForReadyRead(30000), saver.readAllStandardError().constData());
        QVERIFY(saver.readAllStandardOutput().startsWith("saving"));
        QTest::qWait(int(moments.bounded(250)));
        saver.kill(); // SIGKILL: no chance to finish or roll back
        QVERIFY(saver.waitForFinished());
        QCOMPARE(saver.exitStatus(), QProcess::CrashExit);
        checkDatabase(db, round);
        if (QTest::currentTestFailed())
            return;
        mdlDatabase::fnCloseMainDatabase();
    }
}

void tst_DocumentCrash::checkDatabase(const TestDatabase &db, int round)
{
    const auto count = [&db](const QString &sql) { return db.scalar(sql).toLongLong(); };
    QVERIFY(db.isSound());
    const qint64 documents = count(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali"));
    QVERIFY2(documents > round, "a receipt is saved in every round");
    // Every receipt has its five rows and one cash movement; nothing points at a missing one.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali d WHERE (SELECT "
                                  "COUNT(*) FROM tblRighe r WHERE r.IDDocumentoFiscale = "
                                  "d.IDDocumentoFiscale) <> 5 OR (SELECT COUNT(*) FROM "
                                  "tblMovimentiCassa c WHERE c.IDDocumentoFiscale = "
                                  "d.IDDocumentoFiscale) <> 1")),
             0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRighe")), 5 * documents);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiCassa")), documents);
    // One sale of 1 per item and receipt, in stock and in the movements.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiMagazzino")), 5 * documents);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblVociDiMenu WHERE dScorta1 <> 1000000 - "
                                  "(SELECT COALESCE(SUM(m.dQuantitaOUT), 0) FROM "
                                  "tblMovimentiMagazzino m WHERE m.IDVoceDiMenu = "
                                  "tblVociDiMenu.IDVoceDiMenu)")),
             0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblVociDiMenu WHERE dScorta1 <> ") +
                   QString::number(1000000 - documents)),
             0);
    // Numbers are never used twice.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT lNumero) FROM tblDocumentiFiscali")),
             documents);
}

QTEST_MAIN(tst_DocumentCrash)
#include "tst_documentcrash.moc"
