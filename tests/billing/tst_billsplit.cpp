/*
 * Checks how a table's bill is split through the documents' service. Tests that touch the database
 * open their own throwaway TestDatabase. They seed table 1 with billRequestedTable, read what is
 * left with fnTableLines, pick quantities with fnChosenLines, and save a receipt through the local
 * bill helper, which builds it with fnTableReceipt. cashOf then reads back the cash movements
 * stored for a document. The checks query the tables directly, so they see the table's situation,
 * billed quantities, movements and document totals as stored, not only what the service returns.
 */
#include "billing/billsplit.h"
#include "billing/documentservice.h"
#include "data/fixedrows.h"
#include "dining/tablemoves.h"
#include "support/testdatabase.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

using mdlDocumenti::Line;

// Registers Money with Qt's meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(Money)

// A table's bill split into separate documents by rows and quantities, and paid in equal parts:
// every part a fiscal document of its own (or a cash movement of its own), and together exactly
// the whole, to the cent.
class tst_BillSplit : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot fills a table of rows, and QtTest runs the slot of the same name once per
    // row.
    void equalPartsShareTheCents_data();
    void equalPartsShareTheCents();
    void chosenLines_data();
    void chosenLines();
    void tableBilledInPartsUntilNothingIsLeft();
    void partsThatDoNotAddUpAreRefused();
    void randomTablesAddUpToTheCent();
};

namespace {

// One row of tblOrdinazioni as billRequestedTable writes it: key is IDOrdinazione, item
// IDVoceDiMenu and vat IDAliquotaIVA. Price and quantity are integers so the test data stays
// exact.
struct Order
{
    qint64 key;
    qint64 item;
    qint64 price;    // cents
    qint64 quantity; // thousandths
    qint64 vat;
};

// Table 1, seated by customer 0 (a receipt needs none), bill requested, with these orders.
void billRequestedTable(const TestDatabase &db, const QList<Order> &orders)
{
    // IDSituazione 4 is the state the tests expect while something is left to bill. Waiter 6 is
    // found later on every cash movement, and the 2 covers are counted on the first document.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblTavoli (IDTavolo, iNumero, IDSituazione, "
                                   "iCopertiOccupato, IDCameriere) VALUES (1, 3, 4, 2, 6)")));
    // Rows get positions 0, 1, 2… in the order the list gives them.
    int position = 0;
    for (const Order &o : orders) {
        const Money price = Money::fromCents(o.price);
        const Quantity quantity = Quantity::fromThousandths(o.quantity);
        // Each row is fully served (dQuantitaEvasa equals dQuantita) and not yet billed. Its total
        // is price times quantity, e.g. 250 cents × 4000 thousandths stores 10,00. A failed
        // QVERIFY returns only from this helper, so the calling test goes on.
        QVERIFY(db.exec(
            QStringLiteral("INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, IDVoceDiMenu, "
                           "sDescrizione, dPrezzo, dQuantita, dQuantitaEvasa, dTotale, "
                           "IDAliquotaIVA, dQuantitaFatturata, iPosizione) VALUES (?, 1, ?, "
                           "'Voce', ?, ?, ?, ?, ?, 0, ?)"),
            {o.key, o.item, price.toStored(), quantity.toStored(), quantity.toStored(),
             price.times(quantity).toStored(), o.vat, position++}));
    }
}

// Bills these lines of table 1 as a receipt paid in parts; the saved document's key.
qint64 bill(const QList<Line> &lines, const QList<qint64> &payments)
{
    // value() throws when table 1's state cannot be read, ending the test with an exception rather
    // than a failed check.
    const mdlTavoli::TableState seen = mdlTavoli::fnReadState(1).value();
    // The payments list gives one payment type per equal part. The date is fixed, so results don't
    // depend on the day the test runs.
    const mdlDocumenti::SaveResult saved = mdlDocumenti::fnSave(
        mdlDocumenti::fnTableReceipt(1, seen, lines, payments, QDate(2026, 12, 14)), lines);
    // A refused save gives key 0, which the tests check for.
    return saved.key;
}

