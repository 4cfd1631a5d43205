/*
 * Drives the fiscal documents screen and the document model against a new test database for each
 * test. It covers the VAT split per rate, what a definitive save writes, the checks on required
 * fields, discounts and numbers, deletion, the bill of a table, the holder's address, printing,
 * the electronic invoice, the number search and the memory an opening keeps. init seeds two menu
 * items and two people. Each test then opens the screen with open() and composes a document
 * through helpers that act as a user does. After the save it reads the tables back with count,
 * stock, movements and cash, while a RecordingPresenter on the stack records every message box, so
 * the number of boxes tells a plain confirmation from a refusal.
 */
#include "billing/documentservice.h"
#include "billing/frmcercadocumenti.h"
#include "billing/frmdocumentifiscali.h"
#include "billing/frmmovimenticassa.h"
#include "billing/mdldocumenti.h"
#include "billing/mdlprogressivi.h"
#include "catalogue/frmriga.h"
#include "catalogue/itemlinemodel.h"
#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "dining/mdltavoli.h"
#include "printing/mdlprint.h"
#include "printing/mdlreport.h"
#include "printing/printfixture.h"
#include "settings/appstate.h"
#include "settings/dialogrunner.h"
#include "settings/imagebutton.h"
#include "settings/mdlnumber.h"
#include "settings/money.h"
#include "settings/quantity.h"
#include "settings/screentexts.h"
#include "support/combochoice.h"
#include "support/datepickerdriver.h"
#include "support/heapwatch.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTreeView>

#include <memory>

using mdlDocumenti::Line;

// The fiscal documents: VAT taken out once per rate, the definitive save with its stock, stock
// movements and cash movement written once and all together, duplicate numbers, deletion, and
// the bill of a dining-room table.
class tst_DocumentiFiscali : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test row and gives it a new database, so ids, counters and stock always
    // start from the same values.
    void init();
    // Runs after every test row, whether the row passed or failed.
    void cleanup();
    // Each slot with a _data twin runs once per row the twin adds, and fetches that row's columns
    // by name with QFETCH.
    void vatTakenOutOncePerRate_data();
    void vatTakenOutOncePerRate();
    void screenShowsTheTotals();
    void definitiveSaveMovesStockAndCash_data();
    void definitiveSaveMovesStockAndCash();
    void negativeAmountDueGoesToTheOtherSide_data();
    void negativeAmountDueGoesToTheOtherSide();
    void provisionalSaveMovesStockOnceDefinitive_data();
    void provisionalSaveMovesStockOnceDefinitive();
    void rowDialogQuantityIsTheOneMoved_data();
    void rowDialogQuantityIsTheOneMoved();
    void rowsBeyondWhatAnAmountHoldsRefused();
    void discountCheckedWhenSaved_data();
    void discountCheckedWhenSaved();
    void definitiveDocumentIsNotSavedTwice();
    void documentChangedElsewhereIsNotWrittenOver();
    void pickedDateIsTheDocumentsDate();
    void settingsFileIsNotNeededToSave();
    void failedSaveLeavesNothing_data();
    void failedSaveLeavesNothing();
    void requiredFields_data();
    void requiredFields();
    void duplicateNumberRefused_data();
    void duplicateNumberRefused();
    void numberTakenMeanwhile_data();
    void numberTakenMeanwhile();
    void deletion_data();
    void deletion();
    void billFromTable();
    void tableLinesLeaveOutWhatWasBilled();
    void billCancelledLeavesTheTable();
    void billRefusedWhenTheTableChangedMeanwhile_data();
    void billRefusedWhenTheTableChangedMeanwhile();
    void holderAddress_data();
    void holderAddress();
    void printsTheDocumentOfItsType();
    void invoiceNamesIssuerAndBuyer_data();
    void invoiceNamesIssuerAndBuyer();
    void electronicInvoiceOfTheDocumentShown();
    void numberButtonOpensTheSearch();
    void holderFoundByField_data();
    void holderFoundByField();
    void openingTheScreenLeavesNoMemoryBehind();
    void receiptsComposedOneAfterAnother();

private:
    // A floor plan that records which tables it was asked to redraw.
    struct FloorPlan : TableHost
    {
        // Ids in the order the screen asked for a redraw. Tests expect {3} after a bill is issued
        // or refused with no document left, and expect it empty when a bill is cancelled or
        // reloaded.
        QList<qint64> redrawn;
        // Records the id and reports success, so the screen carries on as though the plan had
        // redrawn the table.
        bool fnRefreshTavolo(qint64 id) override
        {
            redrawn << id;
            return true;
        }
    };

    // Tests that need stored documents or tables insert them before calling this, because
    // numberButtonOpensTheSearch finds the first stored document already shown when the screen
    // opens.
    void open()
    {
        // Assigning a new screen to the unique_ptr destroys the one an earlier call made.
        m_screen = std::make_unique<frmDocumentiFiscali>();
        m_screen->fnInit();
        m_screen->resize(1200, 900);
        m_screen->show();
    }
    // The cast yields null when no box has that name or the box is not a line edit. type() turns
    // that null into a failure that names the box.
    QLineEdit *line(const char *name) const
    {
        return qobject_cast<QLineEdit *>(m_screen->box(QString::fromLatin1(name)));
    }
    // setText alone emits textChanged but not textEdited. Emitting textEdited as well makes the
    // screen react as it does to keystrokes, for example the discount box updating the amount due
    // at once.
    void type(const char *name, const QString &text) const
    {
        QLineEdit *box = line(name);
        // A failing QVERIFY2 returns from this helper only. The test goes on, but the failure is
        // still recorded and reported under the box's name.
        QVERIFY2(box, name);
        box->setText(text);
        emit box->textEdited(text);
    }
    // Chooses an entry of a list as a click does.
    void choose(const char *name, qint64 key) const
    {
        // Picks the entry whose data equals the key. The result is false when the box is missing
        // or holds no such key, and the failure names the box.
        QVERIFY2(
            fnChooseData(qobject_cast<QComboBox *>(m_screen->box(QString::fromLatin1(name))), key),
            name);
    }
    void tickDefinitive(bool on) const
    {
        auto *check = qobject_cast<QCheckBox *>(m_screen->box(QStringLiteral("chkDefinitivo")));
        QVERIFY(check);
        // Clicks only when the state differs, so the box ends in the wanted state. click() also
        // emits clicked as a user's click does, which setChecked would not.
        if (check->isChecked() != on)
            check->click();
    }
    // A new row as the row dialog hands it over.
    static ItemLine row(qint64 item, const QString &description, double price, double quantity,
                        qint64 vat = 2)
    {
        // Price and quantity pass through their stored double forms, and the total is the Money
        // times the Quantity. For example, row(12, ..., 12.2, 2, 1) carries a total of 24,40. Item
        // 0 gives a free-text row, and the default rate 2 is the 10 % one on this screen, as
        // screenShowsTheTotals shows.
        const Money amount = Money::fromStored(price);
        const Quantity count = Quantity::fromStored(quantity);
        return {.item = item,
                .internalCode = QStringLiteral("C") + QString::number(item),
                .description = description,
                .price = amount,
                .quantity = count,
                .total = amount.times(count),
                .unit = 1,
                .vat = vat};
    }
    // The text the rows' list shows in a row and column.
    QString shown(int row, int column) const
    {
        // Reads the text the list displays, such as "1,125" or "13,72", not the value stored
        // behind it.
        return m_screen->lvwMain()->model()->index(row, column).data().toString();
    }
    // A new document of a type, holder and rows, not yet saved.
    void compose(qint64 documentType, qint64 holder, bool definitive, const QDate &date = {})
    {
        // onNuovo comes first, so the type and payment are chosen on a new record. The payment is
        // always entry 1. A holder of 0 leaves the document without a holder, and an invalid date
        // keeps whatever date the screen proposes.
        m_screen->onNuovo();
        choose("cmbTipoDocumento", documentType);
        choose("cmbTipoPagamento", 1);
        // The holder is looked up by key with an exact match, which also fills the address box.
        if (holder != 0)
            m_screen->fnFindAnagrafica(QStringLiteral("IDAnagrafica"), QString::number(holder),
                                       true);
        if (date.isValid())
            type("txtData", date.toString(QStringLiteral("dd/MM/yyyy")));
        tickDefinitive(definitive);
    }
    qint64 count(const QString &sql, const QVariantList &values = {}) const
    {
        // A NULL result, as from MAX over no rows, reads as 0 through toLongLong.
        return m_db->scalar(sql, values).toLongLong();
    }
    double stock(qint64 item) const
    {
        // dScorta1 is the stock column that every stock check reads. init sets item 12 to 10 and
        // item 20 to 3.
        return m_db
            ->scalar(QStringLiteral("SELECT dScorta1 FROM tblVociDiMenu WHERE IDVoceDiMenu = ?"),
                     {item})
            .toDouble();
    }
    QStringList movements() const
    {
        QSqlQuery query(m_db->db());
        // Five fields joined by '|' in insertion order: item, warehouse, quantity in, quantity out
        // and description. For example, "12|1|0|2|[Fattura n.1] Scarico n. 2" is a sale of 2 from
        // warehouse 1. A NULL side comes out as an empty field.
        query.exec(QStringLiteral("SELECT IDVoceDiMenu, iMagazzino, COALESCE(dQuantitaIN, ''), "
                                  "COALESCE(dQuantitaOUT, ''), sDescrizione FROM "
                                  "tblMovimentiMagazzino ORDER BY IDMovimentoMagazzino"));
        QStringList rows;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < 5; ++i)
                values << query.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }
    QStringList cash() const
    {
        QSqlQuery query(m_db->db());
        // Eight fields per cash movement: document, holder, waiter, payment type, description,
        // Dare, Avere and date. A missing side reads 0, so a sale of 46,90 ends in
        // "|0|46.9|2026-03-14".
        query.exec(QStringLiteral(
            "SELECT IDDocumentoFiscale, IDAnagrafica, IDCameriere, IDTipoPagamento, sDescrizione, "
            "COALESCE(dDare, 0), COALESCE(dAvere, 0), dtData FROM tblMovimentiCassa ORDER BY "
            "IDMovimentoCassa"));
        QStringList rows;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < 8; ++i)
                values << query.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }
    QString lastMessage(const RecordingPresenter &presenter) const
    {
        // Returns an empty string when no box was shown, so a later contains() check fails instead
        // of reading past the end of the list.
        return presenter.boxes.isEmpty() ? QString() : presenter.boxes.last().text;
    }

    // Table 3, bill requested, customer 5 and waiter 7, with two orders; table 9 with one.
    void tableWaitingForItsBill() const
    {
        // Situation 4 with waiter 7 and customer 5. fnConto takes the holder from this row, and
        // the save takes the cash movement's waiter from it.
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO tblTavoli (IDTavolo, iSala, iNumero, IDSituazione, IDCameriere, "
            "IDOccupato, iCopertiOccupato) VALUES (3, 1, 3, 4, 7, 5, 2)")));
        // Order 40 is 2 spaghetti with 1 delivered and order 41 is one tiramisù. Order 42 belongs
        // to table 9, so a bill of table 3 has two rows and must leave order 42 untouched.
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, IDVoceDiMenu, sCodiceInterno, "
            "sDescrizione, dPrezzo, dQuantita, dQuantitaEvasa, dTotale, IDUnitaDiMisura, "
            "IDAliquotaIVA) VALUES (40, 3, 12, 'PAS12', 'Spaghetti alle vongole', 12.2, 2, 1, "
            "24.4, 1, 1), (41, 3, 20, 'DOL20', 'Tiramisù', 4.5, 1, 0, 4.5, 1, 2), (42, 9, 20, "
            "'DOL20', 'Tiramisù', 4.5, 1, 1, 4.5, 1, 2)")));
    }

    // A new database comes from init for every row, and cleanup resets the screen before this.
    std::unique_ptr<TestDatabase> m_db;
    // Made by open(), and null in tests that never open the screen.
    std::unique_ptr<frmDocumentiFiscali> m_screen;
};

