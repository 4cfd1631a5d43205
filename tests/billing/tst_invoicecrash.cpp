#include "billing/mdlfatturaelettronica.h"
#include "data/mdldatabase.h"
#include "settings/appstate.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

// The electronic invoices written by a program killed (SIGKILL) at random moments: afterwards
// every progressive the company's counter gave is kept by exactly one invoice, none is given
// twice, every file in the folder is whole, and an export again writes each invoice's file
// under the progressive it kept.
class tst_InvoiceCrash : public QObject
{
    Q_OBJECT

private slots:
    void progressivesWholeAfterKills();
};

void tst_InvoiceCrash::progressivesWholeAfterKills()
{
    constexpr int Kills = 15;
    TestDatabase db;
    QVERIFY(db.exec(QStringLiteral(
        "UPDATE tblAzienda SET sIndirizzo = 'Via Roma 1', sCap = '40121', sCitta = 'Bologna', "
        "sPartitaIVA = '08887776667', sRegimeFiscale = 'RF01'")));
    QVERIFY(db.exec(QStringLiteral(
        "INSERT INTO tblAnagrafiche (IDAnagrafica, sCognomeRS, sIndirizzo, sCap, sCitta, "
        "sPartitaIVA, sCodiceDestinatario) VALUES (5, 'Studio Bertelli', 'Via Emilia 3', "
        "'40128', 'Bologna', '01234567897', 'M5UXCR1')")));
    const QString path = AppState::instance().databasePath;
    const QString settings = db.settingsFile();
    QTemporaryDir files;
    mdlDatabase::fnCloseMainDatabase();
    QRandomGenerator moments(20261214);
    for (int round = 0; round < Kills; ++round) {
        QProcess exporter;
        exporter.start(QStringLiteral(INVOICEEXPORTER), {path, settings, files.path()});
        QVERIFY(exporter.waitForStarted());
        QVERIFY2(exporter.waitForReadyRead(30000), exporter.readAllStandardError().constData());
        QVERIFY(exporter.readAllStandardOutput().startsWith("exporting"));
        QTest::qWait(int(moments.bounded(200)));
        exporter.kill(); // SIGKILL: no chance to finish or roll back
        QVERIFY(exporter.waitForFinished());
        QCOMPARE(exporter.exitStatus(), QProcess::CrashExit);

        const auto count = [&db](const QString &sql) { return db.scalar(sql).toLongLong(); };
        if (!TestDatabase::onServer())
            QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                     QStringLiteral("ok"));
        const qint64 given = count(QStringLiteral("SELECT lProgressivoInvio FROM tblAzienda"));
        QVERIFY2(given > round, "an invoice is exported in every round");
        // The counter and the invoices agree: 1 .. given, each kept by one invoice.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT lProgressivoInvio) FROM "
                                      "tblDocumentiFiscali WHERE lProgressivoInvio <> 0")),
                 given);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali WHERE "
                                      "lProgressivoInvio <> 0")),
                 given);
        QCOMPARE(count(QStringLiteral("SELECT MAX(lProgressivoInvio) FROM tblDocumentiFiscali")),
                 given);
        // Each file is whole, and of a progressive given: a killed write leaves the file as it
        // was before, or none (its invoice keeps the progressive for the next export).
        const QStringList written = QDir(files.path()).entryList({QStringLiteral("*.xml")});
        QVERIFY(written.size() <= given);
        for (const QString &name : written) {
            QVERIFY2(QString(name)
                             .remove(QStringLiteral(".xml"))
                             .section(QLatin1Char('_'), 1)
                             .toLongLong(nullptr, 36) <= given,
                     qPrintable(name));
            QFile file(QDir(files.path()).filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QXmlStreamReader xml(&file);
            while (!xml.atEnd())
                xml.readNext();
            QVERIFY2(!xml.hasError(), qPrintable(name));
        }
        mdlDatabase::fnCloseMainDatabase();
    }
    // Exported again, every invoice writes its file under the progressive it kept; those saved
    // but never exported take the next ones.
    const qint64 invoices =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali")).toLongLong();
    for (const auto &result : mdlFatturaElettronica::fnExportPeriod(
             QDate::currentDate().addDays(-1), QDate::currentDate().addDays(1), files.path()))
        QVERIFY(result.exported());
    QCOMPARE(QDir(files.path()).entryList({QStringLiteral("*.xml")}).size(), invoices);
    QCOMPARE(db.scalar(QStringLiteral("SELECT lProgressivoInvio FROM tblAzienda")).toLongLong(),
             invoices);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT lProgressivoInvio) FROM "
                                      "tblDocumentiFiscali WHERE lProgressivoInvio <> 0"))
                 .toLongLong(),
             invoices);
}

QTEST_MAIN(tst_InvoiceCrash)
#include "tst_invoicecrash.moc"
