/*
 * Drives the frmRiga row dialog with Qt Test against a TestDatabase that init rebuilds and seeds
 * with three items before every test and data row. A local Receiver stands in for the list and
 * records every row the dialog offers. open() builds a fresh dialog around that receiver and an
 * optional row to edit. Helpers put text into named boxes and emit the signals a user's typing or
 * leaving would, so the dialog's handlers run without key events. Only the scanner and list tests
 * send real keys. Each test then checks the boxes, the messages caught by RecordingPresenter and
 * the rows the receiver holds.
 */
#include "catalogue/frmriga.h"
#include "catalogue/rowreceiver.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "settings/quantity.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"
#include "widgets/lookupcombobox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// A list screen that takes rows, or refuses them while told to.
class Receiver : public RowReceiver
{
public:
    // Every offered row is appended before the answer is given, refused ones too, so rows counts
    // offers rather than acceptances; refusedRowKeepsWhatWasTyped relies on this when it expects
    // two rows after one refusal and one acceptance.
    bool fnAddItem(const ItemLine &row) override
    {
        rows << row;
        return accepts;
    }
    // Starts true; a test sets it false to make the dialog meet a refusal, and init's reassignment
    // of a fresh Receiver puts it back.
    bool accepts = true;
    QList<ItemLine> rows;
};

} // namespace

// The row dialog: look-ups by code with what is typed only ever bound, the scanner's Enter,
// the checks of OK, a row the list refuses, exact totals and the narrowing list of items.
class tst_Riga : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lookupByCode_data();
    void lookupByCode();
    void scannerEnterFindsTheItemAndKeepsTheDialogOpen();
    void checksOfOK_data();
    void checksOfOK();
    void refusedRowKeepsWhatWasTyped();
    void totalsAreExact_data();
    void totalsAreExact();
    void quantityTravelsAsAValue_data();
    void quantityTravelsAsAValue();
    void editedRowComesBackWhole_data();
    void editedRowComesBackWhole();
    void listNarrowsAsTheUserTypes();
    void noItemsStartsAFreeTextRow();

private:
    // Replaces any previous dialog, destroying it through the unique_ptr. The receiver, the served
    // flag and the row are all set before fnInit, and the row defaults to an empty ItemLine for a
    // new row. The served flag decides whether txtQuantitaServita is visible, as
    // editedRowComesBackWhole checks.
    void open(const ItemLine &row = {}, bool served = false);
    QLineEdit *line(const char *name) const
    {
        // Looks the box up by object name and yields null when there is none; type() checks for
        // that, but leave() and the tests use the pointer directly.
        return m_dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    void type(const char *name, const QString &text) const
    {
        QLineEdit *box = line(name);
        // A failing QVERIFY2 returns only from this helper, not from the test; the failure is
        // still recorded and the test goes on.
        QVERIFY2(box, name);
        box->setText(text);
        // setText alone does not emit textEdited, so it is emitted by hand to run whatever the
        // dialog ties to user typing.
        emit box->textEdited(text);
    }
    // Emitting editingFinished is what triggers a look-up by code, as lookupByCode shows; the text
    // is set first through type().
    void leave(const char *name) const { emit line(name)->editingFinished(); }
    void addItem(int id, const QString &description, const QString &code, const QString &barcode,
                 double price, int itemClass = 2) const
    {
        // All values are bound. Unit and VAT are fixed at key 2, which lookupByCode expects in
        // both combos after a hit; itemClass defaults to 2, but each seeded item passes its own.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione, "
                                          "sCodiceInterno, sCodiceABarre, dPrezzo, IDClasse, "
                                          "IDUnitaDiMisura, IDAliquotaIVA) VALUES (?, ?, ?, ?, ?, "
                                          "?, 2, 2)"),
                           {id, description, code, barcode, price, itemClass}));
    }

    // Rebuilt in init for every test and every data row, so no test sees another's inserts or
    // deletes.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<frmRiga> m_dialog;
    // Lives as long as the test object; each dialog gets a pointer to it through prForm.
    Receiver m_receiver;
};

