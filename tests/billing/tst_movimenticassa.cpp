/*
 * Tests the cash book screen frmMovimentiCassa, each test against a fresh TestDatabase made in
 * init and dropped in cleanup. A test seeds movements with addMovement (often the March set from
 * addMarch), opens the screen with open(), and drives it through its public slots:
 * fnSelectPaymentType, fnSetPeriod, onNuovo, onModifica, onSalva, onAnnulla and onStampa. Results
 * are read back from named line edits, the grid's model, the database and the boxes a
 * RecordingPresenter records. Several tests are data-driven, with one row per case in the matching
 * _data slot.
 */
#include "billing/frmmovimenticassa.h"
#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "printing/mdlreport.h"
#include "settings/imagebutton.h"
#include "settings/mdllanguage.h"
#include "settings/money.h"
#include "support/datepickerdriver.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"
#include "widgets/lookupcombobox.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTest>

#include <memory>

// The cash book: which movements a period and a payment type select, their exact totals, the
// checks of a save, and the printout of the selection.
class tst_MovimentiCassa : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void selectsPeriodAndPaymentType_data();
    void selectsPeriodAndPaymentType();
    void totalsAreExactInCents();
    void saveChecks_data();
    void saveChecks();
    void datesFromThePickerAreUsed();
    void showsPersonThroughTypeAheadList();
    void waiterIsShownNeverTyped_data();
    void waiterIsShownNeverTyped();
    void printsSelectionWithTotals();
    void followsMovementsWrittenElsewhere_data();
    void followsMovementsWrittenElsewhere();

private:
    // Builds, initialises and shows a new screen, kept in m_screen so that cleanup can destroy it
    // before the database.
    frmMovimentiCassa *open();
    void addMovement(int id, const QString &date, const QString &description, int paymentType,
                     const QVariant &dare, const QVariant &avere, int person = 0) const
    {
        // Values go in as bound parameters, so dare and avere can be given as int or double. A
        // person of 0 is stored as 0, not as NULL.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblMovimentiCassa (IDMovimentoCassa, "
                                          "dtData, sDescrizione, IDTipoPagamento, dDare, dAvere, "
                                          "IDAnagrafica) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                           {id, date, description, paymentType, dare, avere, person}));
    }
    // A month of March 2024 around its ends, in two payment types.
    void addMarch() const
    {
        // Movements 1 (29 February) and 5 (1 April) lie one day outside March, so a March
        // selection must leave them out. The three March movements give dare 80,25 + 10 = 90,25
        // and avere 120,5 + 0,75 = 121,25.
        addMovement(1, QStringLiteral("2024-02-29"), QStringLiteral("Febbraio"), 1, 0, 1000);
        addMovement(2, QStringLiteral("2024-03-01"), QStringLiteral("Incasso"), 1, 0, 120.5);
        addMovement(3, QStringLiteral("2024-03-15"), QStringLiteral("Fornitore"), 2, 80.25, 0);
        addMovement(4, QStringLiteral("2024-03-31"), QStringLiteral("Chiusura"), 1, 10, 0.75);
        addMovement(5, QStringLiteral("2024-04-01"), QStringLiteral("Aprile"), 2, 500, 0);
    }
    // Finds the line edit by object name. The name must exist on the form, since a missing one
    // gives a null pointer.
    QString text(const char *name) const
    {
        return m_screen->findChild<QLineEdit *>(QString::fromLatin1(name))->text();
    }
    int shownRows() const
    {
        // Counts the rows of the grid's model, which holds the current selection.
        return m_screen->findChild<QTableView *>(QStringLiteral("grdMain"))->model()->rowCount();
    }
    // setText alone does not emit textEdited, so the signal is emitted here to make the screen
    // react as it would to typing.
    static void type(QWidget *box, const QString &text)
    {
        auto *line = qobject_cast<QLineEdit *>(box);
        QVERIFY(line);
        line->setText(text);
        emit line->textEdited(text);
    }

    // Recreated for every test by init, so no rows leak from one test into the next.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<frmMovimentiCassa> m_screen;
};

