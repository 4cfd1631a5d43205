/*
 * Tests the dialog that books loads and unloads of menu items into three warehouses. init puts
 * four items into a fresh database: one in class 1, which look-ups never find, and three in class
 * 9 with their own prices, codes and stock in each warehouse. Each test opens the dialog and fills
 * it through leave, which sets a text and emits editingFinished, and choose, which picks an entry
 * and emits activated. It then books with fnBook or the OK button and checks the dScorta columns,
 * the tblMovimentiMagazzino rows and the message boxes caught by RecordingPresenter. cleanup
 * destroys the dialog before the database and pops every override cursor, so a busy cursor from
 * the confirmation blink cannot outlive a test.
 */
#include "catalogue/frmvocimenu.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "editors/mdlide.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"
#include "warehouse/frmmovimentazione.h"
#include "widgets/lookupcombobox.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <memory>

// Loads and unloads: the stock and its movement together, the look-ups, the blink that keeps a
// second OK from booking twice, and the movements grid over many rows.
class tst_Movimentazione : public QObject
{
    Q_OBJECT

private slots:
    // Item 1 (class 1, code CP). Item 2: price 4,50 and stock 3 in warehouse 2. Item 3: price 5
    // and stock 7 in warehouse 1. Item 4: its internal code is X'1, written in SQL with the quote
    // doubled. The sort columns are filled because the rows went in by raw SQL.
    void init();
    // A loop, because override cursors stack and each one set needs its own restore.
    void cleanup();
    void booksStockAndMovement_data();
    void booksStockAndMovement();
    void numbersCheckedWhenBooked_data();
    void numbersCheckedWhenBooked();
    void stockStaysInThousandths();
    void secondOkWhileBlinkingBooksNothing();
    void openItemScreenShowsTheNewStock_data();
    void openItemScreenShowsTheNewStock();
    void findsItems_data();
    void findsItems();
    void vanishedItemWritesNothing();
    void refusedBookingIsToldAndKeepsWhatWasTyped_data();
    void refusedBookingIsToldAndKeepsWhatWasTyped();
    void movementsGridPagesThroughManyRows();

private:
    // Replaces any dialog left from earlier in the same test.
    frmMovimentazione *open();
    // Finds a widget of the dialog by object name among all its descendants.
    template <typename T> T *child(const char *name) const
    {
        return m_dialog->findChild<T *>(QString::fromLatin1(name));
    }
    // setText alone emits no editingFinished, and the dialog only looks items up and reads the
    // numbers on that signal, so it is emitted by hand.
    void leave(const char *name, const QString &text) const
    {
        auto *box = child<QLineEdit>(name);
        box->setText(text);
        emit box->editingFinished();
    }
    // findText needs an exact match; a missing entry fails with the text in the message and
    // returns from this helper only.
    void choose(const char *name, const QString &text) const
    {
        auto *combo = child<QComboBox>(name);
        const int index = combo->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    QVariant stored(const QString &sql, const QVariantList &values = {}) const
    {
        return m_db->scalar(sql, values);
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<frmMovimentazione> m_dialog;
};

void tst_Movimentazione::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione, sCodiceInterno, sCodiceABarre, "
        "IDClasse, dPrezzo, IDAliquotaIVA, IDUnitaDiMisura, dScorta1, dScorta2, dScorta3) VALUES "
        "(1, 'Coperto', 'CP', '', 1, 2, 1, 3, 0, 0, 0), "
        "(2, 'Birra chiara', 'ABC', '8000000000017', 9, 4.5, 1, 8, 0, 3, 0), "
        "(3, 'Birra rossa', 'ABD', '8000000000024', 9, 5, 1, 8, 7, 0, 0), "
        "(4, 'Acqua', 'X''1', '', 9, 1, 1, 8, 0, 0, 0)")));
    QVERIFY(mdlDatabase::fnFillSortColumns(m_db->db(), QStringLiteral("tblVociDiMenu")));
}

