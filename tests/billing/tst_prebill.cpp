#include "billing/frmdividiconto.h"
#include "billing/prebill.h"
#include "printing/mdlcomande.h"
#include "printing/mdlreport.h"
#include "printing/printfixture.h"
#include "printing/printspooler.h"
#include "settings/dialogrunner.h"
#include "support/fakeprinter.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"
#include "widgets/lookupcombobox.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// The pre-bill of a table printed as no fiscal document, with its totals per VAT rate; and the
// dialog that bills a table in parts, with a slip for each part.
class tst_PreBill : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void preBillShowsTotalsPerRateAndIsNoFiscalDocument();
    void preBillGoesWhereTheTillPrints_data();
    void preBillGoesWhereTheTillPrints();
    void preBillWaitsForTheReceiptPrinter();
    void splitDialogBillsUntilNothingIsLeft();
};

namespace {

// Table 1 (number 3), bill requested, 2 covers: pizza 2 x 8,00 and wine 1 x 12,20 at 22 %, water
// 3 x 1,50 at 10 %.
void table(const TestDatabase &db)
{
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblTavoli (IDTavolo, iNumero, IDSituazione, "
                                   "iCopertiOccupato) VALUES (1, 3, 4, 2)")));
    QVERIFY(db.exec(QStringLiteral(
        "INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, IDVoceDiMenu, sDescrizione, "
        "dPrezzo, dQuantita, dTotale, IDAliquotaIVA, dQuantitaFatturata, iPosizione) VALUES "
        "(1, 1, 0, 'Pizza', 8, 2, 16, 2, 0, 0), (2, 1, 0, 'Vino', 12.2, 1, 12.2, 1, 0, 1), "
        "(3, 1, 0, 'Acqua', 1.5, 3, 4.5, 2, 0, 2)")));
}

} // namespace

void tst_PreBill::cleanup()
{
    mdlReport::fnSetPdfOutput(QString());
    DialogRunner::fnInstall({});
}

void tst_PreBill::preBillShowsTotalsPerRateAndIsNoFiscalDocument()
{
    TestDatabase db;
    table(db);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("preconto.pdf"));
    mdlReport::fnSetPdfOutput(pdf);
    QVERIFY(mdlPreconto::fnPrintPreBill(nullptr, 1, Qt::NoModifier));
    const QString text = PrintFixture::fnPdfPages(pdf).join(QLatin1Char('\n'));
    for (const QString &expected :
         {QStringLiteral("NON È UN DOCUMENTO FISCALE"), QStringLiteral("Pizza"),
          QStringLiteral("IVA 10%: imponibile 18,64, imposta 1,86, totale 20,50"),
          QStringLiteral("IVA 22%: imponibile 10,00, imposta 2,20, totale 12,20"),
          QStringLiteral("32,70")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in\n") + text));
    // A pre-bill writes nothing of its own.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali")).toInt(), 0);
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT SUM(dQuantitaFatturata) FROM tblOrdinazioni")).toDouble(),
        0.0);
}

void tst_PreBill::preBillGoesWhereTheTillPrints_data()
{
    QTest::addColumn<QString>("till");
    QTest::addColumn<bool>("queued");
    // Only a network receipt printer takes the narrow receipt; anything else prints as before.
    QTest::newRow("none") << QString() << false;
    QTest::newRow("a system printer") << QStringLiteral("Laser ufficio") << false;
    QTest::newRow("PDF files") << QStringLiteral("PDF") << false;
    QTest::newRow("network printer") << QStringLiteral("tcp://127.0.0.1:9") << true;
    QTest::newRow("network printer without host") << QStringLiteral("tcp://:9100") << false;
}

void tst_PreBill::preBillGoesWhereTheTillPrints()
{
    QFETCH(QString, till);
    QFETCH(bool, queued);
    TestDatabase db;
    table(db);
    db.writeSetting(QStringLiteral("SALA"), QStringLiteral("Stampante Cassa"), till);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("preconto.pdf"));
    mdlReport::fnSetPdfOutput(pdf);
    QVERIFY(mdlPreconto::fnPrintPreBill(nullptr, 1, Qt::NoModifier));
    QCOMPARE(QFile::exists(pdf), !queued);
    const QList<mdlComande::Entry> entries = mdlComande::fnList();
    QCOMPARE(entries.size(), queued ? 1 : 0);
    if (queued) {
        QCOMPARE(entries.first().job.destination, till);
        QCOMPARE(entries.first().table, 1);
        QCOMPARE(entries.first().job.ticket.name, QStringLiteral("Preconto Tavolo 3"));
    }
}

