/*
 * Drives mdlDocumenti::fnCheck and fnSave with no screen, on a fresh TestDatabase per test that
 * holds items 12 and 20 and holder 5. line() and invoice() build the input, data slots vary one
 * thing per row, and each test compares the returned SaveResult with the tables. written() counts
 * the four tables a save can touch, taken before and after, to prove that a refusal writes
 * nothing. The conflict tests save once, read a digest or a table state, let another party change
 * the data, and then save again.
 */
#include "billing/documentservice.h"
#include "billing/mdlprogressivi.h"
#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "support/testdatabase.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

using mdlDocumenti::Check;
using mdlDocumenti::DocumentField;
using mdlDocumenti::FiscalDocument;
using mdlDocumenti::Line;

// QTest::addColumn and QFETCH store column values in QVariant, so every custom type used as a
// column must be a declared metatype.
Q_DECLARE_METATYPE(Check)
Q_DECLARE_METATYPE(FiscalDocument)
Q_DECLARE_METATYPE(DocumentField)
Q_DECLARE_METATYPE(mdlTavoli::TableChange)

namespace {

// A row of an item (0: free text) at a price in cents, a quantity in thousandths and a VAT key
// (1: 22 %, 2: 10 %). Its total is deliberately left wrong: the save works it out again.
Line line(qint64 item, qint64 priceCents, qint64 thousandths, qint64 vat)
{
    // Fields not named here keep their defaults. The description reads "Voce 0" for a free-text
    // row.
    return {.item = item,
            .description = QStringLiteral("Voce ") + QString::number(item),
            .price = Money::fromCents(priceCents),
            .quantity = Quantity::fromThousandths(thousandths),
            .total = Money::fromCents(1),
            .unit = 1,
            .vat = vat};
}

// A definitive invoice to Rossi dated 14/03/2026, number 7, paid cash, with one row.
FiscalDocument invoice()
{
    // key, discount, notes and table are not set here. A save of this document therefore creates a
    // record, and tests set key to save over one they already stored.
    return {.type = mdlFixedRows::DocumentoFattura,
            .number = 7,
            .date = QDate(2026, 3, 14),
            .holder = 5,
            .payment = 1,
            .definitive = true};
}

} // namespace

// The save of a fiscal document driven without a screen: the VAT of every rate, discounts and
// amounts below 0, what a definitive sale or purchase writes, a provisional document made
// definitive, the bill of a table, and every refusal with the field it names.
class tst_DocumentService : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and before each of its data rows, so every row
    // starts from an empty, freshly seeded database.
    void init();
    // Destroying the TestDatabase after each row means nothing one row wrote is seen by the next.
    void cleanup() { m_db.reset(); }
    void savedWithAllThatGoesWithIt_data();
    void savedWithAllThatGoesWithIt();
    void refusedWritesNothing_data();
    void refusedWritesNothing();
    void provisionalMadeDefinitiveWritesItsEffectsOnce();
    void changedElsewhereIsNotWrittenOver_data();
    void changedElsewhereIsNotWrittenOver();
    void billOfATable_data();
    void billOfATable();

private:
    // Reads the first column of the first result row as an integer. Used for COUNT, SUM, MIN and
    // MAX queries.
    qint64 count(const QString &sql) const { return m_db->scalar(sql).toLongLong(); }
    // Stock is read as a double because quantities can be fractional, as in the 8.5 case.
    double stock(qint64 item) const
    {
        return m_db
            ->scalar(QStringLiteral("SELECT dScorta1 FROM tblVociDiMenu WHERE IDVoceDiMenu = ?"),
                     {item})
            .toDouble();
    }
    // Everything a save may write, counted.
    QList<qint64> written() const
    {
        // The order is documents, rows, stock movements, cash movements. Literal lists such as {1,
        // 2, 2, 1} in the tests rely on this order.
        QList<qint64> counts;
        for (const char *table :
             {"tblDocumentiFiscali", "tblRighe", "tblMovimentiMagazzino", "tblMovimentiCassa"})
            counts << count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
        return counts;
    }

    std::unique_ptr<TestDatabase> m_db;
};

