#include "billing/closereport.h"
#include "billing/documentservice.h"
#include "billing/frmchiusuracassa.h"
#include "billing/frmmovimenticassa.h"
#include "billing/mdlchiusure.h"
#include "data/demodata.h"
#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "printing/mdlcomande.h"
#include "printing/mdlreport.h"
#include "printing/printfixture.h"
#include "printing/printspooler.h"
#include "support/fakeprinter.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using mdlDocumenti::Check;
using mdlDocumenti::FiscalDocument;
using mdlDocumenti::Line;

namespace {

// The day of the fixture, and the day before it.
const QDate Day(2026, 3, 10);
const QDate DayBefore = Day.addDays(-1);

constexpr qint64 Vat22 = 1;
constexpr qint64 Vat10 = 2;
constexpr qint64 Cash = mdlFixedRows::PagamentoContanti;
constexpr qint64 Card = 3;
constexpr qint64 Bank = 5;
constexpr qint64 Rossi = 41; // waiters
constexpr qint64 Bianchi = 42;

Line row(qint64 priceCents, qint64 units, qint64 vat)
{
    return {.description = QStringLiteral("Riga"),
            .price = Money::fromCents(priceCents),
            .quantity = Quantity::fromUnits(units),
            .unit = 1,
            .vat = vat};
}

Money cents(qint64 amount)
{
    return Money::fromCents(amount);
}

} // namespace

// The day's close: every figure against the documents and cash movements it comes from, the
// close stored and shown again as it was, the periods it refuses, and the closed day that no
// document or cash movement enters or leaves any more.
class tst_Chiusure : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup()
    {
        mdlReport::fnSetPdfOutput(QString());
        m_db.reset();
    }
    void figuresAgreeWithTheDocumentsAndMovements();
    void storedCloseIsShownAsItWasMade();
    void manyMovementsAreSummedByPaymentType();
    void sumsAgreeWithEveryMovementAndRow_data();
    void sumsAgreeWithEveryMovementAndRow();
    void closeRefused_data();
    void closeRefused();
    void openPeriodFollowsTheLastClose();
    void closedDayRefusesDocuments_data();
    void closedDayRefusesDocuments();
    void closedDayKeepsProvisionalDocuments();
    void historyAndCsv();
    void printsOnA4AndOnTheRoll_data();
    void printsOnA4AndOnTheRoll();
    void receiptTextFitsTheRoll();
    void rollGoesToTheTillsReceiptPrinter();
    void screenClosesTheDayOnce();
    void cashBookKeepsTheClosedDay();
    void demoHistoryClosesDayByDay();

private:
    qint64 save(FiscalDocument document, const QList<Line> &lines, qint64 waiter = 0)
    {
        document.number = m_nextNumber++;
        const mdlDocumenti::SaveResult saved = mdlDocumenti::fnSave(document, lines);
        if (!saved.saved())
            return 0;
        if (waiter != 0)
            m_db->exec(QStringLiteral("UPDATE tblMovimentiCassa SET IDCameriere = ? WHERE "
                                      "IDDocumentoFiscale = ?"),
                       {waiter, saved.key});
        return saved.key;
    }
    void movement(const QDate &date, const QString &text, qint64 payment, qint64 inCents,
                  qint64 outCents) const
    {
        const qint64 key = mdlDatabase::fnGetFreeID(QStringLiteral("tblMovimentiCassa"));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblMovimentiCassa (IDMovimentoCassa, "
                                          "dtData, sDescrizione, IDTipoPagamento, dAvere, dDare) "
                                          "VALUES (?, ?, ?, ?, ?, ?)"),
                           {key, date.toString(Qt::ISODate), text, payment,
                            cents(inCents).toStored(), cents(outCents).toStored()}));
    }
    // The day before and the day of the fixture, each with a bill paid in parts by cash and
    // card, a movement typed by hand with a waiter, one left by a deleted document, and
    // `tips` tips typed by hand.
    void addTwoDays(int tips);
    // A day of mixed rates, a discount, a refund, two waiters and three payment types, a
    // provisional receipt, a purchase paid in cash, cash moved by hand, and a sale the day
    // before.
    void addDay();
    Money storedSum(const QString &field) const
    {
        return Money::fromCents(
            m_db->scalar(QStringLiteral("SELECT SUM(") + Money::fnSqlCents(field) +
                             QStringLiteral(") FROM tblDocumentiFiscali WHERE dtData = ? AND "
                                            "bDefinitivo = 1 AND IDTipoDocumento IN (1, 3)"),
                         {Day.toString(Qt::ISODate)})
                .toLongLong());
    }

    std::unique_ptr<TestDatabase> m_db;
    qint64 m_nextNumber = 1;
    qint64 m_receiptA = 0;
    qint64 m_provisional = 0;
};

void tst_Chiusure::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_nextNumber = 1;
    for (const auto &[key, name] :
         {std::pair{Rossi, QStringLiteral("Rossi")}, std::pair{Bianchi, QStringLiteral("Bianchi")}})
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, "
                                          "IDCategoria, sCognomeRS, sNome) VALUES (?, ?, ?, ?)"),
                           {key, mdlFixedRows::CategoriaCamerieri, name, QStringLiteral("Ugo")}));
}