void tst_MovimentiCassa::init()
{
    m_db = std::make_unique<TestDatabase>();
}

void tst_MovimentiCassa::cleanup()
{
    // The screen goes first, while the database it reads still exists.
    m_screen.reset();
    m_db.reset();
    // An empty path clears the PDF output that printsSelectionWithTotals sets, so later tests
    // start without it.
    mdlReport::fnSetPdfOutput(QString());
}

frmMovimentiCassa *tst_MovimentiCassa::open()
{
    m_screen = std::make_unique<frmMovimentiCassa>();
    m_screen->fnInit();
    m_screen->show();
    return m_screen.get();
}

void tst_MovimentiCassa::selectsPeriodAndPaymentType_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("paymentType");
    QTest::addColumn<QStringList>("descriptions"); // in the grid's order
    // Totals are compared as the screen shows them: two decimals with a comma.
    QTest::addColumn<QString>("dare");
    QTest::addColumn<QString>("avere");
    QTest::addColumn<QString>("balance");
    const QDate first(2024, 3, 1);
    const QDate last(2024, 3, 31);
    // The balance is avere minus dare: 121,25 − 90,25 = 31,00.
    QTest::newRow("the month, both ends included")
        << first << last << 0
        << QStringList{QStringLiteral("Incasso"), QStringLiteral("Fornitore"),
                       QStringLiteral("Chiusura")}
        << "90,25"
        << "121,25"
        << "31,00";
    // Type 1 alone drops Fornitore, leaving dare 10,00 and avere 120,50 + 0,75 = 121,25, so the
    // balance is 111,25.
    QTest::newRow("one payment type")
        << first << last << 1 << QStringList{QStringLiteral("Incasso"), QStringLiteral("Chiusura")}
        << "10,00"
        << "121,25"
        << "111,25";
    // Only Chiusura is left: 0,75 − 10,00 = −9,25, which shows that the balance can go negative.
    QTest::newRow("the last day alone")
        << last << last << 0 << QStringList{QStringLiteral("Chiusura")} << "10,00"
        << "0,75"
        << "-9,25";
    // A reversed period selects nothing, and the totals read zero instead of failing.
    QTest::newRow("from after to is empty") << last << first << 0 << QStringList{} << "0,00"
                                            << "0,00"
                                            << "0,00";
    QTest::newRow("a type without movements") << first << last << 6 << QStringList{} << "0,00"
                                              << "0,00"
                                              << "0,00";
}

void tst_MovimentiCassa::selectsPeriodAndPaymentType()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, paymentType);
    QFETCH(QStringList, descriptions);
    QFETCH(QString, dare);
    QFETCH(QString, avere);
    QFETCH(QString, balance);
    addMarch();
    RecordingPresenter presenter;
    open();
    QCOMPARE(shownRows(), 0); // today: none of these
    // The payment type is chosen before the period, and the period then reads the selection with
    // that type.
    m_screen->fnSelectPaymentType(paymentType);
    m_screen->fnSetPeriod(from, to);
    QStringList shown;
    auto *model = m_screen->findChild<QTableView *>(QStringLiteral("grdMain"))->model();
    for (int row = 0; row < model->rowCount(); ++row)
        shown << model->index(row, 1).data().toString();
    QCOMPARE(shown, descriptions);
    QCOMPARE(text("txtTotaleDare"), dare);
    QCOMPARE(text("txtTotaleAvere"), avere);
    QCOMPARE(text("txtSituazione"), balance);
    // The start box shows the chosen date even when the selection is empty.
    QCOMPARE(text("txtDal"), from.toString(QStringLiteral("dd/MM/yyyy")));
    // The blank payment type shows every type again.
    m_screen->fnSelectPaymentType(0);
    m_screen->fnSetPeriod(QDate(2024, 3, 1), QDate(2024, 3, 31));
    // With the blank type, all three March movements come back.
    QCOMPARE(shownRows(), 3);
    // No case, not even an empty one, may raise a message box.
    QVERIFY(presenter.boxes.isEmpty());
}