void tst_DocumentService::init()
{
    // Item 12 starts with 10 in stock and item 20 with 3. The expected stocks in the rows below
    // are worked out from these values.
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->exec(
        QStringLiteral("INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione, dScorta1) VALUES "
                       "(12, 'Spaghetti alle vongole', 10), (20, 'Tiramisù', 3)")));
    // An invoice needs a holder, and invoice() names holder 5.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, sCognomeRS) "
                                      "VALUES (5, 'Rossi')")));
}

void tst_DocumentService::savedWithAllThatGoesWithIt_data()
{
    // net, vat and due are the expected cents of the returned totals. stock12 is item 12's stock
    // after the save, and movements is the number of stock movements written.
    QTest::addColumn<qint64>("type");
    QTest::addColumn<bool>("definitive");
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<qint64>("discountCents");
    QTest::addColumn<qint64>("netCents");
    QTest::addColumn<qint64>("vatCents");
    QTest::addColumn<qint64>("dueCents");
    QTest::addColumn<double>("stock12");
    QTest::addColumn<int>("movements");
    QTest::addColumn<QString>("cash"); // "Dare|Avere", empty for none

    const qint64 invoice = mdlFixedRows::DocumentoFattura;
    // First row traced: 12,20 × 2 = 24,40 gross at 22 % gives 20,00 net and 4,40 VAT. 4,50 at 10 %
    // gives 4,09 net and 0,41 VAT. That makes net 24,09, VAT 4,81 and due 28,90, and item 12 drops
    // from 10 to 8.
    const qint64 receipt = mdlFixedRows::DocumentoScontrino;
    // 24,40 at 22 % and 4,50 at 10 %: each rate taken out once.
    QTest::newRow("invoice at two rates")
        << invoice << true << QList<Line>{line(12, 1220, 2000, 1), line(20, 450, 1000, 2)} << 0LL
        << 2409LL << 481LL << 2890LL << 8.0 << 2 << "0|28.9";
    // Ten rows of 1,00 at 10 %: 9,09 + 0,91, not ten times 0,91 + 0,09; the discount comes off
    // the amount due only.
    QList<Line> ten;
    // 10,00 gross at 10 % gives 9,09 net and 0,91 VAT. The 1,50 discount brings the amount due to
    // 8,50. Item 0 rows touch no stock, so item 12 stays at 10 with no movements.
    for (int i = 0; i < 10; ++i)
        ten << line(0, 100, 1000, 2);
    QTest::newRow("receipt of ten rows with a discount")
        << receipt << true << ten << 150LL << 909LL << 91LL << 850LL << 10.0 << 0 << "0|8.5";
    // 3,33 × 1,5 = 4,995, stored as a due of 5,00. At 22 % that is 4,10 net and 0,90 VAT, and item
    // 12 goes from 10 to 8,5.
    QTest::newRow("quantity in thousandths")
        << receipt << true << QList<Line>{line(12, 333, 1500, 1)} << 0LL << 410LL << 90LL << 500LL
        << 8.5 << 1 << "0|5";
    // A refund: below 0 the money goes the other way, as a positive amount.
    QTest::newRow("refund below zero") << receipt << true << QList<Line>{line(0, -500, 1000, 1)}
                                       << 0LL << -410LL << -90LL << -500LL << 10.0 << 0 << "5|0";
    // 2,00 × 3 = 6,00, of which 4,92 net and 1,08 VAT. A purchase adds 3 to item 12's stock, 10 to
    // 13, and puts the 6 on the Dare side.
    QTest::newRow("purchase loads the stock") << qint64(mdlFixedRows::DocumentoFatturaAcquisto)
                                              << true << QList<Line>{line(12, 200, 3000, 1)} << 0LL
                                              << 492LL << 108LL << 600LL << 13.0 << 1 << "6|0";
    // 12 sold against a stock of 10: the expected stock stops at 0 rather than going to −2, yet
    // one movement is still written.
    QTest::newRow("a sale beyond the stock leaves 0")
        << receipt << true << QList<Line>{line(12, 100, 12000, 1)} << 0LL << 984LL << 216LL
        << 1200LL << 0.0 << 1 << "0|12";
    // A quote still gets its totals (12,20 gives 10,00 + 2,20), even when definitive, but it
    // writes no stock or cash movement.
    QTest::newRow("quote moves nothing")
        << qint64(mdlFixedRows::DocumentoPreventivo) << true << QList<Line>{line(12, 1220, 1000, 1)}
        << 0LL << 1000LL << 220LL << 1220LL << 10.0 << 0 << "";
    // A provisional invoice gets the same totals as the quote and likewise writes no stock or cash
    // movement.
    QTest::newRow("provisional invoice moves nothing")
        << invoice << false << QList<Line>{line(12, 1220, 1000, 1)} << 0LL << 1000LL << 220LL
        << 1220LL << 10.0 << 0 << "";
    // An unknown rate key is treated as no VAT: the whole 10,00 is net. The save is not refused.
    QTest::newRow("rate key that names no rate")
        << receipt << true << QList<Line>{line(0, 1000, 1000, 99)} << 0LL << 1000LL << 0LL << 1000LL
        << 10.0 << 0 << "0|10";
}

