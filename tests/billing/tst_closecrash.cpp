#include "billing/documentservice.h"
#include "billing/mdlchiusure.h"
#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "settings/appstate.h"
#include "support/testdatabase.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

namespace {

// A definitive receipt of 2,50 at 10 % in cash, dated the day given.
mdlDocumenti::SaveResult saveReceipt(const QDate &day, qint64 number)
{
    const mdlDocumenti::Line line{.description = QStringLiteral("Caffè"),
                                  .price = Money::fromCents(250),
                                  .quantity = Quantity::fromUnits(1),
                                  .unit = 1,
                                  .vat = 2};
    return mdlDocumenti::fnSave({.type = mdlFixedRows::DocumentoScontrino,
                                 .number = number,
                                 .date = day,
                                 .payment = mdlFixedRows::PagamentoContanti,
                                 .definitive = true},
                                {line});
}

} // namespace

// The day's close meets the ends of another program: killed (SIGKILL) while it closes day after
// day, it leaves each close whole or absent; and a program saving receipts at the moment a day
// is closed gets none of them into the closed day behind the close's back.
class tst_CloseCrash : public QObject
{
    Q_OBJECT

private slots:
    void closesWholeOrAbsentAfterKills();
    void noReceiptSlipsIntoTheClosedDay();

private:
    void checkCloses(const TestDatabase &db, const QDate &first);
};

void tst_CloseCrash::closesWholeOrAbsentAfterKills()
{
    constexpr int Kills = 25;
    TestDatabase db;
    const QDate first = QDate::currentDate().addDays(-2000);
    // A receipt on every tenth day, so that closes carry documents, takings and VAT.
    qint64 number = 0;
    for (QDate day = first; day < QDate::currentDate(); day = day.addDays(10))
        QVERIFY(saveReceipt(day, ++number).saved());
    const QString path = AppState::instance().databasePath;
    const QString settings = db.settingsFile();
    mdlDatabase::fnCloseMainDatabase();

    QRandomGenerator moments(20261214);
    for (int round = 0; round < Kills; ++round) {
        QProcess closer;
        closer.start(QStringLiteral(DAYCLOSER), {path, settings, first.toString(Qt::ISODate)});
        QVERIFY(closer.waitForStarted());
        QVERIFY2(closer.waitForReadyRead(30000), closer.readAllStandardError().constData());
        const QByteArray said = closer.readAllStandardOutput();
        if (said.startsWith("done"))
            break; // every day is closed
        QVERIFY(said.startsWith("closing"));
        QTest::qWait(int(moments.bounded(200)));
        closer.kill(); // SIGKILL: no chance to finish or roll back
        QVERIFY(closer.waitForFinished());
        checkCloses(db, first);
        if (QTest::currentTestFailed())
            return;
        mdlDatabase::fnCloseMainDatabase();
    }
}

void tst_CloseCrash::checkCloses(const TestDatabase &db, const QDate &first)
{
    const auto count = [&db](const QString &sql) { return db.scalar(sql).toLongLong(); };
    QVERIFY(db.isSound());
    const qint64 closes = count(QStringLiteral("SELECT COUNT(*) FROM tblChiusure"));
    QVERIFY(closes > 0);
    // Numbered 1, 2, 3 ... day after day from the first, with no gap.
    QCOMPARE(count(QStringLiteral("SELECT MAX(lNumero) FROM tblChiusure")), closes);
    QCOMPARE(db.scalar(QStringLiteral("SELECT MAX(dtAl) FROM tblChiusure")).toString(),
             first.addDays(closes - 1).toString(Qt::ISODate));
    // Every close has all its lines: its three kinds of pieces, and the takings of its
    // receipts; no line is left of a close that is not there.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblChiusure c WHERE (SELECT COUNT(*) "
                                  "FROM tblChiusureVoci v WHERE v.IDChiusura = c.IDChiusura AND "
                                  "v.iSezione = 6) <> 3")),
             0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblChiusure c WHERE ROUND(c.dIncasso * "
                                  "100) <> (SELECT COALESCE(ROUND(SUM(v.dImporto) * 100), 0) FROM "
                                  "tblChiusureVoci v WHERE v.IDChiusura = c.IDChiusura AND "
                                  "v.iSezione = 2)")),
             0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblChiusureVoci WHERE IDChiusura NOT IN "
                                  "(SELECT IDChiusura FROM tblChiusure)")),
             0);
    // The takings closed are those of the receipts of the closed days.
    QCOMPARE(count(QStringLiteral("SELECT ROUND(SUM(dIncasso) * 100) FROM tblChiusure")),
             count(QStringLiteral("SELECT COALESCE(ROUND(SUM(dImportoDovuto) * 100), 0) FROM "
                                  "tblDocumentiFiscali WHERE dtData <= (SELECT MAX(dtAl) FROM "
                                  "tblChiusure)")));
}

void tst_CloseCrash::noReceiptSlipsIntoTheClosedDay()
{
    TestDatabase db;
    const QString path = AppState::instance().databasePath;
    QProcess saver;
    saver.start(QStringLiteral(DOCUMENTSAVER), {path, db.settingsFile(), QStringLiteral("1")});
    QVERIFY(saver.waitForStarted());
    QVERIFY2(saver.waitForReadyRead(30000), saver.readAllStandardError().constData());
    QVERIFY(saver.readAllStandardOutput().startsWith("saving"));
    QTest::qWait(150);
    const QDate today = QDate::currentDate();
    const mdlChiusure::CloseResult closed = mdlChiusure::fnClose({today, today}, std::nullopt);
    QVERIFY(closed.closed());
    // The saver's next receipt of today is refused: it stops by itself.
    QVERIFY(saver.waitForFinished(30000));
    QCOMPARE(saver.exitCode(), 1);
    const qint64 receipts =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali WHERE dtData = ?"),
                  {today.toString(Qt::ISODate)})
            .toLongLong();
    QVERIFY(receipts > 0);
    QCOMPARE(closed.figures.documents.size(), 1);
    QCOMPARE(closed.figures.documents.first().count, receipts);
    QCOMPARE(closed.figures.takings(), Money::fromCents(250 * receipts));
}

QTEST_MAIN(tst_CloseCrash)
#include "tst_closecrash.moc"