void tst_MovimentiCassa::totalsAreExactInCents()
{
    // A thousand times 0,10 and 0,20 make 300,00 exactly; summed as doubles they would not
    // (and 0,005 steps would round differently on the way).
    QVERIFY(m_db->db().transaction());
    // The thousand inserts share one transaction, committed once below.
    for (int id = 1; id <= 1000; ++id)
        addMovement(id, QStringLiteral("2024-05-10"), QStringLiteral("Caffè"), 1, 0.1, 0.2);
    QVERIFY(m_db->db().commit());
    // Both steps are static, so no screen is opened. 1000 × 0,10 = 100,00, which is 10000 cents;
    // 1000 × 0,20 = 200,00, which is 20000 cents; and the balance is 20000 − 10000 = 10000.
    const frmMovimentiCassa::Totals totals = frmMovimentiCassa::fnTotals(
        frmMovimentiCassa::fnSelection(QDate(2024, 5, 1), QDate(2024, 5, 31), 0));
    QCOMPARE(totals.dare.cents(), 10000);
    QCOMPARE(totals.avere.cents(), 20000);
    QCOMPARE(totals.balance().cents(), 10000);
}

void tst_MovimentiCassa::saveChecks_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("date"); // "today": as a new movement starts
    QTest::addColumn<QString>("paymentType");
    QTest::addColumn<QString>("dare");
    QTest::addColumn<QString>("avere");
    // The message is a key for mdlLanguage::fnMessage. The title is the field's caption, which the
    // box shows as "[ title ]".
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::addColumn<QString>("title");
    const QString today = QStringLiteral("today");
    const QString cash = QStringLiteral("Contanti");
    QTest::newRow("saved, dated today") << "Mance" << today << cash << ""
                                        << "12,5"
                                        << ""
                                        << "";
    // A description of spaces only counts as omitted.
    QTest::newRow("no description") << "  " << today << cash << ""
                                    << "1"
                                    << "Campo Omesso"
                                    << "Descrizione";
    QTest::newRow("empty date refused") << "Mance"
                                        << "" << cash << ""
                                        << "1"
                                        << "Campo Omesso"
                                        << "Data";
    // The date is well formed but impossible, so it fails as format, not as omission.
    QTest::newRow("impossible date") << "Mance"
                                     << "31/02/2024" << cash << ""
                                     << "1"
                                     << "Formato Dati"
                                     << "Data";
    QTest::newRow("no payment type") << "Mance" << today << ""
                                     << ""
                                     << "1"
                                     << "Campo Omesso"
                                     << "Tipo Pagamento";
    QTest::newRow("dare not a number") << "Mance" << today << cash << "1x"
                                       << ""
                                       << "Formato Dati"
                                       << "Dare";
    // Negative amounts fail on the field that holds them, dare here and avere in the next row.
    QTest::newRow("negative dare refused") << "Mance" << today << cash << "-5"
                                           << ""
                                           << "Formato Dati"
                                           << "Dare";
    QTest::newRow("negative avere refused") << "Mance" << today << cash << ""
                                            << "-0,01"
                                            << "Formato Dati"
                                            << "Avere";
    // Beyond what an amount holds, a pasted figure used to be stored while the totals read 0.
    QTest::newRow("pasted 1e20 refused") << "Mance" << today << cash << "1e20"
                                         << ""
                                         << "Formato Dati"
                                         << "Dare";
    // 1e14 is refused like 1e20, as an amount beyond what it can hold.
    QTest::newRow("avere beyond what an amount holds") << "Mance" << today << cash << ""
                                                       << "1e14"
                                                       << "Formato Dati"
                                                       << "Avere";
}