void tst_DocumentService::savedWithAllThatGoesWithIt()
{
    QFETCH(qint64, type);
    QFETCH(bool, definitive);
    QFETCH(QList<Line>, lines);
    QFETCH(qint64, discountCents);
    QFETCH(qint64, netCents);
    QFETCH(qint64, vatCents);
    QFETCH(qint64, dueCents);
    QFETCH(double, stock12);
    QFETCH(int, movements);
    QFETCH(QString, cash);
    // The invoice defaults are kept: number 7, 14/03/2026, holder 5, cash payment. Only type, the
    // definitive flag, the discount and notes vary.
    FiscalDocument document = invoice();
    document.type = type;
    document.definitive = definitive;
    document.discount = Money::fromCents(discountCents);
    document.notes = QStringLiteral("tavolo all'aperto");
    if (type == mdlFixedRows::DocumentoScontrino)
        document.holder = 0; // a receipt may be made out to nobody
    // Each row goes through the whole save: fnSave returns its totals and the key of the stored
    // record.
    const mdlDocumenti::SaveResult result = mdlDocumenti::fnSave(document, lines);
    QVERIFY(result.saved());
    QCOMPARE(result.refusal.check, Check::None);
    // The number is the one proposed in the document, taken as is.
    QCOMPARE(result.number, 7);
    QCOMPARE(result.totals.net.cents(), netCents);
    QCOMPARE(result.totals.vat().cents(), vatCents);
    QCOMPARE(result.totals.due().cents(), dueCents);

    // The record holds what the totals say, each amount to the cent.
    const QString stored =
        QStringLiteral("SELECT %1 FROM tblDocumentiFiscali WHERE IDDocumentoFiscale = ") +
        QString::number(result.key);
    // Fills %1 of stored with a column name. The stored value goes through Money::fromStored and
    // is read back in cents, so a float column is compared exactly.
    const auto cents = [&](const char *field) {
        return Money::fromStored(m_db->scalar(stored.arg(QLatin1String(field)))).cents();
    };
    QCOMPARE(cents("dTotaleRighe"), netCents);
    QCOMPARE(cents("dTotaleIVA"), vatCents);
    QCOMPARE(cents("dSconto"), discountCents);
    QCOMPARE(cents("dImportoDovuto"), dueCents);
    // The definitive flag is stored as the integer 1 or 0.
    QCOMPARE(m_db->scalar(stored.arg(QStringLiteral("bDefinitivo"))).toInt(), definitive ? 1 : 0);
    QCOMPARE(m_db->scalar(stored.arg(QStringLiteral("sNote"))).toString(),
             QStringLiteral("tavolo all'aperto"));
    // The date is stored as ISO text, which SQL compares and sorts in date order.
    QCOMPARE(m_db->scalar(stored.arg(QStringLiteral("dtData"))).toString(),
             QStringLiteral("2026-03-14"));

    // Each row with its total worked out again, in order.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRighe")), lines.size());
    // Recomputes each row as price × quantity with Money. Matching the SQL sum proves the save
    // replaced the 0,01 total set by line().
    Money rows;
    for (const Line &l : lines)
        rows += l.price.times(l.quantity);
    QCOMPARE(Money::fromCents(count(QStringLiteral("SELECT SUM(") +
                                    Money::fnSqlCents(QStringLiteral("dTotale")) +
                                    QStringLiteral(") FROM tblRighe"))),
             rows);

    QCOMPARE(stock(12), stock12);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiMagazzino")), movements);
    // COALESCE turns a missing side into 0. QString::number prints 28.9 rather than 28.90, which
    // matches the "Dare|Avere" strings of the data.
    QSqlQuery money(m_db->db());
    money.prepare(QStringLiteral("SELECT COALESCE(dDare, 0), COALESCE(dAvere, 0) FROM "
                                 "tblMovimentiCassa WHERE IDDocumentoFiscale = ?"));
    money.addBindValue(result.key);
    QVERIFY(money.exec());
    // When no cash row exists the text is empty, which is what the rows that expect no movement
    // hold.
    const QString cashWritten = money.next() ? QString::number(money.value(0).toDouble()) +
                                                   QLatin1Char('|') +
                                                   QString::number(money.value(1).toDouble())
                                             : QString();
    QCOMPARE(cashWritten, cash);
    // cashMovement in the result is non-zero exactly when a movement was expected.
    QCOMPARE(result.cashMovement != 0, !cash.isEmpty());
    // The type's counter follows the number, after the commit.
    QCOMPARE(mdlProgressivi::fnCounter(type), 7);
}

