/*
 * Exercises the three table dialogs (table properties, seating and reservation) against a
 * throw-away database built by the dining fixture, checking what they show, what they refuse and
 * what they write. Each test creates a TestDatabase, inserts people and tables, opens a dialog
 * through openDialog with a FakeHost, fills boxes and presses buttons by object name, then reads
 * the stored columns back with field(). Message boxes the dialogs raise are caught by a
 * RecordingPresenter, and dialogs opened from inside the code under test are answered by a
 * DialogDriver callback. cleanup runs after each test and resets the process-wide hooks and the
 * shell opener, so a fake set by one test never reaches the next.
 */
#include "dining/dininghooks.h"
#include "dining/frmleft.h"
#include "dining/frmoccupa.h"
#include "dining/frmprenota.h"
#include "dining/frmsala.h"
#include "dining/frmtavolo.h"
#include "dining/mdltavoli.h"
#include "dining/tableicon.h"
#include "diningfixture.h"
#include "settings/appstate.h"
#include "settings/ckeyvalidator.h"
#include "settings/imagebutton.h"
#include "settings/itemdata.h"
#include "settings/mdlapi.h"
#include "settings/screentexts.h"
#include "settings/textlimit.h"
#include "support/recordingpresenter.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTime>

#include <memory>

using namespace diningFixture;

namespace {

// The floor plan as the dialogs see it: it only counts the refreshes asked of it.
class FakeHost : public TableHost
{
public:
    // Records the id and reports success; tests compare the list with {id} to prove exactly one
    // refresh of the right table, or check it is empty to prove the dialog asked for none.
    bool fnRefreshTavolo(qint64 id) override
    {
        refreshed << id;
        return true;
    }
    // Keeps every request in call order, duplicates included, so a double refresh would show as
    // two entries.
    QList<qint64> refreshed;
};

// The host and table are set before fnInit, and the tests read the boxes straight after this
// returns, expecting them already filled from the stored table; fnInit gets an empty QVariant.
template <class Dialog> std::unique_ptr<Dialog> openDialog(qint64 table, FakeHost &host)
{
    auto dialog = std::make_unique<Dialog>();
    dialog->setPrForm(&host);
    dialog->setTavolo(table);
    dialog->fnInit(QVariant());
    return dialog;
}

// Aborts the whole run with the missing name when no line edit has that object name, so a renamed
// box is reported by name.
QLineEdit *box(const QWidget *dialog, const char *name)
{
    auto *found = dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no box %s", name);
    return found;
}

// Returns the combo with that object name, or nullptr when none matches.
QComboBox *list(const QWidget *dialog, const char *name)
{
    return dialog->findChild<QComboBox *>(QString::fromLatin1(name));
}

// QAbstractButton::click emits clicked synchronously, so when this returns the dialog's handler
// has already run and the database can be checked at once.
void press(const QWidget *dialog, const char *button)
{
    dialog->findChild<QPushButton *>(QString::fromLatin1(button))->click();
}

// Leaves a box after typing: the look-ups run then.
void typeAndLeave(QLineEdit *target, const QString &text)
{
    // setText alone does not emit editingFinished, which Qt only sends on Return or loss of focus,
    // so the signal is emitted by hand to trigger the customer look-ups.
    target->setText(text);
    emit target->editingFinished();
}

// setCurrentIndex emits currentIndexChanged but not activated, which Qt reserves for user
// interaction, so activated is emitted by hand; QVERIFY2 fails the test and returns here when the
// text is not in the list.
void choose(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Compares pixels, not pixmap objects: both images are converted to ARGB32 so a format difference
// between the file and the label does not count. A file that fails to load gives false, so a
// missing picture never matches.
bool showsPicture(const QLabel *label, const QString &fileName)
{
    const QImage expected = QPixmap(AppState::instance().tablesPath + fileName).toImage();
    return !expected.isNull() && label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32) ==
                                     expected.convertToFormat(QImage::Format_ARGB32);
}

// Waiters 1 and 2, customers 5 to 8, a contact 9.
void insertPeople(const TestDatabase &db)
{
    // The second argument separates waiters (4), customers (1) and the contact (3). The internal
    // codes are chosen for the look-up tests: AB12 and AB1 share a prefix and O'B1 holds an
    // apostrophe. Seven people in all, the count customerLookup checks at the end.
    insertPerson(db, 1, 4, QStringLiteral("Rinaldi"), QStringLiteral("Marco"),
                 QStringLiteral("CAM01"));
    insertPerson(db, 2, 4, QStringLiteral("Benassi"), QStringLiteral("Sara"),
                 QStringLiteral("CAM02"));
    insertPerson(db, 5, 1, QStringLiteral("Gentili"), QStringLiteral("Roberto"),
                 QStringLiteral("CL001"));
    insertPerson(db, 6, 1, QStringLiteral("O'Brien"), QStringLiteral("Sean"),
                 QStringLiteral("O'B1"));
    insertPerson(db, 7, 1, QStringLiteral("Ferri"), QStringLiteral("Paolo"),
                 QStringLiteral("AB12"));
    insertPerson(db, 8, 1, QStringLiteral("Abate"), QStringLiteral("Lia"), QStringLiteral("AB1"));
    insertPerson(db, 9, 3, QStringLiteral("Forniture Rossi"), QString(), QStringLiteral("FOR9"));
}

// ISO form yyyy-MM-dd, the text field() returns for a stored dtPrenotato.
QString today()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

} // namespace

// QTest runs the private slots in declaration order, feeding each test the rows of its _data slot
// and calling cleanup after each one.
class tst_TableDialogs : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void keystrokeTags_data();
    void keystrokeTags();
    void titlesTipsAndHelp_data();
    void titlesTipsAndHelp();

    void duplicateNumberPerRoom_data();
    void duplicateNumberPerRoom();
    void badCountsAreRefused_data();
    void badCountsAreRefused();
    void emptySeatsStoreZero();
    void typeChangesPreviewAndFloorPlan();
    void cancelWritesNothing();
    void waiterList();

    void seatingAReservedTable();
    void seatingConsumesTheDueReservationOfTheSameCustomer_data();
    void seatingConsumesTheDueReservationOfTheSameCustomer();
    void occupancyCovers_data();
    void occupancyCovers();
    void removingTheOccupancy_data();
    void removingTheOccupancy();
    void dialogRefusedWhenTheTableChangedMeanwhile_data();
    void dialogRefusedWhenTheTableChangedMeanwhile();
    void customerLookup_data();
    void customerLookup();
    void choosingACustomerFromTheList();
    void customersListedAsPeopleReadThem();
    void newCustomerHook();

    void reservationChecks_data();
    void reservationChecks();
    void reservationWithoutDateIsForToday();
    void reservationOnAnOccupiedTable();
    void removingTheReservation();
    void reservationOpensOnThePendingOne();
    void datePickerFillsTheDate();
};

void tst_TableDialogs::cleanup()
{
    // Assigning a default-constructed DiningHooks drops the nuovoCliente hook newCustomerHook
    // installs, and the empty function replaces the fake opener titlesTipsAndHelp installs.
    DiningHooks::instance() = DiningHooks();
    mdlAPI::fnSetShellOpener({});
}