// The till's printer is off when the pre-bill is asked for: the receipt waits in the outbox, the
// table shows it, and it prints once, whole, when the printer is switched on. The printer is
// the bar's department too, whose line width of 32 the receipt takes.
void tst_PreBill::preBillWaitsForTheReceiptPrinter()
{
    TestDatabase db;
    table(db);
    QVERIFY(db.exec(QStringLiteral(
        "INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, IDVoceDiMenu, sDescrizione, "
        "dPrezzo, dQuantita, dTotale, IDAliquotaIVA, dQuantitaFatturata, iPosizione) VALUES "
        "(4, 1, 0, 'Caffè corretto €', 1, 1, 1, 2, 0, 3)")));
    FakePrinter printer;
    QVERIFY(printer.start());
    const quint16 port = printer.port();
    printer.stop();
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblReparti (IDReparto, sDescrizione, "
                                   "sDestinazione, iLarghezza) VALUES (1, 'Bar', ?, 32)"),
                    {printer.destination()}));
    db.writeSetting(QStringLiteral("SALA"), QStringLiteral("Stampante Cassa"),
                    printer.destination());
    QVERIFY(mdlPreconto::fnPrintPreBill(nullptr, 1, Qt::NoModifier));

    TicketSender::fnSetTimeouts({.connectMs = 1000, .writeMs = 400});
    PrintSpooler spooler;
    spooler.setTiming({.pollMs = 50, .retrySeconds = 1, .claimExpirySeconds = 30});
    spooler.start();
    QTRY_COMPARE(spooler.failedCount(), 1);
    QCOMPARE(mdlComande::fnTablesWithFailures(), QSet<qint64>{1});
    QVERIFY(printer.received().isEmpty());

    QVERIFY(printer.start(port));
    QTRY_COMPARE(spooler.failedCount(), 0);
    QTest::qWait(1500); // past another retry: nothing more is sent
    QCOMPARE(printer.received().size(), 1);
    const QByteArray bytes = printer.received().first();
    const QStringList lines = FakePrinter::fnPrintedLines(bytes);
    QCOMPARE(lines.first(), QStringLiteral("Preconto"));
    for (const QString &expected : QStringList{
             QStringLiteral("NON È UN DOCUMENTO FISCALE"), QStringLiteral("Tavolo 3 - Coperti 2"),
             QStringLiteral("2 Pizza") + QString(20, u' ') + QStringLiteral("16,00"),
             QStringLiteral("1 Caffè corretto €") + QString(10, u' ') + QStringLiteral("1,00"),
             QStringLiteral("IVA 22%: imponibile 10,00,"), QStringLiteral("Totale     33,70")})
        QVERIFY2(lines.contains(expected),
                 qPrintable(expected + QStringLiteral(" in\n") + lines.join(QLatin1Char('\n'))));
    for (const QString &line : lines)
        QVERIFY2(line.size() <= 32, qPrintable(line));
    // The code page with the euro sign and the accented letters, in its own bytes; then the cut.
    const QList<QByteArray> commands = FakePrinter::fnCommands(bytes);
    QVERIFY(commands.contains(QByteArray("\x1bt\x13")));
    QVERIFY(bytes.contains("Caff\x8a corretto \xd5"));
    QVERIFY(bytes.contains("NON \xd4 UN"));
    QVERIFY(std::any_of(commands.cbegin(), commands.cend(),
                        [](const QByteArray &command) { return command.startsWith("\x1dV"); }));
}

// A pizza on its own receipt paid by card, then the rest in three parts (cash, card, cash): the
// table's bill is issued, the dialog closes and a slip per part is printed.
void tst_PreBill::splitDialogBillsUntilNothingIsLeft()
{
    TestDatabase db;
    table(db);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("quote.pdf"));
    mdlReport::fnSetPdfOutput(pdf);
    RecordingPresenter presenter;
    frmDividiConto dialog;
    dialog.setTavolo(1);
    dialog.fnInit();
    QCOMPARE(dialog.grdRighe->rowCount(), 3);

    // Nothing chosen yet: refused with a word of why.
    QVERIFY(!dialog.fnContoSeparato());
    QCOMPARE(presenter.boxes.size(), 1);
    dialog.quantityBox(0)->stepUp();
    QVERIFY(dialog.cmbTipoPagamento->selectKey(3));
    QVERIFY(dialog.fnContoSeparato());
    QCOMPARE(db.scalar(QStringLiteral("SELECT IDSituazione FROM tblTavoli")).toInt(), 4);
    QCOMPARE(dialog.grdRighe->rowCount(), 3); // one pizza left

    dialog.fnSetParts(3);
    QVERIFY(dialog.partPayment(1)->selectKey(3));
    QVERIFY(dialog.fnAllaRomana());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(db.scalar(QStringLiteral("SELECT IDSituazione FROM tblTavoli")).toInt(), 5);
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(IDTipoPagamento || ':' || dAvere, ' ') "
                                      "FROM (SELECT * FROM tblMovimentiCassa ORDER BY "
                                      "IDMovimentoCassa)"))
                 .toString(),
             QStringLiteral("3:8.0 1:8.24 3:8.23 1:8.23"));
    const QString slips = PrintFixture::fnPdfPages(pdf).join(QLatin1Char('\n'));
    for (const QString &expected :
         {QStringLiteral("Quota 1 di 3"), QStringLiteral("Quota 3 di 3"), QStringLiteral("8,24")})
        QVERIFY2(slips.contains(expected), qPrintable(expected + QStringLiteral(" in\n") + slips));
}

QTEST_MAIN(tst_PreBill)
#include "tst_prebill.moc"