void tst_Riga::init()
{
    m_db = std::make_unique<TestDatabase>();
    // Assigning a fresh Receiver clears rows and restores accepts left by the previous test.
    m_receiver = Receiver();
    // Items 12 and 13 are in class 3 and item 20 in class 7, which is why fnShowList(7) later
    // leaves only key 20.
    addItem(12, QStringLiteral("Spaghetti alle vongole"), QStringLiteral("PAS12"),
            QStringLiteral("8001234567890"), 11.5, 3);
    addItem(13, QStringLiteral("Penne all'arrabbiata"), QStringLiteral("PAS13"),
            QStringLiteral("8001234567891"), 8, 3);
    addItem(20, QStringLiteral("Tiramisù"), QStringLiteral("DOL20"), QStringLiteral("800999"), 5,
            7);
    // Runs once all three items are inserted and must succeed; noItemsStartsAFreeTextRow deletes
    // the rows afterwards without calling it again.
    QVERIFY(mdlDatabase::fnFillSortColumns(m_db->db(), QStringLiteral("tblVociDiMenu")));
}

void tst_Riga::cleanup()
{
    // The dialog is released before the database it was opened on.
    m_dialog.reset();
    m_db.reset();
}

void tst_Riga::open(const ItemLine &row, bool served)
{
    m_dialog = std::make_unique<frmRiga>();
    m_dialog->prForm = &m_receiver;
    m_dialog->prQtaServita = served;
    m_dialog->fnLetRiga(row);
    m_dialog->fnInit();
    m_dialog->show();
}

void tst_Riga::lookupByCode_data()
{
    // Columns: the object name of the box, what is typed into it, and the description expected
    // afterwards, where an empty string means nothing was found.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("description");
    QTest::newRow("code") << "txtCodice"
                          << "12"
                          << "Spaghetti alle vongole";
    // The surrounding spaces are dropped, so " 20 " finds item 20.
    QTest::newRow("code with spaces") << "txtCodice"
                                      << " 20 "
                                      << "Tiramisù";
    QTest::newRow("code that does not exist") << "txtCodice"
                                              << "99" << QString();
    QTest::newRow("code with SQL") << "txtCodice"
                                   << "0 OR 1" << QString();
    // Lowercase "pas1" is the beginning of both PAS12 and PAS13, so the match ignores case and
    // takes the first code in order, PAS12, giving the spaghetti.
    QTest::newRow("internal code by its beginning") << "txtCodiceInterno"
                                                    << "pas1"
                                                    << "Spaghetti alle vongole";
    QTest::newRow("whole internal code") << "txtCodiceInterno"
                                         << "PAS13"
                                         << "Penne all'arrabbiata";
    QTest::newRow("internal code with a quote") << "txtCodiceInterno"
                                                << "P' OR '1'='1" << QString();
    QTest::newRow("internal code with a wildcard") << "txtCodiceInterno"
                                                   << "%" << QString();
    QTest::newRow("bar code") << "txtCodiceABarre"
                              << "8001234567891"
                              << "Penne all'arrabbiata";
}

// Whatever is typed is bound: SQL and wildcards find nothing, never every item or an error.
// The first item in the order of its code is taken.
void tst_Riga::lookupByCode()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, description);
    RecordingPresenter presenter;
    open();
    // Linked to an item first, so that a miss shows its emptied boxes.
    m_dialog->fnFindVoce(QStringLiteral("IDVoceDiMenu"), QStringLiteral("20"), true);
    QCOMPARE(line("txtDescrizione")->text(), QStringLiteral("Tiramisù"));
    // The helpers take const char*, hence the conversion of the fetched QString.
    type(box.toLatin1().constData(), typed);
    leave(box.toLatin1().constData());
    QCOMPARE(line("txtDescrizione")->text(), description);
    const auto *vat = m_dialog->findChild<LookupComboBox *>(QStringLiteral("cmbAliquotaIVA"));
    const auto *unit = m_dialog->findChild<LookupComboBox *>(QStringLiteral("cmbUnitaDiMisura"));
    // On a miss the price box is emptied and the VAT combo goes back to key 0, not left at item
    // 20's values.
    if (description.isEmpty()) {
        QCOMPARE(line("txtPrezzo")->text(), QString());
        QCOMPARE(vat->currentKey(), 0);
        // Still linked to the item it had: OK asks for a description.
        QVERIFY(!line("txtDescrizione")->isEnabled());
        QVERIFY(!m_dialog->fnOK());
        // Exactly one message is expected, so OK stops at the first failing check.
        QCOMPARE(presenter.boxes.size(), 1);
        QCOMPARE(presenter.boxes.first().text,
                 QStringLiteral("E' stato omesso un campo obbligatorio!"));
        QVERIFY(m_receiver.rows.isEmpty());
    } else {
        QVERIFY(!line("txtDescrizione")->isEnabled());
        // Both combos take the item's stored keys, 2 and 2 as addItem writes them.
        QCOMPARE(vat->currentKey(), 2);
        QCOMPARE(unit->currentKey(), 2);
        QVERIFY(presenter.boxes.isEmpty());
    }
}