void tst_DocumentService::refusedWritesNothing_data()
{
    QTest::addColumn<FiscalDocument>("document");
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<Check>("check");
    QTest::addColumn<DocumentField>("field");

    // A single row of 12,20, the base that the discount checks measure against.
    const QList<Line> one{line(12, 1220, 1000, 1)};
    // Each refusal row is a copy of invoice() with one field changed, so only that field can cause
    // the refusal.
    const auto with = [](const std::function<void(FiscalDocument &)> &change) {
        FiscalDocument document = invoice();
        change(document);
        return document;
    };
    // Type 0 counts as missing.
    QTest::newRow("no type") << with([](FiscalDocument &d) { d.type = 0; }) << one << Check::Missing
                             << DocumentField::Type;
    // Unlike a receipt, an invoice may not have holder 0.
    QTest::newRow("invoice without holder") << with([](FiscalDocument &d) { d.holder = 0; }) << one
                                            << Check::Missing << DocumentField::Holder;
    QTest::newRow("no payment") << with([](FiscalDocument &d) { d.payment = 0; }) << one
                                << Check::Missing << DocumentField::Payment;
    // Number 0 counts as missing.
    QTest::newRow("no number") << with([](FiscalDocument &d) { d.number = 0; }) << one
                               << Check::Missing << DocumentField::Number;
    // reset() empties the optional date, giving Missing. The next row holds an invalid QDate
    // instead, which gives Format.
    QTest::newRow("no date") << with([](FiscalDocument &d) { d.date.reset(); }) << one
                             << Check::Missing << DocumentField::Date;
    QTest::newRow("not a date") << with([](FiscalDocument &d) { d.date = QDate(); }) << one
                                << Check::Format << DocumentField::Date;
    // 12,21 is one cent more than the row total of 12,20.
    QTest::newRow("discount beyond the rows")
        << with([](FiscalDocument &d) { d.discount = Money::fromCents(1221); }) << one
        << Check::Format << DocumentField::Discount;
    // The smallest discount below zero is still refused.
    QTest::newRow("discount below zero")
        << with([](FiscalDocument &d) { d.discount = Money::fromCents(-1); }) << one
        << Check::Format << DocumentField::Discount;
    // A discount is refused on a document whose rows total below zero.
    QTest::newRow("discount on a refund")
        << with([](FiscalDocument &d) { d.discount = Money::fromCents(100); })
        << QList<Line>{line(0, -500, 1000, 1)} << Check::Format << DocumentField::Discount;
    // Each row holds, their sum does not.
    QTest::newRow("rows beyond what an amount holds")
        << invoice()
        << QList<Line>{line(0, Money::MaxCents, 1000, 1), line(0, Money::MaxCents, 1000, 1)}
        << Check::Format << DocumentField::Total;
    // One row whose price × 2 goes past Money::MaxCents. Its total alone cannot be held.
    QTest::newRow("a row beyond what an amount holds")
        << invoice() << QList<Line>{line(0, Money::MaxCents, 2000, 1)} << Check::Format
        << DocumentField::Total;
    // Number 3 is taken by the definitive invoice that refusedWritesNothing inserts before the
    // check.
    QTest::newRow("number taken in the year") << with([](FiscalDocument &d) { d.number = 3; })
                                              << one << Check::Duplicate << DocumentField::Number;
    // Key 1 is that same inserted definitive record. Saving over it is refused without naming a
    // field.
    QTest::newRow("definitive document saved again")
        << with([](FiscalDocument &d) { d.key = 1; }) << one << Check::Definitive
        << DocumentField::None;
}