void tst_Movimentazione::cleanup()
{
    m_dialog.reset();
    m_db.reset();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

frmMovimentazione *tst_Movimentazione::open()
{
    m_dialog = std::make_unique<frmMovimentazione>();
    m_dialog->fnInit();
    m_dialog->show();
    return m_dialog.get();
}

// movement is the stored IN, OUT and description joined by |. Item 3 in warehouse 1 goes from 7 +
// 10 to 17. Item 2 in warehouse 2 goes from 3 - 2 to 1. Unloading 5 of 3 stops the stock at 0, yet
// the movement still records 5 out. An empty quantity books a zero movement and leaves 7.
// Warehouse 3 of item 3 goes from 0 to 4. The decimal comma of "2,125" gives 9.125 and stores
// 2.125, while the description keeps the typed text.
void tst_Movimentazione::booksStockAndMovement_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("warehouse");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<double>("stockAfter");
    QTest::addColumn<QString>("movement"); // in|out|description
    QTest::newRow("load 10") << 3 << "Carico" << 1 << "10" << 17.0
                             << "10|0|[Magazzino 1] Carico n. 10";
    QTest::newRow("unload 2 of 3")
        << 2 << "Scarico" << 2 << "2" << 1.0 << "0|2|[Magazzino 2] Scarico n. 2";
    QTest::newRow("unload 5 of 3 leaves 0")
        << 2 << "Scarico" << 2 << "5" << 0.0 << "0|5|[Magazzino 2] Scarico n. 5";
    QTest::newRow("empty quantity")
        << 3 << "Carico" << 1 << "" << 7.0 << "0|0|[Magazzino 1] Carico n. 0";
    QTest::newRow("load into warehouse 3")
        << 3 << "Carico" << 3 << "4" << 4.0 << "4|0|[Magazzino 3] Carico n. 4";
    QTest::newRow("load of three decimals")
        << 3 << "Carico" << 1 << "2,125" << 9.125 << "2.125|0|[Magazzino 1] Carico n. 2,125";
}

void tst_Movimentazione::booksStockAndMovement()
{
    QFETCH(int, item);
    QFETCH(QString, operation);
    QFETCH(int, warehouse);
    QFETCH(QString, quantity);
    QFETCH(double, stockAfter);
    QFETCH(QString, movement);
    RecordingPresenter presenter;
    open();
    choose("cmbOperazione", operation);
    choose("cmbMagazzino", QString::number(warehouse));
    leave("txtID", QString::number(item));
    // Each row uses item 2 or 3, so the price filled from the item is either 4,50 or 5,00.
    QCOMPARE(child<QLineEdit>("txtPrezzo")->text(),
             item == 2 ? QStringLiteral("4,50") : QStringLiteral("5,00"));
    // The unit chosen here is written back to the item.
    choose("cmbUnitaDiMisura", QStringLiteral("KG"));
    leave("txtQuantita", quantity);
    QVERIFY(m_dialog->fnBook());
    QVERIFY(presenter.boxes.isEmpty());

    // The stock column is named after the warehouse, dScorta1 to dScorta3.
    const QString stock = QStringLiteral("dScorta") + QString::number(warehouse);
    QCOMPARE(stored(QStringLiteral("SELECT %1 FROM tblVociDiMenu WHERE IDVoceDiMenu = %2")
                        .arg(stock)
                        .arg(item))
                 .toDouble(),
             stockAfter);
    // Every row picks KG, and the item's unit must afterwards read 4, where init had set 8.
    QCOMPARE(stored(QStringLiteral("SELECT IDUnitaDiMisura FROM tblVociDiMenu WHERE "
                                   "IDVoceDiMenu = %1")
                        .arg(item))
                 .toInt(),
             4);
    // Only today's movements of this item and warehouse, with today's date bound as an ISO string;
    // each row's columns are joined with |.
    QCOMPARE(m_db->rowsText(QStringLiteral("SELECT dQuantitaIN, dQuantitaOUT, sDescrizione FROM "
                                           "tblMovimentiMagazzino WHERE IDVoceDiMenu = %1 AND "
                                           "iMagazzino = %2 AND dtData = ?")
                                .arg(item)
                                .arg(warehouse),
                            QStringLiteral(" "), QStringLiteral("|"),
                            {QDate::currentDate().toString(Qt::ISODate)}),
             movement);
    // The grid shows the new movement.
    QCOMPARE(m_dialog->dcMovimenti()->recordCount(), 1);
}