// A scanner types the bar code and Enter: the item is found, the cursor goes to the quantity
// and the dialog stays open for it.
void tst_Riga::scannerEnterFindsTheItemAndKeepsTheDialogOpen()
{
    RecordingPresenter presenter;
    open();
    // The window is activated and the box focused so the simulated keys reach txtCodiceABarre as a
    // scanner's would.
    m_dialog->activateWindow();
    line("txtCodiceABarre")->setFocus();
    QTest::keyClicks(line("txtCodiceABarre"), QStringLiteral("800999"));
    QTest::keyClick(line("txtCodiceABarre"), Qt::Key_Return);
    QCOMPARE(line("txtDescrizione")->text(), QStringLiteral("Tiramisù"));
    QCOMPARE(line("txtCodice")->text(), QStringLiteral("20"));
    // Item 20 is stored at 5, shown as an amount with a comma and two decimals.
    QCOMPARE(line("txtTotale")->text(), QStringLiteral("5,00"));
    // Return in the bar-code box finds the item but neither accepts the dialog nor offers a row.
    QVERIFY(m_dialog->isVisible());
    QVERIFY(m_receiver.rows.isEmpty());
    QVERIFY(presenter.boxes.isEmpty());
}

void tst_Riga::checksOfOK_data()
{
    QTest::addColumn<bool>("served");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("servedQuantity");
    // An empty message means fnOK should return true; context is the field name the message box
    // carries in its title.
    QTest::addColumn<QString>("message"); // empty: the row is taken
    QTest::addColumn<QString>("context");
    const QString omitted = QStringLiteral("E' stato omesso un campo obbligatorio!");
    const QString format =
        QStringLiteral("Il formato dati non è valido o il valore non consentito!");
    QTest::newRow("taken") << false << "11,50"
                           << "2" << QString() << QString() << QString();
    // An empty price is taken as 0 and the row accepted, while an empty quantity is refused as
    // omitted.
    QTest::newRow("empty price is 0") << false << ""
                                      << "1" << QString() << QString() << QString();
    QTest::newRow("price not a number") << false << "1,2x"
                                        << "1" << QString() << format << "Prezzo";
    QTest::newRow("quantity empty") << false << "5"
                                    << "" << QString() << omitted << "Q.tà";
    // Zero is present but not allowed, so it gets the format message rather than the omitted one.
    QTest::newRow("quantity 0") << false << "5"
                                << "0" << QString() << format << "Q.tà";
    // Served 3 against ordered 2 fails a comparison, and the title names both fields.
    QTest::newRow("served more than ordered")
        << true << "5"
        << "2"
        << "3" << QStringLiteral("Errore di confronto fra i campi!") << "Q.tà - Q.tà Servita";
    QTest::newRow("served empty") << true << "5"
                                  << "2" << QString() << QString() << QString();
    QTest::newRow("served not a number") << true << "5"
                                         << "2"
                                         << "x" << format << "Q.tà Servita";
    // A paste gets past the keystroke filter: the numbers are checked again on OK.
    QTest::newRow("pasted negative price") << false << "-5"
                                           << "1" << QString() << format << "Prezzo";
    QTest::newRow("price beyond what an amount holds") << false << "1e20"
                                                       << "1" << QString() << format << "Prezzo";
    QTest::newRow("pasted negative quantity") << false << "5"
                                              << "-2" << QString() << format << "Q.tà";
    QTest::newRow("quantity 1e20") << false << "5"
                                   << "1e20" << QString() << format << "Q.tà";
    // Quantities are held in thousandths, so 1,125 fits while 1,0005 needs a fourth decimal and is
    // refused.
    QTest::newRow("quantity with four decimals") << false << "5"
                                                 << "1,0005" << QString() << format << "Q.tà";
    QTest::newRow("quantity with three decimals") << false << "5"
                                                  << "1,125" << QString() << QString() << QString();
    // Price and quantity are checked separately before the product; 999999999 × 999999 is about
    // 1e15, and it is refused under the Totale title.
    QTest::newRow("total beyond what an amount holds")
        << false << "999999999"
        << "999999" << QString() << format << "Totale";
    QTest::newRow("pasted negative served") << true << "5"
                                            << "2"
                                            << "-1" << format << "Q.tà Servita";
    QTest::newRow("served with four decimals") << true << "5"
                                               << "2"
                                               << "0,0001" << format << "Q.tà Servita";
}