void tst_TableDialogs::keystrokeTags_data()
{
    // One row per box: the dialog's object name, the box's object name, the expected validator tag
    // and the expected text limit.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("length");
    // These six boxes carry the same tag and limit on both the seating and the reservation dialog.
    const QList<std::tuple<const char *, const char *, int>> common = {
        {"txtCodice", "Integer", 6},      {"txtID", "Integer", 3},
        {"txtNumero", "Integer", 3},      {"txtCoperti", "Integer", 2},
        {"txtIDCameriere", "Integer", 5}, {"txtCodiceInterno", "Serial", 10}};
    // Builds twelve rows named like "frmOccupa txtCodice"; the rows below cover boxes only one
    // dialog has.
    for (const char *dialog : {"frmOccupa", "frmPrenota"}) {
        for (const auto &[name, tag, length] : common)
            QTest::addRow("%s %s", dialog, name) << dialog << name << tag << length;
    }
    QTest::newRow("frmOccupa covers") << "frmOccupa"
                                      << "txtCopertiOccupati"
                                      << "Integer" << 2;
    QTest::newRow("frmPrenota covers") << "frmPrenota"
                                       << "txtCopertiPrenotati"
                                       << "Integer" << 2;
    QTest::newRow("frmPrenota date") << "frmPrenota"
                                     << "txtData"
                                     << "Date" << 10;
    QTest::newRow("frmPrenota from") << "frmPrenota"
                                     << "txtDalle"
                                     << "Time" << 5;
    QTest::newRow("frmPrenota to") << "frmPrenota"
                                   << "txtAlle"
                                   << "Time" << 5;
    QTest::newRow("frmTavolo type") << "frmTavolo"
                                    << "txtTipo"
                                    << "Integer" << 5;
    QTest::newRow("frmTavolo id") << "frmTavolo"
                                  << "txtID"
                                  << "Integer" << 3;
    QTest::newRow("frmTavolo number") << "frmTavolo"
                                      << "txtNumero"
                                      << "Integer" << 3;
    QTest::newRow("frmTavolo seats") << "frmTavolo"
                                     << "txtCoperti"
                                     << "Integer" << 2;
    QTest::newRow("frmTavolo waiter") << "frmTavolo"
                                      << "txtIDCameriere"
                                      << "Integer" << 5;
}

void tst_TableDialogs::keystrokeTags()
{
    QFETCH(QString, dialog);
    QFETCH(QString, name);
    QFETCH(QString, tag);
    QFETCH(int, length);
    TestDatabase db;
    std::unique_ptr<QWidget> screen;
    // The dialog is only constructed, never initialised, so tags and limits must already be in
    // place after construction.
    if (dialog == QLatin1String("frmOccupa"))
        screen = std::make_unique<frmOccupa>();
    else if (dialog == QLatin1String("frmPrenota"))
        screen = std::make_unique<frmPrenota>();
    else
        screen = std::make_unique<frmTavolo>();
    // Guards the row data: the dialog column must match the widget's own object name.
    QCOMPARE(screen->objectName(), dialog);
    QLineEdit *target = box(screen.get(), qPrintable(name));
    // The tag is read from the dynamic property whose name cKeyValidator::TagProperty gives, and
    // the limit through TextLimit.
    QCOMPARE(target->property(cKeyValidator::TagProperty).toString(), tag);
    QCOMPARE(TextLimit::fnLimitOf(target), length);
}

void tst_TableDialogs::titlesTipsAndHelp_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("title");
    QTest::newRow("frmTavolo") << "frmTavolo"
                               << "Proprietà Tavolo";
    QTest::newRow("frmOccupa") << "frmOccupa"
                               << "Gestione Occupanti";
    QTest::newRow("frmPrenota") << "frmPrenota"
                                << "Gestione Prenotazioni";
}

void tst_TableDialogs::titlesTipsAndHelp()
{
    QFETCH(QString, dialog);
    QFETCH(QString, title);
    TestDatabase db;
    FakeHost host;
    std::unique_ptr<QDialog> screen;
    if (dialog == QLatin1String("frmOccupa"))
        screen = openDialog<frmOccupa>(1, host);
    else if (dialog == QLatin1String("frmPrenota"))
        screen = openDialog<frmPrenota>(1, host);
    else
        screen = openDialog<frmTavolo>(1, host);
    QCOMPARE(screen->windowTitle(), title);
    // The same title must appear both as the window title and in the heading label.
    QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("lblFrmTitle"))->text(), title);
    QVERIFY(!screen->findChild<QLabel *>(QStringLiteral("imgIcona"))->pixmap().isNull());
    QCOMPARE(screen->findChild<QPushButton *>(QStringLiteral("cmdOK"))->text(),
             QStringLiteral("OK"));
    QVERIFY(screen->findChild<QPushButton *>(QStringLiteral("cmdOK"))->isDefault());
    // The customer and date buttons are looked up by name and checked only when the dialog has
    // them.
    if (auto *customer = screen->findChild<QLabel *>(QStringLiteral("imgBtnCliente")))
        QCOMPARE(customer->toolTip(), QStringLiteral("Cliente [Nuovo]"));
    if (auto *date = screen->findChild<QLabel *>(QStringLiteral("imgBtnData")))
        QCOMPARE(date->toolTip(), QStringLiteral("Data [Seleziona]"));

    QList<QUrl> opened;
    // The fake opener collects every URL and reports success; pressing help must open exactly one
    // local file ending in Language/HELP/sala.html.
    mdlAPI::fnSetShellOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    press(screen.get(), "cmdAiuto");
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened.first().toLocalFile().endsWith(QStringLiteral("/Language/HELP/sala.html")));
}

// ---- Table properties ---------------------------------------------------------------------

void tst_TableDialogs::duplicateNumberPerRoom_data()
{
    // Rows trace the per-room rule: number 5 free in room 0 because the other 5 is in room 1;
    // refused when the other table in room 0 already has 5; keeping one's own 5 while the other
    // has 4 passes; two tables both without number (0, typed empty) are not duplicates.
    QTest::addColumn<int>("ownNumber");
    QTest::addColumn<int>("otherRoom");
    QTest::addColumn<int>("otherNumber");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("same number in another room") << 3 << 1 << 5 << "5" << true;
    QTest::newRow("same number in the same room") << 3 << 0 << 5 << "5" << false;
    QTest::newRow("own number kept") << 5 << 0 << 4 << "5" << true;
    QTest::newRow("two tables still without number") << 0 << 0 << 0 << "" << true;
}

void tst_TableDialogs::duplicateNumberPerRoom()
{
    QFETCH(int, ownNumber);
    QFETCH(int, otherRoom);
    QFETCH(int, otherNumber);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    TestDatabase db;
    Table other;
    other.id = 1; // read first: the check must not depend on the order of the rows
    other.room = otherRoom;
    other.number = otherNumber;
    insertTable(db, other);
    Table own;
    own.id = 2;
    own.number = ownNumber;
    // Four seats, so a refused save must leave 4 where the accepted one stores 6.
    own.seats = 4;
    insertTable(db, own);

    FakeHost host;
    RecordingPresenter presenter;
    auto dialog = openDialog<frmTavolo>(2, host);
    box(dialog.get(), "txtNumero")->setText(typed);
    // Seats typed with a leading space must still be read as 6.
    box(dialog.get(), "txtCoperti")->setText(QStringLiteral(" 6"));
    press(dialog.get(), "cmdOK");
    if (accepted) {
        // Accepted: no message, the dialog closes Accepted, table 2 is refreshed once and both
        // columns hold the new values (typed "" stores 0 through toInt).
        QCOMPARE(presenter.boxes.size(), 0);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(host.refreshed, QList<qint64>({2}));
        QCOMPARE(field(db, 2, QStringLiteral("iNumero")).toInt(), typed.toInt());
        QCOMPARE(field(db, 2, QStringLiteral("iCoperti")).toInt(), 6);
    } else {
        // Refused: the message names the number in its title, nothing is refreshed and neither
        // column changes, not even the valid seat count typed alongside.
        QCOMPARE(presenter.boxes.size(), 1);
        QCOMPARE(presenter.boxes.first().text, QStringLiteral("Record già presente in archivio!"));
        QCOMPARE(presenter.boxes.first().title, QStringLiteral("Numero : 5"));
        QVERIFY(host.refreshed.isEmpty());
        QCOMPARE(field(db, 2, QStringLiteral("iNumero")).toInt(), ownNumber);
        QCOMPARE(field(db, 2, QStringLiteral("iCoperti")).toInt(), 4);
    }
}