// title is the field whose caption must head the error box: the quantity for the first three rows,
// the price for the last two.
void tst_Movimentazione::numbersCheckedWhenBooked_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("title");
    // Pasted past the keystroke filter.
    QTest::newRow("negative load") << "5"
                                   << "-5"
                                   << "Q.tà";
    QTest::newRow("quantity 1e20") << "5"
                                   << "1e20"
                                   << "Q.tà";
    QTest::newRow("quantity with four decimals") << "5"
                                                 << "1,0005"
                                                 << "Q.tà";
    QTest::newRow("negative price") << "-5"
                                    << "1"
                                    << "Prezzo";
    QTest::newRow("price beyond what an amount holds") << "1e20"
                                                       << "1"
                                                       << "Prezzo";
}

// OK checks the numbers whatever way they got into their boxes: nothing is booked.
void tst_Movimentazione::numbersCheckedWhenBooked()
{
    // Item 3 is looked up first, so a valid item is present and only the bad number can stop the
    // booking.
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, title);
    RecordingPresenter presenter;
    open();
    leave("txtID", QStringLiteral("3"));
    leave("txtPrezzo", price);
    leave("txtQuantita", quantity);
    QVERIFY(!m_dialog->fnBook());
    QCOMPARE(presenter.boxes.size(), 1);
    // One box with the format message and the bracketed caption; no movement is written and
    // warehouse 1 stays at 7.
    QCOMPARE(presenter.boxes.first().text,
             QStringLiteral("Il formato dati non è valido o il valore non consentito!"));
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("[ ") + title + QStringLiteral(" ]"));
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiMagazzino")).toInt(), 0);
    QCOMPARE(stored(QStringLiteral("SELECT dScorta1 FROM tblVociDiMenu WHERE IDVoceDiMenu = 3"))
                 .toDouble(),
             7.0);
}

// Tenths loaded onto tenths leave the stock a number of thousandths, not the double beside it.
void tst_Movimentazione::stockStaysInThousandths()
{
    // Starts at 0.1 and adds 0,2. Comparing with 0.3 inside SQL gives 1 only if the stored value
    // equals 0.3, whereas 0.1 + 0.2 in double is 0.30000000000000004 and would give 0.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblVociDiMenu SET dScorta1 = 0.1 WHERE "
                                      "IDVoceDiMenu = 3")));
    RecordingPresenter presenter;
    open();
    leave("txtID", QStringLiteral("3"));
    leave("txtQuantita", QStringLiteral("0,2"));
    QVERIFY(m_dialog->fnBook());
    QCOMPARE(stored(QStringLiteral("SELECT dScorta1 = 0.3 FROM tblVociDiMenu WHERE "
                                   "IDVoceDiMenu = 3"))
                 .toInt(),
             1);
}