void tst_Riga::checksOfOK()
{
    QFETCH(bool, served);
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, servedQuantity);
    QFETCH(QString, message);
    QFETCH(QString, context);
    RecordingPresenter presenter;
    open({}, served);
    // Item 12 is linked first so the description is filled and only the typed numbers decide the
    // outcome.
    m_dialog->fnFindVoce(QStringLiteral("IDVoceDiMenu"), QStringLiteral("12"), true);
    type("txtPrezzo", price);
    type("txtQuantita", quantity);
    // Typed even when the served box is not shown; the rows with served false expect it to have no
    // effect.
    type("txtQuantitaServita", servedQuantity);
    const bool taken = m_dialog->fnOK();
    QCOMPARE(taken, message.isEmpty());
    if (taken) {
        QCOMPARE(m_receiver.rows.size(), 1);
        // Taking the row also accepts the dialog.
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
        QVERIFY(presenter.boxes.isEmpty());
        return;
    }
    QVERIFY(m_receiver.rows.isEmpty());
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().text, message);
    // The title wraps the context in brackets with spaces, e.g. "[ Prezzo ]".
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("[ ") + context + QStringLiteral(" ]"));
    QVERIFY(m_dialog->isVisible());
}

// The list refuses the row: the user is told, the dialog stays open with what was typed, and
// a second OK, once the list takes it, hands over the same row.
void tst_Riga::refusedRowKeepsWhatWasTyped()
{
    RecordingPresenter presenter;
    open();
    // After fnSlega the typed description becomes the row's own and the row goes out with item 0.
    m_dialog->fnSlega();
    type("txtDescrizione", QStringLiteral("Acqua del pozzo"));
    type("txtPrezzo", QStringLiteral("1,5"));
    type("txtQuantita", QStringLiteral("3"));
    m_receiver.accepts = false;
    QVERIFY(!m_dialog->fnOK());
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().text, QStringLiteral("Operazione non riuscita!"));
    QVERIFY(m_dialog->isVisible());
    // A refused row leaves the dialog visible and not accepted.
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QCOMPARE(line("txtDescrizione")->text(), QStringLiteral("Acqua del pozzo"));
    QCOMPARE(line("txtPrezzo")->text(), QStringLiteral("1,5"));
    QCOMPARE(line("txtQuantita")->text(), QStringLiteral("3"));
    // 1,5 × 3 = 4,50; the total is still shown after the refusal.
    QCOMPARE(line("txtTotale")->text(), QStringLiteral("4,50"));

    m_receiver.accepts = true;
    QVERIFY(m_dialog->fnOK());
    QCOMPARE(m_receiver.rows.size(), 2);
    // Both offers are equal, so the second OK rebuilds the same row from the boxes that were left
    // untouched.
    QCOMPARE(m_receiver.rows.at(1), m_receiver.rows.at(0));
    QCOMPARE(m_receiver.rows.at(1).item, 0);
    QCOMPARE(m_receiver.rows.at(1).description, QStringLiteral("Acqua del pozzo"));
    QCOMPARE(m_receiver.rows.at(1).total, Money::fromCents(450));
}

void tst_Riga::totalsAreExact_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("total");
    // The price the row carries, in cents, after the typed text is read.
    QTest::addColumn<qint64>("priceCents");
    // Each of these comes out a cent wrong when worked out in binary floating point and cut.
    QTest::newRow("0,10 x 3") << "0,10"
                              << "3"
                              << "0,30" << qint64(10);
    QTest::newRow("1,15 x 3") << "1,15"
                              << "3"
                              << "3,45" << qint64(115);
    QTest::newRow("4,35 x 100") << "4,35"
                                << "100"
                                << "435,00" << qint64(435);
    // The dot groups thousands and the comma marks decimals: 123456 cents × 7 = 864192 cents,
    // shown as 8.641,92.
    QTest::newRow("thousands") << "1.234,56"
                               << "7"
                               << "8.641,92" << qint64(123456);
    // 0,125 is stored as 12 cents, not 13, and the total follows at 0,12.
    QTest::newRow("price with a third decimal") << "0,125"
                                                << "1"
                                                << "0,12" << qint64(12);
}