void tst_Chiusure::addDay()
{
    const FiscalDocument receipt{
        .type = mdlFixedRows::DocumentoScontrino, .date = Day, .payment = Cash, .definitive = true};
    // 7,50 at 10 % and 12,20 at 22 %, 0,70 off: 19,00 in cash; two covers.
    FiscalDocument a = receipt;
    a.discount = cents(70);
    a.covers = 2;
    m_receiptA = save(a, {row(250, 3, Vat10), row(1220, 1, Vat22)}, Rossi);
    QVERIFY(m_receiptA);
    // 22,00 at 10 % and 6,10 at 22 %: 28,10 by card; three covers.
    FiscalDocument b{.type = mdlFixedRows::DocumentoFattura,
                     .date = Day,
                     .holder = Rossi,
                     .payment = Card,
                     .definitive = true,
                     .covers = 3};
    QVERIFY(save(b, {row(1100, 2, Vat10), row(610, 1, Vat22)}, Bianchi));
    // A refund of 2,50 at 10 % in cash.
    QVERIFY(save(receipt, {row(250, -1, Vat10)}, Rossi));
    // Neither a provisional receipt nor a sale of the day before counts.
    FiscalDocument provisional = receipt;
    provisional.definitive = false;
    m_provisional = save(provisional, {row(10000, 1, Vat22)});
    QVERIFY(m_provisional);
    FiscalDocument before = receipt;
    before.date = DayBefore;
    QVERIFY(save(before, {row(999, 1, Vat22)}));
    // A purchase of 50,00 paid in cash: money out, not takings.
    FiscalDocument purchase{.type = mdlFixedRows::DocumentoFatturaAcquisto,
                            .date = Day,
                            .holder = Rossi,
                            .payment = Cash,
                            .definitive = true};
    QVERIFY(save(purchase, {row(5000, 1, Vat22)}));
    movement(Day, QStringLiteral("Fondo aggiunto"), Cash, 10000, 0);
    movement(Day, QStringLiteral("Pane"), Cash, 0, 1530);
    movement(Day, QStringLiteral("Bonifico fornitore"), Bank, 0, 4000);
}

void tst_Chiusure::figuresAgreeWithTheDocumentsAndMovements()
{
    addDay();
    // The day before was closed with 200,00 counted: the float of the day.
    QVERIFY(mdlChiusure::fnClose({DayBefore, DayBefore}, cents(20000), {}, Day).closed());
    const CloseFigures figures = mdlChiusure::fnFigures({Day, Day});
    QCOMPARE(figures.number, 0);

    // Documents by type: the definitive ones of the day only.
    QCOMPARE(figures.documents.size(), 3);
    QCOMPARE(figures.documents.at(0).type, mdlFixedRows::DocumentoFattura);
    QCOMPARE(figures.documents.at(0).count, 1);
    const CloseFigures::DocumentCount receipts = figures.documents.at(1);
    QCOMPARE(receipts.type, mdlFixedRows::DocumentoScontrino);
    QCOMPARE(receipts.count, 2);
    QCOMPARE(receipts.first, 1);
    QCOMPARE(receipts.last, 3);
    QCOMPARE(figures.documents.at(2).type, mdlFixedRows::DocumentoFatturaAcquisto);

    // VAT by rate to the cent: 10 %: 6,82 + 20,00 - 2,27; 22 %: 10,00 + 5,00.
    QCOMPARE(figures.rates.size(), 2);
    QCOMPARE(figures.rates.at(0).rate, 10.0);
    QCOMPARE(figures.rates.at(0).net, cents(2455));
    QCOMPARE(figures.rates.at(0).vat, cents(245));
    QCOMPARE(figures.rates.at(1).rate, 22.0);
    QCOMPARE(figures.rates.at(1).net, cents(1500));
    QCOMPARE(figures.rates.at(1).vat, cents(330));
    // ... and as the documents stored them.
    QCOMPARE(figures.net(), storedSum(QStringLiteral("dTotaleRighe")));
    QCOMPARE(figures.vat(), storedSum(QStringLiteral("dTotaleIVA")));
    QCOMPARE(figures.discounts, storedSum(QStringLiteral("dSconto")));
    QCOMPARE(figures.discounts, cents(70));

    // Takings by payment type and by waiter: the amounts due of the sales.
    QCOMPARE(figures.payments.size(), 2);
    QCOMPARE(figures.payments.at(0).key, Cash);
    QCOMPARE(figures.payments.at(0).amount, cents(1650));
    QCOMPARE(figures.payments.at(1).key, Card);
    QCOMPARE(figures.payments.at(1).amount, cents(2810));
    QCOMPARE(figures.takings(), storedSum(QStringLiteral("dImportoDovuto")));
    QCOMPARE(figures.waiters.size(), 2);
    QCOMPARE(figures.waiters.at(0).key, Rossi);
    QCOMPARE(figures.waiters.at(0).name, QStringLiteral("Rossi Ugo"));
    QCOMPARE(figures.waiters.at(0).amount, cents(1650));
    QCOMPARE(figures.waiters.at(1).amount, cents(2810));
    QCOMPARE(figures.covers, 5);
    QCOMPARE(figures.perCover(), cents(892));

    // Cash moved by hand and the purchase, apart; the drawer against the count.
    QCOMPARE(figures.movements.size(), 4);
    QCOMPARE(figures.movementsIn(), cents(10000));
    QCOMPARE(figures.movementsOut(), cents(5000 + 1530 + 4000));
    QCOMPARE(figures.openingFloat, cents(20000));
    QCOMPARE(figures.cashFlow, cents(1650 + 10000 - 1530 - 5000));
    QCOMPARE(figures.expectedCash(), cents(25120));
    QVERIFY(!figures.counted);
    QCOMPARE(figures.difference(), Money());
}