// Returns the credits (dAvere) of one document's cash movements in key order. The query joins the
// rows with spaces, and they are split back here; with no movements the list is empty.
QList<Money> cashOf(const TestDatabase &db, qint64 document)
{
    QList<Money> amounts;
    const QString all = db.rowsText(QStringLiteral("SELECT dAvere FROM tblMovimentiCassa WHERE "
                                                   "IDDocumentoFiscale = ? ORDER BY "
                                                   "IDMovimentoCassa"),
                                    QStringLiteral(" "), QStringLiteral("|"), {document});
    for (const QString &amount : all.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        amounts << Money::fromStored(amount);
    return amounts;
}

} // namespace

// Rows show the split: each part is the total divided and cut to the cent, and the cents left over
// go one each to the first parts. For example, 10001 in 3 is 3333 each with 2 left, giving 3334,
// 3334, 3333. A negative total mirrors this, and zero parts give an empty list.
void tst_BillSplit::equalPartsShareTheCents_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("parts");
    QTest::addColumn<QList<qint64>>("expected");
    QTest::newRow("100,00 in 3") << qint64(10000) << 3 << QList<qint64>{3334, 3333, 3333};
    QTest::newRow("100,01 in 3") << qint64(10001) << 3 << QList<qint64>{3334, 3334, 3333};
    QTest::newRow("0,02 in 3") << qint64(2) << 3 << QList<qint64>{1, 1, 0};
    QTest::newRow("a refund") << qint64(-10000) << 3 << QList<qint64>{-3334, -3333, -3333};
    QTest::newRow("one part") << qint64(1234) << 1 << QList<qint64>{1234};
    QTest::newRow("no part") << qint64(1234) << 0 << QList<qint64>{};
}

void tst_BillSplit::equalPartsShareTheCents()
{
    QFETCH(qint64, total);
    QFETCH(int, parts);
    QFETCH(QList<qint64>, expected);
    QList<qint64> cents;
    // Parts are compared as plain cents.
    for (const Money part : mdlDocumenti::fnEqualParts(Money::fromCents(total), parts))
        cents << part.cents();
    QCOMPARE(cents, expected);
}

// The rules shown: a row of whole units may be taken in part, a fractional row only whole, and a
// row chosen at 0 is dropped. A quantity over what is left, a negative one, a fraction of a unit
// or an unknown order refuses the whole choice.
void tst_BillSplit::chosenLines_data()
{
    QTest::addColumn<QList<qint64>>("chosen"); // pairs: order, thousandths
    QTest::addColumn<QString>("taken");        // order:quantity:total, or "refused"
    // Left to bill: order 1 is 3 x 2,50; order 2 is 1,5 x 1,55 (kg); order 3 is 2 x 4,00.
    QTest::newRow("whole units") << QList<qint64>{1, 2000, 3, 2000} << "1:2:5,00 3:2:8,00";
    // 1,5 × 1,55 is 2,325, which the line's total gives as 2,32.
    QTest::newRow("all of a fractional row") << QList<qint64>{2, 1500} << "2:1,5:2,32";
    QTest::newRow("a row chosen at 0 is left out") << QList<qint64>{1, 0, 3, 1000} << "3:1:4,00";
    QTest::newRow("part of a fractional row") << QList<qint64>{2, 1000} << "refused";
    QTest::newRow("a fraction of a unit") << QList<qint64>{1, 500} << "refused";
    QTest::newRow("more than is left") << QList<qint64>{1, 4000} << "refused";
    QTest::newRow("a row not left to bill") << QList<qint64>{9, 1000} << "refused";
    QTest::newRow("less than nothing") << QList<qint64>{1, -1000} << "refused";
}