void tst_Riga::totalsAreExact()
{
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, total);
    QFETCH(qint64, priceCents);
    RecordingPresenter presenter;
    open();
    // Item 13 is linked first; its stored price is overwritten by what is typed.
    m_dialog->fnFindVoce(QStringLiteral("IDVoceDiMenu"), QStringLiteral("13"), true);
    type("txtPrezzo", price);
    type("txtQuantita", quantity);
    // The total shown before OK must match the total in the row handed over.
    QCOMPARE(line("txtTotale")->text(), total);
    QVERIFY(m_dialog->fnOK());
    // value(0) gives an empty ItemLine when nothing was received, so a missing row fails the
    // comparisons instead of crashing.
    const ItemLine row = m_receiver.rows.value(0);
    QCOMPARE(row.total.text(), total);
    QCOMPARE(row.price, Money::fromCents(priceCents));
}

void tst_Riga::quantityTravelsAsAValue_data()
{
    QTest::addColumn<QString>("typed");
    // The exact quantity expected in the row, in thousandths of a unit.
    QTest::addColumn<qint64>("thousandths");
    QTest::addColumn<QString>("total");
    // "1.125" would be one thousand one hundred and twenty-five the Italian way.
    QTest::newRow("three decimals") << "1,125" << qint64(1125) << "2,81";
    // With the dot as a thousands separator, 1.125 is 1125 units, 1125000 thousandths, and 2,50 ×
    // 1125 = 2.812,50.
    QTest::newRow("thousands") << "1.125" << qint64(1125000) << "2.812,50";
    QTest::newRow("a tenth") << "0,1" << qint64(100) << "0,25";
}

// The quantity and the quantity served go to the list as exact values, and come back into their
// boxes as they were typed.
void tst_Riga::quantityTravelsAsAValue()
{
    QFETCH(QString, typed);
    QFETCH(qint64, thousandths);
    QFETCH(QString, total);
    RecordingPresenter presenter;
    // Served mode, so txtQuantitaServita is used and must travel the same way as the quantity.
    open({}, true);
    m_dialog->fnFindVoce(QStringLiteral("IDVoceDiMenu"), QStringLiteral("13"), true);
    type("txtPrezzo", QStringLiteral("2,50"));
    type("txtQuantita", typed);
    type("txtQuantitaServita", typed);
    QVERIFY(m_dialog->fnOK());
    const ItemLine out = m_receiver.rows.value(0);
    QCOMPARE(out.quantity.thousandths(), thousandths);
    QCOMPARE(out.served.thousandths(), thousandths);
    QCOMPARE(out.total.text(), total);

    ItemLine edited = out;
    // The row goes back in with a key, as a row already in the list would carry.
    edited.key = QStringLiteral("ITM01000013000000");
    open(edited, true);
    // The boxes are compared with Quantity's own text for the value, not with the typed string.
    QCOMPARE(line("txtQuantita")->text(), Quantity::fromThousandths(thousandths).text());
    QCOMPARE(line("txtQuantitaServita")->text(), Quantity::fromThousandths(thousandths).text());
    QCOMPARE(line("txtTotale")->text(), total);
}

void tst_Riga::editedRowComesBackWhole_data()
{
    QTest::addColumn<bool>("served");
    // The same row is edited once without and once with the served box.
    QTest::newRow("set menu row") << false;
    QTest::newRow("order row with served") << true;
}