void tst_TableDialogs::badCountsAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("title");
    // Zero, a negative and a letter are refused for both counts, each time with the field named in
    // the title.
    for (const char *typed : {"0", "-3", "x"}) {
        QTest::addRow("number %s", typed) << "txtNumero" << typed << "[ Numero ]";
        QTest::addRow("seats %s", typed) << "txtCoperti" << typed << "[ Coperti ]";
    }
    // Counts with a decimal comma are refused as well, whether or not digits follow the comma.
    QTest::newRow("number 2,5") << "txtNumero"
                                << "2,5"
                                << "[ Numero ]";
    QTest::newRow("seats 1,") << "txtCoperti"
                              << "1,"
                              << "[ Coperti ]";
}

void tst_TableDialogs::badCountsAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, title);
    TestDatabase db;
    Table table;
    table.number = 8;
    insertTable(db, table);
    FakeHost host;
    RecordingPresenter presenter;
    auto dialog = openDialog<frmTavolo>(1, host);
    box(dialog.get(), qPrintable(name))->setText(typed);
    press(dialog.get(), "cmdOK");
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().text,
             QStringLiteral("Il formato dati non è valido o il valore non consentito!"));
    QCOMPARE(presenter.boxes.first().title, title);
    QVERIFY(host.refreshed.isEmpty());
    QCOMPARE(field(db, 1, QStringLiteral("iNumero")).toInt(), 8);
    // The fixture's Table leaves seats at 4 here, as emptySeatsStoreZero's first check also shows.
    QCOMPARE(field(db, 1, QStringLiteral("iCoperti")).toInt(), 4);
}

// Unlike a typed "0", which badCountsAreRefused shows refused, an emptied seat box is saved as 0.
void tst_TableDialogs::emptySeatsStoreZero()
{
    TestDatabase db;
    Table table;
    table.number = 8;
    insertTable(db, table);
    FakeHost host;
    auto dialog = openDialog<frmTavolo>(1, host);
    QCOMPARE(box(dialog.get(), "txtCoperti")->text(), QStringLiteral("4"));
    box(dialog.get(), "txtCoperti")->clear();
    press(dialog.get(), "cmdOK");
    QCOMPARE(field(db, 1, QStringLiteral("iCoperti")).toInt(), 0);
    // A side panel opened afterwards reads the stored 0 and shows it as the available seats.
    frmLeft panel;
    panel.fnInit();
    panel.setTavolo(1);
    QCOMPARE(panel.field(QStringLiteral("lblOFldDisponibili"))->text(), QStringLiteral("0"));
}

// A type picked in the combo must reach the preview, the type box, the stored column and the floor
// plan icon.
void tst_TableDialogs::typeChangesPreviewAndFloorPlan()
{
    TestDatabase db;
    Table table;
    table.number = 8;
    table.situation = 2;
    insertTable(db, table);
    frmSala sala;
    sala.fnInit(QVariant());
    // Runs inside the properties dialog the floor plan opens; it returns -1 or -2 at the step that
    // fails instead of the dialog result.
    DialogDriver dialogs([](QDialog *dialog) {
        auto *preview = dialog->findChild<QLabel *>(QStringLiteral("imgTavolo"));
        // At open the preview shows gifA1.gif, the picture for the stored type A.
        if (!showsPicture(preview, QStringLiteral("gifA1.gif")))
            return -1;
        // Choosing C must copy "C" into the type box and switch the preview to gifC1.gif before
        // anything is saved.
        choose(list(dialog, "cmbTipo"), QStringLiteral("C"));
        if (box(dialog, "txtTipo")->text() != QLatin1String("C") ||
            !showsPicture(preview, QStringLiteral("gifC1.gif")))
            return -2;
        box(dialog, "txtNumero")->setText(QStringLiteral("108"));
        press(dialog, "cmdOK");
        return dialog->result();
    });
    // With only table 1 on the plan, exactly one dialog, frmTavolo, must be opened.
    sala.fnProprieta();
    QCOMPARE(dialogs.names, QStringList(QStringLiteral("frmTavolo")));
    QCOMPARE(field(db, 1, QStringLiteral("sTipo")).toString(), QStringLiteral("C"));
    TableIcon *icon = sala.tableIcon(sala.fnGetTableIndex(1));
    // After the save the plan icon shows gifC2.gif, not the preview's gifC1.gif, and the new
    // number 108.
    QVERIFY(showsPicture(icon, QStringLiteral("gifC2.gif")));
    QCOMPARE(icon->numberLabel()->text(), QStringLiteral("108"));
    // The number label stays centred over the icon: icon at x 100 with width 60 and a label 20
    // wide gives 100 + (60 - 20) / 2 = 120; integer division drops an odd pixel.
    QCOMPARE(icon->numberLabel()->x(),
             icon->x() + (icon->width() - icon->numberLabel()->width()) / 2);
}

// Four edits are made and then cancelled: the dialog closes Rejected, nothing is refreshed and
// number, seats, type and waiter keep their stored values.
void tst_TableDialogs::cancelWritesNothing()
{
    TestDatabase db;
    insertPeople(db);
    Table table;
    table.number = 8;
    table.waiter = 1;
    insertTable(db, table);
    FakeHost host;
    auto dialog = openDialog<frmTavolo>(1, host);
    box(dialog.get(), "txtNumero")->setText(QStringLiteral("9"));
    box(dialog.get(), "txtCoperti")->setText(QStringLiteral("2"));
    choose(list(dialog.get(), "cmbTipo"), QStringLiteral("E"));
    choose(list(dialog.get(), "cmbCameriere"), QStringLiteral("Benassi Sara"));
    press(dialog.get(), "cmdAnnulla");
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(host.refreshed.isEmpty());
    QCOMPARE(field(db, 1, QStringLiteral("iNumero")).toInt(), 8);
    QCOMPARE(field(db, 1, QStringLiteral("iCoperti")).toInt(), 4);
    QCOMPARE(field(db, 1, QStringLiteral("sTipo")).toString(), QStringLiteral("A"));
    QCOMPARE(field(db, 1, QStringLiteral("IDCameriere")).toInt(), 1);
}