void tst_BillSplit::chosenLines()
{
    QFETCH(QList<qint64>, chosen);
    QFETCH(QString, taken);
    const QList<Line> left = {
        {.price = Money::fromCents(250), .quantity = Quantity::fromUnits(3), .order = 1},
        {.price = Money::fromCents(155), .quantity = Quantity::fromThousandths(1500), .order = 2},
        {.price = Money::fromCents(400), .quantity = Quantity::fromUnits(2), .order = 3}};
    // Reads chosen two at a time into the map fnChosenLines takes: order key to quantity.
    QHash<qint64, Quantity> wanted;
    for (qsizetype i = 0; i < chosen.size(); i += 2)
        wanted.insert(chosen.at(i), Quantity::fromThousandths(chosen.at(i + 1)));
    const std::optional<QList<Line>> lines = mdlDocumenti::fnChosenLines(left, wanted);
    QStringList text;
    for (const Line &line : lines.value_or(QList<Line>()))
        text << QStringLiteral("%1:%2:%3")
                    .arg(line.order)
                    .arg(line.quantity.text(), line.total.text());
    // A refused choice comes back as nullopt and prints as "refused", so one string column covers
    // both outcomes.
    QCOMPARE(lines ? text.join(QLatin1Char(' ')) : QStringLiteral("refused"), taken);
}

// Two items on a document of their own, then the rest in three equal parts paid cash, card,
// cash: the table waits for its bill until the last part, each cash movement has its payment
// type, and the documents together are the orders' total.
void tst_BillSplit::tableBilledInPartsUntilNothingIsLeft()
{
    TestDatabase db;
    // Orders are 4 × 2,50 and 2 × 12,00 at VAT 2, and 1 × 5,00 at VAT 1: 39,00 in all.
    billRequestedTable(db, {{1, 11, 250, 4000, 2}, {2, 12, 1200, 2000, 2}, {3, 13, 500, 1000, 1}});
    // One piece of order 1 and one of order 3: 2,50 + 5,00 = 7,50, paid as a single movement.
    const QList<Line> first =
        mdlDocumenti::fnChosenLines(mdlDocumenti::fnTableLines(1),
                                    {{1, Quantity::fromUnits(1)}, {3, Quantity::fromUnits(1)}})
            .value();
    const qint64 separate = bill(first, {1});
    QVERIFY(separate != 0);
    // Orders are still left, so the table stays at 4.
    QCOMPARE(db.scalar(QStringLiteral("SELECT IDSituazione FROM tblTavoli")).toInt(), 4);
    QCOMPARE(cashOf(db, separate), QList<Money>{Money::fromCents(750)});

    const QList<Line> rest = mdlDocumenti::fnTableLines(1);
    QCOMPARE(rest.size(), 2); // 3 x 2,50 and 2 x 12,00
    // 3 × 2,50 + 2 × 12,00 = 31,50, in three parts paid with types 1, 3, 1. That is 10,50 each,
    // with no cent over.
    const qint64 parted = bill(rest, {1, 3, 1});
    QVERIFY(parted != 0);
    // This part billed everything, so the table moves to 5 and nothing is left.
    QCOMPARE(db.scalar(QStringLiteral("SELECT IDSituazione FROM tblTavoli")).toInt(), 5);
    QVERIFY(mdlDocumenti::fnTableLines(1).isEmpty());
    QCOMPARE(cashOf(db, parted), (QList<Money>{Money::fromCents(1050), Money::fromCents(1050),
                                               Money::fromCents(1050)}));
    // Each of the three movements' descriptions carries "/3)"; counting that text across the
    // joined rows checks all three.
    QCOMPARE(db.rowsText(QStringLiteral("SELECT IDTipoPagamento, sDescrizione FROM "
                                        "tblMovimentiCassa WHERE IDDocumentoFiscale = ?"),
                         QStringLiteral("|"), QStringLiteral(":"), {parted})
                 .count(QStringLiteral("/3)")),
             3);
    // In key order, the movements carry the payment types in the order they were given.
    QCOMPARE(db.rowsText(QStringLiteral("SELECT IDTipoPagamento FROM tblMovimentiCassa WHERE "
                                        "IDDocumentoFiscale = ? ORDER BY IDMovimentoCassa"),
                         QStringLiteral(","), QStringLiteral("|"), {parted}),
             QStringLiteral("1,3,1"));
    // The waiter of the table is on every movement; the day's cash is the orders' total.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiCassa WHERE "
                                      "IDCameriere = 6"))
                 .toInt(),
             4);
    // 7,50 + 3 × 10,50 = 39,00.
    QCOMPARE(
        Money::fromStored(db.scalar(QStringLiteral("SELECT SUM(dAvere) FROM tblMovimentiCassa"))),
        Money::fromCents(3900));
    // The two covers seated are counted once, on the first part, for the day's close.
    QCOMPARE(db.scalar(QStringLiteral("SELECT iCoperti FROM tblDocumentiFiscali WHERE "
                                      "IDDocumentoFiscale = ?"),
                       {separate})
                 .toInt(),
             2);
    // The second document counts no covers, so the day's close sees the two covers once.
    QCOMPARE(db.scalar(QStringLiteral("SELECT iCoperti FROM tblDocumentiFiscali WHERE "
                                      "IDDocumentoFiscale = ?"),
                       {parted})
                 .toInt(),
             0);
    // Nothing is left to bill: the table's bill cannot be issued again.
    QCOMPARE(bill(first, {1}), qint64(0));
}