// A line handed in is shown as it was and comes back with the same key; what the dialog does
// not show (the order row's key, its note, what the kitchen was told) comes back unchanged.
void tst_Riga::editedRowComesBackWhole()
{
    QFETCH(bool, served);
    RecordingPresenter presenter;
    // The price of 9,50 differs from item 12's stored 11,50, so the dialog is seen to show the
    // row's price, not the database's.
    const ItemLine in{.key = QStringLiteral("ITM01000012000000"),
                      .item = 12,
                      .internalCode = QStringLiteral("PAS12"),
                      .barcode = QStringLiteral("8001234567890"),
                      .description = QStringLiteral("Spaghetti alle vongole"),
                      .price = Money::fromCents(950),
                      .quantity = Quantity::fromUnits(2),
                      .total = Money::fromCents(1900),
                      .unit = 2,
                      .vat = 2,
                      .order = 77,
                      .served = Quantity::fromUnits(1),
                      .note = QStringLiteral("senza prezzemolo"),
                      .sent = Quantity::fromUnits(2)};
    open(in, served);
    QCOMPARE(line("txtCodice")->text(), QStringLiteral("12"));
    QCOMPARE(line("txtPrezzo")->text(), QStringLiteral("9,50"));
    QCOMPARE(line("txtQuantita")->text(), QStringLiteral("2"));
    QCOMPARE(line("txtQuantitaServita")->isVisible(), served);
    QVERIFY(!line("txtDescrizione")->isEnabled());
    // Only the quantity changes: 950 cents × 3 = 2850 cents.
    type("txtQuantita", QStringLiteral("3"));
    QVERIFY(m_dialog->fnOK());
    // Every other field must come back as it went in, including order, served, note and sent.
    ItemLine expected = in;
    expected.quantity = Quantity::fromUnits(3);
    expected.total = Money::fromCents(2850);
    QCOMPARE(m_receiver.rows.value(0), expected);
}

// The list of items narrows to a class and to the descriptions beginning with the letters
// typed on it; Enter on the list picks the item.
void tst_Riga::listNarrowsAsTheUserTypes()
{
    RecordingPresenter presenter;
    open();
    auto *grid = m_dialog->findChild<QTableView *>(QStringLiteral("grdMain"));
    QCOMPARE(m_dialog->dcList()->recordCount(), 3);
    // Prices show as amounts: "11,50", not "11,5".
    QStringList prices;
    // Column 3 holds the price; the expected 8,00, 11,50, 5,00 belong to Penne, Spaghetti and
    // Tiramisù, which is their order by description.
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        prices << grid->model()->index(row, 3).data().toString();
    QCOMPARE(prices, (QStringList{QStringLiteral("8,00"), QStringLiteral("11,50"),
                                  QStringLiteral("5,00")}));
    grid->setFocus();
    // Only "Spaghetti alle vongole" begins with S.
    QTest::keyClick(grid, Qt::Key_S);
    QCOMPARE(m_dialog->dcList()->recordCount(), 1);
    // Backspace removes the letter and the filter widens back to all three.
    QTest::keyClick(grid, Qt::Key_Backspace);
    QCOMPARE(m_dialog->dcList()->recordCount(), 3);
    // Lowercase "pe" still matches "Penne", so the filter ignores case.
    QTest::keyClicks(grid, QStringLiteral("pe"));
    QCOMPARE(m_dialog->dcList()->recordCount(), 1);
    // Return on the one remaining row picks it and fills the dialog, with total 8,00 from its
    // price.
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(line("txtDescrizione")->text(), QStringLiteral("Penne all'arrabbiata"));
    QCOMPARE(line("txtTotale")->text(), QStringLiteral("8,00"));

    // Narrows to class 7, where item 20 is the only one seeded.
    m_dialog->fnShowList(7);
    QCOMPARE(m_dialog->dcList()->recordCount(), 1);
    QCOMPARE(m_dialog->dcList()->keyOfRow(0).toLongLong(), 20);
}

// With no item at all a new row is free text: code 0, the description open.
void tst_Riga::noItemsStartsAFreeTextRow()
{
    // Empties the items that init seeded, so the dialog opens on an empty list.
    QVERIFY(m_db->exec(QStringLiteral("DELETE FROM tblVociDiMenu")));
    RecordingPresenter presenter;
    open();
    QCOMPARE(line("txtCodice")->text(), QStringLiteral("0"));
    QVERIFY(!line("txtCodice")->isEnabled());
    QVERIFY(line("txtDescrizione")->isEnabled());
    // With no item linked there is nothing to unlink, so the button is off.
    QVERIFY(!m_dialog->findChild<QPushButton *>(QStringLiteral("cmdSlega"))->isEnabled());
}

// The macro builds the application object and runs every slot, and the moc include compiles the
// Q_OBJECT class declared in this file.
QTEST_MAIN(tst_Riga)
#include "tst_riga.moc"