void tst_DocumentiFiscali::init()
{
    m_db = std::make_unique<TestDatabase>();
    // Item 12 costs 12,20 at rate 1 with stock 10, and item 20 costs 4,50 at rate 2 with stock 3.
    // Every stock figure the tests expect is worked out from these two starting values.
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione, sCodiceInterno, dPrezzo, "
        "IDUnitaDiMisura, IDAliquotaIVA, dScorta1) VALUES (12, 'Spaghetti alle vongole', "
        "'PAS12', 12.2, 1, 1, 10), (20, 'Tiramisù', 'DOL20', 4.5, 1, 2, 3)")));
    // The rows go into the table straight by SQL, so their sort columns are filled here, before
    // any screen or search reads them.
    QVERIFY(mdlDatabase::fnFillSortColumns(m_db->db(), QStringLiteral("tblVociDiMenu")));
    // Person 5 has a complete address and tax data. Person 7 has none, which holderFoundByField
    // relies on when it expects an empty address box.
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblAnagrafiche (IDAnagrafica, IDCategoria, sCognomeRS, sNome, sIndirizzo, "
        "sCap, sCitta, sProvincia, sPartitaIVA, sCodiceFiscale) VALUES "
        "(5, 1, 'Rossi', 'Mario', 'Via Roma 1', '40100', 'Bologna', 'BO', '01234567890', "
        "'RSSMRA70A01A944X'), (7, 4, 'Bianchi', 'Luca', '', '', '', '', '', '')")));
    QVERIFY(mdlDatabase::fnFillSortColumns(m_db->db(), QStringLiteral("tblAnagrafiche")));
}

void tst_DocumentiFiscali::cleanup()
{
    // An empty hook keeps this test's dialog answers from reaching the dialogs of the next one.
    DialogRunner::fnInstall({});
    // The screen is destroyed before the database it reads from.
    m_screen.reset();
    m_db.reset();
    // Clears the PDF path that the printing tests set.
    mdlReport::fnSetPdfOutput(QString());
}

void tst_DocumentiFiscali::vatTakenOutOncePerRate_data()
{
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<qint64>("discountCents");
    QTest::addColumn<qint64>("netCents");
    QTest::addColumn<qint64>("vatCents");
    QTest::addColumn<qint64>("dueCents");
    // fnTotals only needs a row's total and rate here, so the other fields keep their defaults.
    const auto at = [](qint64 cents, qint64 vat) {
        return Line{.total = Money::fromCents(cents), .vat = vat};
    };
    // 1220 × 100 / 122 gives 1000 net and 220 of VAT.
    QTest::newRow("12,20 at 22 %") << QList<Line>{at(1220, 1)} << 0LL << 1000LL << 220LL << 1220LL;
    // 1000 / 1,10 is 909,09, which gives 909 net and leaves 91 of VAT.
    QTest::newRow("10,00 at 10 %") << QList<Line>{at(1000, 2)} << 0LL << 909LL << 91LL << 1000LL;
    // Per row the net would be 0,91 ten times: 9,10 + 0,90.
    QList<Line> ten;
    for (int i = 0; i < 10; ++i)
        ten << at(100, 2);
    // Taken per rate, the ten rows first add up to 10,00 and are then split once, giving 909 + 91.
    QTest::newRow("ten rows of 1,00 at 10 %") << ten << 0LL << 909LL << 91LL << 1000LL;
    // 15,50 at 10 % gives 14,09 + 1,41; 12,20 at 22 % gives 10,00 + 2,20.
    QTest::newRow("two rates") << QList<Line>{at(1000, 2), at(1220, 1), at(550, 2)} << 0LL << 2409LL
                               << 361LL << 2770LL;
    // Rate 99 is not in the map given to fnTotals, so its 5,00 counts as net with no VAT: 500 +
    // 909 = 1409 net, 91 of VAT and 1500 due.
    QTest::newRow("a rate that names nothing is all net")
        << QList<Line>{at(500, 99), at(1000, 2)} << 0LL << 500LL + 909LL << 91LL << 1500LL;
    // Rate 5 maps to 0 %, so all 730 is net.
    QTest::newRow("exempt") << QList<Line>{at(730, 5)} << 0LL << 730LL << 0LL << 730LL;
    // The discount lowers the amount due only; larger than the rows, the amount goes negative.
    QTest::newRow("discount") << QList<Line>{at(1000, 2)} << 150LL << 909LL << 91LL << 850LL;
    // 1000 − 1200 = −200 cents due, while the net and VAT stay those of the rows.
    QTest::newRow("discount beyond the rows")
        << QList<Line>{at(1000, 2)} << 1200LL << 909LL << 91LL << -200LL;
    // With no rows at all, every total is 0.
    QTest::newRow("no rows") << QList<Line>{} << 0LL << 0LL << 0LL << 0LL;
    // Rows of the same rate offset each other before the split: 2200 − 1100 = 1100 at 10 % gives
    // 1000 net and 100 of VAT.
    QTest::newRow("refund row") << QList<Line>{at(2200, 2), at(-1100, 2)} << 0LL << 1000LL << 100LL
                                << 1100LL;
}

void tst_DocumentiFiscali::vatTakenOutOncePerRate()
{
    QFETCH(QList<Line>, lines);
    QFETCH(qint64, discountCents);
    QFETCH(qint64, netCents);
    QFETCH(qint64, vatCents);
    QFETCH(qint64, dueCents);
    // The third argument maps a rate id to its percent: 1 to 22, 2 to 10 and 5 to 0.
    const mdlDocumenti::Totals totals =
        mdlDocumenti::fnTotals(lines, Money::fromCents(discountCents), {{1, 22}, {2, 10}, {5, 0}});
    QCOMPARE(totals.net.cents(), netCents);
    QCOMPARE(totals.vat().cents(), vatCents);
    QCOMPARE(totals.due().cents(), dueCents);
    // The shares of the rates add up to the totals.
    Money gross;
    Money vat;
    for (const mdlDocumenti::RateShare &share : totals.rates) {
        gross += share.gross;
        vat += share.vat();
    }
    QCOMPARE(vat, totals.vat());
    QVERIFY(gross <= totals.gross);
}

// The boxes show the totals of the rows as they are added and removed; the discount typed
// lowers the amount due at once.
void tst_DocumentiFiscali::screenShowsTheTotals()
{
    // Records every message box the screen shows for as long as the test runs, and answers it, so
    // the save's confirmation needs no window.
    RecordingPresenter presenter;
    open();
    compose(mdlFixedRows::DocumentoScontrino, 0, false);
    // Ten rows of 1,00 at 10 %, with no item.
    for (int i = 0; i < 10; ++i)
        QVERIFY(m_screen->fnAddItem(row(0, QStringLiteral("Coperto"), 1, 1)));
    // Split once for the rate: 10,00 gives 9,09 net and 0,91 of VAT.
    QCOMPARE(line("txtTotaleRighe")->text(), QStringLiteral("9,09"));
    QCOMPARE(line("txtTotaleIVA")->text(), QStringLiteral("0,91"));
    QCOMPARE(line("txtImportoDovuto")->text(), QStringLiteral("10,00"));
    // One spaghetti at 12,20 at 22 %, which is 10,00 net and 2,20 of VAT.
    QVERIFY(m_screen->fnAddItem(row(12, QStringLiteral("Spaghetti"), 12.2, 1, 1)));
    // 9,09 + 10,00 = 19,09, while the VAT is 0,91 + 2,20 = 3,11.
    QCOMPARE(line("txtTotaleRighe")->text(), QStringLiteral("19,09"));
    QCOMPARE(line("txtTotaleIVA")->text(), QStringLiteral("3,11"));
    type("txtSconto", QStringLiteral("2,20"));
    // 10,00 + 12,20 − 2,20 = 20,00, shown as soon as the discount is typed.
    QCOMPARE(line("txtImportoDovuto")->text(), QStringLiteral("20,00"));
    // Row 10 is the eleventh row, the spaghetti. Removing it leaves only the ten rows at 10 %.
    m_screen->lvwMain()->setCurrentIndex(m_screen->lvwMain()->model()->index(10, 1));
    m_screen->fnRimuovi();
    QCOMPARE(line("txtTotaleRighe")->text(), QStringLiteral("9,09"));
    // 10,00 − 2,20 = 7,80, because the discount stays after the row is gone.
    QCOMPARE(line("txtImportoDovuto")->text(), QStringLiteral("7,80"));
    m_screen->onSalva();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    // Builds the three stored amounts as cents in one string. The comparison yields 1 only when
    // they are 909, 91 and 780.
    QCOMPARE(count(QStringLiteral("SELECT CAST(ROUND(dTotaleRighe * 100) AS INTEGER) || '/' || "
                                  "CAST(ROUND(dTotaleIVA * 100) AS INTEGER) || '/' || "
                                  "CAST(ROUND(dImportoDovuto * 100) AS INTEGER) = '909/91/780' "
                                  "FROM tblDocumentiFiscali")),
             1);
}

void tst_DocumentiFiscali::definitiveSaveMovesStockAndCash_data()
{
    QTest::addColumn<int>("documentType");
    QTest::addColumn<qint64>("holder");
    QTest::addColumn<double>("stock12");
    QTest::addColumn<double>("stock20");
    QTest::addColumn<QStringList>("expectedMovements");
    QTest::addColumn<QString>("cashSides"); // "dare|avere", empty: no cash movement
    // A sale of 2 spaghetti (12,20 at 22 %) and 5 tiramisù (4,50 at 10 %) of which 3 in stock,
    // and a free-text row that moves nothing: 46,90 due.
    QTest::newRow("invoice") << int(mdlFixedRows::DocumentoFattura) << 5LL << 8.0 << 0.0
                             << QStringList{QStringLiteral("12|1|0|2|[Fattura n.1] Scarico n. 2"),
                                            QStringLiteral("20|1|0|5|[Fattura n.1] Scarico n. 5")}
                             << QStringLiteral("0|46.9");
    // Without a holder the receipt moves the same stock, and the money goes into Avere just as for
    // the invoice.
    QTest::newRow("receipt without holder")
        << int(mdlFixedRows::DocumentoScontrino) << 0LL << 8.0 << 0.0
        << QStringList{QStringLiteral("12|1|0|2|[Scontrino n.1] Scarico n. 2"),
                       QStringLiteral("20|1|0|5|[Scontrino n.1] Scarico n. 5")}
        << QStringLiteral("0|46.9");
    // A purchase loads stock instead: 10 + 2 = 12 and 3 + 5 = 8. The quantities sit in the IN
    // column and the cash goes into Dare.
    QTest::newRow("purchase")
        << int(mdlFixedRows::DocumentoFatturaAcquisto) << 5LL << 12.0 << 8.0
        << QStringList{QStringLiteral("12|1|2|0|[Fattura Acquisto n.1] Carico n. 2"),
                       QStringLiteral("20|1|5|0|[Fattura Acquisto n.1] Carico n. 5")}
        << QStringLiteral("46.9|0");
    // A quote moves no stock and writes no cash movement.
    QTest::newRow("quote") << int(mdlFixedRows::DocumentoPreventivo) << 5LL << 10.0 << 3.0
                           << QStringList{} << QString();
}

void tst_DocumentiFiscali::definitiveSaveMovesStockAndCash()
{
    QFETCH(int, documentType);
    QFETCH(qint64, holder);
    QFETCH(double, stock12);
    QFETCH(double, stock20);
    QFETCH(QStringList, expectedMovements);
    QFETCH(QString, cashSides);
    RecordingPresenter presenter;
    open();
    // The date 14/03/2026 is the one the cash movement's description and date must carry.
    compose(documentType, holder, true, QDate(2026, 3, 14));
    QVERIFY(m_screen->fnAddItem(row(12, QStringLiteral("Spaghetti alle vongole"), 12.2, 2, 1)));
    QVERIFY(m_screen->fnAddItem(row(20, QStringLiteral("Tiramisù"), 4.5, 5, 2)));
    // Item 0 is free text, so three rows give only two stock movements.
    QVERIFY(m_screen->fnAddItem(row(0, QStringLiteral("Coperto"), 0.5, 1, 2)));
    type("txtSconto", QStringLiteral("0,50"));
    m_screen->onSalva();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    // One document, which gets id 1, and its three rows.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRighe WHERE IDDocumentoFiscale = 1")),
             3);
    QCOMPARE(stock(12), stock12);
    QCOMPARE(stock(20), stock20);
    // The movements carry the item, warehouse 1, the whole quantity and today's date.
    QCOMPARE(movements(), expectedMovements);
    // The stock movements carry the day of the save, while the cash movement below carries the
    // document's date.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiMagazzino WHERE dtData = ?"),
                   {mdlDatabase::fnDateValue(QDate::currentDate())}),
             expectedMovements.size());
    // The quote stops here with no cash at all, before the counter is checked.
    if (cashSides.isEmpty()) {
        QCOMPARE(cash(), QStringList());
        return;
    }
    // The cash description is the type's name, the number and the document's date in brackets.
    const QString description =
        (documentType == mdlFixedRows::DocumentoFattura     ? QStringLiteral("Fattura")
         : documentType == mdlFixedRows::DocumentoScontrino ? QStringLiteral("Scontrino")
                                                            : QStringLiteral("Fattura Acquisto")) +
        QStringLiteral(" n. 1 [14/03/2026]");
    // Document 1, the holder (0 for the receipt without one), waiter 0 and payment 1, then the
    // data row's sides and the document's date in ISO form.
    QCOMPARE(
        cash(),
        QStringList{
            QStringLiteral("1|%1|0|1|%2|%3|2026-03-14").arg(holder).arg(description, cashSides)});
    // The counter of the type follows the commit.
    QCOMPARE(mdlProgressivi::fnCounter(documentType), 1);
    QVERIFY(presenter.boxes.size() == 1); // the confirmation only
}