void tst_MovimentiCassa::saveChecks()
{
    QFETCH(QString, description);
    QFETCH(QString, date);
    QFETCH(QString, paymentType);
    QFETCH(QString, dare);
    QFETCH(QString, avere);
    QFETCH(QString, message);
    QFETCH(QString, title);
    RecordingPresenter presenter;
    open();
    m_screen->onNuovo();
    const QString todayText = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // A new movement starts dated today.
    QCOMPARE(text("txtData"), todayText);
    type(m_screen->box(QStringLiteral("txtDescrizione")), description);
    // "today" leaves the date box as the new movement started it.
    if (date != QStringLiteral("today"))
        type(m_screen->box(QStringLiteral("txtData")), date);
    if (!paymentType.isEmpty()) {
        auto *combo = qobject_cast<QComboBox *>(m_screen->box(QStringLiteral("cmbTipoPagamento")));
        const int index = combo->findText(paymentType);
        // The type must be found past the first entry of the list.
        QVERIFY(index > 0);
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so it is emitted as a user's choice would emit
        // it.
        emit combo->activated(index);
    }
    type(m_screen->box(QStringLiteral("txtDare")), dare);
    type(m_screen->box(QStringLiteral("txtAvere")), avere);
    m_screen->onSalva();
    const QVariant stored = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblMovimentiCassa"));
    if (!message.isEmpty()) {
        QVERIFY(!presenter.boxes.isEmpty());
        QCOMPARE(presenter.boxes.first().title,
                 QStringLiteral("[ ") + title + QStringLiteral(" ]"));
        // Only the first 12 characters of the translated message are matched, case-insensitively,
        // so the box may add words after them.
        QVERIFY2(presenter.boxes.first().text.contains(mdlLanguage::fnMessage(message).left(12),
                                                       Qt::CaseInsensitive),
                 qPrintable(presenter.boxes.first().text));
        QCOMPARE(stored.toInt(), 0);
        // A refused save leaves the screen adding, with its boxes unchanged.
        QCOMPARE(m_screen->Operation(), EditState::Adding); // what was typed stays
        return;
    }
    // Saved (after the confirmation), dated today, within today's selection and its totals.
    QCOMPARE(stored.toInt(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT dtData FROM tblMovimentiCassa")).toString(),
             QDate::currentDate().toString(Qt::ISODate));
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    QCOMPARE(shownRows(), 1);
    // The typed 12,5 shows as 12,50, and with no dare the balance equals it.
    QCOMPARE(text("txtTotaleAvere"), QStringLiteral("12,50"));
    QCOMPARE(text("txtSituazione"), QStringLiteral("12,50"));
}

void tst_MovimentiCassa::datesFromThePickerAreUsed()
{
    addMarch();
    RecordingPresenter presenter;
    // The driver answers each opening of the picker with the date last set, here 1 March first.
    DatePickerDriver picker(QDate(2024, 3, 1));
    open();
    const auto click = [this](const char *name) {
        // Clicks the button's active widget, the part of the ImageButton that takes the click.
        QTest::mouseClick(m_screen->findChild<ImageButton *>(QString::fromLatin1(name))->active(),
                          Qt::LeftButton);
    };
    // The period's ends, read-only boxes, select what the picker chose.
    click("imgBtnBoxDal");
    picker.setDate(QDate(2024, 3, 31));
    click("imgBtnBoxAl");
    // The period's ends follow the picker: 1 March for the start, then 31 March for the end.
    QCOMPARE(text("txtDal"), QStringLiteral("01/03/2024"));
    QCOMPARE(text("txtAl"), QStringLiteral("31/03/2024"));
    QCOMPARE(shownRows(), 3);

    // A new movement is saved on the day picked for it, not on the day it started with.
    m_screen->onNuovo();
    type(m_screen->box(QStringLiteral("txtDescrizione")), QStringLiteral("Mance"));
    auto *combo = qobject_cast<QComboBox *>(m_screen->box(QStringLiteral("cmbTipoPagamento")));
    combo->setCurrentIndex(combo->findText(QStringLiteral("Contanti")));
    emit combo->activated(combo->currentIndex());
    type(m_screen->box(QStringLiteral("txtAvere")), QStringLiteral("5"));
    picker.setDate(QDate(2024, 3, 10));
    click("imgBtnBoxData");
    // The picker was opened three times: for the start, for the end and for the movement's date.
    QCOMPARE(picker.shown(), 3);
    m_screen->onSalva();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    QCOMPARE(m_db->scalar(QStringLiteral(
                              "SELECT dtData FROM tblMovimentiCassa WHERE sDescrizione = 'Mance'"))
                 .toString(),
             QStringLiteral("2024-03-10"));
    // 10 March lies inside the shown period, so the saved movement joins the three March rows.
    QCOMPARE(shownRows(), 4);
}

void tst_MovimentiCassa::showsPersonThroughTypeAheadList()
{
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, sCognomeRS, "
                                      "sNome) VALUES (7, 'Rossi', 'Mario')")));
    addMovement(1, QDate::currentDate().toString(Qt::ISODate), QStringLiteral("Acconto"), 1, 0, 50,
                7);
    RecordingPresenter presenter;
    open();
    auto *person = qobject_cast<LookupComboBox *>(m_screen->box(QStringLiteral("cmbNominativo")));
    QVERIFY(person);
    // The person is held by key 7 and shown as surname then name.
    QCOMPARE(person->currentKey(), qint64(7));
    QCOMPARE(person->currentText(), QStringLiteral("Rossi Mario"));
}