void tst_Movimentazione::secondOkWhileBlinkingBooksNothing()
{
    RecordingPresenter presenter;
    open();
    leave("txtID", QStringLiteral("3"));
    leave("txtQuantita", QStringLiteral("2"));
    auto *ok = child<QPushButton>("cmdOK");
    auto *done = child<QLabel>("lblUpdated");
    // The first OK books and starts the blink, which disables OK and sets the busy cursor.
    emit ok->clicked();
    QVERIFY(m_dialog->isBlinking());
    QVERIFY(!ok->isEnabled());
    QVERIFY(QApplication::overrideCursor());
    // A second OK while the confirmation blinks: refused, even when called directly.
    emit ok->clicked();
    QVERIFY(!m_dialog->fnBook());
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiMagazzino")).toInt(), 1);
    // The label blinks, then ends hidden; the dialog is ready for the next booking.
    QTRY_VERIFY_WITH_TIMEOUT(done->isVisible(), 1000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->isBlinking(), 5000);
    QVERIFY(!done->isVisible());
    QVERIFY(ok->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    // Once the blink is over OK books again: 7 + 2 + 2 = 11.
    emit ok->clicked();
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiMagazzino")).toInt(), 2);
    QCOMPARE(stored(QStringLiteral("SELECT dScorta1 FROM tblVociDiMenu WHERE IDVoceDiMenu = 3"))
                 .toDouble(),
             11.0);
}

void tst_Movimentazione::openItemScreenShowsTheNewStock_data()
{
    // When the item screen shows item 3, the booked item, its stock must read 7 + 10 = 17; an
    // empty stock means the box keeps its earlier text.
    QTest::addColumn<int>("shown"); // the item the screen shows when the booking is written
    QTest::addColumn<QString>("stock");
    QTest::newRow("the item booked") << 3 << "17";
    QTest::newRow("another item stays") << 2 << "";
}

// The item screen hears of the booking: the item it shows gets its new stock, and a screen on
// another item stays where the user left it.
void tst_Movimentazione::openItemScreenShowsTheNewStock()
{
    QFETCH(int, shown);
    QFETCH(QString, stock);
    // An MDI host on the stack, unregistered with fnSetHost(nullptr) after every screen is
    // unloaded at the end.
    QMdiArea host;
    mdlIDE::fnSetHost(&host);
    RecordingPresenter presenter;
    auto *items = qobject_cast<frmVociMenu *>(
        mdlIDE::fnShowForm(frmVociMenu::ScreenName, mdlIDE::ModeChild,
                           [](QWidget *parent) { return new frmVociMenu(parent); }));
    QVERIFY(items);
    auto *stockBox = qobject_cast<QLineEdit *>(items->box(QStringLiteral("txtScorta1")));
    items->fnCallFindRecord(shown);
    const QString before = stockBox->text();
    open();
    leave("txtID", QStringLiteral("3"));
    leave("txtQuantita", QStringLiteral("10"));
    QVERIFY(m_dialog->fnBook());
    // QTRY_COMPARE keeps the event loop running until the text matches or its timeout passes, so
    // the update is not required to be synchronous.
    QTRY_COMPARE(stockBox->text(), stock.isEmpty() ? before : stock);
    // The item screen stays on the record it showed before and does not jump to the booked item.
    QCOMPARE(items->dcMain()->value(QStringLiteral("IDVoceDiMenu")).toInt(), shown);
    mdlIDE::fnUnloadAll(nullptr);
    mdlIDE::fnSetHost(nullptr);
}

// An empty foundId means nothing is found. "ab" matches the beginning of both ABC and ABD in
// either case, and item 2 is the one expected. The quoted code finds item 4, while the OR text
// finds nothing, so the typed text is matched as a value. Item 1's class is never found, neither
// by id nor by code.
void tst_Movimentazione::findsItems_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("foundId");
    QTest::newRow("id") << "txtID"
                        << "3"
                        << "3";
    QTest::newRow("services class never, even by id") << "txtID"
                                                      << "1"
                                                      << "";
    QTest::newRow("internal code by its beginning") << "txtCodiceInterno"
                                                    << "ab"
                                                    << "2";
    QTest::newRow("internal code with a quote") << "txtCodiceInterno"
                                                << "X'1"
                                                << "4";
    QTest::newRow("quotes and OR find nothing") << "txtCodiceInterno"
                                                << "' OR '1'='1"
                                                << "";
    QTest::newRow("services class never, by code") << "txtCodiceInterno"
                                                   << "CP"
                                                   << "";
    QTest::newRow("bar code") << "txtCodiceABarre"
                              << "8000000000024"
                              << "3";
    QTest::newRow("unknown id") << "txtID"
                                << "77"
                                << "";
}

void tst_Movimentazione::findsItems()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, foundId);
    RecordingPresenter presenter;
    open();
    leave(box.toLatin1().constData(), typed);
    QCOMPARE(child<QLineEdit>("txtID")->text(), foundId);
    auto *description = child<LookupComboBox>("cmbDescrizione");
    // An empty foundId converts to 0, so when nothing is found the look-up combo's key must be 0
    // and the price box must read 0.
    QCOMPARE(description->currentKey(), foundId.toLongLong());
    if (foundId.isEmpty())
        QCOMPARE(child<QLineEdit>("txtPrezzo")->text(), QStringLiteral("0"));
}

// The item is deleted after the look-up but before booking. The booking fails, writes nothing,
// clears the id and does not start the blink.
void tst_Movimentazione::vanishedItemWritesNothing()
{
    RecordingPresenter presenter;
    open();
    leave("txtID", QStringLiteral("3"));
    QVERIFY(m_db->exec(QStringLiteral("DELETE FROM tblVociDiMenu WHERE IDVoceDiMenu = 3")));
    QVERIFY(!m_dialog->fnBook());
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiMagazzino")).toInt(), 0);
    QCOMPARE(child<QLineEdit>("txtID")->text(), QString());
    QVERIFY(!m_dialog->isBlinking());
}