void tst_DocumentiFiscali::rowDialogQuantityIsTheOneMoved_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("total");
    QTest::addColumn<double>("stockLeft");
    QTest::addColumn<QString>("movement");
    // 12,20 x 1,125 = 13,725: to the even cent.
    QTest::newRow("three decimals")
        << "1,125"
        << "13,72" << 8.875 << "12|1|0|1.125|[Fattura n.1] Scarico n. 1,125";
    // 12,20 × 0,1 = 1,22, and 10 − 0,1 leaves 9,9.
    QTest::newRow("a tenth") << "0,1"
                             << "1,22" << 9.9 << "12|1|0|0.1|[Fattura n.1] Scarico n. 0,1";
}

// The quantity typed in the row dialog is the one listed, totalled, stored and taken out of
// the stock, never a thousand times more.
void tst_DocumentiFiscali::rowDialogQuantityIsTheOneMoved()
{
    QFETCH(QString, quantity);
    QFETCH(QString, total);
    QFETCH(double, stockLeft);
    QFETCH(QString, movement);
    RecordingPresenter presenter;
    open();
    compose(mdlFixedRows::DocumentoFattura, 5, true, QDate(2026, 3, 14));
    // The hook answers the row dialog in the user's place. For a frmRiga it finds item 12, types
    // the quantity and emits textEdited, presses OK and returns the dialog's result. Any other
    // dialog is rejected.
    DialogRunner::fnInstall([&quantity](QDialog *shown) {
        auto *row = qobject_cast<frmRiga *>(shown);
        if (!row)
            return int(QDialog::Rejected);
        row->fnFindVoce(QStringLiteral("IDVoceDiMenu"), QStringLiteral("12"), true);
        auto *box = row->findChild<QLineEdit *>(QStringLiteral("txtQuantita"));
        box->setText(quantity);
        emit box->textEdited(quantity);
        row->fnOK();
        return row->result();
    });
    // fnInserisci opens the row dialog, which DialogRunner hands to the hook above.
    m_screen->fnInserisci();
    // Uninstalls the hook at once, so no later dialog is answered by it.
    DialogRunner::fnInstall({});
    QCOMPARE(m_screen->rows()->size(), 1);
    QCOMPARE(shown(0, frmDocumentiFiscali::QuantityColumn), quantity);
    QCOMPARE(shown(0, frmDocumentiFiscali::TotalColumn), total);
    // With one row and no discount, the amount due equals that row's total.
    QCOMPARE(m_screen->totals().due().text(), total);
    m_screen->onSalva();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    // The stored quantity must be the typed text as Quantity parses it, 1.125, and never a
    // thousand times more.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT dQuantita FROM tblRighe")).toDouble(),
             Quantity::fromText(quantity)->toStored());
    QCOMPARE(stock(12), stockLeft);
    QCOMPARE(movements(), QStringList{movement});
    // The stored amount due, read back through Money, shows the same text as the row's total.
    QCOMPARE(Money::fromStored(m_db->scalar(QStringLiteral("SELECT dImportoDovuto FROM "
                                                           "tblDocumentiFiscali")))
                 .text(),
             total);
}

// A row that would take the document's total beyond what an amount holds is not taken.
void tst_DocumentiFiscali::rowsBeyondWhatAnAmountHoldsRefused()
{
    RecordingPresenter presenter;
    open();
    compose(mdlFixedRows::DocumentoPreventivo, 5, false);
    // A price of 5e13 is 5 × 10^15 cents, and one row of it is taken.
    QVERIFY(m_screen->fnAddItem(row(0, QStringLiteral("Caviale"), 5e13, 1)));
    // A second row would bring the total to 10^16 cents. fnAddItem refuses it and returns false.
    QVERIFY(!m_screen->fnAddItem(row(0, QStringLiteral("Tartufo"), 5e13, 1)));
    QCOMPARE(m_screen->rows()->size(), 1);
    // The gross is still that of the first row alone, so the refused row left no trace in the
    // totals.
    QCOMPARE(m_screen->totals().gross, Money::fromCents(5'000'000'000'000'000));
}

void tst_DocumentiFiscali::discountCheckedWhenSaved_data()
{
    QTest::addColumn<QString>("discount");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<double>("storedDiscount");
    QTest::addColumn<double>("storedDue");
    // Two spaghetti at 12,20: 24,40 of rows.
    QTest::newRow("none") << "" << true << 0.0 << 24.4;
    // A discount equal to the rows is allowed and leaves 0 due.
    QTest::newRow("the whole of the rows") << "24,40" << true << 24.4 << 0.0;
    // 1,005 rounds to the even cent, 1,00, leaving 24,40 − 1,00 = 23,40 due.
    QTest::newRow("a third decimal, to the even cent") << "1,005" << true << 1.0 << 23.4;
    // One cent more than the rows is refused.
    QTest::newRow("more than the rows") << "24,41" << false << 0.0 << 0.0;
    // Text put straight into the box, as a paste would put it. The check comes when the document
    // is saved.
    QTest::newRow("pasted 1e20") << "1e20" << false << 0.0 << 0.0;
    QTest::newRow("pasted negative") << "-1" << false << 0.0 << 0.0;
}

// The discount is checked whatever way it got into its box, and the amount due is worked out
// from the very discount stored.
void tst_DocumentiFiscali::discountCheckedWhenSaved()
{
    QFETCH(QString, discount);
    QFETCH(bool, saved);
    QFETCH(double, storedDiscount);
    QFETCH(double, storedDue);
    RecordingPresenter presenter;
    open();
    compose(mdlFixedRows::DocumentoPreventivo, 5, false, QDate(2026, 3, 14));
    QVERIFY(m_screen->fnAddItem(row(12, QStringLiteral("Spaghetti"), 12.2, 2, 1)));
    type("txtSconto", discount);
    m_screen->onSalva();
    // Either way there is exactly one box. A saved document shows the confirmation, and a refused
    // one shows the format error titled with the field.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali")), saved ? 1 : 0);
    QCOMPARE(presenter.boxes.size(), 1);
    if (!saved) {
        QCOMPARE(presenter.boxes.first().text,
                 QStringLiteral("Il formato dati non è valido o il valore non consentito!"));
        QCOMPARE(presenter.boxes.first().title, QStringLiteral("[ Sconto ]"));
        // After a refusal the edit stays open in Adding with what was typed.
        QCOMPARE(m_screen->Operation(), EditState::Adding);
        return;
    }
    QSqlQuery stored(m_db->db());
    // COALESCE makes a discount that was never stored read as 0.
    QVERIFY(stored.exec(
        QStringLiteral("SELECT COALESCE(dSconto, 0), dImportoDovuto FROM tblDocumentiFiscali")));
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toDouble(), storedDiscount);
    QCOMPARE(stored.value(1).toDouble(), storedDue);
}

void tst_DocumentiFiscali::negativeAmountDueGoesToTheOtherSide_data()
{
    QTest::addColumn<int>("documentType");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("cashSides"); // "dare|avere"
    QTest::addColumn<QString>("balance");   // the cash book's Avere less Dare
    // One row: a returned item of -2,00 leaves 2,00 to give back.
    QTest::newRow("sale refunded") << int(mdlFixedRows::DocumentoFattura) << -2.0 << "2|0"
                                   << "-2,00";
    QTest::newRow("receipt refunded") << int(mdlFixedRows::DocumentoScontrino) << -2.0 << "2|0"
                                      << "-2,00";
    // A purchase normally books Dare. Its −2,00 goes into Avere as 2, so the balance is 2,00.
    QTest::newRow("purchase credited")
        << int(mdlFixedRows::DocumentoFatturaAcquisto) << -2.0 << "0|2"
        << "2,00";
    // Positive amounts stay on each type's usual side.
    QTest::newRow("sale paid") << int(mdlFixedRows::DocumentoFattura) << 2.0 << "0|2"
                               << "2,00";
    QTest::newRow("purchase paid") << int(mdlFixedRows::DocumentoFatturaAcquisto) << 2.0 << "2|0"
                                   << "-2,00";
}

// The amount due below 0 moves the money the other way: booked on the other side as a positive
// amount, it moves the cash book's balance that way, and the cash book saves it again as it is.
void tst_DocumentiFiscali::negativeAmountDueGoesToTheOtherSide()
{
    QFETCH(int, documentType);
    QFETCH(double, price);
    QFETCH(QString, cashSides);
    QFETCH(QString, balance);
    RecordingPresenter presenter;
    open();
    compose(documentType, 5, true);
    // One free-text row at the data row's price, at 10 %.
    QVERIFY(m_screen->fnAddItem(row(0, QStringLiteral("Reso"), price, 1, 2)));
    m_screen->onSalva();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    const QStringList movements = cash();
    QCOMPARE(movements.size(), 1);
    // Fields 5 and 6 of the cash row are Dare and Avere.
    QCOMPARE(movements.first().section(QLatin1Char('|'), 5, 6), cashSides);

    // A cash book screen on the same database. txtSituazione shows its balance once fnInit has
    // run.
    frmMovimentiCassa cashBook;
    cashBook.fnInit();
    QCOMPARE(cashBook.findChild<QLineEdit *>(QStringLiteral("txtSituazione"))->text(), balance);
    // Loads movement 1, the one the save wrote, and saves it again untouched. The save must not be
    // refused, and the movement must come out with the same sides and amounts.
    cashBook.fnCallFindRecord(1);
    cashBook.onModifica();
    QCOMPARE(cashBook.Operation(), EditState::Modifying);
    // Clearing the boxes makes only the cash book's own confirmation count.
    presenter.boxes.clear();
    cashBook.onSalva();
    QCOMPARE(cashBook.Operation(), EditState::Idle);
    QCOMPARE(presenter.boxes.size(), 1); // the confirmation only
    QCOMPARE(cash(), movements);
}

void tst_DocumentiFiscali::provisionalSaveMovesStockOnceDefinitive_data()
{
    QTest::addColumn<bool>("fromTable");
    QTest::addColumn<int>("provisionalSaves");
    QTest::newRow("row dialog, saved once provisional") << false << 1;
    QTest::newRow("row dialog, saved twice provisional") << false << 2;
    QTest::newRow("table's bill, saved once provisional") << true << 1;
    QTest::newRow("table's bill, saved twice provisional") << true << 2;
}

// A provisional document moves nothing; made definitive later, its stored rows keep their menu
// items, so that this save moves their stock and writes their movements and the cash movement,
// once, whichever way the rows came in and however often the document was stored before.
void tst_DocumentiFiscali::provisionalSaveMovesStockOnceDefinitive()
{
    QFETCH(bool, fromTable);
    QFETCH(int, provisionalSaves);
    RecordingPresenter presenter;
    open();
    if (fromTable) {
        // Table 3 waits for its bill in situation 4 with customer 5 and one order of one spaghetti
        // of item 12.
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO tblTavoli (IDTavolo, iSala, iNumero, IDSituazione, IDOccupato) VALUES "
            "(3, 1, 3, 4, 5)")));
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, IDVoceDiMenu, sCodiceInterno, "
            "sDescrizione, dPrezzo, dQuantita, dTotale, IDUnitaDiMisura, IDAliquotaIVA) VALUES "
            "(40, 3, 12, 'PAS12', 'Spaghetti', 12.2, 1, 12.2, 1, 1)")));
        // fnConto starts a new document from the table's orders and ticks it definitive, as
        // billFromTable checks. Type and payment are chosen afterwards, and the box is unticked so
        // that this first save is provisional.
        m_screen->setTavolo(3);
        m_screen->fnConto();
        choose("cmbTipoDocumento", mdlFixedRows::DocumentoFattura);
        choose("cmbTipoPagamento", 1);
        tickDefinitive(false);
    } else {
        compose(mdlFixedRows::DocumentoFattura, 5, false, QDate(2026, 3, 14));
        QVERIFY(m_screen->fnAddItem(row(12, QStringLiteral("Spaghetti"), 12.2, 1, 1)));
    }
    m_screen->onSalva();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    // Every further provisional save goes through Modifica and Salva, and each must leave stock,
    // movements and cash alone.
    for (int save = 1; save < provisionalSaves; ++save) {
        m_screen->onModifica();
        m_screen->onSalva();
        QCOMPARE(m_screen->Operation(), EditState::Idle);
    }
    QCOMPARE(stock(12), 10.0);
    QVERIFY(movements().isEmpty());
    QVERIFY(cash().isEmpty());
    // The only row's item id, read as a number, must still be 12.
    QCOMPARE(count(QStringLiteral("SELECT IDVoceDiMenu FROM tblRighe")), 12);
    // A provisional document can still be modified.
    QVERIFY(m_screen->button(QStringLiteral("Modifica"))->isButtonEnabled());

    m_screen->onModifica();
    QCOMPARE(m_screen->Operation(), EditState::Modifying);
    QCOMPARE(m_screen->rows()->size(), 1);
    // The reloaded row still shows item 12, which is what lets the definitive save move its stock.
    QCOMPARE(shown(0, frmDocumentiFiscali::ItemColumn), QStringLiteral("12"));
    tickDefinitive(true);
    m_screen->onSalva();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    // Stock 10 − 1 = 9, taken once however many provisional saves came before.
    QCOMPARE(stock(12), 9.0);
    QCOMPARE(movements(), QStringList{QStringLiteral("12|1|0|1|[Fattura n.1] Scarico n. 1")});
    QCOMPARE(cash().size(), 1);
    // Still one row for item 12, so the rows were not written twice.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRighe WHERE IDVoceDiMenu = 12")), 1);
    // Saving an existing document never touches the counter: still the number of the new one.
    QCOMPARE(mdlProgressivi::fnCounter(mdlFixedRows::DocumentoFattura), 1);
    // Once definitive, the document can no longer be modified.
    QVERIFY(!m_screen->button(QStringLiteral("Modifica"))->isButtonEnabled());
}