void tst_MovimentiCassa::waiterIsShownNeverTyped_data()
{
    QTest::addColumn<bool>("fromDocument"); // modified; otherwise a new movement
    QTest::addColumn<qint64>("waiter");     // stored after the save
    QTest::newRow("a new movement gets none") << false << qint64(0);
    QTest::newRow("a document's movement keeps its own") << true << qint64(8);
}

// The waiters' takings come from their documents: a movement typed in the cash book is never
// given a waiter, and one written by a document keeps the waiter it was written with.
void tst_MovimentiCassa::waiterIsShownNeverTyped()
{
    QFETCH(bool, fromDocument);
    QFETCH(qint64, waiter);
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, IDCategoria, "
                                      "sCognomeRS, sNome) VALUES (8, ?, 'Rinaldi', 'Marco')"),
                       {mdlFixedRows::CategoriaCamerieri}));
    // The row was added by SQL, so its sort columns are filled here before the screen reads the
    // waiters.
    QVERIFY(mdlDatabase::fnFillSortColumns(m_db->db(), QStringLiteral("tblAnagrafiche")));
    addMovement(1, QDate::currentDate().toString(Qt::ISODate), QStringLiteral("Scontrino n. 1"), 1,
                0, 30);
    // Movement 1 is given waiter 8, as a document would write it.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblMovimentiCassa SET IDCameriere = 8")));
    RecordingPresenter presenter;
    open();
    auto *combo = qobject_cast<QComboBox *>(m_screen->box(QStringLiteral("cmbCameriere")));
    QVERIFY(combo);
    if (fromDocument) {
        m_screen->onModifica();
        QCOMPARE(combo->currentText(), QStringLiteral("Rinaldi Marco"));
        type(m_screen->box(QStringLiteral("txtDescrizione")), QStringLiteral("Scontrino n. 1 bis"));
    } else {
        m_screen->onNuovo();
        type(m_screen->box(QStringLiteral("txtDescrizione")), QStringLiteral("Mance"));
        auto *payment =
            qobject_cast<QComboBox *>(m_screen->box(QStringLiteral("cmbTipoPagamento")));
        const int index = payment->findText(QStringLiteral("Contanti"));
        payment->setCurrentIndex(index);
        emit payment->activated(index);
        type(m_screen->box(QStringLiteral("txtAvere")), QStringLiteral("5"));
    }
    // The waiter stays read-only both when adding and when modifying.
    QVERIFY(!combo->isEnabled());
    m_screen->onSalva();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    // The modified movement is id 1. The new one is looked up as id 2, next after the seeded
    // movement.
    const qint64 saved = fromDocument ? 1 : 2;
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COALESCE(IDCameriere, 0) FROM tblMovimentiCassa "
                                         "WHERE IDMovimentoCassa = ?"),
                          {saved})
                 .toLongLong(),
             waiter);
}