void tst_TableDialogs::waiterList()
{
    TestDatabase db;
    insertPeople(db);
    Table table;
    table.number = 8;
    table.waiter = 1;
    insertTable(db, table);
    FakeHost host;
    auto dialog = openDialog<frmTavolo>(1, host);
    QComboBox *waiters = list(dialog.get(), "cmbCameriere");
    QStringList entries;
    for (int i = 0; i < waiters->count(); ++i)
        entries << waiters->itemText(i);
    // An empty entry comes first, then only the waiters, sorted as surname then name; customers
    // and the contact are left out.
    QCOMPARE(entries, QStringList({QString(), QStringLiteral("Benassi Sara"),
                                   QStringLiteral("Rinaldi Marco")}));
    // The current entry follows the stored waiter 1, the type combo the stored type, and the table
    // id is shown read-only.
    QCOMPARE(waiters->currentText(), QStringLiteral("Rinaldi Marco"));
    QCOMPARE(list(dialog.get(), "cmbTipo")->currentText(), QStringLiteral("A"));
    QCOMPARE(box(dialog.get(), "txtID")->text(), QStringLiteral("1"));
    QVERIFY(box(dialog.get(), "txtID")->isReadOnly());

    // Picking a waiter copies that person's id into txtIDCameriere, and OK stores it.
    choose(waiters, QStringLiteral("Benassi Sara"));
    QCOMPARE(box(dialog.get(), "txtIDCameriere")->text(), QStringLiteral("2"));
    press(dialog.get(), "cmdOK");
    QCOMPARE(field(db, 1, QStringLiteral("IDCameriere")).toInt(), 2);

    auto again = openDialog<frmTavolo>(1, host);
    // Reopening and picking the empty entry stores waiter 0.
    choose(list(again.get(), "cmbCameriere"), QString());
    press(again.get(), "cmdOK");
    QCOMPARE(field(db, 1, QStringLiteral("IDCameriere")).toInt(), 0);
}

// ---- Seating ------------------------------------------------------------------------------

void tst_TableDialogs::seatingAReservedTable()
{
    TestDatabase db;
    insertPeople(db);
    Table table;
    table.number = 10;
    table.situation = 6;
    table.seats = 8;
    table.reservedFor = 7;
    table.reservedCovers = 5;
    table.reservedDate = QDate::currentDate();
    table.reservedFrom = QStringLiteral("20.30");
    table.reservedTo = QStringLiteral("23.00");
    insertTable(db, table);
    FakeHost host;
    auto dialog = openDialog<frmOccupa>(1, host);
    QCOMPARE(box(dialog.get(), "txtNumero")->text(), QStringLiteral("10"));
    QCOMPARE(box(dialog.get(), "txtCoperti")->text(), QStringLiteral("8"));
    QVERIFY(box(dialog.get(), "txtNumero")->isReadOnly());
    QCOMPARE(box(dialog.get(), "txtCopertiOccupati")->text(), QStringLiteral("5"));
    QCOMPARE(box(dialog.get(), "txtCodice")->text(), QStringLiteral("7"));
    QCOMPARE(box(dialog.get(), "txtCodiceInterno")->text(), QStringLiteral("AB12"));
    QCOMPARE(list(dialog.get(), "cmbCliente")->currentText(), QStringLiteral("Ferri Paolo"));

    // Taken before the press so a minute that rolls over between saving and checking still matches
    // one of the two times.
    const QTime before = QTime::currentTime();
    press(dialog.get(), "cmdOK");
    QCOMPARE(host.refreshed, QList<qint64>({1}));
    // After OK the table is situation 1, occupied by customer 7 with the reserved 5 covers.
    QCOMPARE(field(db, 1, QStringLiteral("IDSituazione")).toInt(), 1);
    QCOMPARE(field(db, 1, QStringLiteral("IDOccupato")).toInt(), 7);
    QCOMPARE(field(db, 1, QStringLiteral("iCopertiOccupato")).toInt(), 5);
    const QString since = field(db, 1, QStringLiteral("tmOccupato")).toString();
    // The seating time is stored as two digits, a dot and two digits, e.g. 20.31.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d$")).match(since).hasMatch());
    QVERIFY(since == before.toString(QStringLiteral("hh.mm")) ||
            since == QTime::currentTime().toString(QStringLiteral("hh.mm")));
    // The reservation is consumed: customer, covers and both times are cleared, and the date reads
    // today, which is also the reserved date here.
    QCOMPARE(field(db, 1, QStringLiteral("IDPrenotato")).toInt(), 0);
    QCOMPARE(field(db, 1, QStringLiteral("iCopertiPrenotato")).toInt(), 0);
    QCOMPARE(field(db, 1, QStringLiteral("tmPrenotatoDalle")).toString(), QString());
    QCOMPARE(field(db, 1, QStringLiteral("tmPrenotatoAlle")).toString(), QString());
    QCOMPARE(field(db, 1, QStringLiteral("dtPrenotato")).toString(), today());
}

void tst_TableDialogs::seatingConsumesTheDueReservationOfTheSameCustomer_data()
{
    // A pending reservation is consumed only when the seated customer is the reserved one (7 and
    // 7, or anonymous on an anonymous reservation) and its date is today or earlier; tomorrow's
    // stays, even when anonymous on anonymous.
    QTest::addColumn<int>("reservedFor");
    QTest::addColumn<int>("inDays");
    QTest::addColumn<QString>("seated");
    QTest::addColumn<bool>("consumed");
    QTest::newRow("the customer of the reservation") << 7 << 0 << "7" << true;
    QTest::newRow("another customer") << 7 << 0 << "5" << false;
    QTest::newRow("anonymous, reservation without customer") << 0 << 0 << "" << true;
    QTest::newRow("anonymous, reservation of a customer") << 7 << 0 << "" << false;
    QTest::newRow("reservation of yesterday") << 7 << -1 << "7" << true;
    QTest::newRow("reservation for tomorrow") << 7 << 1 << "7" << false;
    QTest::newRow("anonymous, tomorrow's anonymous reservation") << 0 << 1 << "" << false;
}

void tst_TableDialogs::seatingConsumesTheDueReservationOfTheSameCustomer()
{
    QFETCH(int, reservedFor);
    QFETCH(int, inDays);
    QFETCH(QString, seated);
    QFETCH(bool, consumed);
    TestDatabase db;
    insertPeople(db);
    Table table;
    table.number = 4;
    table.reservedFor = reservedFor;
    table.reservedCovers = 2;
    table.reservedDate = QDate::currentDate().addDays(inDays);
    table.reservedFrom = QStringLiteral("21.00");
    // Situation is left at its default, so the reservation exists only in its columns.
    insertTable(db, table); // free, reservation pending
    FakeHost host;
    auto dialog = openDialog<frmOccupa>(1, host);
    // Typing an empty code leaves the seating anonymous.
    typeAndLeave(box(dialog.get(), "txtCodice"), seated);
    box(dialog.get(), "txtCopertiOccupati")->setText(QStringLiteral("2"));
    press(dialog.get(), "cmdOK");
    QCOMPARE(field(db, 1, QStringLiteral("IDSituazione")).toInt(), 1);
    // An anonymous seating stores 0, since "".toInt() is 0.
    QCOMPARE(field(db, 1, QStringLiteral("IDOccupato")).toInt(), seated.toInt());
    // Consumed reservations lose covers, customer and start time; kept ones still read 2, the
    // reserved customer and 21.00.
    QCOMPARE(field(db, 1, QStringLiteral("iCopertiPrenotato")).toInt(), consumed ? 0 : 2);
    QCOMPARE(field(db, 1, QStringLiteral("IDPrenotato")).toInt(), consumed ? 0 : reservedFor);
    QCOMPARE(field(db, 1, QStringLiteral("tmPrenotatoDalle")).toString(),
             consumed ? QString() : QStringLiteral("21.00"));
}