void tst_Chiusure::storedCloseIsShownAsItWasMade()
{
    addDay();
    const QList<CloseFigures::Pieces> pieces = {
        {cents(5000), 4}, {cents(2000), 2}, {cents(1000), 1}, {cents(50), 1}};
    const mdlChiusure::CloseResult result = mdlChiusure::fnClose({Day, Day}, cents(1), pieces, Day);
    QVERIFY(result.closed());
    QCOMPARE(result.figures.number, 1);
    // The count by note and coin is the cash counted.
    QCOMPARE(result.figures.countedCash, cents(25050));
    QCOMPARE(result.figures.difference(), cents(25050 - 5120));

    // What is stored changes meanwhile: a rate's percentage, a payment type's name.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblAliquoteIVA SET dPercentuale = 4")));
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblTipiPagamento SET sDescrizione = 'Altro'")));
    const std::optional<CloseFigures> loaded = mdlChiusure::fnLoad(1);
    QVERIFY(loaded);
    const CloseFigures &made = result.figures;
    QCOMPARE(loaded->from, made.from);
    QCOMPARE(loaded->to, made.to);
    QCOMPARE(loaded->made.toString(Qt::ISODate), made.made.toString(Qt::ISODate));
    QCOMPARE(loaded->documents.size(), made.documents.size());
    for (qsizetype i = 0; i < made.documents.size(); ++i) {
        QCOMPARE(loaded->documents.at(i).description, made.documents.at(i).description);
        QCOMPARE(loaded->documents.at(i).last, made.documents.at(i).last);
    }
    QCOMPARE(loaded->payments.size(), made.payments.size());
    QCOMPARE(loaded->payments.first().name, made.payments.first().name);
    QCOMPARE(loaded->rates.size(), made.rates.size());
    for (qsizetype i = 0; i < made.rates.size(); ++i) {
        QCOMPARE(loaded->rates.at(i).rate, made.rates.at(i).rate);
        QCOMPARE(loaded->rates.at(i).net, made.rates.at(i).net);
        QCOMPARE(loaded->rates.at(i).vat, made.rates.at(i).vat);
    }
    QCOMPARE(loaded->waiters.size(), made.waiters.size());
    QCOMPARE(loaded->movements.size(), made.movements.size());
    QCOMPARE(loaded->movements.last().description, made.movements.last().description);
    QCOMPARE(loaded->movements.last().out, made.movements.last().out);
    QCOMPARE(loaded->movements.last().date, made.movements.last().date);
    QCOMPARE(loaded->pieces.size(), pieces.size());
    QCOMPARE(loaded->pieces.first().value, cents(5000));
    QCOMPARE(loaded->pieces.first().count, 4);
    QCOMPARE(loaded->takings(), made.takings());
    QCOMPARE(loaded->discounts, made.discounts);
    QCOMPARE(loaded->covers, made.covers);
    QCOMPARE(loaded->expectedCash(), made.expectedCash());
    QCOMPARE(loaded->countedCash, made.countedCash);
    QCOMPARE(loaded->difference(), made.difference());
    QVERIFY(!mdlChiusure::fnLoad(2));
}

// A month of movements typed by hand is not listed one by one but summed by payment type.
void tst_Chiusure::manyMovementsAreSummedByPaymentType()
{
    addDay();
    QVERIFY(m_db->exec(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) INSERT "
            "INTO "
            "tblMovimentiCassa (IDMovimentoCassa, dtData, sDescrizione, IDTipoPagamento, dAvere, "
            "dDare) SELECT 1000 + i, ?, 'Mancia', 1 + i % 2, 0.5, 0 FROM n"),
        {Day.toString(Qt::ISODate)}));
    const CloseFigures figures = mdlChiusure::fnFigures({Day, Day});
    QCOMPARE(figures.movements.size(), 3); // cash, card and bank transfer
    QCOMPARE(figures.movements.at(0).payment, QStringLiteral("Contanti"));
    QCOMPARE(figures.movements.at(0).count, 150 + 3); // with the bread and the purchase
    QCOMPARE(figures.movements.at(0).in, cents(10000 + 150 * 50));
    QCOMPARE(figures.movements.at(0).out, cents(1530 + 5000));
    QCOMPARE(figures.movements.at(1).count, 150);
    QVERIFY(!figures.movements.at(0).date.isValid());
    QCOMPARE(figures.movementsIn(), cents(10000 + 300 * 50));
    QCOMPARE(figures.cashFlow, cents(1650 + 10000 + 150 * 50 - 1530 - 5000));
}

