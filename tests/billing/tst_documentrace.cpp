#include "data/mdldatabase.h"
#include "settings/appstate.h"
#include "support/testdatabase.h"

#include <QProcess>
#include <QTest>

#include <array>

// Two programs saving definitive receipts on one database at the same moment, each with the
// numbers its screen proposes: every receipt gets a number of its own, silently, and is stored
// whole with its rows, stock movements and cash movement.
class tst_DocumentRace : public QObject
{
    Q_OBJECT

private slots:
    void twoSaversGetDistinctNumbers();
};

void tst_DocumentRace::twoSaversGetDistinctNumbers()
{
    constexpr int Items = 3;
    constexpr int PerSaver = 100;
    TestDatabase db;
    QVERIFY(db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) INSERT INTO "
        "tblVociDiMenu (IDVoceDiMenu, sDescrizione, dScorta1) SELECT i, 'Voce ' || i, 1000000 "
        "FROM n")));
    const QString path = AppState::instance().databasePath;
    const QString settings = db.settingsFile();
    mdlDatabase::fnCloseMainDatabase();

    std::array<QProcess, 2> savers;
    for (QProcess &saver : savers) {
        saver.start(QStringLiteral(DOCUMENTSAVER),
                    {path, settings, QString::number(Items), QString::number(PerSaver)});
        QVERIFY(saver.waitForStarted());
        QVERIFY2(saver.waitForReadyRead(30000), saver.readAllStandardError().constData());
        QVERIFY(saver.readAllStandardOutput().startsWith("ready"));
    }
    // Both go at once.
    for (QProcess &saver : savers)
        saver.write("go\n");
    for (QProcess &saver : savers)
        QVERIFY(saver.waitForBytesWritten());
    qint64 moved = 0;
    for (QProcess &saver : savers) {
        QVERIFY(saver.waitForFinished(120000));
        QCOMPARE(saver.exitStatus(), QProcess::NormalExit);
        QVERIFY2(saver.exitCode() == 0, saver.readAllStandardError().constData());
        const QByteArray said = saver.readAllStandardOutput().trimmed();
        QVERIFY2(said.startsWith("moved "), said.constData());
        moved += said.mid(6).toLongLong();
    }
    // The two really met: some proposals were taken by the other saver and moved on.
    QVERIFY(moved > 0);

    const auto count = [&db](const QString &sql) { return db.scalar(sql).toLongLong(); };
    constexpr int All = 2 * PerSaver;
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali")), All);
    // The numbers 1 to 200, each once.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT lNumero) FROM tblDocumentiFiscali")), All);
    QCOMPARE(count(QStringLiteral("SELECT MIN(lNumero) FROM tblDocumentiFiscali")), 1);
    QCOMPARE(count(QStringLiteral("SELECT MAX(lNumero) FROM tblDocumentiFiscali")), All);
    // Each receipt whole: its rows, a stock movement per row, one cash movement naming its own
    // number; the stock agrees with the movements.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali d WHERE (SELECT "
                                  "COUNT(*) FROM tblRighe r WHERE r.IDDocumentoFiscale = "
                                  "d.IDDocumentoFiscale) <> 3 OR (SELECT COUNT(*) FROM "
                                  "tblMovimentiCassa c WHERE c.IDDocumentoFiscale = "
                                  "d.IDDocumentoFiscale AND c.sDescrizione LIKE '% n. ' || "
                                  "d.lNumero || ' [%') <> 1")),
             0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiCassa")), All);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiMagazzino")), Items * All);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblVociDiMenu WHERE dScorta1 <> ") +
                   QString::number(1000000 - All)),
             0);
    // The counter of the year follows the last number.
    QCOMPARE(count(QStringLiteral("SELECT MAX(lNumero) FROM tblProgressivi")), All);
}

QTEST_MAIN(tst_DocumentRace)
#include "tst_documentrace.moc"