void tst_TableDialogs::occupancyCovers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("available");
    // Zero and letters are refused; an empty box is accepted and stores 0; 12 covers at a 4-seat
    // table are accepted and the panel shows 4 - 12 = -8 available, so covers are not capped by
    // seats.
    QTest::newRow("zero") << "0" << false << 0 << "";
    QTest::newRow("letters") << "abc" << false << 0 << "";
    QTest::newRow("empty") << "" << true << 0 << "4";
    QTest::newRow("twelve at four seats") << "12" << true << 12 << "-8";
}

void tst_TableDialogs::occupancyCovers()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(int, stored);
    QFETCH(QString, available);
    TestDatabase db;
    Table table;
    table.number = 4;
    insertTable(db, table);
    FakeHost host;
    RecordingPresenter presenter;
    auto dialog = openDialog<frmOccupa>(1, host);
    QCOMPARE(box(dialog.get(), "txtCopertiOccupati")->text(), QString()); // a free table: none
    box(dialog.get(), "txtCopertiOccupati")->setText(typed);
    press(dialog.get(), "cmdOK");
    // Refused: one message titled with the covers field, no refresh, and the table stays free in
    // situation 0.
    if (!accepted) {
        QCOMPARE(presenter.boxes.size(), 1);
        QCOMPARE(presenter.boxes.first().title, QStringLiteral("[ Coperti ]"));
        QVERIFY(host.refreshed.isEmpty());
        QCOMPARE(field(db, 1, QStringLiteral("IDSituazione")).toInt(), 0);
        return;
    }
    QCOMPARE(presenter.boxes.size(), 0);
    QCOMPARE(field(db, 1, QStringLiteral("IDSituazione")).toInt(), 1);
    QCOMPARE(field(db, 1, QStringLiteral("iCopertiOccupato")).toInt(), stored);
    frmLeft panel;
    panel.fnInit();
    panel.setTavolo(1);
    QCOMPARE(panel.field(QStringLiteral("lblOFldDisponibili"))->text(), available);
}

void tst_TableDialogs::removingTheOccupancy_data()
{
    QTest::addColumn<int>("reservedCovers");
    QTest::addColumn<int>("situation");
    // The table returns to situation 0 when nothing is reserved, or to 6 when reserved covers are
    // pending; the second row sets only the covers, 3.
    QTest::newRow("nothing reserved") << 0 << 0;
    QTest::newRow("a reservation pending") << 3 << 6;
}

void tst_TableDialogs::removingTheOccupancy()
{
    QFETCH(int, reservedCovers);
    QFETCH(int, situation);
    TestDatabase db;
    insertPeople(db);
    Table table;
    table.number = 4;
    table.situation = 1;
    table.occupant = 5;
    table.covers = 3;
    table.since = QStringLiteral("13.10");
    table.waiter = 1;
    table.reservedCovers = reservedCovers;
    insertTable(db, table);
    // One order on table 1, which removing the occupancy must delete.
    insertOrder(db, 1, 1);
    FakeHost host;
    RecordingPresenter presenter;
    auto dialog = openDialog<frmOccupa>(1, host);

    // The first press is answered with 7 and must change nothing: the table stays occupied and the
    // order remains.
    presenter.answer(7);
    press(dialog.get(), "cmdElimina");
    QCOMPARE(presenter.boxes.last().text, QStringLiteral("Confermi l'operazione?"));
    QCOMPARE(presenter.boxes.last().title, QStringLiteral("Elimina"));
    QCOMPARE(field(db, 1, QStringLiteral("IDSituazione")).toInt(), 1);
    QCOMPARE(orderCount(db, 1), 1);

    // The second press goes through: one refresh, the dialog closes Accepted and the occupancy
    // columns and the order are cleared.
    press(dialog.get(), "cmdElimina");
    QCOMPARE(host.refreshed, QList<qint64>({1}));
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(field(db, 1, QStringLiteral("IDSituazione")).toInt(), situation);
    QCOMPARE(field(db, 1, QStringLiteral("IDOccupato")).toInt(), 0);
    QCOMPARE(field(db, 1, QStringLiteral("iCopertiOccupato")).toInt(), 0);
    QCOMPARE(field(db, 1, QStringLiteral("tmOccupato")).toString(), QString());
    // The waiter survives the removal.
    QCOMPARE(field(db, 1, QStringLiteral("IDCameriere")).toInt(), 1);
    QCOMPARE(orderCount(db, 1), 0);
}

// The seating and reservation dialogs write the table as they found it when they opened: when
// another terminal changed it meanwhile the user hears what changed, nothing is written, the
// floor plan draws the table as it is now and the dialog closes.
void tst_TableDialogs::dialogRefusedWhenTheTableChangedMeanwhile_data()
{
    // Each row names the dialog, the button pressed, the SQL run after the dialog has read the
    // table, and the ScreenTexts key of the expected message.
    QTest::addColumn<bool>("reservation"); // frmPrenota, else frmOccupa
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("messageKey");
    const QString seated = QStringLiteral(
        "UPDATE tblTavoli SET IDSituazione = 1, iCopertiOccupato = 2, tmOccupato = '21.00' "
        "WHERE IDTavolo = 1");
    const QString deleted = QStringLiteral("DELETE FROM tblTavoli WHERE IDTavolo = 1");
    QTest::newRow("seated, seated elsewhere")
        << false << QStringLiteral("cmdOK") << seated << QStringLiteral("Tavolo Cambiato");
    QTest::newRow("occupancy removed, table deleted")
        << false << QStringLiteral("cmdElimina") << deleted << QStringLiteral("Tavolo Eliminato");
    QTest::newRow("reserved, seated elsewhere")
        << true << QStringLiteral("cmdOK") << seated << QStringLiteral("Tavolo Cambiato");
    QTest::newRow("reservation removed, an order taken elsewhere")
        << true << QStringLiteral("cmdElimina")
        << QStringLiteral("INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, sDescrizione, "
                          "dQuantita) VALUES (1, 1, 'Acqua', 1)")
        << QStringLiteral("Ordinazioni Cambiate");
}

void tst_TableDialogs::dialogRefusedWhenTheTableChangedMeanwhile()
{
    QFETCH(bool, reservation);
    QFETCH(QString, button);
    QFETCH(QString, meanwhile);
    QFETCH(QString, messageKey);
    TestDatabase db;
    insertPeople(db);
    Table table;
    table.number = 4;
    table.situation = 6;
    table.reservedFor = 5;
    table.reservedCovers = 2;
    table.reservedDate = QDate::currentDate();
    table.reservedFrom = QStringLiteral("20.30");
    insertTable(db, table);
    FakeHost host;
    RecordingPresenter presenter;
    std::unique_ptr<QDialog> dialog;
    if (reservation)
        dialog = openDialog<frmPrenota>(1, host);
    else
        dialog = openDialog<frmOccupa>(1, host);
    // The change runs after the dialog opened, so the dialog still holds the old table; the state
    // is read again here as the reference.
    QVERIFY(db.execElsewhere({meanwhile}));
    // For the deleted row both reads are optionals, so an absent table must stay absent after the
    // press.
    const std::optional<mdlTavoli::TableState> stored = mdlTavoli::fnReadState(1);

    press(dialog.get(), qPrintable(button));
    QVERIFY(!presenter.boxes.isEmpty());
    // Only the start of the message is compared, so text describing the change may follow it.
    QVERIFY2(presenter.boxes.last().text.startsWith(
                 ScreenTexts(QStringLiteral("mdlTavoli")).text(messageKey)),
             qPrintable(presenter.boxes.last().text));
    // Nothing the dialog meant to write may reach the table.
    QVERIFY(mdlTavoli::fnReadState(1) == stored);
    // Even a refused save refreshes the table once so the plan shows its current state, and the
    // dialog closes Rejected.
    QCOMPARE(host.refreshed, QList<qint64>{1});
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
}