// The counters are in the database: a settings file that cannot be written does not stop
// the save, nor is it told.
void tst_DocumentiFiscali::settingsFileIsNotNeededToSave()
{
    const QString settings = AppState::instance().settingsFile;
    // The file is removed so that mkpath can put a folder at the same path.
    QFile::remove(settings);
    QVERIFY(QDir().mkpath(settings)); // a folder where the file should be: it cannot be written
    RecordingPresenter presenter;
    open();
    compose(mdlFixedRows::DocumentoFattura, 5, false, QDate(2026, 3, 14));
    QVERIFY(m_screen->fnAddItem(row(12, QStringLiteral("Spaghetti"), 12.2, 1, 1)));
    m_screen->onSalva();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali")), 1);
    QCOMPARE(presenter.boxes.size(), 1); // the confirmation only
    // Counted for the type and the year 2026, since the document is dated 14/03/2026.
    QCOMPARE(mdlProgressivi::fnCounter(mdlFixedRows::DocumentoFattura, 2026), 1);
}

// A definitive document is closed: a save of it again is refused and writes nothing twice.
void tst_DocumentiFiscali::definitiveDocumentIsNotSavedTwice()
{
    RecordingPresenter presenter;
    open();
    // A definitive receipt of two spaghetti: stock 10 − 2 = 8 and one cash movement.
    compose(mdlFixedRows::DocumentoScontrino, 0, true, QDate(2026, 3, 14));
    QVERIFY(m_screen->fnAddItem(row(12, QStringLiteral("Spaghetti"), 12.2, 2, 1)));
    m_screen->onSalva();
    QCOMPARE(stock(12), 8.0);
    QCOMPARE(cash().size(), 1);
    QVERIFY(!m_screen->button(QStringLiteral("Modifica"))->isButtonEnabled());

    // Forced past the disabled button, the save is refused with its reason.
    m_screen->onModifica();
    // onModifica still enters Modifying, and the refusal only comes at the save.
    QCOMPARE(m_screen->Operation(), EditState::Modifying);
    QVERIFY(m_screen->fnAddItem(row(12, QStringLiteral("Spaghetti"), 12.2, 2, 1)));
    presenter.boxes.clear();
    m_screen->onSalva();
    QCOMPARE(presenter.boxes.size(), 1);
    // The one box explains the refusal and mentions that the document is definitive.
    QVERIFY(lastMessage(presenter).contains(QStringLiteral("definitivo")));
    QCOMPARE(m_screen->Operation(), EditState::Modifying);
    // Cancelling drops the added row, and the checks below find everything as the first save left
    // it.
    m_screen->onAnnulla();
    QCOMPARE(stock(12), 8.0);
    QCOMPARE(movements().size(), 1);
    QCOMPARE(cash().size(), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRighe")), 1);
}

// A provisional document that another instance changed while it was being modified: the save
// says so, the edit stays open with what was typed, and what the other wrote stays.
void tst_DocumentiFiscali::documentChangedElsewhereIsNotWrittenOver()
{
    RecordingPresenter presenter;
    open();
    // A provisional invoice of two spaghetti, saved once.
    compose(mdlFixedRows::DocumentoFattura, 5, false, QDate(2026, 3, 14));
    QVERIFY(m_screen->fnAddItem(row(12, QStringLiteral("Spaghetti"), 12.2, 2, 1)));
    m_screen->onSalva();
    QCOMPARE(m_screen->Operation(), EditState::Idle);

    m_screen->onModifica();
    QCOMPARE(m_screen->Operation(), EditState::Modifying);
    // Changes the stored row while the edit is open, as another instance would.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblRighe SET dQuantita = 5")));
    QVERIFY(m_screen->fnAddItem(row(20, QStringLiteral("Tiramisù"), 4.5, 1, 2)));
    presenter.boxes.clear();
    m_screen->onSalva();
    // The save is refused and the edit stays open.
    QCOMPARE(m_screen->Operation(), EditState::Modifying);
    // The message contains the text mdlDatabase uses for a record that was changed.
    QVERIFY(lastMessage(presenter).contains(
        ScreenTexts(QStringLiteral("mdlDatabase")).text(QStringLiteral("Modificato"))));
    // The screen keeps both rows, while the database keeps its single row with the other
    // instance's quantity of 5.
    QCOMPARE(m_screen->rows()->size(), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRighe")), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT dQuantita FROM tblRighe")).toDouble(), 5.0);
}

// The date chosen in the calendar is the one the document, its title in the cash book and its
// cash movement carry.
void tst_DocumentiFiscali::pickedDateIsTheDocumentsDate()
{
    RecordingPresenter presenter;
    open();
    // The driver answers the calendar with 27/02/2026 and counts how many times it is shown.
    DatePickerDriver picker(QDate(2026, 2, 27));
    compose(mdlFixedRows::DocumentoFattura, 5, true);
    QVERIFY(m_screen->fnAddItem(row(12, QStringLiteral("Spaghetti"), 12.2, 1, 1)));
    // A real mouse click on the Data button opens the calendar exactly once.
    QTest::mouseClick(m_screen->button(QStringLiteral("Data"))->active(), Qt::LeftButton);
    QCOMPARE(picker.shown(), 1);
    QCOMPARE(line("txtData")->text(), QStringLiteral("27/02/2026"));
    m_screen->onSalva();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    // Stored in ISO form, 2026-02-27.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT dtData FROM tblDocumentiFiscali")).toString(),
             QStringLiteral("2026-02-27"));
    QCOMPARE(line("txtData")->text(), QStringLiteral("27/02/2026"));
    // Document 1, holder 5, waiter 0 and payment 1, titled with the picked date, with 12,20 in
    // Avere and dated 2026-02-27.
    QCOMPARE(cash(),
             QStringList{QStringLiteral("1|5|0|1|Fattura n. 1 [27/02/2026]|0|12.2|2026-02-27")});
}

void tst_DocumentiFiscali::failedSaveLeavesNothing_data()
{
    QTest::addColumn<QString>("refusedTable");
    // Each write of the save in turn refused by the database: the last ones roll back the
    // first ones.
    QTest::newRow("document") << QStringLiteral("tblDocumentiFiscali");
    QTest::newRow("rows") << QStringLiteral("tblRighe");
    QTest::newRow("stock movements") << QStringLiteral("tblMovimentiMagazzino");
    QTest::newRow("cash movement") << QStringLiteral("tblMovimentiCassa");
    // Even the insert for the counter into tblProgressivi takes the whole save back with it.
    QTest::newRow("counter") << QStringLiteral("tblProgressivi");
}

void tst_DocumentiFiscali::failedSaveLeavesNothing()
{
    QFETCH(QString, refusedTable);
    // RAISE(ABORT) in a BEFORE INSERT trigger makes SQLite fail every insert into that table with
    // the message 'refused'.
    QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT "
                                      "RAISE(ABORT, 'refused'); END")
                           .arg(refusedTable)));
    // Table 3 waits for its bill with no orders and no customer. fnConto therefore gives an empty
    // receipt without a holder, and one row is added to it.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblTavoli (IDTavolo, iSala, iNumero, "
                                      "IDSituazione) VALUES (3, 1, 3, 4)")));
    RecordingPresenter presenter;
    open();
    m_screen->setTavolo(3);
    m_screen->fnConto();
    choose("cmbTipoDocumento", mdlFixedRows::DocumentoScontrino);
    choose("cmbTipoPagamento", 1);
    QVERIFY(m_screen->fnAddItem(row(12, QStringLiteral("Spaghetti"), 12.2, 2, 1)));
    // The save runs its writes until the trigger refuses the one on its table.
    m_screen->onSalva();
    // The edit stays open with what was typed; nothing is written, not even the counter.
    QCOMPARE(m_screen->Operation(), EditState::Adding);
    QCOMPARE(m_screen->rows()->size(), 1);
    QCOMPARE(m_screen->tavolo(), 3);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRighe")), 0);
    QCOMPARE(stock(12), 10.0);
    QVERIFY(movements().isEmpty());
    QVERIFY(cash().isEmpty());
    // The table is still in situation 4, so a failed save does not mark it billed.
    QCOMPARE(count(QStringLiteral("SELECT IDSituazione FROM tblTavoli WHERE IDTavolo = 3")), 4);
    // The counter was not advanced by the failed save.
    QCOMPARE(mdlProgressivi::fnCounter(mdlFixedRows::DocumentoScontrino), 0);
    // Once the database accepts, the same save goes through.
    QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER refuse")));
    m_screen->onSalva();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    // 10 − 2 = 8, moved once by the save that went through.
    QCOMPARE(stock(12), 8.0);
    QCOMPARE(cash().size(), 1);
    // After the bill is issued the table moves to situation 5.
    QCOMPARE(count(QStringLiteral("SELECT IDSituazione FROM tblTavoli WHERE IDTavolo = 3")), 5);
}

