/*
 * Data-driven test of the departments editor's print test. Each row stores one department whose
 * printer destination is a running fake printer, the same printer stopped, or empty. It then calls
 * fnProva and checks the single message box shown, which is titled with the department's
 * description. Only when the printer is running does it also check that exactly one job arrived,
 * holding the heading, a 32-character ruler and the accented characters.
 */
#include "editors/frmreparti.h"
#include "support/fakeprinter.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"

#include <QTest>

// "Prova" on the departments screen: a test ticket on the department's printer, and a message
// that says how it went, once the printer answered or gave up.
class tst_Reparti : public QObject
{
    Q_OBJECT

private slots:
    void testPrintReportsTheResult_data();
    void testPrintReportsTheResult();
};

void tst_Reparti::testPrintReportsTheResult_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("message");
    QTest::newRow("printer on") << "on"
                                << "Operazione effettuata con successo!";
    QTest::newRow("printer off")
        << "off"
        << "La stampante non risponde: controllare che sia accesa, collegata e con la carta!";
    QTest::newRow("no printer set")
        << "none"
        << "Nessuna stampante impostata o indirizzo della stampante non valido!";
}

void tst_Reparti::testPrintReportsTheResult()
{
    QFETCH(QString, printer);
    QFETCH(QString, message);
    TestDatabase db;
    FakePrinter fake;
    QVERIFY(fake.start());
    // For "none" the fake is still started but its address is not stored, so "off" and "none"
    // differ only in whether a destination is set.
    const QString destination = printer == QLatin1String("none") ? QString() : fake.destination();
    if (printer == QLatin1String("off"))
        fake.stop();
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblReparti (IDReparto, sDescrizione, "
                                   "sDestinazione, iLarghezza) VALUES (1, 'Bar', ?, 32)"),
                    {destination}));
    // The department row is inserted first because fnInit loads it.
    frmReparti editor;
    editor.fnInit(QVariant());
    RecordingPresenter presenter;
    editor.fnProva();
    // QTRY polls because the message comes only once the printer has answered or given up.
    QTRY_COMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().text, message);
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("Bar"));
    if (printer != QLatin1String("on"))
        return;
    QCOMPARE(fake.received().size(), 1);
    const QStringList lines = FakePrinter::fnPrintedLines(fake.received().first());
    QVERIFY(lines.contains(QStringLiteral("PROVA DI STAMPA")));
    // 32 characters, the same as the iLarghezza stored for the department.
    QVERIFY(lines.contains(QStringLiteral("12345678901234567890123456789012")));
    QVERIFY(lines.contains(QStringLiteral("€ à è é ì ò ù À È É Ì Ò Ù")));
}

QTEST_MAIN(tst_Reparti)
#include "tst_reparti.moc"