void tst_TableDialogs::customerLookup_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("internalCode");
    QTest::addColumn<QString>("listed");
    // Rows give the box typed into, the text, and the expected code, internal code and customer
    // list entry after leaving the box.
    QTest::newRow("code") << "txtCodice"
                          << "5"
                          << "5"
                          << "CL001"
                          << "Gentili Roberto";
    // An unknown code or an empty box clears both codes and the list choice.
    QTest::newRow("unknown code") << "txtCodice"
                                  << "99"
                                  << ""
                                  << ""
                                  << "";
    QTest::newRow("empty code") << "txtCodice"
                                << ""
                                << ""
                                << ""
                                << "";
    // A contact's code fills both boxes, but the list holds only customers, so nothing is
    // selected; QString() marks this row, the others pass an empty but not null text.
    QTest::newRow("code of a contact, not a customer") << "txtCodice"
                                                       << "9"
                                                       << "9"
                                                       << "FOR9" << QString();
    // "AB" expects AB12 (id 7), not AB1 (id 8), although AB1 sorts first as text and by surname.
    QTest::newRow("internal code, first beginning with it") << "txtCodiceInterno"
                                                            << "AB"
                                                            << "7"
                                                            << "AB12"
                                                            << "Ferri Paolo";
    // A code typed in full in lower case is matched exactly, regardless of case, and beats the
    // longer code sharing its prefix.
    QTest::newRow("internal code typed in full wins") << "txtCodiceInterno"
                                                      << "ab1"
                                                      << "8"
                                                      << "AB1"
                                                      << "Abate Lia";
    QTest::newRow("internal code with an apostrophe") << "txtCodiceInterno"
                                                      << "O'B"
                                                      << "6"
                                                      << "O'B1"
                                                      << "O'Brien Sean";
    // Quotes and a percent sign are taken as plain text and match no one.
    QTest::newRow("SQL in the internal code") << "txtCodiceInterno"
                                              << "' OR ''='"
                                              << ""
                                              << ""
                                              << "";
    QTest::newRow("wildcard taken literally") << "txtCodiceInterno"
                                              << "%"
                                              << ""
                                              << ""
                                              << "";
    QTest::newRow("empty internal code") << "txtCodiceInterno"
                                         << ""
                                         << ""
                                         << ""
                                         << "";
}

void tst_TableDialogs::customerLookup()
{
    QFETCH(QString, boxName);
    QFETCH(QString, typed);
    QFETCH(QString, code);
    QFETCH(QString, internalCode);
    QFETCH(QString, listed);
    TestDatabase db;
    insertPeople(db);
    Table table;
    table.number = 4;
    table.situation = 1;
    table.occupant = 5; // a customer chosen before: every look-up replaces it
    insertTable(db, table);
    FakeHost host;
    auto dialog = openDialog<frmOccupa>(1, host);
    // The stored occupant 5 is shown at open; each look-up must replace it.
    QCOMPARE(box(dialog.get(), "txtCodice")->text(), QStringLiteral("5"));
    typeAndLeave(box(dialog.get(), qPrintable(boxName)), typed);
    QCOMPARE(box(dialog.get(), "txtCodice")->text(), code);
    QCOMPARE(box(dialog.get(), "txtCodiceInterno")->text(), internalCode);
    QComboBox *customers = list(dialog.get(), "cmbCliente");
    if (listed.isNull()) {
        QCOMPARE(customers->currentIndex(), -1); // not in the list of customers
    } else {
        QVERIFY(customers->currentIndex() >= 0);
        QCOMPARE(customers->currentText(), listed);
    }
    press(dialog.get(), "cmdOK");
    // IDOccupato is compared as text: the found code, or "0" when the look-up cleared it.
    QCOMPARE(field(db, 1, QStringLiteral("IDOccupato")).toString(),
             code.isEmpty() ? QStringLiteral("0") : code);
    // Still the seven people insertPeople wrote: no look-up adds a person.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche")).toInt(), 7);
}

void tst_TableDialogs::choosingACustomerFromTheList()
{
    TestDatabase db;
    insertPeople(db);
    Table table;
    table.number = 4;
    insertTable(db, table);
    FakeHost host;
    auto dialog = openDialog<frmPrenota>(1, host);
    QComboBox *customers = list(dialog.get(), "cmbCliente");
    QStringList entries;
    for (int i = 0; i < customers->count(); ++i)
        entries << customers->itemText(i);
    // The customer list has an empty entry first, then the four customers sorted as surname then
    // name, without waiters or the contact.
    QCOMPARE(entries,
             QStringList({QString(), QStringLiteral("Abate Lia"), QStringLiteral("Ferri Paolo"),
                          QStringLiteral("Gentili Roberto"), QStringLiteral("O'Brien Sean")}));
    // Choosing a customer fills both codes; choosing the empty entry clears them and leaves index
    // 0 selected rather than -1.
    choose(customers, QStringLiteral("Gentili Roberto"));
    QCOMPARE(box(dialog.get(), "txtCodice")->text(), QStringLiteral("5"));
    QCOMPARE(box(dialog.get(), "txtCodiceInterno")->text(), QStringLiteral("CL001"));
    choose(customers, QString());
    QCOMPARE(box(dialog.get(), "txtCodice")->text(), QString());
    QCOMPARE(box(dialog.get(), "txtCodiceInterno")->text(), QString());
    QCOMPARE(customers->currentIndex(), 0);
}

void tst_TableDialogs::customersListedAsPeopleReadThem()
{
    TestDatabase db;
    // Written in another order, with capitals and accents where people type them.
    insertPerson(db, 1, 1, QStringLiteral("Zanotti"), QStringLiteral("Ugo"));
    insertPerson(db, 2, 1, QStringLiteral("Èrcoli"), QStringLiteral("Ada"));
    insertPerson(db, 3, 1, QStringLiteral("amato"), QStringLiteral("Pia"));
    insertPerson(db, 4, 1, QStringLiteral("de Santis"), QStringLiteral("Leo"));
    Table table;
    table.number = 4;
    insertTable(db, table);
    FakeHost host;
    auto dialog = openDialog<frmOccupa>(1, host);
    QComboBox *customers = list(dialog.get(), "cmbCliente");
    QStringList entries;
    for (int i = 0; i < customers->count(); ++i)
        entries << customers->itemText(i);
    // The expected order ignores case and accents: "amato" before "de Santis" before "Èrcoli"
    // before "Zanotti", where plain character order would put every capital and È elsewhere.
    QCOMPARE(entries,
             QStringList({QString(), QStringLiteral("amato Pia"), QStringLiteral("de Santis Leo"),
                          QStringLiteral("Èrcoli Ada"), QStringLiteral("Zanotti Ugo")}));
}