void tst_DocumentiFiscali::requiredFields_data()
{
    QTest::addColumn<int>("documentType");
    QTest::addColumn<qint64>("holder");
    QTest::addColumn<qint64>("payment");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("refusedTitle"); // empty: saved
    // Type 0 is not an entry of the list, so requiredFields writes it into the field with
    // fnSetValue.
    QTest::newRow("no type") << 0 << 5LL << 1LL << "1"
                             << "14/03/2026"
                             << "Tipo Documento";
    // Type 1, an invoice, needs a holder. The refusal's title names the holder field.
    QTest::newRow("invoice without holder") << 1 << 0LL << 1LL << "1"
                                            << "14/03/2026"
                                            << "Intestatario";
    // Type 3, a receipt, saves without a holder.
    QTest::newRow("receipt without holder") << 3 << 0LL << 1LL << "1"
                                            << "14/03/2026"
                                            << "";
    QTest::newRow("no payment") << 3 << 0LL << 0LL << "1"
                                << "14/03/2026"
                                << "Tipo Pagamento";
    // Number 0 is refused like a missing number.
    QTest::newRow("number 0") << 3 << 0LL << 1LL << "0"
                              << "14/03/2026"
                              << "Numero";
    QTest::newRow("no number") << 3 << 0LL << 1LL << ""
                               << "14/03/2026"
                               << "Numero";
    QTest::newRow("no date") << 3 << 0LL << 1LL << "1"
                             << ""
                             << "Data";
    // 31/02/2026 is not a real day, so it is refused like an empty date.
    QTest::newRow("wrong date") << 3 << 0LL << 1LL << "1"
                                << "31/02/2026"
                                << "Data";
    // A six-digit number is taken.
    QTest::newRow("six digits") << 3 << 0LL << 1LL << "999999"
                                << "14/03/2026"
                                << "";
}

void tst_DocumentiFiscali::requiredFields()
{
    QFETCH(int, documentType);
    QFETCH(qint64, holder);
    QFETCH(qint64, payment);
    QFETCH(QString, number);
    QFETCH(QString, date);
    QFETCH(QString, refusedTitle);
    RecordingPresenter presenter;
    open();
    m_screen->onNuovo();
    // Zero cannot be chosen from the lists, so it is written into the field directly.
    if (documentType != 0)
        choose("cmbTipoDocumento", documentType);
    else
        m_screen->fnSetValue(QStringLiteral("IDTipoDocumento"), 0);
    if (payment != 0)
        choose("cmbTipoPagamento", payment);
    else
        m_screen->fnSetValue(QStringLiteral("IDTipoPagamento"), 0);
    if (holder != 0)
        m_screen->fnFindAnagrafica(QStringLiteral("IDAnagrafica"), QString::number(holder), true);
    type("txtNumero", number);
    type("txtData", date);
    m_screen->onSalva();
    // When nothing is refused, the saved document holds the typed number.
    if (refusedTitle.isEmpty()) {
        QCOMPARE(m_screen->Operation(), EditState::Idle);
        QCOMPARE(count(QStringLiteral("SELECT lNumero FROM tblDocumentiFiscali")),
                 number.toLongLong());
        return;
    }
    // When refused, the edit stays in Adding, the box's title names the field and nothing is
    // stored.
    QCOMPARE(m_screen->Operation(), EditState::Adding);
    QCOMPARE(presenter.boxes.size(), 1);
    QVERIFY(presenter.boxes.first().title.contains(refusedTitle));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali")), 0);
}

void tst_DocumentiFiscali::duplicateNumberRefused_data()
{
    QTest::addColumn<bool>("modify");
    QTest::addColumn<int>("documentType");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("refused");
    // Stored: receipt 4 of 31/12/2025 and receipt 4 of 01/01/2026 (document 2, provisional).
    QTest::newRow("new, same type, number and year") << false << 3 << "4"
                                                     << "15/06/2026" << true;
    // 2025 is taken by document 1, even though the days differ.
    QTest::newRow("new, first day of a taken year") << false << 3 << "4"
                                                    << "01/01/2025" << true;
    // The last day of 2026 is still in document 2's year.
    QTest::newRow("new, last day of a taken year") << false << 3 << "4"
                                                   << "31/12/2026" << true;
    // 2024 has no receipt 4, so the number is free.
    QTest::newRow("new, the day before") << false << 3 << "4"
                                         << "31/12/2024" << false;
    // 2027 has no receipt 4 either.
    QTest::newRow("new, the day after") << false << 3 << "4"
                                        << "01/01/2027" << false;
    // Type 1 has no number 4 in any year.
    QTest::newRow("new, another type") << false << 1 << "4"
                                       << "15/06/2026" << false;
    // Number 5 is free in 2026.
    QTest::newRow("new, another number") << false << 3 << "5"
                                         << "15/06/2026" << false;
    // Modifying document 2: it never collides with itself; its date moved into 2025 does.
    QTest::newRow("modify, unchanged") << true << 3 << "4"
                                       << "01/01/2026" << false;
    // Moved within 2026, document 2 still meets only itself.
    QTest::newRow("modify, date within its year") << true << 3 << "4"
                                                  << "30/12/2026" << false;
    // Moved into 2025, document 2 meets document 1.
    QTest::newRow("modify, date into a taken year") << true << 3 << "4"
                                                    << "31/12/2025" << true;
}

void tst_DocumentiFiscali::duplicateNumberRefused()
{
    QFETCH(bool, modify);
    QFETCH(int, documentType);
    QFETCH(QString, number);
    QFETCH(QString, date);
    QFETCH(bool, refused);
    // Document 1 is definitive and document 2 is provisional, so document 2 can be modified.
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblDocumentiFiscali (IDDocumentoFiscale, IDTipoDocumento, lNumero, dtData, "
        "IDTipoPagamento, bDefinitivo) VALUES (1, 3, 4, '2025-12-31', 1, 1), "
        "(2, 3, 4, '2026-01-01', 1, 0)")));
    RecordingPresenter presenter;
    open();
    if (modify) {
        // Loads document 2 for editing. Its number box is read-only, so only the date changes.
        m_screen->fnCallFindRecord(2);
        m_screen->onModifica();
        QVERIFY(line("txtNumero")->isReadOnly());
    } else {
        m_screen->onNuovo();
        choose("cmbTipoDocumento", documentType);
        m_screen->fnFindAnagrafica(QStringLiteral("IDAnagrafica"), QStringLiteral("5"), true);
        type("txtNumero", number);
    }
    type("txtData", date);
    m_screen->onSalva();
    if (refused) {
        QCOMPARE(presenter.boxes.size(), 1);
        QCOMPARE(lastMessage(presenter),
                 QStringLiteral("Numero e anno di competenza del documento già presenti in "
                                "archivio!"));
        QVERIFY(m_screen->Operation() != EditState::Idle);
        // No document but document 1 may carry the typed date. A refused new document is not
        // stored, and document 2 keeps 01/01/2026.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali WHERE dtData = ? "
                                      "AND IDDocumentoFiscale > 1"),
                       {mdlDatabase::fnDateValue(mdlNumber::fnTypedDate(date))}),
                 0);
        return;
    }
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    // When saved, exactly one document has that number and date.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali WHERE lNumero = ? AND "
                                  "dtData = ?"),
                   {number.toLongLong(), mdlDatabase::fnDateValue(mdlNumber::fnTypedDate(date))}),
             1);
}

void tst_DocumentiFiscali::numberTakenMeanwhile_data()
{
    QTest::addColumn<QString>("typed"); // into the number box; empty: the proposal stays
    QTest::addColumn<qint64>("saved");  // 0: refused
    // Proposed 1; meanwhile another terminal saves receipts 1 and 3 of the same year.
    QTest::newRow("the proposal moves on silently") << QString() << qint64(4);
    // A free number typed by hand is kept as it is.
    QTest::newRow("a free number typed by hand") << QStringLiteral("2") << qint64(2);
    // A taken number typed by hand is refused, not moved on.
    QTest::newRow("a taken number typed by hand") << QStringLiteral("3") << qint64(0);
}

void tst_DocumentiFiscali::numberTakenMeanwhile()
{
    QFETCH(QString, typed);
    QFETCH(qint64, saved);
    RecordingPresenter presenter;
    open();
    compose(mdlFixedRows::DocumentoScontrino, 0, true);
    // An empty table of documents makes the proposal 1.
    QCOMPARE(line("txtNumero")->text(), QStringLiteral("1"));
    QVERIFY(m_screen->fnAddItem(row(12, QStringLiteral("Spaghetti"), 12.2, 1, 1)));
    if (!typed.isEmpty())
        type("txtNumero", typed);
    // Today in the form the database stores dates in, used for the other terminal's rows.
    const QString today = mdlDatabase::fnDateValue(QDate::currentDate()).toString();
    // Written through another connection after the number was proposed. These take ids 1 and 2, so
    // the screen's document becomes id 3.
    QVERIFY(m_db->execElsewhere(
        {QStringLiteral("INSERT INTO tblDocumentiFiscali (IDDocumentoFiscale, IDTipoDocumento, "
                        "lNumero, dtData, IDTipoPagamento, bDefinitivo) VALUES (1, 3, 1, '%1', 1, "
                        "1), (2, 3, 3, '%1', 1, 1)")
             .arg(today)}));
    m_screen->onSalva();
    if (saved == 0) {
        QCOMPARE(lastMessage(presenter),
                 QStringLiteral("Numero e anno di competenza del documento già presenti in "
                                "archivio!"));
        QCOMPARE(m_screen->Operation(), EditState::Adding);
        // The number box keeps the text that was typed.
        QCOMPARE(line("txtNumero")->text(), typed);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali")), 2);
        QVERIFY(cash().isEmpty());
        // The refused save left the counter untouched.
        QCOMPARE(mdlProgressivi::fnCounter(mdlFixedRows::DocumentoScontrino), 0);
        return;
    }
    QCOMPARE(presenter.boxes.size(), 1); // the confirmation only
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    const QString number = QString::number(saved);
    // The box now shows the number actually saved.
    QCOMPARE(line("txtNumero")->text(), number);
    QCOMPARE(count(QStringLiteral("SELECT lNumero FROM tblDocumentiFiscali WHERE "
                                  "IDDocumentoFiscale = 3")),
             saved);
    // The stock movement and the cash description carry the saved number, not the proposed one.
    QCOMPARE(movements(),
             QStringList{QStringLiteral("12|1|0|1|[Scontrino n.%1] Scarico n. 1").arg(number)});
    QVERIFY(cash().value(0).contains(QStringLiteral("Scontrino n. %1 [").arg(number)));
    // The counter follows the number saved.
    QCOMPARE(mdlProgressivi::fnCounter(mdlFixedRows::DocumentoScontrino), saved);
}

void tst_DocumentiFiscali::deletion_data()
{
    QTest::addColumn<bool>("definitive");
    // A provisional invoice is deleted together with its rows.
    QTest::newRow("provisional: deleted with its rows") << false;
    // A definitive invoice cannot be deleted, and everything it wrote stays.
    QTest::newRow("definitive: refused, all it wrote stays") << true;
}

void tst_DocumentiFiscali::deletion()
{
    QFETCH(bool, definitive);
    RecordingPresenter presenter;
    open();
    compose(mdlFixedRows::DocumentoFattura, 5, definitive, QDate(2026, 3, 14));
    QVERIFY(m_screen->fnAddItem(row(12, QStringLiteral("Spaghetti"), 12.2, 2, 1)));
    m_screen->onSalva();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    presenter.boxes.clear();
    // onElimina asks for confirmation before it deletes.
    m_screen->onElimina();
    if (!definitive) {
        QCOMPARE(presenter.boxes.size(), 1); // the confirmation
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRighe")), 0);
        // The rows' list on the screen is emptied too.
        QCOMPARE(m_screen->rows()->size(), 0);
        return;
    }
    QCOMPARE(presenter.boxes.size(), 1);
    // The single box is the refusal, which mentions that the document is definitive.
    QVERIFY(lastMessage(presenter).contains(QStringLiteral("definitivo")));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRighe")), 1);
    // 10 − 2 = 8 is still in place, since nothing of the sale was reversed.
    QCOMPARE(stock(12), 8.0);
    QCOMPARE(movements().size(), 1);
    QCOMPARE(cash().size(), 1);
    // The cash movement still names an existing document.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiCassa c JOIN "
                                  "tblDocumentiFiscali d ON d.IDDocumentoFiscale = "
                                  "c.IDDocumentoFiscale")),
             1);
}

