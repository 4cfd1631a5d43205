#include "billing/frmdocumentifiscali.h"
#include "catalogue/itemlinemodel.h"
#include "data/fixedrows.h"
#include "settings/appstate.h"
#include "settings/mdllanguage.h"
#include "support/combochoice.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QProcess>
#include <QTest>

#include <memory>

// The bill of a table is made by one terminal at a time, as its orders are: a table another
// terminal holds gives no bill here, naming that terminal, and a bill under way here keeps the
// table from the others until the document is saved or cancelled or the screen closes. Always
// on the test program's own throwaway server, with the other terminal a process of its own.
class tst_BillHold : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aTableHeldElsewhereGivesNoBill();
    void theBillHoldsTheTableUntilItEnds_data();
    void theBillHoldsTheTableUntilItEnds();

private:
    // The other terminal ("Bar") trying to hold the table: "held" (it then lets go at once) or
    // "refused <holder>".
    QByteArray barTriesToHold(qint64 table) const;
    std::unique_ptr<QProcess> startBar(qint64 table) const;
    void openBillOfTable3();
    void choose(const char *name, qint64 key) const;

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<frmDocumentiFiscali> m_screen;
};

void tst_BillHold::initTestCase()
{
    qputenv("ORMELLA_TEST_DATABASE", "postgresql");
}

void tst_BillHold::init()
{
    m_db = std::make_unique<TestDatabase>();
    AppState::instance().terminalName = QStringLiteral("Cassa"); // before the connection opens
    // Table 3 waits for its bill, with one order and no customer (a receipt needs no holder).
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblTavoli (IDTavolo, iSala, iNumero, "
                                      "IDSituazione, IDOccupato) VALUES (3, 1, 3, 4, 0)")));
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, IDVoceDiMenu, sCodiceInterno, "
        "sDescrizione, dPrezzo, dQuantita, dTotale, IDUnitaDiMisura, IDAliquotaIVA) VALUES "
        "(40, 3, 0, 'PAS12', 'Spaghetti', 12.2, 1, 12.2, 1, 1)")));
    m_screen = std::make_unique<frmDocumentiFiscali>();
    m_screen->fnInit();
}

void tst_BillHold::cleanup()
{
    m_screen.reset();
    m_db.reset();
}

std::unique_ptr<QProcess> tst_BillHold::startBar(qint64 table) const
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(SERVERTERMINAL),
                   {AppState::instance().serverUrl, QStringLiteral("Bar"), QStringLiteral("hold"),
                    QString::number(table)});
    return process;
}

QByteArray tst_BillHold::barTriesToHold(qint64 table) const
{
    const std::unique_ptr<QProcess> bar = startBar(table);
    if (!bar->waitForReadyRead(30000))
        return QByteArrayLiteral("no answer");
    const QByteArray answer = bar->readAllStandardOutput().trimmed();
    bar->closeWriteChannel();
    bar->waitForFinished(30000);
    return answer;
}

void tst_BillHold::openBillOfTable3()
{
    m_screen->setTavolo(3);
    m_screen->fnConto();
    QCOMPARE(m_screen->Operation(), EditState::Adding);
    QCOMPARE(m_screen->tavolo(), 3);
}

void tst_BillHold::choose(const char *name, qint64 key) const
{
    QVERIFY2(fnChooseData(qobject_cast<QComboBox *>(m_screen->box(QString::fromLatin1(name))), key),
             name);
}

void tst_BillHold::aTableHeldElsewhereGivesNoBill()
{
    RecordingPresenter presenter;
    const std::unique_ptr<QProcess> bar = startBar(3);
    QVERIFY(bar->waitForReadyRead(30000));
    QCOMPARE(bar->readAllStandardOutput().trimmed(), QByteArray("held"));

    m_screen->setTavolo(3);
    m_screen->fnConto();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    QCOMPARE(m_screen->tavolo(), 0);
    QCOMPARE(presenter.boxes.size(), 1);
    const QString text = presenter.boxes.first().text;
    QVERIFY2(text.contains(mdlLanguage::fnMessage(QStringLiteral("Tavolo in Uso"))),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Bar")), qPrintable(text));

    // Once the bar lets go, the bill is made here.
    bar->closeWriteChannel();
    QVERIFY(bar->waitForFinished(30000));
    openBillOfTable3();
    QCOMPARE(m_screen->rows()->size(), 1);
}

void tst_BillHold::theBillHoldsTheTableUntilItEnds_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("cancelled") << QStringLiteral("cancel");
    QTest::newRow("saved") << QStringLiteral("save");
    QTest::newRow("screen closed") << QStringLiteral("close");
}

void tst_BillHold::theBillHoldsTheTableUntilItEnds()
{
    QFETCH(QString, end);
    RecordingPresenter presenter;
    openBillOfTable3();
    QCOMPARE(barTriesToHold(3), QByteArray("refused Cassa"));
    // Only that table.
    QCOMPARE(barTriesToHold(4), QByteArray("held"));

    if (end == QLatin1String("cancel")) {
        m_screen->onAnnulla();
        QCOMPARE(m_screen->Operation(), EditState::Idle);
    } else if (end == QLatin1String("save")) {
        choose("cmbTipoDocumento", mdlFixedRows::DocumentoScontrino);
        choose("cmbTipoPagamento", 1);
        m_screen->onSalva();
        QCOMPARE(m_screen->Operation(), EditState::Idle);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali")).toInt(),
                 1);
    } else {
        m_screen.reset();
    }
    if (m_screen)
        QCOMPARE(m_screen->tavolo(), 0);
    QCOMPARE(barTriesToHold(3), QByteArray("held"));
}

QTEST_MAIN(tst_BillHold)
#include "tst_billhold.moc"