void tst_TableDialogs::newCustomerHook()
{
    TestDatabase db;
    insertPeople(db);
    Table table;
    table.number = 4;
    insertTable(db, table);
    FakeHost host;
    {
        // No registry dialog yet: the button is disabled and a click does nothing.
        auto bare = openDialog<frmOccupa>(1, host);
        // Without a hook the customer button label is disabled and a click leaves the code empty.
        auto *button = bare->findChild<QLabel *>(QStringLiteral("imgBtnCliente"));
        QVERIFY(!button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(box(bare.get(), "txtCodice")->text(), QString());
    }

    QWidget *caller = nullptr;
    QComboBox *refilled = nullptr;
    // Installed before the second dialog opens; it records the parent widget and the combo it is
    // handed, then calls select(6).
    DiningHooks::instance().nuovoCliente = [&](QWidget *from, QComboBox *customers,
                                               const std::function<void(qint64)> &select) {
        caller = from;
        refilled = customers;
        select(6); // as the registry dialog does once the new person is saved
    };
    auto dialog = openDialog<frmOccupa>(1, host);
    auto *button = dialog->findChild<QLabel *>(QStringLiteral("imgBtnCliente"));
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // The hook gets the dialog itself and its customer combo, and select(6) must fill code 6 and
    // select O'Brien Sean.
    QCOMPARE(caller, dialog.get());
    QCOMPARE(refilled, list(dialog.get(), "cmbCliente"));
    QCOMPARE(box(dialog.get(), "txtCodice")->text(), QStringLiteral("6"));
    QCOMPARE(refilled->currentText(), QStringLiteral("O'Brien Sean"));
}

// ---- Reservations -------------------------------------------------------------------------

void tst_TableDialogs::reservationChecks_data()
{
    QTest::addColumn<QString>("covers");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message"); // empty when accepted
    QTest::addColumn<QString>("title");
    const QString format =
        QStringLiteral("Il formato dati non è valido o il valore non consentito!");
    const QString missing = QStringLiteral("E' stato omesso un campo obbligatorio!");
    const QString order = QStringLiteral("Errore di confronto fra i campi!");
    // Rows give covers, date, start, end, the expected message (empty when accepted) and its title
    // naming the field.
    QTest::newRow("a full reservation") << "4"
                                        << "24/12/2030"
                                        << "20.00"
                                        << "22.30"
                                        << ""
                                        << "";
    // Times are compared as hours and minutes: 20.10 before 20.15 is refused, equal times and a
    // missing end are accepted.
    QTest::newRow("end before start") << "4"
                                      << ""
                                      << "20.00"
                                      << "19.30" << order << "[ dalle - alle ]";
    QTest::newRow("end minutes before start") << "4"
                                              << ""
                                              << "20.15"
                                              << "20.10" << order << "[ dalle - alle ]";
    QTest::newRow("equal times") << "4"
                                 << ""
                                 << "20.15"
                                 << "20.15"
                                 << ""
                                 << "";
    QTest::newRow("no end time") << "4"
                                 << ""
                                 << "20.15"
                                 << ""
                                 << ""
                                 << "";
    // A start time is required even when an end is given.
    QTest::newRow("no start time") << "4"
                                   << ""
                                   << ""
                                   << "22.00" << missing << "[ dalle ]";
    // Hour 25, minutes 75 or 60, a doubled dot, a sign in the minutes and a one-digit minute are
    // all format errors, titled with the box they are in.
    QTest::newRow("start hour 25") << "4"
                                   << ""
                                   << "25.00"
                                   << "" << format << "[ dalle ]";
    QTest::newRow("end minutes 75") << "4"
                                    << ""
                                    << "20.00"
                                    << "21.75" << format << "[ alle ]";
    QTest::newRow("start with two separators") << "4"
                                               << ""
                                               << "12..5"
                                               << "" << format << "[ dalle ]";
    QTest::newRow("end minutes 60") << "4"
                                    << ""
                                    << "12.00"
                                    << "12.60" << format << "[ alle ]";
    QTest::newRow("end with a sign in the minutes") << "4"
                                                    << ""
                                                    << "12.00"
                                                    << "12.+5" << format << "[ alle ]";
    QTest::newRow("short time") << "4"
                                << ""
                                << "20.0"
                                << "" << format << "[ dalle ]";
    // A day that does not exist is refused under the date title.
    QTest::newRow("no such day") << "4"
                                 << "31/02/2030"
                                 << "20.00"
                                 << "" << format << "[ Data ]";
    // Covers are required, and zero covers are a format error.
    QTest::newRow("no covers") << ""
                               << ""
                               << "20.00"
                               << "" << missing << "[ Coperti ]";
    QTest::newRow("zero covers") << "0"
                                 << ""
                                 << "20.00"
                                 << "" << format << "[ Coperti ]";
}

void tst_TableDialogs::reservationChecks()
{
    QFETCH(QString, covers);
    QFETCH(QString, date);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    QFETCH(QString, title);
    TestDatabase db;
    Table table;
    table.number = 4;
    insertTable(db, table);
    FakeHost host;
    RecordingPresenter presenter;
    auto dialog = openDialog<frmPrenota>(1, host);
    box(dialog.get(), "txtCopertiPrenotati")->setText(covers);
    box(dialog.get(), "txtData")->setText(date);
    box(dialog.get(), "txtDalle")->setText(from);
    box(dialog.get(), "txtAlle")->setText(to);
    press(dialog.get(), "cmdOK");
    // Accepted: no message, one refresh, situation 6 and both times stored as typed.
    if (message.isEmpty()) {
        QCOMPARE(presenter.boxes.size(), 0);
        QCOMPARE(host.refreshed, QList<qint64>({1}));
        QCOMPARE(field(db, 1, QStringLiteral("IDSituazione")).toInt(), 6);
        QCOMPARE(field(db, 1, QStringLiteral("tmPrenotatoDalle")).toString(), from);
        QCOMPARE(field(db, 1, QStringLiteral("tmPrenotatoAlle")).toString(), to);
        return;
    }
    // Refused: one message, no refresh, the dialog not Accepted, and the table still free with no
    // reserved covers.
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().text, message);
    QCOMPARE(presenter.boxes.first().title, title);
    QVERIFY(host.refreshed.isEmpty());
    QVERIFY(dialog->result() != QDialog::Accepted);
    QCOMPARE(field(db, 1, QStringLiteral("IDSituazione")).toInt(), 0);
    QCOMPARE(field(db, 1, QStringLiteral("iCopertiPrenotato")).toInt(), 0);
}

void tst_TableDialogs::reservationWithoutDateIsForToday()
{
    TestDatabase db;
    insertPeople(db);
    Table table;
    table.number = 4;
    insertTable(db, table);
    QVERIFY(field(db, 1, QStringLiteral("dtPrenotato")).isNull()); // never reserved
    FakeHost host;
    auto dialog = openDialog<frmPrenota>(1, host);
    QCOMPARE(box(dialog.get(), "txtData")->text(), QString());
    box(dialog.get(), "txtCopertiPrenotati")->setText(QStringLiteral("2"));
    // Typed with a colon, the start time is stored with a dot, 20.30.
    box(dialog.get(), "txtDalle")->setText(QStringLiteral("20:30"));
    // Leaving the internal code box looks up CL001, so the reservation is stored for customer 5.
    typeAndLeave(box(dialog.get(), "txtCodiceInterno"), QStringLiteral("CL001"));
    choose(list(dialog.get(), "cmbCameriere"), QStringLiteral("Rinaldi Marco"));
    press(dialog.get(), "cmdOK");
    // With no date typed the reservation is stored for today, and the chosen waiter 1 is saved
    // with it.
    QCOMPARE(field(db, 1, QStringLiteral("dtPrenotato")).toString(), today());
    QCOMPARE(field(db, 1, QStringLiteral("tmPrenotatoDalle")).toString(), QStringLiteral("20.30"));
    QCOMPARE(field(db, 1, QStringLiteral("IDPrenotato")).toInt(), 5);
    QCOMPARE(field(db, 1, QStringLiteral("IDCameriere")).toInt(), 1);
    QCOMPARE(field(db, 1, QStringLiteral("iCopertiPrenotato")).toInt(), 2);
    QCOMPARE(field(db, 1, QStringLiteral("IDSituazione")).toInt(), 6);
}