// The table's orders become the rows with their items, its customer the holder; saving moves
// the stock, writes the cash movement with the table's waiter and issues the bill.
void tst_DocumentiFiscali::billFromTable()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblTavoli (IDTavolo, iSala, iNumero, IDSituazione, IDCameriere, IDOccupato, "
        "iCopertiOccupato) VALUES (3, 1, 3, 4, 7, 5, 2)")));
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, IDVoceDiMenu, sCodiceInterno, "
        "sDescrizione, dPrezzo, dQuantita, dQuantitaEvasa, dTotale, IDUnitaDiMisura, "
        "IDAliquotaIVA) VALUES (40, 3, 12, 'PAS12', 'Spaghetti alle vongole', 12.2, 2, 1, 24.4, "
        "1, 1), (41, 3, 20, 'DOL20', 'Tiramisù', 4.5, 1, 0, 4.5, 1, 2), (42, 9, 20, 'DOL20', "
        "'Tiramisù', 4.5, 1, 1, 4.5, 1, 2)")));
    // The document shown when the bill is asked for gives its type and payment type.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblDocumentiFiscali (IDDocumentoFiscale, "
                                      "IDTipoDocumento, lNumero, dtData, "
                                      "IDTipoPagamento) VALUES (1, 3, 41, ?, 2)"),
                       {mdlDatabase::fnDateValue(QDate::currentDate())}));
    // Set below the stored number 41.
    mdlProgressivi::fnSetCounter(mdlFixedRows::DocumentoScontrino, 12);
    RecordingPresenter presenter;
    FloorPlan floorPlan;
    open();
    m_screen->setPrForm(&floorPlan);
    m_screen->setTavolo(3);
    m_screen->fnConto();

    QCOMPARE(m_screen->Operation(), EditState::Adding);
    // The proposal is 42, one past receipt 41 stored today, even though the counter says 12.
    QCOMPARE(line("txtNumero")->text(), QStringLiteral("42"));
    // fnConto ticks the bill definitive.
    QVERIFY(qobject_cast<QCheckBox *>(m_screen->box(QStringLiteral("chkDefinitivo")))->isChecked());
    // The holder comes from the table's customer, 5.
    QCOMPARE(m_screen->dcMain()->value(QStringLiteral("IDIntestatario")).toLongLong(), 5);
    QVERIFY(m_screen->findChild<QPlainTextEdit *>(QStringLiteral("txtIndirizzo"))
                ->toPlainText()
                .startsWith(QStringLiteral("Via Roma 1\n40100 Bologna (BO)")));
    // Two rows, because order 42 belongs to table 9.
    QCOMPARE(m_screen->rows()->size(), 2);
    QCOMPARE(shown(0, frmDocumentiFiscali::ItemColumn), QStringLiteral("12"));
    // The quantity is the 2 ordered, not the 1 delivered.
    QCOMPARE(shown(0, frmDocumentiFiscali::QuantityColumn), QStringLiteral("2"));
    QCOMPARE(shown(1, frmDocumentiFiscali::ItemColumn), QStringLiteral("20"));
    // 24,40 + 4,50 = 28,90 due.
    QCOMPARE(line("txtImportoDovuto")->text(), QStringLiteral("28,90"));
    QCOMPARE(line("txtTotaleIVA")->text(), QStringLiteral("4,81")); // 4,40 + 0,41

    m_screen->onSalva();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    // The screen forgets the table once the bill is saved, and asks the floor plan to redraw it
    // exactly once.
    QCOMPARE(m_screen->tavolo(), 0);
    QCOMPARE(floorPlan.redrawn, QList<qint64>{3});
    QCOMPARE(count(QStringLiteral("SELECT IDSituazione FROM tblTavoli WHERE IDTavolo = 3")),
             int(mdlFixedRows::TableSituation::BillIssued));
    // The customer stays on the table once the bill is issued.
    QCOMPARE(count(QStringLiteral("SELECT IDOccupato FROM tblTavoli WHERE IDTavolo = 3")), 5);
    // 10 − 2 = 8 for the spaghetti and 3 − 1 = 2 for the tiramisù.
    QCOMPARE(stock(12), 8.0);
    QCOMPARE(stock(20), 2.0);
    QCOMPARE(movements().size(), 2);
    // Document 2, holder 5, waiter 7 from the table and payment 2 from receipt 41, titled with
    // today's date and with 28,90 in Avere.
    QCOMPARE(cash(),
             QStringList{QStringLiteral("2|5|7|2|Scontrino n. 42 [%1]|0|28.9|%2")
                             .arg(mdlNumber::fnDateText(QDate::currentDate()),
                                  mdlDatabase::fnDateValue(QDate::currentDate()).toString())});
    // The counter moves to the number saved, 42.
    QCOMPARE(mdlProgressivi::fnCounter(mdlFixedRows::DocumentoScontrino), 42);
    // The orders stay until the table is freed.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblOrdinazioni WHERE IDTavolo = 3")), 2);

    // Each row is billed whole; another bill of the table finds nothing left to bill.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT group_concat(dQuantitaFatturata) FROM (SELECT "
                                         "* FROM tblOrdinazioni ORDER BY IDOrdinazione)"))
                 .toString(),
             QStringLiteral("2.0,1.0,0.0"));
    // A second bill of table 3 proposes 43 and has no rows, since every order was billed whole.
    m_screen->setTavolo(3);
    m_screen->fnConto();
    QCOMPARE(line("txtNumero")->text(), QStringLiteral("43"));
    QCOMPARE(m_screen->rows()->size(), 0);
    m_screen->onAnnulla();
    // An order taken after the bill is all the next bill takes.
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, sDescrizione, dPrezzo, dQuantita, "
        "dTotale) VALUES (43, 3, 'Caffè', 1.2, 2, 2.4)")));
    // Put back to situation 4 so that a bill can be asked for again.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblTavoli SET IDSituazione = 4 WHERE IDTavolo = 3")));
    m_screen->setTavolo(3);
    m_screen->fnConto();
    // Only the new order, 2 × 1,20 = 2,40.
    QCOMPARE(m_screen->rows()->size(), 1);
    QCOMPARE(line("txtImportoDovuto")->text(), QStringLiteral("2,40"));
}

// What earlier bills took of each order row is left out of the next bill: a row billed in part
// gives what is left of it, a row billed whole none. A bill listing only part of the rows leaves
// the table waiting for the rest.
void tst_DocumentiFiscali::tableLinesLeaveOutWhatWasBilled()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblTavoli (IDTavolo, iSala, iNumero, IDSituazione, IDCameriere) "
        "VALUES (3, 1, 3, 4, 7)")));
    // Order 40 has 3 spaghetti with 1 billed and order 41 has 1 tiramisù with 1 billed. Order 42
    // has 2 waters with none billed, and it is first by iPosizione.
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, IDVoceDiMenu, sDescrizione, "
        "dPrezzo, dQuantita, dQuantitaFatturata, dTotale, iPosizione) VALUES "
        "(40, 3, 12, 'Spaghetti', 12.2, 3, 1, 36.6, 2), (41, 3, 20, 'Tiramisù', 4.5, 1, 1, 4.5, "
        "3), "
        "(42, 3, 0, 'Acqua', 1.5, 2, 0, 3, 1)")));
    // Renders each line as its order id and quantity × price = total.
    const auto linesText = [] {
        QStringList text;
        for (const mdlDocumenti::Line &line : mdlDocumenti::fnTableLines(3))
            text << QStringLiteral("%1 %2x%3=%4")
                        .arg(line.order)
                        .arg(line.quantity.text(), line.price.text(), line.total.text());
        return text.join(QStringLiteral("; "));
    };
    // Order 42 comes first, then order 40 with 3 − 1 = 2 left at 12,20, making 24,40. Order 41 has
    // nothing left and is not listed.
    QCOMPARE(linesText(), QStringLiteral("42 2x1,50=3,00; 40 2x12,20=24,40"));

    // Only the first line, the water, goes on this bill.
    const QList<mdlDocumenti::Line> water = {mdlDocumenti::fnTableLines(3).first()};
    // The table's state as read now, which fnIssueBill is given to compare with.
    const mdlTavoli::TableState seen = mdlTavoli::fnReadState(3).value();
    // Starts negative, so the check below fails if fnIssueBill never runs.
    qint64 waiter = -3;
    // fnIssueBill runs inside a transaction of the main database. A negative result makes the
    // lambda return false.
    QVERIFY(mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [&] {
        waiter = mdlDocumenti::fnIssueBill(3, seen, water);
        return waiter >= 0;
    }));
    // The result is the table's waiter, 7.
    QCOMPARE(waiter, 7);
    // Only part of the rows was billed, so the table keeps waiting for its bill.
    QCOMPARE(count(QStringLiteral("SELECT IDSituazione FROM tblTavoli WHERE IDTavolo = 3")),
             int(mdlFixedRows::TableSituation::BillRequested));
    // The water is billed whole and drops out of the lines, leaving only what remains of order 40.
    QCOMPARE(linesText(), QStringLiteral("40 2x12,20=24,40"));
}

// Cancelling the bill leaves the table as it was and forgets it; a table without orders or
// customer gives an empty document without holder.
void tst_DocumentiFiscali::billCancelledLeavesTheTable()
{
    // Table 8 waits for its bill with no orders and no customer.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblTavoli (IDTavolo, iSala, iNumero, "
                                      "IDSituazione) VALUES (8, 1, 8, 4)")));
    RecordingPresenter presenter;
    FloorPlan floorPlan;
    open();
    m_screen->setPrForm(&floorPlan);
    m_screen->setTavolo(8);
    m_screen->fnConto();
    QCOMPARE(m_screen->rows()->size(), 0);
    QCOMPARE(m_screen->dcMain()->value(QStringLiteral("IDIntestatario")).toLongLong(), 0);
    QCOMPARE(line("txtImportoDovuto")->text(), QStringLiteral("0,00"));
    // Cancelling returns the screen to Idle and forgets the table without redrawing it.
    m_screen->onAnnulla();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    QCOMPARE(m_screen->tavolo(), 0);
    QVERIFY(floorPlan.redrawn.isEmpty());
    // Still situation 4, and no document was stored.
    QCOMPARE(count(QStringLiteral("SELECT IDSituazione FROM tblTavoli WHERE IDTavolo = 8")), 4);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali")), 0);
}

// What another terminal writes to the table between the bill's fnConto and its save: the save
// goes through only when nothing of the table changed. Otherwise nothing is written, the user
// hears what changed, and the screen shows what is stored: the table's orders again while it
// still waits for its bill, otherwise no new document.
void tst_DocumentiFiscali::billRefusedWhenTheTableChangedMeanwhile_data()
{
    QTest::addColumn<QStringList>("meanwhile");
    QTest::addColumn<QString>("messageKey"); // empty: saved
    QTest::addColumn<int>("rowsShown");      // after the refusal; -1: no new document
    // The same delete is used by several rows.
    const QString deleteOrders = QStringLiteral("DELETE FROM tblOrdinazioni WHERE IDTavolo = 3");
    // Order 42 belongs to table 9, so table 3's bill still goes through with its 2 rows.
    QTest::newRow("another table's order")
        << QStringList{QStringLiteral("UPDATE tblOrdinazioni SET dQuantita = 3 WHERE "
                                      "IDOrdinazione = 42")}
        << QString() << 2;
    // Situation 5 set elsewhere counts as a change of the table.
    QTest::newRow("billed elsewhere")
        << QStringList{QStringLiteral("UPDATE tblTavoli SET IDSituazione = 5 WHERE IDTavolo = 3")}
        << QStringLiteral("Tavolo Cambiato") << -1;
    // Freed means situation 0 with no customer and no orders.
    QTest::newRow("freed elsewhere")
        << QStringList{QStringLiteral("UPDATE tblTavoli SET IDSituazione = 0, IDOccupato = 0, "
                                      "iCopertiOccupato = 0 WHERE IDTavolo = 3"),
                       deleteOrders}
        << QStringLiteral("Tavolo Cambiato") << -1;
    // Seated again means situation 1, which is still not the bill the screen read.
    QTest::newRow("freed and seated again")
        << QStringList{deleteOrders, QStringLiteral("UPDATE tblTavoli SET IDSituazione = 1, "
                                                    "IDOccupato = 0 WHERE IDTavolo = 3")}
        << QStringLiteral("Tavolo Cambiato") << -1;
    // A deleted table gets its own message.
    QTest::newRow("table deleted")
        << QStringList{QStringLiteral("DELETE FROM tblTavoli WHERE IDTavolo = 3"), deleteOrders}
        << QStringLiteral("Tavolo Eliminato") << -1;
    // Order 41 is gone, so the reloaded bill shows 1 row.
    QTest::newRow("an order deleted")
        << QStringList{QStringLiteral("DELETE FROM tblOrdinazioni WHERE IDOrdinazione = 41")}
        << QStringLiteral("Ordinazioni Cambiate") << 1;
    // A new order 43 for table 3, so the reloaded bill shows 3 rows.
    QTest::newRow("an order added")
        << QStringList{QStringLiteral(
               "INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, IDVoceDiMenu, sDescrizione, "
               "dPrezzo, dQuantita, dTotale) VALUES (43, 3, 20, 'Tiramisù', 4.5, 1, 4.5)")}
        << QStringLiteral("Ordinazioni Cambiate") << 3;
}