void tst_BillSplit::partsThatDoNotAddUpAreRefused()
{
    TestDatabase db;
    // One order of 1 × 10,00, billed as two parts of 5,00 with payment types 1 and 2.
    billRequestedTable(db, {{1, 11, 1000, 1000, 2}});
    const QList<Line> lines = mdlDocumenti::fnTableLines(1);
    mdlDocumenti::FiscalDocument receipt = mdlDocumenti::fnTableReceipt(
        1, mdlTavoli::fnReadState(1).value(), lines, {1, 2}, QDate(2026, 12, 14));
    QCOMPARE(receipt.parts.size(), 2);
    // The two cases spoil the second part. 4,99 leaves the parts one cent short of 10,00. Payment
    // type 0 keeps the right amount.
    for (const auto &[amount, payment] : {std::pair{Money::fromCents(499), qint64(2)},
                                          std::pair{Money::fromCents(500), qint64(0)}}) {
        // Copy the receipt so each case starts from the good one.
        mdlDocumenti::FiscalDocument wrong = receipt;
        wrong.parts[1].amount = amount;
        wrong.parts[1].payment = payment;
        const mdlDocumenti::SaveResult saved = mdlDocumenti::fnSave(wrong, lines);
        QVERIFY(!saved.saved());
        // A refused save leaves no document, no movement and no billed quantity behind.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali")).toInt(), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiCassa")).toInt(), 0);
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT dQuantitaFatturata FROM tblOrdinazioni")).toDouble(),
            0.0);
    }
}