// Reserving a table already occupied keeps situation 1 and stores the reservation beside the
// occupancy.
void tst_TableDialogs::reservationOnAnOccupiedTable()
{
    TestDatabase db;
    insertPeople(db);
    Table table;
    table.number = 4;
    table.situation = 1;
    table.occupant = 5;
    table.covers = 2;
    table.since = QStringLiteral("19.05");
    insertTable(db, table);
    FakeHost host;
    auto dialog = openDialog<frmPrenota>(1, host);
    box(dialog.get(), "txtCopertiPrenotati")->setText(QStringLiteral("6"));
    box(dialog.get(), "txtData")->setText(QStringLiteral("15/08/2031"));
    box(dialog.get(), "txtDalle")->setText(QStringLiteral("21.00"));
    typeAndLeave(box(dialog.get(), "txtCodice"), QStringLiteral("7"));
    press(dialog.get(), "cmdOK");
    QCOMPARE(field(db, 1, QStringLiteral("IDSituazione")).toInt(), 1);
    // The date typed as dd/MM/yyyy is stored in ISO form.
    QCOMPARE(field(db, 1, QStringLiteral("dtPrenotato")).toString(), QStringLiteral("2031-08-15"));
    frmLeft panel;
    panel.fnInit();
    panel.setTavolo(1);
    // The side panel shows the occupant and the future reservation together, the reservation date
    // again as dd/MM/yyyy.
    QCOMPARE(panel.field(QStringLiteral("lblOFldCliente"))->text(),
             QStringLiteral("Gentili Roberto"));
    QCOMPARE(panel.field(QStringLiteral("lblOFldCoperti"))->text(), QStringLiteral("2"));
    QCOMPARE(panel.field(QStringLiteral("lblPFldCliente"))->text(), QStringLiteral("Ferri Paolo"));
    QCOMPARE(panel.field(QStringLiteral("lblPFldData"))->text(), QStringLiteral("15/08/2031"));
}

void tst_TableDialogs::removingTheReservation()
{
    TestDatabase db;
    insertPeople(db);
    Table table;
    table.number = 4;
    table.situation = 6;
    table.waiter = 1;
    table.reservedFor = 7;
    table.reservedCovers = 3;
    table.reservedDate = QDate(2031, 1, 2);
    table.reservedFrom = QStringLiteral("20.00");
    table.reservedTo = QStringLiteral("21.00");
    insertTable(db, table);
    FakeHost host;
    RecordingPresenter presenter;
    auto dialog = openDialog<frmPrenota>(1, host);
    // The waiter picked just before removing the reservation is saved with the removal.
    choose(list(dialog.get(), "cmbCameriere"), QStringLiteral("Benassi Sara"));
    press(dialog.get(), "cmdElimina");
    QCOMPARE(presenter.boxes.last().title, QStringLiteral("Elimina"));
    // After removal the table is free, customer, covers and times are cleared, and the date is set
    // to today, not blank.
    QCOMPARE(field(db, 1, QStringLiteral("IDSituazione")).toInt(), 0);
    QCOMPARE(field(db, 1, QStringLiteral("IDPrenotato")).toInt(), 0);
    QCOMPARE(field(db, 1, QStringLiteral("iCopertiPrenotato")).toInt(), 0);
    QCOMPARE(field(db, 1, QStringLiteral("dtPrenotato")).toString(), today());
    QCOMPARE(field(db, 1, QStringLiteral("tmPrenotatoDalle")).toString(), QString());
    QCOMPARE(field(db, 1, QStringLiteral("tmPrenotatoAlle")).toString(), QString());
    QCOMPARE(field(db, 1, QStringLiteral("IDCameriere")).toInt(), 2);
    QCOMPARE(host.refreshed, QList<qint64>({1}));
}

void tst_TableDialogs::reservationOpensOnThePendingOne()
{
    TestDatabase db;
    insertPeople(db);
    Table table;
    table.number = 4;
    table.situation = 6;
    table.reservedFor = 7;
    table.reservedCovers = 3;
    table.reservedDate = QDate(2031, 1, 2);
    table.reservedFrom = QStringLiteral("20.00");
    table.reservedTo = QStringLiteral("21.00");
    insertTable(db, table);
    // Only a past date remains on this table, with no covers and situation 0.
    Table old; // its last reservation was removed long ago
    old.id = 2;
    old.number = 5;
    old.reservedDate = QDate(2020, 1, 2);
    insertTable(db, old);
    FakeHost host;
    auto dialog = openDialog<frmPrenota>(1, host);
    // The pending reservation of table 1 is loaded with its covers, date as dd/MM/yyyy, times and
    // customer.
    QCOMPARE(box(dialog.get(), "txtCopertiPrenotati")->text(), QStringLiteral("3"));
    QCOMPARE(box(dialog.get(), "txtData")->text(), QStringLiteral("02/01/2031"));
    QCOMPARE(box(dialog.get(), "txtDalle")->text(), QStringLiteral("20.00"));
    QCOMPARE(box(dialog.get(), "txtAlle")->text(), QStringLiteral("21.00"));
    QCOMPARE(list(dialog.get(), "cmbCliente")->currentText(), QStringLiteral("Ferri Paolo"));
    // Table 2 opens with empty date and covers, so its old date is not shown.
    auto fresh = openDialog<frmPrenota>(2, host);
    QCOMPARE(box(fresh.get(), "txtData")->text(), QString());
    QCOMPARE(box(fresh.get(), "txtCopertiPrenotati")->text(), QString());
}

void tst_TableDialogs::datePickerFillsTheDate()
{
    TestDatabase db;
    Table table;
    table.number = 4;
    insertTable(db, table);
    FakeHost host;
    auto dialog = openDialog<frmPrenota>(1, host);
    // The picker is expected to open on the month of the typed date, which the label index below
    // relies on.
    box(dialog.get(), "txtData")->setText(QStringLiteral("10/06/2031"));
    DialogDriver dialogs([](QDialog *calendar) {
        // The next day of the month shown, then OK.
        auto *next = calendar->findChild<QLabel *>(
            QStringLiteral("lbl_Day%1").arg(QDate(2031, 6, 1).dayOfWeek() % 7 + 10));
        QTest::mouseClick(next, Qt::LeftButton);
        calendar->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        return calendar->result();
    });
    // Exactly one dialog, frmCalendar, must open, and its OK must write 11/06/2031 back into the
    // date box.
    QTest::mouseClick(dialog->findChild<QLabel *>(QStringLiteral("imgBtnData")), Qt::LeftButton);
    QCOMPARE(dialogs.names, QStringList(QStringLiteral("frmCalendar")));
    QCOMPARE(box(dialog.get(), "txtData")->text(), QStringLiteral("11/06/2031"));
}

// Creates the application object and runs every slot; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_TableDialogs)
#include "tst_tabledialogs.moc"