void tst_DocumentiFiscali::billRefusedWhenTheTableChangedMeanwhile()
{
    QFETCH(QStringList, meanwhile);
    QFETCH(QString, messageKey);
    QFETCH(int, rowsShown);
    tableWaitingForItsBill();
    RecordingPresenter presenter;
    FloorPlan floorPlan;
    open();
    m_screen->setPrForm(&floorPlan);
    m_screen->setTavolo(3);
    m_screen->fnConto();
    choose("cmbTipoDocumento", mdlFixedRows::DocumentoScontrino);
    choose("cmbTipoPagamento", 1);
    // Written through another connection after fnConto read the table.
    QVERIFY(m_db->execElsewhere(meanwhile));
    // The state as the other terminal left it, compared again after the refusal.
    const std::optional<mdlTavoli::TableState> stored = mdlTavoli::fnReadState(3);
    // Clearing the boxes makes only those of this save count.
    presenter.boxes.clear();
    m_screen->onSalva();

    if (messageKey.isEmpty()) {
        QCOMPARE(m_screen->Operation(), EditState::Idle);
        QCOMPARE(count(QStringLiteral("SELECT IDSituazione FROM tblTavoli WHERE IDTavolo = 3")),
                 int(mdlFixedRows::TableSituation::BillIssued));
        // Saved as read, with the 2 rows of orders 40 and 41.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRighe")), rowsShown);
        return;
    }
    // Nothing billed: no document, no stock moved, no cash, the table as the other left it.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblDocumentiFiscali")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRighe")), 0);
    QCOMPARE(stock(12), 10.0);
    QCOMPARE(stock(20), 3.0);
    QVERIFY(movements().isEmpty());
    QVERIFY(cash().isEmpty());
    QVERIFY(mdlTavoli::fnReadState(3) == stored);
    // The refused bill left the counter untouched.
    QCOMPARE(mdlProgressivi::fnCounter(mdlFixedRows::DocumentoScontrino), 0);
    // The message must be the mdlTavoli text for the key, and that text must exist.
    const QString expected = ScreenTexts(QStringLiteral("mdlTavoli")).text(messageKey);
    QVERIFY(!expected.isEmpty());
    // The question of the save, then what changed.
    QCOMPARE(presenter.boxes.size(), 2);
    const QString message = presenter.boxes.last().text;
    QVERIFY2(message.startsWith(expected), qPrintable(message));
    if (rowsShown < 0) {
        // With no new document left, the screen returns to Idle, forgets the table and redraws it.
        QCOMPARE(m_screen->Operation(), EditState::Idle);
        QCOMPARE(m_screen->tavolo(), 0);
        QCOMPARE(floorPlan.redrawn, QList<qint64>{3});
        return;
    }
    // The table still waits for its bill: its orders as they are now, to be saved again.
    QVERIFY(message.endsWith(
        mdlTavoli::fnSituationName(int(mdlFixedRows::TableSituation::BillRequested))));
    QCOMPARE(m_screen->Operation(), EditState::Adding);
    QCOMPARE(m_screen->tavolo(), 3);
    // The rows are reloaded from the orders as they are now.
    QCOMPARE(m_screen->rows()->size(), rowsShown);
    QVERIFY(floorPlan.redrawn.isEmpty());
    // Saving the reloaded bill issues it and redraws the table once.
    m_screen->onSalva();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRighe")), rowsShown);
    QCOMPARE(count(QStringLiteral("SELECT IDSituazione FROM tblTavoli WHERE IDTavolo = 3")),
             int(mdlFixedRows::TableSituation::BillIssued));
    QCOMPARE(floorPlan.redrawn, QList<qint64>{3});
}

void tst_DocumentiFiscali::holderAddress_data()
{
    QTest::addColumn<QString>("fields"); // sIndirizzo|sCap|sCitta|sProvincia|sPartitaIVA|sCF
    QTest::addColumn<QString>("address");
    // Up to three lines joined by CRLF: the street, then postcode, town and (province), then VAT
    // number and fiscal code separated by " - ".
    QTest::newRow("everything")
        << "Via Roma 1|40100|Bologna|BO|01234567890|RSSMRA70A01A944X"
        << "Via Roma 1\r\n40100 Bologna (BO)\r\n01234567890 - RSSMRA70A01A944X";
    // Only the town gives a single line without brackets.
    QTest::newRow("town only") << "||Bologna|||"
                               << "Bologna";
    // With no VAT number, the fiscal code stands alone on its line without " - ".
    QTest::newRow("street and fiscal code") << "Via Po 3|||||RSSMRA70A01A944X"
                                            << "Via Po 3\r\nRSSMRA70A01A944X";
    // A VAT number alone gives that one line.
    QTest::newRow("codes only") << "||||0123|"
                                << "0123";
    // All fields empty give an empty text.
    QTest::newRow("nothing") << "|||||"
                             << "";
}

void tst_DocumentiFiscali::holderAddress()
{
    QFETCH(QString, fields);
    QFETCH(QString, address);
    // Five separators always give the six values the update binds.
    const QStringList values = fields.split(QLatin1Char('|'));
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblAnagrafiche SET sIndirizzo = ?, sCap = ?, "
                                      "sCitta = ?, sProvincia = ?, sPartitaIVA = ?, "
                                      "sCodiceFiscale = ? WHERE IDAnagrafica = 5"),
                       {values[0], values[1], values[2], values[3], values[4], values[5]}));
    QCOMPARE(frmDocumentiFiscali::fnAddressText(5), address);
    // Key 0 and a key that names nobody both give an empty text.
    QCOMPARE(frmDocumentiFiscali::fnAddressText(0), QString());
    QCOMPARE(frmDocumentiFiscali::fnAddressText(999), QString());
}

// The printout of a stored document: the report of its type, its rows and totals.
void tst_DocumentiFiscali::printsTheDocumentOfItsType()
{
    RecordingPresenter presenter;
    open();
    compose(mdlFixedRows::DocumentoScontrino, 5, true, QDate(2026, 3, 14));
    // 12,20 at 22 % plus 10,00 at 10 % makes 22,20 due.
    QVERIFY(m_screen->fnAddItem(row(12, QStringLiteral("Spaghetti alle vongole"), 12.2, 1, 1)));
    QVERIFY(m_screen->fnAddItem(row(20, QStringLiteral("Tiramisù"), 10, 1, 2)));
    m_screen->onSalva();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    const QString pdf = m_db->filePath(QStringLiteral("documento.pdf"));
    // Sends the report to this PDF file.
    mdlReport::fnSetPdfOutput(pdf);
    m_screen->onStampa(Qt::NoModifier);
    QVERIFY(QFile::exists(pdf));
    // The print database holds the data the report was printed from.
    const QSqlDatabase print = mdlPrint::fnPrintDatabase();
    QSqlQuery document(print);
    QVERIFY(document.exec(
        QStringLiteral("SELECT TipoDeDocumento, Numero, ImporteAPagar FROM tblDocumentiFiscali")));
    QVERIFY(document.next());
    QCOMPARE(document.value(0).toString(), QStringLiteral("Scontrino"));
    QCOMPARE(document.value(1).toLongLong(), 1);
    QCOMPARE(document.value(2).toDouble(), 22.2);
    // The VAT of every rate, lowest rate first, in the print header.
    QSqlQuery rates(print);
    QVERIFY(rates.exec(QStringLiteral(
        "SELECT strField1, strField2, strField3, strField4, strField5 FROM tblAzienda")));
    QVERIFY(rates.next());
    // The 10 % rate comes first even though its id is 2, with 10,00 split as 9,09 / 0,91. Then 22
    // % with 10,00 / 2,20. The fifth field is empty because there are only two rates.
    QCOMPARE((QStringList{rates.value(0).toString(), rates.value(1).toString(),
                          rates.value(2).toString(), rates.value(3).toString(),
                          rates.value(4).toString()}),
             (QStringList{QStringLiteral("10%"), QStringLiteral("9,09 / 0,91"),
                          QStringLiteral("22%"), QStringLiteral("10,00 / 2,20"), QString()}));
    // The stored rows keep their menu items: the line records carry them.
    QSqlQuery lines(print);
    // rowid follows the order of the rows, which lists items 12 then 20.
    QVERIFY(lines.exec(QStringLiteral("SELECT ID FROM tblVociDiMenu ORDER BY rowid")));
    QList<qint64> items;
    while (lines.next())
        items << lines.value(0).toLongLong();
    QCOMPARE(items, (QList<qint64>{12, 20}));
}

void tst_DocumentiFiscali::invoiceNamesIssuerAndBuyer_data()
{
    QTest::addColumn<int>("documentType");
    QTest::addColumn<QString>("companyAddress");
    QTest::addColumn<QString>("companyVat");
    QTest::addColumn<int>("answer"); // to the question, when it is asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("printed");
    QTest::addColumn<bool>("buyerTaxData"); // the holder has a VAT number and a fiscal code
    // The answers the presenter gives to the yes/no question.
    const int yes = MessagePresenter::ResultYes;
    const int no = MessagePresenter::ResultNo;
    // Address and VAT number are both there, so no question is asked.
    QTest::newRow("invoice, company complete")
        << int(mdlFixedRows::DocumentoFattura) << "Via Garibaldi 12"
        << "IT01234567890" << no << false << true << true;
    // The address is missing; the question is asked and "yes" prints anyway.
    QTest::newRow("invoice, no address, printed anyway")
        << int(mdlFixedRows::DocumentoFattura) << ""
        << "IT01234567890" << yes << true << true << true;
    // A VAT number of blanks counts as missing; the answer "no" prints nothing.
    QTest::newRow("invoice, no VAT number, not printed")
        << int(mdlFixedRows::DocumentoFattura) << "Via Garibaldi 12"
        << "  " << no << true << false << true;
    QTest::newRow("invoice, neither, not printed") << int(mdlFixedRows::DocumentoFattura) << ""
                                                   << "" << no << true << false << true;
    // A receipt asks no question even without address or VAT number.
    QTest::newRow("receipt, neither: no question") << int(mdlFixedRows::DocumentoScontrino) << ""
                                                   << "" << no << false << true << true;
    // A buyer with neither VAT number nor fiscal code makes the invoice ask too.
    QTest::newRow("invoice, buyer without tax data, not printed")
        << int(mdlFixedRows::DocumentoFattura) << "Via Garibaldi 12"
        << "IT01234567890" << no << true << false << false;
}

// An invoice printed while the company data lack the address or the VAT number, or the buyer has
// neither VAT number nor fiscal code, asks first;
// printed, it shows the issuer's VAT number and the buyer's VAT number and fiscal code.
void tst_DocumentiFiscali::invoiceNamesIssuerAndBuyer()
{
    QFETCH(int, documentType);
    QFETCH(QString, companyAddress);
    QFETCH(QString, companyVat);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, printed);
    QFETCH(bool, buyerTaxData);
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblAzienda SET sIndirizzo = ?, sPartitaIVA = ?"),
                       {companyAddress, companyVat}));
    // Every buyer gets a VAT number first. The next statement clears both codes for the row that
    // needs them empty.
    QVERIFY(m_db->exec(QStringLiteral(
        "UPDATE tblAnagrafiche SET sPartitaIVA = '09876543210' WHERE IDAnagrafica = 5")));
    if (!buyerTaxData)
        QVERIFY(m_db->exec(QStringLiteral("UPDATE tblAnagrafiche SET sPartitaIVA = '', "
                                          "sCodiceFiscale = '' WHERE IDAnagrafica = 5")));
    RecordingPresenter presenter;
    open();
    compose(documentType, 5, false, QDate(2026, 3, 14));
    QVERIFY(m_screen->fnAddItem(row(12, QStringLiteral("Spaghetti alle vongole"), 12.2, 1, 1)));
    m_screen->onSalva();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    const QString pdf = m_db->filePath(QStringLiteral("fattura.pdf"));
    mdlReport::fnSetPdfOutput(pdf);
    presenter.boxes.clear();
    // The answer the next question will get.
    presenter.answer(answer);
    m_screen->onStampa(Qt::NoModifier);
    QCOMPARE(presenter.boxes.size(), asked ? 1 : 0);
    if (asked) {
        // The question offers Yes and No and mentions the VAT number.
        QCOMPARE(presenter.boxes.first().buttons, MessagePresenter::Buttons::YesNo);
        QVERIFY(presenter.boxes.first().text.contains(QStringLiteral("partita I.V.A.")));
    }
    QCOMPARE(QFile::exists(pdf), printed);
    if (!printed)
        return;
    const QStringList pages = PrintFixture::fnPdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    // The buyer's codes are always expected. The company's VAT number is expected only when it is
    // more than blanks, and its address only when it is set.
    QStringList expected = {QStringLiteral("09876543210"), QStringLiteral("RSSMRA70A01A944X")};
    if (!companyVat.trimmed().isEmpty())
        expected << companyVat;
    if (!companyAddress.isEmpty())
        expected << companyAddress;
    for (const QString &text : std::as_const(expected))
        QVERIFY2(pages.first().contains(text),
                 qPrintable(text + QStringLiteral(" missing in:\n") + pages.first()));
}