void tst_Movimentazione::refusedBookingIsToldAndKeepsWhatWasTyped_data()
{
    QTest::addColumn<bool>("busy"); // another program holds the database; otherwise a refusal
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << false
                             << "Il database ha rifiutato i dati: un altro record usa già lo "
                                "stesso codice, oppure un dato collegato non esiste più. "
                                "Controllate i dati e riprovate.";
    QTest::newRow("busy") << true
                          << "Il database è bloccato da un altro programma. Chiudete l'altro "
                             "programma, oppure attendete qualche istante, e riprovate.";
}

// A database that does not take the booking is not an item gone: the user hears why, and what
// was typed stays for another OK.
void tst_Movimentazione::refusedBookingIsToldAndKeepsWhatWasTyped()
{
    QFETCH(bool, busy);
    QFETCH(QString, message);
    RecordingPresenter presenter;
    open();
    leave("txtID", QStringLiteral("3"));
    leave("txtQuantita", QStringLiteral("4"));
    const QString other = QStringLiteral("other program");
    // Holding the file open from another connection only makes sense for SQLite, so the busy row
    // is skipped on a server.
    if (busy && TestDatabase::onServer())
        QSKIP("another program holding the SQLite file");
    if (busy) {
        // A second named connection. BEGIN IMMEDIATE takes SQLite's write lock, so the dialog's
        // write finds the database busy.
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        holder.setDatabaseName(m_db->db().databaseName());
        QVERIFY(holder.open());
        QVERIFY(QSqlQuery(holder).exec(QStringLiteral("BEGIN IMMEDIATE")));
    } else {
        QVERIFY(m_db->refuseInserts(QStringLiteral("tblMovimentiMagazzino")));
    }
    // The result is kept and the holding connection is closed and removed before any check, so a
    // failing check cannot leave the lock or the connection behind.
    const bool booked = m_dialog->fnBook();
    if (busy) {
        QSqlDatabase::database(other).close();
        QSqlDatabase::removeDatabase(other);
    }
    QVERIFY(!booked);
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().text, message);
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiMagazzino")).toInt(), 0);
    QCOMPARE(stored(QStringLiteral("SELECT dScorta1 FROM tblVociDiMenu WHERE IDVoceDiMenu = 3"))
                 .toDouble(),
             7.0);
    // What was typed stays in the boxes for another OK.
    QCOMPARE(child<QLineEdit>("txtID")->text(), QStringLiteral("3"));
    QCOMPARE(child<QLineEdit>("txtQuantita")->text(), QStringLiteral("4"));
    QVERIFY(!m_dialog->isBlinking());
}

void tst_Movimentazione::movementsGridPagesThroughManyRows()
{
    // Rows are numbered from 1 to 40000 by a recursive query. Even numbers go to item 2 and odd
    // ones to item 3, so item 2 has 20000 rows, the last being 'Carico 40000'.
    constexpr int Movements = 40000;
    QVERIFY(m_db->exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                       "i < ?) INSERT INTO tblMovimentiMagazzino (IDMovimentoMagazzino, "
                       "IDVoceDiMenu, dtData, iMagazzino, dQuantitaIN, sDescrizione) SELECT "
                       "i, 2 + i % 2, '2026-01-01', 1, 1, 'Carico ' || i FROM n"),
        {Movements}));
    RecordingPresenter presenter;
    open();
    leave("txtID", QStringLiteral("2"));
    RecordSource *movements = m_dialog->dcMovimenti();
    QCOMPARE(movements->recordCount(), Movements / 2);
    auto *grid = child<QTableView>("grdMovimenti");
    QAbstractItemModel *model = grid->model();
    // The grid's model reports all 20000 rows, the full count, even before any scrolling.
    QCOMPARE(model->rowCount(), Movements / 2);
    // The last row, reached by scrolling to the end, is the last movement of the item.
    grid->scrollToBottom();
    // Column 1 holds the description and column 2 is headed Entrate.
    QCOMPARE(model->index(model->rowCount() - 1, 1).data().toString(),
             QStringLiteral("Carico ") + QString::number(Movements));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Entrate"));
}

QTEST_MAIN(tst_Movimentazione)
#include "tst_movimentazione.moc"