void tst_Chiusure::addTwoDays(int tips)
{
    addDay();
    for (const QDate &date : {DayBefore, Day}) {
        // 30,00 at 10 % less a discount of 1,00, paid 12,35 in cash and 16,65 by card.
        FiscalDocument split{.type = mdlFixedRows::DocumentoScontrino,
                             .date = date,
                             .payment = Cash,
                             .parts = {{cents(1235), Cash}, {cents(1665), Card}},
                             .discount = cents(100),
                             .definitive = true,
                             .covers = 4};
        QVERIFY(save(split, {row(1000, 3, Vat10)}, Bianchi));
        const qint64 key = mdlDatabase::fnGetFreeID(QStringLiteral("tblMovimentiCassa"));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblMovimentiCassa (IDMovimentoCassa, "
                                          "dtData, sDescrizione, IDCameriere, IDDocumentoFiscale, "
                                          "IDTipoPagamento, dAvere, dDare) VALUES (?, ?, 'Resto', "
                                          "?, 9999, ?, 0, 3.5), (?, ?, 'Mancia', ?, 0, ?, 2, 0)"),
                           {key, date.toString(Qt::ISODate), Rossi, Cash, key + 1,
                            date.toString(Qt::ISODate), Bianchi, Card}));
    }
    if (tips > 0)
        QVERIFY(m_db->exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                           "i < ?) INSERT INTO tblMovimentiCassa (IDMovimentoCassa, dtData, "
                           "sDescrizione, IDTipoPagamento, dAvere, dDare) SELECT 5000 + i, ?, "
                           "'Mancia', 1 + i % 3, 0.25 * i, 0.1 * (i % 2) FROM n"),
            {tips, Day.toString(Qt::ISODate)}));
}

void tst_Chiusure::sumsAgreeWithEveryMovementAndRow_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("tips");
    QTest::newRow("a day, movements listed") << Day << 0;
    QTest::newRow("two days, movements listed") << DayBefore << 0;
    QTest::newRow("two days, movements summed") << DayBefore << 400;
}

// The sums the close reads from the database, against every cash movement and document row of
// the period added up here one by one: discounts, bills in parts, refunds, purchases, movements
// typed by hand (with a waiter, or left by a deleted document), many or few.
void tst_Chiusure::sumsAgreeWithEveryMovementAndRow()
{
    QFETCH(QDate, from);
    QFETCH(int, tips);
    addTwoDays(tips);
    const CloseFigures figures = mdlChiusure::fnFigures({from, Day});
    // The rows of a query over the period, executed.
    const auto periodRows = [this, from](const QString &sql) {
        QSqlQuery query(m_db->db());
        query.prepare(sql);
        query.addBindValue(from.toString(Qt::ISODate));
        query.addBindValue(Day.toString(Qt::ISODate));
        if (!query.exec())
            qWarning() << query.lastError().text();
        return query;
    };

    QHash<qint64, qint64> types; // the documents' types, by key
    QSqlQuery documents(m_db->db());
    QVERIFY(documents.exec(QStringLiteral(
        "SELECT IDDocumentoFiscale, IDTipoDocumento, bDefinitivo FROM tblDocumentiFiscali")));
    while (documents.next())
        types.insert(documents.value(0).toLongLong(), documents.value(1).toLongLong());
    const auto isSale = [&types](qint64 document) {
        const qint64 type = types.value(document, 0);
        return type == mdlFixedRows::DocumentoFattura || type == mdlFixedRows::DocumentoScontrino;
    };

    QMap<qint64, Money> payments, waiters;
    QMap<qint64, CloseFigures::Movement> others;
    Money cashFlow;
    qint64 otherCount = 0;
    QSqlQuery movements = periodRows(QStringLiteral(
        "SELECT IDTipoPagamento, IDCameriere, IDDocumentoFiscale, dAvere, dDare FROM "
        "tblMovimentiCassa WHERE dtData >= ? AND dtData <= ?"));
    while (movements.next()) {
        const qint64 payment = movements.value(0).toLongLong();
        const Money in = Money::fromStored(movements.value(3));
        const Money out = Money::fromStored(movements.value(4));
        if (payment == Cash)
            cashFlow += in - out;
        if (isSale(movements.value(2).toLongLong())) {
            payments[payment] += in - out;
            waiters[movements.value(1).toLongLong()] += in - out;
            continue;
        }
        ++otherCount;
        others[payment].in += in;
        others[payment].out += out;
    }
    QCOMPARE(figures.payments.size(), payments.size());
    for (const CloseFigures::Named &payment : figures.payments)
        QCOMPARE(payment.amount, payments.value(payment.key));
    QCOMPARE(figures.waiters.size(), waiters.size());
    for (const CloseFigures::Named &waiter : figures.waiters)
        QCOMPARE(waiter.amount, waiters.value(waiter.key));
    QCOMPARE(figures.cashFlow, cashFlow);
    qint64 listed = 0;
    Money listedIn, listedOut;
    for (const CloseFigures::Movement &movement : figures.movements) {
        listed += movement.count;
        listedIn += movement.in;
        listedOut += movement.out;
    }
    QCOMPARE(listed, otherCount);
    QCOMPARE(figures.movements.size(), tips > 0 ? qsizetype(others.size()) : qsizetype(otherCount));
    Money othersIn, othersOut;
    for (const CloseFigures::Movement &summed : std::as_const(others)) {
        othersIn += summed.in;
        othersOut += summed.out;
    }
    QCOMPARE(listedIn, othersIn);
    QCOMPARE(listedOut, othersOut);

    // Net and VAT per rate: each definitive sale's rows summed per rate, the net taken out of
    // each sum, as the document's save took it out.
    const QHash<qint64, double> rates = mdlDocumenti::fnRates();
    QMap<double, std::pair<Money, Money>> expectedRates;
    Money discounts;
    qint64 covers = 0;
    QSqlQuery sales = periodRows(QStringLiteral(
        "SELECT IDDocumentoFiscale, dSconto, iCoperti FROM tblDocumentiFiscali WHERE dtData >= ? "
        "AND dtData <= ? AND bDefinitivo = 1"));
    while (sales.next()) {
        if (!isSale(sales.value(0).toLongLong()))
            continue;
        discounts += Money::fromStored(sales.value(1));
        covers += sales.value(2).toLongLong();
        QMap<double, Money> gross;
        QSqlQuery rows(m_db->db());
        rows.prepare(QStringLiteral("SELECT IDAliquotaIVA, dTotale FROM tblRighe WHERE "
                                    "IDDocumentoFiscale = ?"));
        rows.addBindValue(sales.value(0));
        QVERIFY(rows.exec());
        while (rows.next())
            gross[rates.value(rows.value(0).toLongLong(), 0)] += Money::fromStored(rows.value(1));
        for (auto sum = gross.cbegin(); sum != gross.cend(); ++sum) {
            const Money net = Money::netOf(sum.value(), sum.key());
            expectedRates[sum.key()].first += net;
            expectedRates[sum.key()].second += sum.value() - net;
        }
    }
    QCOMPARE(figures.rates.size(), expectedRates.size());
    for (const CloseFigures::RateFigure &rate : figures.rates) {
        QCOMPARE(rate.net, expectedRates.value(rate.rate).first);
        QCOMPARE(rate.vat, expectedRates.value(rate.rate).second);
    }
    QCOMPARE(figures.discounts, discounts);
    QCOMPARE(figures.covers, covers);
}