void tst_MovimentiCassa::printsSelectionWithTotals()
{
    addMarch();
    RecordingPresenter presenter;
    open();
    m_screen->fnSetPeriod(QDate(2024, 3, 1), QDate(2024, 3, 31));
    // The PDF is written beside the test database, and onStampa writes to it instead of printing.
    const QString pdf = m_db->filePath(QStringLiteral("cassa.pdf"));
    mdlReport::fnSetPdfOutput(pdf);
    m_screen->onStampa(Qt::NoModifier);
    QProcess text;
    // pdftotext with -layout writes the page text to standard output, where the checks below
    // search it.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    // The March rows, the period's ends and the March totals 90,25, 121,25 and 31,00 must all
    // appear.
    for (const char *expected : {"Incasso", "Fornitore", "Chiusura", "01/03/2024", "31/03/2024",
                                 "90,25", "121,25", "31,00"})
        QVERIFY2(content.contains(QString::fromUtf8(expected)), expected);
    // The movements of 29 February and 1 April are outside the period and must not be printed.
    QVERIFY2(!content.contains(QStringLiteral("Febbraio")), qPrintable(content));
    QVERIFY(!content.contains(QStringLiteral("Aprile")));
}

void tst_MovimentiCassa::followsMovementsWrittenElsewhere_data()
{
    QTest::addColumn<bool>("editing"); // a movement is being edited when the other one comes
    QTest::newRow("idle") << false;
    QTest::newRow("while a movement is edited") << true;
}

// A movement written elsewhere (a document's payment, another terminal) shows up in the open
// cash book with its totals, the current movement and the grid's rows staying put; a movement
// being edited keeps what is typed and the rows are read when the edit ends.
void tst_MovimentiCassa::followsMovementsWrittenElsewhere()
{
    QFETCH(bool, editing);
    addMarch();
    open();
    m_screen->fnSetPeriod(QDate(2024, 3, 1), QDate(2024, 3, 31));
    // Makes movement 3, Fornitore, the current one. The checks at the end prove that it stays
    // current.
    m_screen->fnCallFindRecord(3);
    // Created after open, so only boxes raised from here on are recorded.
    RecordingPresenter presenter;
    if (editing) {
        m_screen->onModifica();
        type(m_screen->box(QStringLiteral("txtDescrizione")), QStringLiteral("Fornitore pane"));
    }
    RecordSource other;
    // A second record source writes the movement, as another part of the program would, without
    // going through the screen.
    QVERIFY(mdlDatabase::fnOpenRecordSource(other, QStringLiteral("tblMovimentiCassa"), QString()));
    QVERIFY(mdlDatabase::fnInTransaction(m_db->db(), [&] {
        return other.addNew() && other.setValue(QStringLiteral("IDMovimentoCassa"), 6) &&
               other.setValue(QStringLiteral("dtData"), QStringLiteral("2024-03-20")) &&
               other.setValue(QStringLiteral("sDescrizione"), QStringLiteral("Fattura n. 1")) &&
               other.setValue(QStringLiteral("IDTipoPagamento"), 1) &&
               other.setValue(QStringLiteral("dDare"), 0) &&
               other.setValue(QStringLiteral("dAvere"), 40) && other.update();
    }));
    if (editing) {
        // Waits long enough for a refresh to arrive. While the edit is open, the grid keeps its
        // three rows and the typed text stays.
        QTest::qWait(50);
        QCOMPARE(shownRows(), 3);
        QCOMPARE(text("txtDescrizione"), QStringLiteral("Fornitore pane"));
        // Cancelling ends the edit. Only then are the rows read again.
        m_screen->onAnnulla();
    }
    // Polls until the refresh has come, because it may arrive after this line.
    QTRY_COMPARE(shownRows(), 4);
    // The new avere of 40 adds to 121,25, giving 161,25. The balance becomes 161,25 − 90,25 =
    // 71,00.
    QCOMPARE(text("txtTotaleAvere"), QStringLiteral("161,25"));
    QCOMPARE(text("txtSituazione"), QStringLiteral("71,00"));
    QCOMPARE(m_screen->dcMain()->value(QStringLiteral("IDMovimentoCassa")).toInt(), 3);
    // Once the cancel is done, movement 3 shows its stored description again, not the edited text.
    QCOMPARE(text("txtDescrizione"), QStringLiteral("Fornitore"));
}

QTEST_MAIN(tst_MovimentiCassa)
#include "tst_movimenticassa.moc"