// "Fattura elettronica" is offered on a definitive invoice only; it writes the file into the
// folder of the preferences and says where, or names every datum that is missing and writes
// nothing.
void tst_DocumentiFiscali::electronicInvoiceOfTheDocumentShown()
{
    // Company data complete except for an empty tax regime.
    QVERIFY(m_db->exec(QStringLiteral(
        "UPDATE tblAzienda SET sIndirizzo = 'Via Garibaldi 12', sCap = '40121', sCitta = "
        "'Bologna', sPartitaIVA = '08887776667', sRegimeFiscale = ''")));
    // The buyer has a VAT number, no fiscal code and a recipient code.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblAnagrafiche SET sPartitaIVA = '01234567897', "
                                      "sCodiceFiscale = '', sCodiceDestinatario = 'M5UXCR1' "
                                      "WHERE IDAnagrafica = 5")));
    // The invoice folder sits inside the test's own folder.
    AppState::instance().invoiceFolder = m_db->filePath(QStringLiteral("FatturePA/"));
    RecordingPresenter presenter;
    open();
    ImageButton *electronic = m_screen->button(QStringLiteral("FatturaElettronica"));
    QVERIFY(electronic);
    compose(mdlFixedRows::DocumentoFattura, 5, false, QDate(2026, 3, 14));
    QVERIFY(m_screen->fnAddItem(row(12, QStringLiteral("Spaghetti alle vongole"), 12.2, 2)));
    // Disabled while the document is not yet saved.
    QVERIFY(!electronic->isButtonEnabled());
    m_screen->onSalva();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    QVERIFY(!electronic->isButtonEnabled()); // provisional
    // The same invoice is made definitive, which enables the button.
    m_screen->onModifica();
    tickDefinitive(true);
    m_screen->onSalva();
    QVERIFY(electronic->isButtonEnabled());

    // The company's regime is missing: named, nothing written.
    presenter.boxes.clear();
    // Emits clicked directly, as the button does when pressed.
    emit electronic->clicked();
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().icon, MessagePresenter::Icon::Exclamation);
    QVERIFY2(presenter.boxes.first().text.contains(QStringLiteral("Regime fiscale dell'azienda")),
             qPrintable(presenter.boxes.first().text));
    // With a datum missing, not even the folder is created.
    QVERIFY(!QDir(AppState::instance().invoiceFolder).exists());

    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblAzienda SET sRegimeFiscale = 'RF01'")));
    presenter.boxes.clear();
    emit electronic->clicked();
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().icon, MessagePresenter::Icon::Information);
    // "IT", the company's VAT number and "_00001", inside the folder.
    const QString file =
        AppState::instance().invoiceFolder + QStringLiteral("IT08887776667_00001.xml");
    // The message shows the path with native separators.
    QVERIFY2(presenter.boxes.first().text.contains(QDir::toNativeSeparators(file)),
             qPrintable(presenter.boxes.first().text));
    QVERIFY(QFile::exists(file));
}

// The button beside the number opens the document search on this screen; the document picked
// there becomes the one shown, with its rows.
void tst_DocumentiFiscali::numberButtonOpensTheSearch()
{
    // Receipt 7 and invoice 8. Only document 2 gets a row.
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblDocumentiFiscali (IDDocumentoFiscale, IDTipoDocumento, lNumero, dtData, "
        "IDTipoPagamento) VALUES (1, 3, 7, '2026-01-10', 1), (2, 1, 8, '2026-01-11', 1)")));
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblRighe (IDRiga, IDDocumentoFiscale, "
                                      "sDescrizione, dTotale) VALUES (1, 2, 'Caffè', 1.2)")));
    RecordingPresenter presenter;
    open();
    // The screen opens on document 1.
    QCOMPARE(line("txtNumero")->text(), QStringLiteral("7"));
    int opened = 0;
    // Counts every search opened. It accepts only the one opened from this screen, after picking
    // document 2 on that screen as choosing in the list would.
    DialogRunner::fnInstall([&opened, this](QDialog *dialog) {
        auto *search = qobject_cast<frmCercaDocumenti *>(dialog);
        if (!search)
            return int(QDialog::Rejected);
        ++opened;
        // A search started from another screen is rejected.
        if (search->SourceForm != static_cast<Screen *>(m_screen.get()))
            return int(QDialog::Rejected);
        search->SourceForm->fnCallFindRecord(2);
        return int(QDialog::Accepted);
    });
    ImageButton *number = m_screen->button(QStringLiteral("Numero"));
    QVERIFY(number && number->isButtonEnabled());
    emit number->clicked();
    QCOMPARE(opened, 1);
    // The picked document is shown with its one row.
    QCOMPARE(line("txtNumero")->text(), QStringLiteral("8"));
    QCOMPARE(m_screen->rows()->size(), 1);
    QCOMPARE(shown(0, frmDocumentiFiscali::DescriptionColumn), QStringLiteral("Caffè"));
    // While a document is edited the search stays shut.
    m_screen->onNuovo();
    // Called directly while editing; the count stays at 1, so no search opened.
    m_screen->fnCercaNumero();
    QCOMPARE(opened, 1);
}

void tst_DocumentiFiscali::holderFoundByField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<qint64>("holder");
    // By key 7, exact.
    QTest::newRow("by key") << "IDAnagrafica"
                            << "7" << true << 7LL;
    // Key 99 names nobody, so the holder is cleared from 5 to 0.
    QTest::newRow("by a key that is nobody") << "IDAnagrafica"
                                             << "99" << true << 0LL;
    // An exact search ignores case.
    QTest::newRow("surname, exact, any case") << "sCognomeRS"
                                              << "rossi" << true << 5LL;
    // A beginning alone is no exact match.
    QTest::newRow("surname, only its beginning, exact") << "sCognomeRS"
                                                        << "Ros" << true << 0LL;
    // A search that is not exact matches by beginning, finding 7.
    QTest::newRow("surname by its beginning") << "sCognomeRS"
                                              << "Bian" << false << 7LL;
    // The quote is searched as a plain character and matches nobody.
    QTest::newRow("a quote is only a letter") << "sCognomeRS"
                                              << "O'" << false << 0LL;
    // An empty value clears the holder.
    QTest::newRow("empty value clears") << "sCognomeRS"
                                        << "" << false << 0LL;
    // A field that is not a person's clears the holder too.
    QTest::newRow("a field of no person") << "sPassword"
                                          << "x" << false << 0LL;
}

void tst_DocumentiFiscali::holderFoundByField()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, exact);
    QFETCH(qint64, holder);
    RecordingPresenter presenter;
    open();
    m_screen->onNuovo();
    // Holder 5 is set first, so a search that fails shows up as a cleared holder.
    m_screen->fnFindAnagrafica(QStringLiteral("IDAnagrafica"), QStringLiteral("5"), true);
    m_screen->fnFindAnagrafica(field, value, exact);
    QCOMPARE(m_screen->dcMain()->value(QStringLiteral("IDIntestatario")).toLongLong(), holder);
    const QString address =
        m_screen->findChild<QPlainTextEdit *>(QStringLiteral("txtIndirizzo"))->toPlainText();
    // Only person 5 has an address; person 7 has none, and 0 means no holder.
    QCOMPARE(address.isEmpty(), holder != 5); // Bianchi has no address
}

// Opening and closing the screen gives back all it took: a piece left behind at every
// opening (the layout item that held the address box's place) adds up over a day's work.
void tst_DocumentiFiscali::openingTheScreenLeavesNoMemoryBehind()
{
    RecordingPresenter presenter;
    const auto leftAfter = [](int openings) {
        HeapWatch::fnStart();
        for (int i = 0; i < openings; ++i) {
            {
                // The inner scope destroys the screen at the end of each opening.
                frmDocumentiFiscali screen;
                screen.fnInit();
            }
            // Objects queued with deleteLater are freed before the next opening.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return HeapWatch::fnStop();
    };
    // The first openings fill the caches the program keeps (fonts, styles, texts); what the
    // last opening keeps until the next one stays too, as many blocks after few openings as
    // after many. Anything left at every opening grows with their number.
    leftAfter(5);
    // Few = 5 and Many = 25 openings.
    constexpr int Few = 5;
    constexpr int Many = Few + 20;
    const HeapWatch::Leftover few = leftAfter(Few);
    const HeapWatch::Leftover many = leftAfter(Many);
    // The growth allowed is under (25 − 5) / 2 = 10 blocks. One block kept per opening would add
    // 20 and fail.
    QVERIFY2(many.blocks < few.blocks + (Many - Few) / 2,
             qPrintable(QStringLiteral("%1 blocks (%2 bytes) left after %3 openings, %4 (%5 "
                                       "bytes) after %6")
                            .arg(few.blocks)
                            .arg(few.bytes)
                            .arg(Few)
                            .arg(many.blocks)
                            .arg(many.bytes)
                            .arg(Many)));
}

// Receipts composed one after the other on the same screen, as a till does all day: each is
// saved with the next number, its rows and its cash movement.
void tst_DocumentiFiscali::receiptsComposedOneAfterAnother()
{
    RecordingPresenter presenter;
    // Receipts 1 and 2 are saved through the model, each with one spaghetti at 1,00.
    for (qint64 number : {1, 2}) {
        const mdlDocumenti::FiscalDocument saved{.type = mdlFixedRows::DocumentoScontrino,
                                                 .number = number,
                                                 .date = QDate::currentDate(),
                                                 .payment = 1,
                                                 .definitive = true};
        QVERIFY(mdlDocumenti::fnSave(saved, {row(12, QStringLiteral("Spaghetti"), 1, 1)}).saved());
    }
    open();
    for (int n = 3; n <= 5; ++n) {
        m_screen->onNuovo();
        // Fields are set directly, and fnProposeNumber gives the next free number: 3, then 4, then
        // 5.
        m_screen->fnSetValue(QStringLiteral("IDTipoDocumento"), mdlFixedRows::DocumentoScontrino);
        m_screen->fnSetValue(QStringLiteral("IDTipoPagamento"), 1);
        m_screen->fnProposeNumber();
        m_screen->fnSetValue(QStringLiteral("bDefinitivo"), true);
        QVERIFY(m_screen->fnAddItem(row(12, QStringLiteral("Spaghetti"), 12.2, 1, 1)));
        QVERIFY(m_screen->fnAddItem(row(20, QStringLiteral("Tiramisù"), 4.5, 1, 2)));
        presenter.boxes.clear();
        m_screen->onSalva();
        QCOMPARE(presenter.boxes.size(), 1); // "Confermi l'operazione?" only
        QCOMPARE(m_screen->Operation(), EditState::Idle);
        // The highest stored number equals the one just composed.
        QCOMPARE(count(QStringLiteral("SELECT MAX(lNumero) FROM tblDocumentiFiscali")), n);
    }
    // 2 rows from the model plus 3 receipts of 2 rows makes 8.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRighe")), 8);
    // 2 + 3 = 5 cash movements, one per definitive receipt.
    QCOMPARE(cash().size(), 5);
}

// QTEST_MAIN builds main with a QApplication, which the widget screens need.
QTEST_MAIN(tst_DocumentiFiscali)
#include "tst_documentifiscali.moc"