// Every refusal names its check and field, and leaves the database as it was: no document, row,
// stock, movement or counter.
void tst_DocumentService::refusedWritesNothing()
{
    QFETCH(FiscalDocument, document);
    QFETCH(QList<Line>, lines);
    QFETCH(Check, check);
    QFETCH(DocumentField, field);
    // Invoice 3 of 2026 is definitive.
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblDocumentiFiscali (IDDocumentoFiscale, IDTipoDocumento, lNumero, dtData, "
        "IDIntestatario, IDTipoPagamento, bDefinitivo) VALUES (1, 1, 3, '2026-01-10', 5, 1, 1)")));
    // Counted after the fixture's own insert, so only what the save does is compared.
    const QList<qint64> before = written();
    // fnCheck alone must give the same refusal that fnSave then reports.
    const mdlDocumenti::Refusal checked = mdlDocumenti::fnCheck(document, lines);
    QCOMPARE(checked.check, check);
    QCOMPARE(checked.field, field);
    const mdlDocumenti::SaveResult result = mdlDocumenti::fnSave(document, lines);
    QVERIFY(!result.saved());
    QCOMPARE(result.refusal.check, check);
    QCOMPARE(result.refusal.field, field);
    QCOMPARE(written(), before);
    // Item 12 keeps its starting 10.
    QCOMPARE(stock(12), 10.0);
    // No counter moves: the invoice counter stays at 0.
    QCOMPARE(mdlProgressivi::fnCounter(mdlFixedRows::DocumentoFattura), 0);
}

// A provisional invoice moves nothing; saved again as definitive, it writes its stock and cash
// once, keeps its number and its rows are replaced, not added; then it is closed.
void tst_DocumentService::provisionalMadeDefinitiveWritesItsEffectsOnce()
{
    FiscalDocument document = invoice();
    document.definitive = false;
    const QList<Line> lines{line(12, 1220, 2000, 1)};
    const mdlDocumenti::SaveResult first = mdlDocumenti::fnSave(document, lines);
    QVERIFY(first.saved());
    // One document and one row, with no stock or cash movement, because a provisional save moves
    // nothing.
    QCOMPARE(written(), (QList<qint64>{1, 1, 0, 0}));

    // Setting the key makes the save update the same record instead of creating one.
    document.key = first.key;
    document.definitive = true;
    const QList<Line> changed{line(12, 1220, 2000, 1), line(20, 450, 1000, 2)};
    const mdlDocumenti::SaveResult second = mdlDocumenti::fnSave(document, changed);
    QVERIFY(second.saved());
    QCOMPARE(second.key, first.key);
    // Two rows, not three: the single old row was replaced by the two new ones, with one stock
    // movement each and one cash movement.
    QCOMPARE(written(), (QList<qint64>{1, 2, 2, 1}));
    // Item 12 goes from 10 to 8 and item 20 from 3 to 2.
    QCOMPARE(stock(12), 8.0);
    QCOMPARE(stock(20), 2.0);
    // 24,40 + 4,50 = 28,90 on the Avere side.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT dAvere FROM tblMovimentiCassa")).toDouble(), 28.9);

    // The same definitive document saved again is refused as Definitive, and no row, stock or cash
    // changes.
    const mdlDocumenti::SaveResult third = mdlDocumenti::fnSave(document, changed);
    QVERIFY(!third.saved());
    QCOMPARE(third.refusal.check, Check::Definitive);
    QCOMPARE(written(), (QList<qint64>{1, 2, 2, 1}));
    QCOMPARE(stock(12), 8.0);
}

