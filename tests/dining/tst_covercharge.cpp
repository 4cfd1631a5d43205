/*
 * Tests the cover-charge preference and what it does when a table asks for its bill. The first
 * test stores the preference through fnSetCoverCharge, checks it in tblAzienda and reads it back,
 * and looks up the cover item by its code once the sort columns are filled. The data-driven test
 * seats table 3 with a given number of covers and one served pizza row, optionally adds a cover
 * row, and requests the bill in a transaction. It then compares every order row against a compact
 * pattern.
 */
#include "data/mdldatabase.h"
#include "dining/covercharge.h"
#include "dining/tablemoves.h"
#include "diningfixture.h"

#include <QTest>

using namespace diningFixture;

// The covers the company charges: asked for, the bill of a table gets one cover item per cover,
// served and never sent to the kitchen, unless the orders already hold it.
class tst_CoverCharge : public QObject
{
    Q_OBJECT

private slots:
    void preferenceIsStoredForEveryTerminal();
    void billAddsTheCovers_data();
    void billAddsTheCovers();
};

void tst_CoverCharge::preferenceIsStoredForEveryTerminal()
{
    TestDatabase db;
    // With nothing stored, the preference equals a default-constructed CoverCharge.
    QCOMPARE(mdlTavoli::fnCoverCharge(), mdlTavoli::CoverCharge{});
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione, "
                                   "sCodiceInterno) VALUES (40, 'Coperto', 'SE01')")));
    // As the item screen stores it: with the text the lists look it up by.
    QVERIFY(mdlDatabase::fnFillSortColumns(db.db(), QStringLiteral("tblVociDiMenu")));
    // The code " se01 " still finds item 40, so the lookup ignores case and surrounding spaces; an
    // unknown code gives 0.
    QCOMPARE(mdlTavoli::fnItemByCode(QStringLiteral(" se01 ")), qint64(40));
    QCOMPARE(mdlTavoli::fnItemByCode(QStringLiteral("SE02")), qint64(0));
    QCOMPARE(mdlTavoli::fnItemCode(40), QStringLiteral("SE01"));
    QVERIFY(mdlTavoli::fnSetCoverCharge({.item = 40, .charged = true}));
    // The preference is read from tblAzienda without a WHERE clause, so the test expects one row
    // there holding "item|flag".
    QCOMPARE(db.scalar(QStringLiteral("SELECT IDVoceCoperto || '|' || bAddebitaCoperto FROM "
                                      "tblAzienda"))
                 .toString(),
             QStringLiteral("40|1"));
    QCOMPARE(mdlTavoli::fnCoverCharge(), (mdlTavoli::CoverCharge{.item = 40, .charged = true}));
}

void tst_CoverCharge::billAddsTheCovers_data()
{
    QTest::addColumn<bool>("charged");
    QTest::addColumn<double>("price");
    QTest::addColumn<int>("covers");
    QTest::addColumn<bool>("alreadyOrdered");
    // Each row reads item x quantity (served, sent) = total @ position; for example
    // "40x4(4,4)=10@1" is item 40, 4 pieces, 4 served, 4 sent, total 10, at position 1.
    QTest::addColumn<QString>("rows"); // item x quantity (served, sent) = total @ position
    const QString pizza = QStringLiteral("7x1(1,1)=8@0");
    // Four covers at 2.5 each give a total of 10; they go to position 1, after the pizza at
    // position 0.
    QTest::newRow("four covers charged")
        << true << 2.5 << 4 << false << pizza + QStringLiteral(" 40x4(4,4)=10@1");
    // A price of 0 still adds the cover row, with a total of 0.
    QTest::newRow("free covers") << true << 0.0 << 2 << false
                                 << pizza + QStringLiteral(" 40x2(2,2)=0@1");
    // When the preference is not charged, or the table has no covers, only the pizza row remains.
    QTest::newRow("not charged") << false << 2.5 << 4 << false << pizza;
    QTest::newRow("no covers") << true << 2.5 << 0 << false << pizza;
    // The orders already hold item 40 once, so nothing is added and the existing single cover row
    // stays at 2.5.
    QTest::newRow("covers already ordered")
        << true << 2.5 << 4 << true << pizza + QStringLiteral(" 40x1(1,1)=2.5@1");
}

void tst_CoverCharge::billAddsTheCovers()
{
    QFETCH(bool, charged);
    QFETCH(double, price);
    QFETCH(int, covers);
    QFETCH(bool, alreadyOrdered);
    QFETCH(QString, rows);
    TestDatabase db;
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione, "
                                   "sCodiceInterno, dPrezzo, IDAliquotaIVA) VALUES (40, "
                                   "'Coperto', 'SE01', ?, 2)"),
                    {price}));
    QVERIFY(mdlTavoli::fnSetCoverCharge({.item = 40, .charged = charged}));
    // The table is stored with situation 3 ("all served"), the state from which the bill is
    // requested, and with covers taken from the data row.
    insertTable(db, {.id = 3, .number = 7, .situation = 3, .occupant = 9, .covers = covers});
    const QString insert = QStringLiteral(
        "INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, IDVoceDiMenu, sDescrizione, "
        "dPrezzo, dQuantita, dQuantitaEvasa, dQuantitaInviata, dTotale, iPosizione) VALUES (?, 3, "
        "?, 'Voce', ?, 1, 1, 1, ?, ?)");
    // The pizza row is item 7, price and total 8, quantity 1, fully served and sent, at position
    // 0; this matches the pizza pattern "7x1(1,1)=8@0".
    QVERIFY(db.exec(insert, {1, 7, 8.0, 8.0, 0}));
    if (alreadyOrdered)
        QVERIFY(db.exec(insert, {2, 40, 2.5, 2.5, 1}));

    // value() throws if the table cannot be read. The state is passed to fnRequestBill as it was
    // seen before the request.
    const mdlTavoli::TableState seen = mdlTavoli::fnReadState(3).value();
    QVERIFY(mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(),
                                         [&] { return mdlTavoli::fnRequestBill(3, seen).done(); }));
    // The request moves the table to situation 4 in every data row, whether or not cover rows were
    // added.
    QCOMPARE(field(db, 3, QStringLiteral("IDSituazione")).toInt(), 4);
    // Ordering by iPosizione puts the cover row after the pizza, matching the order of the
    // expected pattern.
    QCOMPARE(db.rowsInPattern(QStringLiteral("SELECT IDVoceDiMenu, dQuantita, dQuantitaEvasa, "
                                             "dQuantitaInviata, dTotale, iPosizione FROM "
                                             "tblOrdinazioni ORDER BY iPosizione"),
                              QStringLiteral("%1x%2(%3,%4)=%5@%6")),
             rows);
}

QTEST_MAIN(tst_CoverCharge)
#include "tst_covercharge.moc"
