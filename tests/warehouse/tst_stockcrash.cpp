#include "data/mdldatabase.h"
#include "settings/appstate.h"
#include "support/testdatabase.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTest>

// A program killed (SIGKILL) in the middle of booking loads and unloads: every item's stock
// agrees with its movements afterwards, whatever the moment.
class tst_StockCrash : public QObject
{
    Q_OBJECT

private slots:
    void stockAndMovementsAgreeAfterAKill_data();
    void stockAndMovementsAgreeAfterAKill();
};

void tst_StockCrash::stockAndMovementsAgreeAfterAKill_data()
{
    QTest::addColumn<int>("afterMs");
    for (int ms : {0, 15, 40, 90, 200, 450})
        QTest::newRow(qPrintable(QString::number(ms) + QStringLiteral(" ms"))) << ms;
}

void tst_StockCrash::stockAndMovementsAgreeAfterAKill()
{
    QFETCH(int, afterMs);
    constexpr int Items = 5;
    TestDatabase db;
    // Enough stock that no unload is cut at 0: then the stock is exactly loads less unloads.
    QVERIFY(db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) INSERT INTO "
        "tblVociDiMenu (IDVoceDiMenu, sDescrizione, dScorta1, dScorta2, dScorta3) SELECT i, "
        "'Voce ' || i, 1000000, 1000000, 1000000 FROM n")));
    const QString path = AppState::instance().databasePath;
    mdlDatabase::fnCloseMainDatabase();

    QProcess booker;
    booker.start(QStringLiteral(STOCKBOOKER), {path, QString::number(Items)});
    QVERIFY(booker.waitForStarted());
    QVERIFY(booker.waitForReadyRead(20000));
    QVERIFY(booker.readAllStandardOutput().startsWith("booking"));
    QTest::qWait(afterMs);
    booker.kill(); // SIGKILL: no chance to finish or roll back
    QVERIFY(booker.waitForFinished());
    QCOMPARE(booker.exitStatus(), QProcess::CrashExit);

    QVERIFY(db.isSound());
    QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiMagazzino")).toInt() > 0);
    for (int w = 1; w <= 3; ++w) {
        const QString stock = QStringLiteral("dScorta") + QString::number(w);
        const QString disagreeing =
            QStringLiteral(
                "SELECT COUNT(*) FROM tblVociDiMenu v WHERE v.%1 <> 1000000 + (SELECT "
                "COALESCE(SUM(COALESCE(m.dQuantitaIN, 0) - COALESCE(m.dQuantitaOUT, 0)), 0) FROM "
                "tblMovimentiMagazzino m WHERE m.IDVoceDiMenu = v.IDVoceDiMenu AND m.iMagazzino = "
                "%2)")
                .arg(stock)
                .arg(w);
        QCOMPARE(db.scalar(disagreeing).toInt(), 0);
    }
    // The counts of used keys agree with the keys too.
    QCOMPARE(db.scalar(QStringLiteral("SELECT SUM(lChiavi) FROM tblBlocchiChiavi WHERE sTabella = "
                                      "'tblMovimentiMagazzino'"))
                 .toInt(),
             db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiMagazzino")).toInt());
}

QTEST_MAIN(tst_StockCrash)
#include "tst_stockcrash.moc"