void tst_Chiusure::closeRefused_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<qint64>("closedBy");
    using mdlChiusure::Refusal;
    // The day is closed first by close no. 1.
    QTest::newRow("same day again") << Day << Day << int(Refusal::Closed) << qint64(1);
    QTest::newRow("a period ending on it") << DayBefore << Day << int(Refusal::Closed) << qint64(1);
    QTest::newRow("a period starting on it")
        << Day << Day.addDays(2) << int(Refusal::Closed) << qint64(1);
    QTest::newRow("from after to")
        << Day.addDays(2) << Day.addDays(1) << int(Refusal::Period) << qint64(0);
    QTest::newRow("in the future")
        << Day.addDays(1) << Day.addDays(40) << int(Refusal::Period) << qint64(0);
    QTest::newRow("no date") << QDate() << Day << int(Refusal::Period) << qint64(0);
}

void tst_Chiusure::closeRefused()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, refusal);
    QFETCH(qint64, closedBy);
    addDay();
    const QDate today = Day.addDays(3);
    QVERIFY(mdlChiusure::fnClose({Day, Day}, std::nullopt, {}, today).closed());
    const auto count = [this](const char *table) {
        return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table))
            .toLongLong();
    };
    const qint64 lines = count("tblChiusureVoci");
    const mdlChiusure::CloseResult result = mdlChiusure::fnClose({from, to}, cents(100), {}, today);
    QCOMPARE(int(result.refusal), refusal);
    QCOMPARE(result.closedBy, closedBy);
    QCOMPARE(count("tblChiusure"), 1);
    QCOMPARE(count("tblChiusureVoci"), lines);
    // The database itself keeps a period from being closed twice.
    QSqlQuery twice(m_db->db());
    QVERIFY(!twice.exec(QStringLiteral("INSERT INTO tblChiusure (IDChiusura, lNumero, dtDal, dtAl) "
                                       "VALUES (9, 9, '2026-03-10', '2026-03-10')")));
}

void tst_Chiusure::openPeriodFollowsTheLastClose()
{
    // Nothing written and never closed: the day itself.
    QCOMPARE(mdlChiusure::fnOpenPeriod(Day).from, Day);
    addDay();
    // Never closed: from the first day anything was written.
    QCOMPARE(mdlChiusure::fnOpenPeriod(Day.addDays(5)).from, DayBefore);
    QCOMPARE(mdlChiusure::fnOpenPeriod(Day.addDays(5)).to, Day.addDays(5));
    QVERIFY(mdlChiusure::fnClose({DayBefore, Day}, std::nullopt, {}, Day).closed());
    QCOMPARE(mdlChiusure::fnOpenPeriod(Day.addDays(5)).from, Day.addDays(1));
    // The next close's float is what the last one expected, when nothing was counted.
    const CloseFigures next = mdlChiusure::fnFigures(mdlChiusure::fnOpenPeriod(Day.addDays(1)));
    QCOMPARE(next.openingFloat, cents(1650 + 999 + 10000 - 1530 - 5000));
}