// A provisional document modified while another instance changed or deleted it since it was
// shown: the save is refused and what the other wrote stays; nothing changed meanwhile, it
// saves.
void tst_DocumentService::changedElsewhereIsNotWrittenOver_data()
{
    // An empty string here stands for "no change meanwhile".
    QTest::addColumn<QString>("meanwhile"); // SQL run by the other instance; empty: nothing
    QTest::addColumn<bool>("saved");
    QTest::newRow("nothing meanwhile") << QString() << true;
    QTest::newRow("record changed")
        << QStringLiteral("UPDATE tblDocumentiFiscali SET sNote = 'altro'") << false;
    QTest::newRow("row changed") << QStringLiteral("UPDATE tblRighe SET dQuantita = 3") << false;
    QTest::newRow("row added")
        << QStringLiteral("INSERT INTO tblRighe (IDRiga, IDDocumentoFiscale, sDescrizione) "
                          "SELECT 99, IDDocumentoFiscale, 'Caffè' FROM tblDocumentiFiscali")
        << false;
    // Deleting the record also counts as a change.
    QTest::newRow("document deleted") << QStringLiteral("DELETE FROM tblDocumentiFiscali") << false;
}

void tst_DocumentService::changedElsewhereIsNotWrittenOver()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, saved);
    FiscalDocument document = invoice();
    document.definitive = false;
    const mdlDocumenti::SaveResult first =
        mdlDocumenti::fnSave(document, {line(12, 1220, 2000, 1)});
    QVERIFY(first.saved());
    document.key = first.key;
    // The digest of the record as stored right after the first save. The second save compares the
    // record's current state with it.
    document.storedAsRead = mdlDocumenti::fnStoredDigest(first.key);
    QVERIFY(!document.storedAsRead.isEmpty());
    // Runs on the test's own connection, after the digest was taken, in the place of the other
    // instance.
    if (!meanwhile.isEmpty())
        QVERIFY(m_db->exec(meanwhile));
    // Counted after the other instance's change, so a refused save must leave that change as it
    // is.
    const QList<qint64> before = written();

    // A marker note. If it is found in any record, the save went through.
    document.notes = QStringLiteral("mio");
    const mdlDocumenti::SaveResult second =
        mdlDocumenti::fnSave(document, {line(20, 450, 1000, 2)});
    QCOMPARE(second.saved(), saved);
    if (saved) {
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT sNote FROM tblDocumentiFiscali")).toString(),
                 QStringLiteral("mio"));
        return;
    }
    QCOMPARE(second.refusal.check, Check::Changed);
    QCOMPARE(written(), before);
    // No record holds the marker.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali WHERE sNote = 'mio'")),
             0);
}

