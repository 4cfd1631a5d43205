#include "data/mdldatabase.h"
#include "settings/appstate.h"
#include "support/testdatabase.h"

#include <QProcess>
#include <QTest>

// A program killed (SIGKILL) while it bills a table in parts: afterwards every document stands
// with its rows and all its cash movements, every quantity billed on the order rows is in
// exactly one document (never a part billed twice, never billed without its document), and
// the table waits for its bill exactly while something is left to bill.
class tst_SplitCrash : public QObject
{
    Q_OBJECT

private slots:
    void billsAreWholeAfterAKill_data();
    void billsAreWholeAfterAKill();
};

void tst_SplitCrash::billsAreWholeAfterAKill_data()
{
    QTest::addColumn<int>("afterMs");
    for (int ms : {0, 10, 30, 70, 150, 320})
        QTest::newRow(qPrintable(QString::number(ms) + QStringLiteral(" ms"))) << ms;
}

void tst_SplitCrash::billsAreWholeAfterAKill()
{
    QFETCH(int, afterMs);
    TestDatabase db;
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblTavoli (IDTavolo, iNumero, IDSituazione) "
                                   "VALUES (1, 3, 4)")));
    const QString path = AppState::instance().databasePath;
    mdlDatabase::fnCloseMainDatabase();

    QProcess biller;
    biller.start(QStringLiteral(SPLITBILLER), {path, AppState::instance().settingsFile});
    QVERIFY(biller.waitForStarted());
    QVERIFY(biller.waitForReadyRead(30000));
    QVERIFY(biller.readAllStandardOutput().startsWith("billing"));
    QTest::qWait(afterMs);
    biller.kill(); // SIGKILL: no chance to finish or roll back
    QVERIFY(biller.waitForFinished());
    QCOMPARE(biller.exitStatus(), QProcess::CrashExit);

    QVERIFY(db.isSound());
    const auto cents = [&](const QString &sql) {
        return qRound64(db.scalar(sql).toDouble() * 100);
    };
    // Every row is 3 pieces at 3,33: what the rows record as billed is what the documents hold.
    QCOMPARE(cents(QStringLiteral("SELECT COALESCE(SUM(dQuantitaFatturata), 0) * 3.33 FROM "
                                  "tblOrdinazioni")),
             cents(QStringLiteral("SELECT COALESCE(SUM(dTotale), 0) FROM tblRighe")));
    QCOMPARE(cents(QStringLiteral("SELECT COALESCE(SUM(dImportoDovuto), 0) FROM "
                                  "tblDocumentiFiscali")),
             cents(QStringLiteral("SELECT COALESCE(SUM(dAvere), 0) FROM tblMovimentiCassa")));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblOrdinazioni WHERE "
                                      "dQuantitaFatturata > dQuantita"))
                 .toInt(),
             0);
    // A receipt of two pieces has one movement, one of the rest three.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali d WHERE (SELECT "
                                      "COUNT(*) FROM tblMovimentiCassa c WHERE "
                                      "c.IDDocumentoFiscale = d.IDDocumentoFiscale) NOT IN (1, "
                                      "3)"))
                 .toInt(),
             0);
    const int left = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblOrdinazioni WHERE "
                                              "dQuantitaFatturata < dQuantita"))
                         .toInt();
    QCOMPARE(db.scalar(QStringLiteral("SELECT IDSituazione FROM tblTavoli")).toInt(),
             left > 0 ? 4 : 5);
}

QTEST_MAIN(tst_SplitCrash)
#include "tst_splitcrash.moc"