void tst_Chiusure::closedDayRefusesDocuments_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("refused");
    QTest::newRow("on the closed day") << Day << true;
    QTest::newRow("on the day after") << Day.addDays(1) << false;
}

void tst_Chiusure::closedDayRefusesDocuments()
{
    QFETCH(QDate, date);
    QFETCH(bool, refused);
    addDay();
    QVERIFY(mdlChiusure::fnClose({DayBefore, Day}, std::nullopt, {}, Day.addDays(1)).closed());
    const qint64 documents =
        m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali")).toLongLong();
    for (const bool definitive : {true, false}) {
        const FiscalDocument receipt{.type = mdlFixedRows::DocumentoScontrino,
                                     .number = 90 + definitive,
                                     .date = date,
                                     .payment = Cash,
                                     .definitive = definitive};
        const QList<Line> lines = {row(300, 1, Vat10)};
        const mdlDocumenti::Refusal check = mdlDocumenti::fnCheck(receipt, lines);
        const mdlDocumenti::SaveResult saved = mdlDocumenti::fnSave(receipt, lines);
        QCOMPARE(saved.saved(), !refused);
        if (refused) {
            for (const mdlDocumenti::Refusal &refusal : {check, saved.refusal}) {
                QCOMPARE(refusal.check, Check::Closed);
                QCOMPARE(refusal.closedBy, 1);
            }
            QVERIFY(mdlChiusure::fnClosedMessage(1).contains(QStringLiteral("1")));
        }
    }
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali")).toLongLong(),
             documents + (refused ? 0 : 2));
}

// A provisional document of a closed day stays as it is: neither changed, nor moved out of the
// day, nor deleted.
void tst_Chiusure::closedDayKeepsProvisionalDocuments()
{
    addDay();
    QVERIFY(mdlChiusure::fnClose({DayBefore, Day}, std::nullopt, {}, Day.addDays(1)).closed());
    FiscalDocument provisional{.key = m_provisional,
                               .type = mdlFixedRows::DocumentoScontrino,
                               .number = 4,
                               .date = Day,
                               .payment = Cash};
    for (const QDate &date : {Day, Day.addDays(1)}) {
        provisional.date = date;
        const mdlDocumenti::SaveResult saved =
            mdlDocumenti::fnSave(provisional, {row(100, 1, Vat22)});
        QCOMPARE(saved.refusal.check, Check::Closed);
    }
    QCOMPARE(mdlDocumenti::fnClosingOf(m_provisional), 1);
    QVERIFY(!mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [this] {
        return mdlDocumenti::fnDeleteProvisional(m_provisional);
    }));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblRighe WHERE "
                                         "IDDocumentoFiscale = ?"),
                          {m_provisional})
                 .toLongLong(),
             1);
}

void tst_Chiusure::historyAndCsv()
{
    addDay();
    QVERIFY(mdlChiusure::fnClose({DayBefore, DayBefore}, std::nullopt, {}, Day).closed());
    QVERIFY(mdlChiusure::fnClose({Day, Day}, cents(999 + 5120), {}, Day).closed());
    const QList<CloseFigures> closes = mdlChiusure::fnHistory({DayBefore, Day});
    QCOMPARE(closes.size(), 2);
    QCOMPARE(closes.first().number, 2); // newest first
    QCOMPARE(closes.first().difference(), Money());
    QCOMPARE(mdlChiusure::fnHistory({Day.addDays(1), Day.addDays(9)}).size(), 0);
    const QStringList lines =
        mdlChiusure::fnCsv(closes, {QStringLiteral("N")}).split(QStringLiteral("\r\n"));
    // A heading, one line per rate of the second close and one for the first, and the end.
    QCOMPARE(lines.size(), 1 + 2 + 1 + 1);
    QCOMPARE(lines.at(1), QStringLiteral("2;10/03/2026;10/03/2026;10,00;24,55;2,45;44,60;0,70;5"));
    QCOMPARE(lines.at(2), QStringLiteral("2;10/03/2026;10/03/2026;22,00;15,00;3,30;44,60;0,70;5"));
    QCOMPARE(lines.at(3), QStringLiteral("1;09/03/2026;09/03/2026;22,00;8,19;1,80;9,99;0,00;0"));
}

void tst_Chiusure::printsOnA4AndOnTheRoll_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("widthPoints");
    QTest::newRow("A4") << int(mdlCloseReport::Paper::A4) << 595;
    QTest::newRow("80 mm roll") << int(mdlCloseReport::Paper::Receipt80mm) << 227;
}