void tst_DocumentService::billOfATable_data()
{
    // These statements run through execElsewhere, between reading the table and saving the bill.
    QTest::addColumn<QStringList>("meanwhile"); // what another terminal does after the read
    QTest::addColumn<mdlTavoli::TableChange>("change");
    QTest::newRow("unchanged") << QStringList() << mdlTavoli::TableChange::None;
    // A new order 43 on table 3 is reported as Orders.
    QTest::newRow("an order added")
        << QStringList{QStringLiteral(
               "INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, IDVoceDiMenu, sDescrizione, "
               "dPrezzo, dQuantita, dTotale) VALUES (43, 3, 20, 'Tiramisù', 4.5, 1, 4.5)")}
        << mdlTavoli::TableChange::Orders;
    // Freeing the table resets its situation and occupant, which is reported as Situation.
    QTest::newRow("freed")
        << QStringList{QStringLiteral(
               "UPDATE tblTavoli SET IDSituazione = 0, IDOccupato = 0 WHERE IDTavolo = 3")}
        << mdlTavoli::TableChange::Situation;
}

// The bill of table 3 (bill requested, customer Rossi, waiter 7): its orders become the rows
// with their items, the table is marked bill issued and the cash movement names the waiter, in
// one transaction; a table another terminal changed since its orders were read is not billed.
void tst_DocumentService::billOfATable()
{
    QFETCH(QStringList, meanwhile);
    QFETCH(mdlTavoli::TableChange, change);
    // Table 3 in room 1, situation 4, occupied by holder 5 with 2 covers.
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblTavoli (IDTavolo, iSala, iNumero, IDSituazione, IDCameriere, "
        "IDOccupato, iCopertiOccupato) VALUES (3, 1, 3, 4, 7, 5, 2)")));
    // Orders 40 and 41: 24,40 at key 1 and 4,50 at key 2, 28,90 in all, as in the first save row.
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, IDVoceDiMenu, sDescrizione, "
        "dPrezzo, dQuantita, dTotale, IDAliquotaIVA) VALUES (40, 3, 12, 'Spaghetti', 12.2, 2, "
        "24.4, 1), (41, 3, 20, 'Tiramisù', 4.5, 1, 4.5, 2)")));
    FiscalDocument bill = invoice();
    bill.type = mdlFixedRows::DocumentoScontrino;
    bill.table = 3;
    // fnReadState returns an optional. A default TableState would fail the exists check below.
    bill.tableRead = mdlTavoli::fnReadState(3).value_or(mdlTavoli::TableState());
    QVERIFY(bill.tableRead.exists);
    // The lines come from the table's orders, with order 40 first.
    const QList<Line> lines = mdlDocumenti::fnTableLines(3);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).order, 40);
    if (!meanwhile.isEmpty())
        QVERIFY(m_db->execElsewhere(meanwhile));
    // Counted after the other terminal's change, so a refusal must leave exactly these counts.
    const QList<qint64> before = written();

    const mdlDocumenti::SaveResult result = mdlDocumenti::fnSave(bill, lines);
    const auto situation = [this] {
        return m_db->scalar(QStringLiteral("SELECT IDSituazione FROM tblTavoli WHERE IDTavolo = 3"))
            .toInt();
    };
    if (change != mdlTavoli::TableChange::None) {
        QVERIFY(!result.saved());
        QCOMPARE(result.refusal.check, Check::TableChanged);
        QCOMPARE(result.refusal.tableChange, change);
        QCOMPARE(written(), before);
        // A refused bill does not mark the table as bill issued.
        QVERIFY(situation() != int(mdlFixedRows::TableSituation::BillIssued));
        return;
    }
    QVERIFY(result.saved());
    QCOMPARE(result.table, 3);
    QCOMPARE(situation(), int(mdlFixedRows::TableSituation::BillIssued));
    // One document, two rows, two stock movements and one cash movement.
    QCOMPARE(written(), (QList<qint64>{1, 2, 2, 1}));
    // The cash movement carries waiter 7 and the 28,90 on the Avere side.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT IDCameriere || '|' || dAvere FROM "
                                         "tblMovimentiCassa"))
                 .toString(),
             QStringLiteral("7|28.9"));
    // Each row keeps the menu item of its order.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRighe WHERE IDVoceDiMenu IN (12, 20)")),
             2);
}

// QTEST_MAIN provides main. The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(tst_DocumentService)
#include "tst_documentservice.moc"