// Random tables (rows, prices, quantities, VAT rates), billed in random separate documents and
// the rest in random equal parts: per VAT rate and in total the documents make the orders'
// whole exactly, each document's parts make its amount due, and each document's VAT adds up.
void tst_BillSplit::randomTablesAddUpToTheCent()
{
    // The fixed seed draws the same 40 tables on every run, so a failing round can be replayed.
    QRandomGenerator random(20261214);
    for (int round = 0; round < 40; ++round) {
        TestDatabase db;
        QList<Order> orders;
        const int rows = 1 + int(random.bounded(8));
        for (int i = 1; i <= rows; ++i) {
            // Whole pieces mostly, now and then a weighed quantity.
            const qint64 quantity =
                random.bounded(4) == 0 ? 1 + random.bounded(3000) : 1000 * (1 + random.bounded(6));
            // Price is 1 to 5000 cents and VAT 1 to 5. One row in four has a weighed quantity of 1
            // to 3000 thousandths; the others have 1 to 6 whole units.
            orders << Order{i, 100 + i, 1 + random.bounded(5000), quantity, 1 + random.bounded(5)};
        }
        billRequestedTable(db, orders);
        const QList<Line> whole = mdlDocumenti::fnTableLines(1);
        // Totals of the whole table before any billing are the reference the documents must add up
        // to.
        const mdlDocumenti::Totals expected = mdlDocumenti::fnTotals(whole, Money());

        QList<qint64> documents;
        // Zero to two separate documents, each from what is still left.
        for (int separate = int(random.bounded(3)); separate > 0; --separate) {
            QHash<qint64, Quantity> chosen;
            for (const Line &line : mdlDocumenti::fnTableLines(1)) {
                // Each row is taken with even odds. A whole-unit row gives 1 up to all its units;
                // a weighed row is taken whole, as fnChosenLines refuses part of a fractional row.
                if (random.bounded(2) == 0)
                    continue;
                const bool whole = line.quantity.thousandths() % 1000 == 0;
                chosen.insert(line.order,
                              whole ? Quantity::fromUnits(
                                          1 + random.bounded(line.quantity.thousandths() / 1000))
                                    : line.quantity);
            }
            const std::optional<QList<Line>> lines =
                mdlDocumenti::fnChosenLines(mdlDocumenti::fnTableLines(1), chosen);
            // Every choice built this way is allowed, so a refusal fails the test.
            QVERIFY(lines);
            // When no row was picked, nothing is billed for this document.
            if (lines->isEmpty())
                continue;
            documents << bill(*lines, {1 + random.bounded(6)});
            QVERIFY(documents.last() != 0);
        }
        QList<qint64> payments;
        // The rest is paid in 1 to 7 equal parts, each with a payment type from 1 to 6.
        for (int part = 1 + int(random.bounded(7)); part > 0; --part)
            payments << 1 + random.bounded(6);
        const QList<Line> rest = mdlDocumenti::fnTableLines(1);
        // The rest is empty when the separate documents took everything.
        if (!rest.isEmpty()) {
            documents << bill(rest, payments);
            QVERIFY(documents.last() != 0);
        }
        // However the table was split, every round ends with it at 5.
        QCOMPARE(db.scalar(QStringLiteral("SELECT IDSituazione FROM tblTavoli")).toInt(), 5);

        QMap<qint64, Money> grossByVat;
        Money gross;
        for (const qint64 document : documents) {
            Money rowsTotal;
            QSqlQuery query(db.db());
            query.prepare(QStringLiteral("SELECT IDAliquotaIVA, dTotale FROM tblRighe WHERE "
                                         "IDDocumentoFiscale = ?"));
            query.addBindValue(document);
            QVERIFY(query.exec());
            while (query.next()) {
                grossByVat[query.value(0).toLongLong()] += Money::fromStored(query.value(1));
                rowsTotal += Money::fromStored(query.value(1));
            }
            const Money due = Money::fromStored(
                db.scalar(QStringLiteral("SELECT dImportoDovuto FROM tblDocumentiFiscali WHERE "
                                         "IDDocumentoFiscale = ?"),
                          {document}));
            const Money net = Money::fromStored(
                db.scalar(QStringLiteral("SELECT dTotaleRighe FROM tblDocumentiFiscali WHERE "
                                         "IDDocumentoFiscale = ?"),
                          {document}));
            const Money vat = Money::fromStored(
                db.scalar(QStringLiteral("SELECT dTotaleIVA FROM tblDocumentiFiscali WHERE "
                                         "IDDocumentoFiscale = ?"),
                          {document}));
            // For each document: its rows add up to the amount due, net plus VAT is the due, and
            // its cash movements add up to the due.
            QCOMPARE(due, rowsTotal);
            QCOMPARE(net + vat, due);
            Money paid;
            for (const Money part : cashOf(db, document))
                paid += part;
            QCOMPARE(paid, due);
            gross += due;
        }
        // Across documents, the gross and each VAT rate's gross equal the table's orders exactly.
        QCOMPARE(gross, expected.gross);
        QMap<qint64, Money> expectedByVat;
        for (const Line &line : whole)
            expectedByVat[line.vat] += line.total;
        QCOMPARE(grossByVat, expectedByVat);
    }
}

QTEST_MAIN(tst_BillSplit)
#include "tst_billsplit.moc"