// A stored close printed again from its figures, whatever changed since in the documents.
void tst_Chiusure::printsOnA4AndOnTheRoll()
{
    QFETCH(int, paper);
    QFETCH(int, widthPoints);
    addDay();
    QVERIFY(mdlChiusure::fnClose({Day, Day}, cents(5000), {}, Day).closed());
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblDocumentiFiscali SET dImportoDovuto = 0")));
    const QString pdf = m_db->filePath(QStringLiteral("chiusura.pdf"));
    mdlReport::fnSetPdfOutput(pdf);
    QVERIFY(
        mdlCloseReport::fnPrint(*mdlChiusure::fnLoad(1), mdlCloseReport::Paper(paper), nullptr));
    const QString printed = PrintFixture::fnPdfPages(pdf).join(QLatin1Char('\n'));
    for (const QString &expected :
         {QStringLiteral("Chiusura n. 1"), QStringLiteral("dal 10/03/2026 al 10/03/2026"),
          QStringLiteral("Totale incassi"), QStringLiteral("44,60"), QStringLiteral("24,55"),
          QStringLiteral("Rossi Ugo"), QStringLiteral("Pane"), QStringLiteral("51,20"),
          QStringLiteral("-1,20")})
        QVERIFY2(printed.contains(expected),
                 qPrintable(expected + QStringLiteral(" in:\n") + printed));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    const QString size = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(size.contains(QStringLiteral("Page size:")) &&
                 size.section(QStringLiteral("Page size:"), 1)
                     .trimmed()
                     .startsWith(QString::number(widthPoints)),
             qPrintable(size));
}

void tst_Chiusure::receiptTextFitsTheRoll()
{
    addDay();
    const QStringList lines = mdlCloseReport::fnReceiptText(mdlChiusure::fnFigures({Day, Day}), 32);
    for (const QString &line : lines)
        QVERIFY2(line.size() <= 32, qPrintable(line));
    QVERIFY(lines.contains(QStringLiteral("Totale incassi") +
                           QStringLiteral("44,60").rightJustified(32 - 14)));
    QCOMPARE(lines.first(), QStringLiteral("Lettura X: nessuna chiusura regi"));
}

// With a network receipt printer at the till, the close on the roll is queued for it and prints
// there line by line as the receipt text says, cut at the end; A4 still goes through the report
// layer.
void tst_Chiusure::rollGoesToTheTillsReceiptPrinter()
{
    addDay();
    QVERIFY(mdlChiusure::fnClose({Day, Day}, cents(5000), {}, Day).closed());
    const CloseFigures close = *mdlChiusure::fnLoad(1);
    FakePrinter printer;
    QVERIFY(printer.start());
    m_db->writeSetting(QStringLiteral("SALA"), QStringLiteral("Stampante Cassa"),
                       printer.destination());
    const QString pdf = m_db->filePath(QStringLiteral("chiusura.pdf"));
    mdlReport::fnSetPdfOutput(pdf);
    QVERIFY(mdlCloseReport::fnPrint(close, mdlCloseReport::Paper::Receipt80mm, nullptr));
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(mdlComande::fnList().size(), 1);

    TicketSender::fnSetTimeouts({.connectMs = 1000, .writeMs = 400});
    PrintSpooler spooler;
    spooler.setTiming({.pollMs = 50, .retrySeconds = 1, .claimExpirySeconds = 30});
    spooler.start();
    QTRY_COMPARE(printer.received().size(), 1);
    const QByteArray bytes = printer.received().first();
    QCOMPARE(FakePrinter::fnPrintedLines(bytes), mdlCloseReport::fnReceiptText(close, 42));
    const QList<QByteArray> commands = FakePrinter::fnCommands(bytes);
    QVERIFY(std::any_of(commands.cbegin(), commands.cend(),
                        [](const QByteArray &command) { return command.startsWith("\x1dV"); }));

    QVERIFY(mdlCloseReport::fnPrint(close, mdlCloseReport::Paper::A4, nullptr));
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(mdlComande::fnList().size(), 1);
}

// The screen closes the open period with the cash counted by note and coin, shows the close in
// its history and chart, and refuses to close it again.
void tst_Chiusure::screenClosesTheDayOnce()
{
    addDay();
    RecordingPresenter presenter;
    frmChiusuraCassa screen;
    screen.fnInit();
    QCOMPARE(screen.shownFigures().from, DayBefore);
    QCOMPARE(screen.shownFigures().to, QDate::currentDate());
    screen.findChild<QCheckBox *>(QStringLiteral("chkPerTagli"))->setChecked(true);
    screen.findChild<QSpinBox *>(QStringLiteral("spnTaglio2000"))->setValue(3);
    QCOMPARE(screen.findChild<QLineEdit *>(QStringLiteral("txtContato"))->text(),
             QStringLiteral("60,00"));
    QVERIFY(screen.fnCloseDay());
    QCOMPARE(presenter.boxes.last().text,
             QStringLiteral("Giornata chiusa: chiusura di cassa n. 1."));
    const std::optional<CloseFigures> stored = mdlChiusure::fnLoad(1);
    QVERIFY(stored);
    QCOMPARE(stored->countedCash, cents(6000));
    QCOMPARE(stored->pieces.size(), 1);
    QCOMPARE(stored->takings(), cents(4460 + 999));
    QCOMPARE(screen.history().size(), 1);
    const auto *series = qobject_cast<QBarSeries *>(screen.chart()->chart()->series().first());
    QVERIFY(series);
    QCOMPARE(series->barSets().first()->count(), 1);
    QCOMPARE(series->barSets().first()->at(0), 54.59);

    // The same period again: refused, naming the close; nothing stored.
    QVERIFY(!screen.fnCloseDay());
    QCOMPARE(presenter.boxes.last().text, mdlChiusure::fnClosedMessage(1));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblChiusure")).toInt(), 1);

    const QString csv = m_db->filePath(QStringLiteral("chiusure.csv"));
    QVERIFY(screen.fnExportCsv(csv));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readLine().startsWith("Numero;Dal;Al;Aliquota;Imponibile;IVA;Incasso"));
}

// The cash book neither deletes a movement of a closed day nor writes one there; the day after
// is open.
void tst_Chiusure::cashBookKeepsTheClosedDay()
{
    addDay();
    QVERIFY(mdlChiusure::fnClose({DayBefore, Day}, std::nullopt, {}, Day).closed());
    const qint64 movements =
        m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiCassa")).toLongLong();
    RecordingPresenter presenter;
    frmMovimentiCassa screen;
    screen.fnInit();
    screen.fnSetPeriod(Day, Day);
    QVERIFY(screen.dcMain()->hasCurrent());
    screen.onElimina();
    QCOMPARE(presenter.boxes.last().text, mdlChiusure::fnClosedMessage(1));

    for (const QDate &date : {Day, Day.addDays(1)}) {
        screen.onNuovo();
        const auto type = [&screen](const char *box, const QString &text) {
            auto *line = qobject_cast<QLineEdit *>(screen.box(QString::fromLatin1(box)));
            line->setText(text);
            emit line->textEdited(text);
        };
        type("txtDescrizione", QStringLiteral("Mance"));
        type("txtData", date.toString(QStringLiteral("dd/MM/yyyy")));
        type("txtAvere", QStringLiteral("5"));
        auto *combo = qobject_cast<QComboBox *>(screen.box(QStringLiteral("cmbTipoPagamento")));
        combo->setCurrentIndex(combo->findText(QStringLiteral("Contanti")));
        emit combo->activated(combo->currentIndex());
        presenter.boxes.clear();
        screen.onSalva();
        if (date == Day) {
            QVERIFY(!presenter.boxes.isEmpty());
            QCOMPARE(presenter.boxes.first().text, mdlChiusure::fnClosedMessage(1));
            screen.fnCancelUpdate();
        }
    }
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiCassa")).toLongLong(),
             movements + 1);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiCassa WHERE dtData = ?"),
                          {Day.addDays(1).toString(Qt::ISODate)})
                 .toLongLong(),
             1);
}

// The sample restaurant's last thirty days: documents as the save writes them, closed one day
// after the other, each close holding its day's documents; today stays open.
void tst_Chiusure::demoHistoryClosesDayByDay()
{
    m_db = std::make_unique<TestDatabase>(true);
    const QDate today = QDate::currentDate();
    const QDate from = mdlDemoData::fnDocumentsFrom();
    QVERIFY(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali WHERE "
                                        "IDTipoDocumento = 1 AND IDIntestatario > 0"))
                .toInt() > 3);
    // Every document's totals as the save works them out from its rows.
    QSqlQuery documents(m_db->db());
    QVERIFY(documents.exec(QStringLiteral("SELECT IDDocumentoFiscale, dTotaleRighe, dTotaleIVA, "
                                          "dSconto, dImportoDovuto FROM tblDocumentiFiscali")));
    const QHash<qint64, double> rates = mdlDocumenti::fnRates();
    int checked = 0;
    while (documents.next() && checked++ < 50) {
        QList<Line> lines;
        QSqlQuery rows(m_db->db());
        rows.prepare(QStringLiteral("SELECT dTotale, IDAliquotaIVA FROM tblRighe WHERE "
                                    "IDDocumentoFiscale = ?"));
        rows.addBindValue(documents.value(0));
        QVERIFY(rows.exec());
        while (rows.next())
            lines << Line{.total = Money::fromStored(rows.value(0)),
                          .vat = rows.value(1).toLongLong()};
        const mdlDocumenti::Totals totals =
            mdlDocumenti::fnTotals(lines, Money::fromStored(documents.value(3)), rates);
        QCOMPARE(Money::fromStored(documents.value(1)), totals.net);
        QCOMPARE(Money::fromStored(documents.value(2)), totals.vat());
        QCOMPARE(Money::fromStored(documents.value(4)), totals.due());
    }

    QVERIFY(mdlChiusure::fnCloseEveryDay(from, today));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblChiusure")).toInt(),
             int(from.daysTo(today)));
    QCOMPARE(mdlChiusure::fnOpenPeriod(today).from, today);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblChiusure c WHERE ROUND(dIncasso "
                                         "* 100) <> (SELECT COALESCE(ROUND(SUM(d.dImportoDovuto) "
                                         "* 100), 0) FROM tblDocumentiFiscali d WHERE d.dtData = "
                                         "c.dtAl)"))
                 .toInt(),
             0);
    // Counted as expected: no close shows a difference.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblChiusure WHERE "
                                         "ROUND(dContato * 100) <> ROUND(dContantiAttesi * 100)"))
                 .toInt(),
             0);
}

QTEST_MAIN(tst_Chiusure)
#include "tst_chiusure.moc"
