/*
 * Tests the floor-plan screen frmSala together with its side panel frmLeft. They cover loading
 * tables from tblTavoli, creating, dragging, freeing, deleting and refreshing tables, the buttons
 * each situation enables, the pictures and tooltips, and the hooks that open the orders dialog and
 * the fiscal documents screen. Each test builds its own TestDatabase and drives the screen with
 * Ctrl+Shift key clicks or synthetic mouse events. Dialogs are answered through DialogDriver and
 * message boxes through RecordingPresenter. The hooks and the shell opener are process-wide, so
 * cleanup resets them after every test.
 */
#include "dining/dininghooks.h"
#include "dining/frmleft.h"
#include "dining/frmoccupa.h"
#include "dining/frmsala.h"
#include "dining/roomview.h"
#include "dining/tableicon.h"
#include "dining/tablescreen.h"
#include "diningfixture.h"
#include "editors/mdlide.h"
#include "floorplandriver.h"
#include "settings/appstate.h"
#include "settings/imagebutton.h"
#include "settings/mdlapi.h"
#include "settings/screentexts.h"
#include "support/recordingpresenter.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

using namespace diningFixture;
using namespace floorPlanDriver;

namespace {

// The order here is the order enabledStateButtons joins names in, so every expected text in the
// tests lists buttons in this same order.
const QStringList StateButtons = {QStringLiteral("Occupa"),           QStringLiteral("Prenota"),
                                  QStringLiteral("Ordinazioni"),      QStringLiteral("Conto"),
                                  QStringLiteral("DocumentiFiscali"), QStringLiteral("Libera")};

// The buttons of StateButtons that are enabled, as one text ("Occupa Prenota").
QString enabledStateButtons(const frmSala &sala)
{
    // For example, a free numbered table gives "Occupa Prenota"; when none is enabled the result
    // is an empty string.
    QStringList enabled;
    for (const QString &name : StateButtons) {
        if (sala.button(name)->isButtonEnabled())
            enabled << name;
    }
    return enabled.join(QLatin1Char(' '));
}

QStringList enabledButtons(const frmSala &sala)
{
    QStringList enabled;
    // Follows frmSala::buttonDefs in definition order, so an empty floor plan yields Nuovo then
    // Aiuto, as emptyStart expects.
    for (const frmSala::ButtonDef &def : frmSala::buttonDefs()) {
        if (sala.button(QString::fromLatin1(def.name))->isButtonEnabled())
            enabled << QString::fromLatin1(def.name);
    }
    return enabled;
}

bool showsPicture(const QLabel *icon, const QString &fileName)
{
    // Both images are converted to ARGB32 before comparing, so the same picture loaded in
    // different formats still matches. A missing file gives a null image and false, rather than
    // matching an empty pixmap.
    const QImage expected = QPixmap(AppState::instance().tablesPath + fileName).toImage();
    return !expected.isNull() && icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32) ==
                                     expected.convertToFormat(QImage::Format_ARGB32);
}

void pressCtrlShift(frmSala &sala, Qt::Key key)
{
    // Every floor-plan shortcut needs exactly Control and Shift, as onlyCtrlShiftPressesButtons
    // checks.
    QTest::keyClick(&sala, key, Qt::ControlModifier | Qt::ShiftModifier);
}

// A stand-in for the orders dialog and the fiscal documents screen of later layers.
class FakeOrders : public QDialog, public TableScreen
{
public:
    using QDialog::QDialog;
    // Records the host and table the floor plan hands over, so ordersHook can check them after the
    // dialog has run.
    void setPrForm(TableHost *host) override { form = host; }
    TableHost *prForm() const override { return form; }
    void setTavolo(qint64 id) override { table = id; }
    qint64 tavolo() const override { return table; }
    TableHost *form = nullptr;
    qint64 table = 0;
};

// Stands in for the fiscal documents screen. hasOperation is always true, editState follows
// editing, and fnConto appends the current table to contoFor each time the floor plan asks for a
// bill.
class FakeBilling : public QWidget, public Screen, public TableScreen
{
public:
    using QWidget::QWidget;
    void fnInit(const QVariant &) override {}
    bool hasOperation() const override { return true; }
    // editing is set by billingHook; 0 lets the floor plan ask for the bill, while the data row
    // with 2 makes it refuse with an error box instead.
    EditState editState() const override { return EditState(editing); }
    void setPrForm(TableHost *host) override { form = host; }
    TableHost *prForm() const override { return form; }
    void setTavolo(qint64 id) override { table = id; }
    qint64 tavolo() const override { return table; }
    void fnConto() override { contoFor << table; }
    int editing = 0;
    TableHost *form = nullptr;
    qint64 table = 0;
    QList<qint64> contoFor;
};

// Gives the floor plan the orders dialog and the fiscal documents screen of later layers, as the
// shell will; without them their buttons stay disabled.
void setLaterScreens()
{
    DiningHooks::instance().ordinazioni = [](QWidget *parent) { return new FakeOrders(parent); };
    DiningHooks::instance().documentiFiscali = [](QWidget *) { return new FakeBilling; };
}

} // namespace

class tst_FloorPlan : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void emptyStart();
    void startSelectsTheLastTableRead();
    void newTwiceGivesTwoUnnumberedTablesAtTheCorner();
    void buttonsAndPictureFollowTheSituation_data();
    void buttonsAndPictureFollowTheSituation();
    void theRoadOfATable();
    void onlyCtrlShiftPressesButtons_data();
    void onlyCtrlShiftPressesButtons();
    void contoKeyOnATableBeingServedDoesNothing();
    void draggingStoresThePosition_data();
    void draggingStoresThePosition();
    void droppingOutsideTheRoomPutsTheTableBack();
    void tablesBeyondTheWindowCanBeScrolledTo();
    void tableFiveHundredAndOneIsRefused();
    void liberaWithAPendingReservationReservesAgain();
    void liberaAsksHarderForOrdersNeverBilled_data();
    void liberaAsksHarderForOrdersNeverBilled();
    void buttonsRefusedWhenTheTableChangedMeanwhile_data();
    void buttonsRefusedWhenTheTableChangedMeanwhile();
    void eliminaRemovesTableAndOrders();
    void refreshOfAVanishedTable();
    void numberLabelStaysCentred();
    void roomBackgroundsFollowTheRoomWord();
    void selectingShowsTheTableInThePanel();
    void toolTipTellsTheTableState();
    void ordersHook();
    void billingHook_data();
    void billingHook();
    void helpOpensTheDiningPage();
};

// DiningHooks and the shell opener outlive each test; without this reset, a hook set by one test
// would enable the orders and documents buttons in the next.
void tst_FloorPlan::cleanup()
{
    DiningHooks::instance() = DiningHooks();
    mdlAPI::fnSetShellOpener({});
}

// With no tables, index 0 stands for "nothing selected". The panel shows its bare title and empty
// fields, and only Nuovo and Aiuto are enabled.
void tst_FloorPlan::emptyStart()
{
    TestDatabase db;
    frmLeft panel;
    panel.fnInit();
    frmSala sala;
    // The panel reaches frmSala as a QObject pointer inside the QVariant. Tests that pass an empty
    // QVariant run the floor plan without a panel.
    sala.fnInit(QVariant::fromValue<QObject *>(&panel));
    QCOMPARE(sala.tableCount(), 0);
    QCOMPARE(sala.selectedIndex(), 0);
    QCOMPARE(enabledButtons(sala), QStringList({QStringLiteral("Nuovo"), QStringLiteral("Aiuto")}));
    QCOMPARE(panel.tavolo(), 0);
    QCOMPARE(panel.findChild<QLabel *>(QStringLiteral("lblSubTavolo"))->text(),
             QStringLiteral("Stato Tavolo"));
    for (const QString &name : frmLeft::fieldNames())
        QCOMPARE(panel.field(name)->text(), QString());
    QCOMPARE(sala.operation(), 0);
    QCOMPARE(sala.windowTitle(), QStringLiteral("Gestione Sala"));
}

void tst_FloorPlan::startSelectsTheLastTableRead()
{
    // The true argument gives a database that already holds tables; this test and the later ones
    // query it for them.
    TestDatabase db(true);
    frmLeft panel;
    panel.fnInit();
    frmSala sala;
    sala.fnInit(QVariant::fromValue<QObject *>(&panel));
    const qint64 last =
        db.scalar(QStringLiteral("SELECT MAX(IDTavolo) FROM tblTavoli")).toLongLong();
    QCOMPARE(sala.tableCount(),
             db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblTavoli")).toInt());
    // The selection after loading must be the table with the greatest IDTavolo, and only its room
    // shows a selected icon.
    QCOMPARE(sala.selectedTable(), last);
    TableIcon *selected = iconOf(sala, last);
    QCOMPARE(sala.room(selected->room())->selectedIcon(), selected);
    // The loop checks all four rooms, 0 to 3.
    for (int room = 0; room < 4; ++room) {
        if (room != selected->room())
            QVERIFY(!sala.room(room)->selectedIcon());
    }
    QCOMPARE(panel.tavolo(), last);
    // The subtitle embeds the table number, for example "Stato Tavolo [ 5 ]" for table number 5.
    QCOMPARE(panel.findChild<QLabel *>(QStringLiteral("lblSubTavolo"))->text(),
             QStringLiteral("Stato Tavolo [ ") +
                 field(db, last, QStringLiteral("iNumero")).toString() + QStringLiteral(" ]"));
}

void tst_FloorPlan::newTwiceGivesTwoUnnumberedTablesAtTheCorner()
{
    TestDatabase db;
    frmSala sala;
    sala.fnInit(QVariant());
    sala.show();
    // Room 2 is shown first, so both new tables must land in room 2.
    sala.fnShowSala(2);
    // Any dialog is rejected and counted, so an Occupa or Prenota press that opened one would show
    // in dialogs.shown.
    DialogDriver dialogs([](QDialog *) { return int(QDialog::Rejected); });

    pressCtrlShift(sala, Qt::Key_N);
    const int first = sala.selectedIndex();
    pressCtrlShift(sala, Qt::Key_N);
    const int second = sala.selectedIndex();
    // Each new table becomes selected with its own nonzero index.
    QVERIFY(first != 0 && second != 0 && first != second);

    QCOMPARE(sala.tableCount(), 2);
    for (int index : {first, second}) {
        TableIcon *icon = sala.tableIcon(index);
        QCOMPARE(icon->room(), 2);
        // A new table gets number 0, type A, 4 seats and situation 0, at the room's top-left
        // corner, which is stored as cxLeft and cyTop 0.
        QCOMPARE(icon->pos(), QPoint(0, 0));
        QCOMPARE(sala.tableLabel(index)->text(), QStringLiteral("0"));
        QVERIFY(showsPicture(icon, QStringLiteral("gifA0.gif")));
    }
    // Both icons sit at the same spot; childAt returns the topmost one, which must be the table
    // created second.
    QCOMPARE(sala.room(2)->childAt(QPoint(32, 32)), sala.tableIcon(second)); // on top
    QCOMPARE(sala.room(2)->selectedIcon(), sala.tableIcon(second));

    QSqlQuery rows(db.db());
    QVERIFY(rows.exec(QStringLiteral("SELECT iSala, iNumero, sTipo, iCoperti, IDSituazione, "
                                     "cxLeft, cyTop FROM tblTavoli ORDER BY IDTavolo")));
    int count = 0;
    while (rows.next()) {
        ++count;
        QCOMPARE(rows.value(0).toInt(), 2);
        QCOMPARE(rows.value(1).toInt(), 0);
        QCOMPARE(rows.value(2).toString(), QStringLiteral("A"));
        QCOMPARE(rows.value(3).toInt(), 4);
        QCOMPARE(rows.value(4).toInt(), 0);
        QCOMPARE(rows.value(5).toDouble(), 0.0);
        QCOMPARE(rows.value(6).toDouble(), 0.0);
    }
    QCOMPARE(count, 2);

    // Without a number neither can be seated or reserved.
    QCOMPARE(enabledStateButtons(sala), QString());
    // Ctrl+Shift+O and Ctrl+Shift+P are the Occupa and Prenota keys; with their buttons disabled,
    // no dialog may open.
    pressCtrlShift(sala, Qt::Key_O);
    pressCtrlShift(sala, Qt::Key_P);
    QCOMPARE(dialogs.shown, 0);
}

void tst_FloorPlan::buttonsAndPictureFollowTheSituation_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("situation");
    QTest::addColumn<bool>("laterScreens");
    QTest::addColumn<QString>("enabled");
    // The situation column runs 0 to 6, each row named after its state; enabled lists the buttons
    // in StateButtons order.
    QTest::newRow("0 free") << 3 << 0 << true << "Occupa Prenota";
    QTest::newRow("1 seated") << 3 << 1 << true << "Occupa Prenota Ordinazioni";
    QTest::newRow("2 being served") << 3 << 2 << true << "Prenota Ordinazioni";
    QTest::newRow("3 all served") << 3 << 3 << true << "Prenota Ordinazioni Conto";
    QTest::newRow("4 bill asked") << 3 << 4 << true << "Prenota DocumentiFiscali Libera";
    QTest::newRow("5 bill made") << 3 << 5 << true << "Prenota Ordinazioni Conto Libera";
    QTest::newRow("6 reserved") << 3 << 6 << true << "Occupa Prenota";
    QTest::newRow("no number, free") << 0 << 0 << true << "";
    // A table without a number that is being served still offers Ordinazioni, so its orders can be
    // reached.
    QTest::newRow("no number, being served") << 0 << 2 << true << "Ordinazioni";
    // Without the screens of later layers their buttons never come alive.
    QTest::newRow("seated, no orders dialog") << 3 << 1 << false << "Occupa Prenota";
    QTest::newRow("bill made, no orders dialog") << 3 << 5 << false << "Prenota Conto Libera";
    // Without the documents hook, DocumentiFiscali disappears from the bill-asked row.
    QTest::newRow("bill asked, no documents screen") << 3 << 4 << false << "Prenota Libera";
}

void tst_FloorPlan::buttonsAndPictureFollowTheSituation()
{
    QFETCH(int, number);
    QFETCH(int, situation);
    QFETCH(bool, laterScreens);
    QFETCH(QString, enabled);
    // The hooks are set before fnInit because the buttons are worked out when tables are loaded or
    // refreshed; ordersHook shows a later hook needs fnRefreshTavolo to count.
    if (laterScreens)
        setLaterScreens();
    TestDatabase db;
    Table table;
    table.number = number;
    table.situation = situation;
    // With type D the picture is gifD followed by the situation, for example gifD4.gif for
    // situation 4.
    table.type = QStringLiteral("D");
    insertTable(db, table);
    frmSala sala;
    sala.fnInit(QVariant());
    QCOMPARE(enabledStateButtons(sala), enabled);
    QVERIFY(showsPicture(iconOf(sala, 1), QStringLiteral("gifD%1.gif").arg(situation)));
    // Nuovo, Proprieta, Elimina and Aiuto are enabled in every situation once a table exists.
    QVERIFY(sala.button(QStringLiteral("Nuovo"))->isButtonEnabled());
    QVERIFY(sala.button(QStringLiteral("Proprieta"))->isButtonEnabled());
    QVERIFY(sala.button(QStringLiteral("Elimina"))->isButtonEnabled());
    QVERIFY(sala.button(QStringLiteral("Aiuto"))->isButtonEnabled());
}

void tst_FloorPlan::theRoadOfATable()
{
    setLaterScreens();
    TestDatabase db;
    // Person 1 is the table's waiter (table.waiter = 1), whose id must still be stored after the
    // table is freed.
    insertPerson(db, 1, 4, QStringLiteral("Rinaldi"), QStringLiteral("Marco"));
    Table table;
    table.number = 7;
    table.waiter = 1;
    insertTable(db, table);
    frmLeft panel;
    panel.fnInit();
    frmSala sala;
    sala.fnInit(QVariant::fromValue<QObject *>(&panel));
    RecordingPresenter presenter;
    TableIcon *icon = iconOf(sala, 1);

    // Seated.
    {
        // The handler fills in 3 covers and clicks OK; returning dialog->result() hands the floor
        // plan whatever result the OK button set.
        DialogDriver dialogs([](QDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("txtCopertiOccupati"))
                ->setText(QStringLiteral("3"));
            dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
            return dialog->result();
        });
        pressCtrlShift(sala, Qt::Key_O);
        // Only the frmOccupa dialog may open for Occupa.
        QCOMPARE(dialogs.names, QStringList(QStringLiteral("frmOccupa")));
    }
    // Seating moves the table to situation 1, and the icon and panel follow at once, without a
    // refresh.
    QCOMPARE(field(db, 1, QStringLiteral("IDSituazione")).toInt(), 1);
    QVERIFY(showsPicture(icon, QStringLiteral("gifA1.gif")));
    QCOMPARE(panel.field(QStringLiteral("lblOFldCoperti"))->text(), QStringLiteral("3"));
    QCOMPARE(panel.field(QStringLiteral("lblOFldSituazione"))->text(), QStringLiteral("Occupato"));

    // Orders entered and all served (written as the orders dialog will write them).
    insertOrder(db, 1, 1);
    // The order and situation 3 are written by SQL, so the floor plan learns of them only through
    // fnRefreshTavolo.
    QVERIFY(db.exec(QStringLiteral("UPDATE tblTavoli SET IDSituazione = 3 WHERE IDTavolo = 1")));
    QVERIFY(sala.fnRefreshTavolo(1));
    QVERIFY(showsPicture(icon, QStringLiteral("gifA3.gif")));

    // The bill asked for.
    pressCtrlShift(sala, Qt::Key_C);
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.last().text, QStringLiteral("Confermi l'operazione?"));
    QCOMPARE(presenter.boxes.last().title, QStringLiteral("Conto"));
    QCOMPARE(field(db, 1, QStringLiteral("IDSituazione")).toInt(), 4);
    QVERIFY(showsPicture(icon, QStringLiteral("gifA4.gif")));
    QCOMPARE(enabledStateButtons(sala), QStringLiteral("Prenota DocumentiFiscali Libera"));

    // The bill made by the fiscal documents screen, then the table freed.
    QVERIFY(db.exec(QStringLiteral("UPDATE tblTavoli SET IDSituazione = 5 WHERE IDTavolo = 1")));
    QVERIFY(sala.fnRefreshTavolo(1));
    QVERIFY(showsPicture(icon, QStringLiteral("gifA5.gif")));
    // Libera resets situation, covers and seating time and deletes the orders, but keeps
    // IDCameriere.
    pressCtrlShift(sala, Qt::Key_L);
    QCOMPARE(presenter.boxes.last().title, QStringLiteral("Libera"));
    QCOMPARE(field(db, 1, QStringLiteral("IDSituazione")).toInt(), 0);
    QCOMPARE(field(db, 1, QStringLiteral("iCopertiOccupato")).toInt(), 0);
    QCOMPARE(field(db, 1, QStringLiteral("tmOccupato")).toString(), QString());
    QCOMPARE(field(db, 1, QStringLiteral("IDCameriere")).toInt(), 1); // the waiter stays
    QCOMPARE(orderCount(db, 1), 0);
    QVERIFY(showsPicture(icon, QStringLiteral("gifA0.gif")));
    QCOMPARE(panel.field(QStringLiteral("lblOFldSituazione"))->text(), QStringLiteral("Libero"));
}

void tst_FloorPlan::onlyCtrlShiftPressesButtons_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("tables");
    // Key N creates a table, so tables is 1 only when the modifiers are exactly Control and Shift;
    // adding Alt or dropping either one creates nothing.
    QTest::newRow("Ctrl+Shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << 1;
    QTest::newRow("Ctrl") << int(Qt::ControlModifier) << 0;
    QTest::newRow("Shift") << int(Qt::ShiftModifier) << 0;
    QTest::newRow("Ctrl+Shift+Alt")
        << int(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier) << 0;
}

void tst_FloorPlan::onlyCtrlShiftPressesButtons()
{
    QFETCH(int, modifiers);
    QFETCH(int, tables);
    TestDatabase db;
    frmSala sala;
    sala.fnInit(QVariant());
    QTest::keyClick(&sala, Qt::Key_N, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(sala.tableCount(), tables);
}

// In situation 2 ("being served"), Conto and Libera are disabled, so their keys show no box and
// write nothing.
void tst_FloorPlan::contoKeyOnATableBeingServedDoesNothing()
{
    TestDatabase db;
    Table table;
    table.situation = 2;
    insertTable(db, table);
    frmSala sala;
    sala.fnInit(QVariant());
    RecordingPresenter presenter;
    pressCtrlShift(sala, Qt::Key_C);
    pressCtrlShift(sala, Qt::Key_L);
    QCOMPARE(presenter.boxes.size(), 0);
    QCOMPARE(field(db, 1, QStringLiteral("IDSituazione")).toInt(), 2);
}

void tst_FloorPlan::draggingStoresThePosition_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("drop");
    QTest::addColumn<QPoint>("expected");
    // The table starts at (100, 80); drop is where the mouse lets go, in room pixels.
    QTest::newRow("a few pixels, on itself")
        << QPoint(10, 12) << QPoint(113, 95) << QPoint(103, 83);
    // Likewise (500 - 40, 300 - 20) = (460, 280), and (5 - 5, 5 - 5) = (0, 0) for the corner.
    QTest::newRow("across the room") << QPoint(40, 20) << QPoint(500, 300) << QPoint(460, 280);
    QTest::newRow("to the corner") << QPoint(5, 5) << QPoint(5, 5) << QPoint(0, 0);
}

void tst_FloorPlan::draggingStoresThePosition()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, drop);
    QFETCH(QPoint, expected);
    TestDatabase db;
    Table table;
    table.leftPixels = 100;
    table.topPixels = 80;
    insertTable(db, table);
    Table other;
    // A second table at x 600 checks that a drag writes only the dragged table's row.
    other.id = 2;
    other.number = 2;
    other.leftPixels = 600;
    insertTable(db, other);
    {
        frmSala sala;
        sala.fnInit(QVariant());
        sala.show();
        TableIcon *icon = iconOf(sala, 1);
        QCOMPARE(icon->pos(), QPoint(100, 80));
        drag(icon, press, drop);
        // Dragging also selects the dragged table.
        QCOMPARE(sala.selectedTable(), 1);
        QCOMPARE(icon->pos(), expected);
        // The stored coordinate is the pixel position times 15, for example 103 becomes 1545.0.
        QCOMPARE(field(db, 1, QStringLiteral("cxLeft")).toDouble(), expected.x() * 15.0);
        QCOMPARE(field(db, 1, QStringLiteral("cyTop")).toDouble(), expected.y() * 15.0);
        QCOMPARE(field(db, 2, QStringLiteral("cxLeft")).toDouble(), 600 * 15.0);
        // The number label moves with the icon and stays centred on it.
        QCOMPARE(icon->numberLabel()->geometry().center(), icon->geometry().center());
    }
    // The inner block has destroyed the first frmSala, so this one reads the position back from
    // the database.
    frmSala again; // after a restart the table is where it was dropped
    again.fnInit(QVariant());
    QCOMPARE(iconOf(again, 1)->pos(), expected);
}

void tst_FloorPlan::droppingOutsideTheRoomPutsTheTableBack()
{
    TestDatabase db;
    Table table;
    table.leftPixels = 100;
    table.topPixels = 80;
    insertTable(db, table);
    frmSala sala;
    sala.fnInit(QVariant());
    sala.show();
    TableIcon *icon = iconOf(sala, 1);
    // The drop at y -40 lies above the room, outside it; the icon returns to (100, 80) and cyTop
    // keeps 80 × 15.
    drag(icon, QPoint(10, 10), QPoint(110, -40)); // on the button bar
    QCOMPARE(icon->pos(), QPoint(100, 80));
    QCOMPARE(field(db, 1, QStringLiteral("cyTop")).toDouble(), 80 * 15.0);
}

void tst_FloorPlan::tablesBeyondTheWindowCanBeScrolledTo()
{
    TestDatabase db;
    Table near;
    near.leftPixels = 50;
    near.topPixels = 40;
    insertTable(db, near);
    Table far;
    far.id = 2;
    far.number = 2;
    far.room = 1;
    far.leftPixels = 900;
    far.topPixels = 700;
    insertTable(db, far);
    frmSala sala;
    // A 640 by 480 window puts the far table at (900, 700) beyond the visible part of its room.
    sala.resize(640, 480);
    sala.fnInit(QVariant());
    sala.show();
    auto *scrollA = sala.findChild<QScrollArea *>(QStringLiteral("scrSala0"));
    auto *scrollB = sala.findChild<QScrollArea *>(QStringLiteral("scrSala1"));
    // Room 0 holds only the near table, so its widget exactly fills the viewport and there is
    // nothing to scroll.
    QCOMPARE(sala.room(0)->size(), scrollA->maximumViewportSize()); // nothing to scroll to
    // Room 1 grows to at least the far table's position plus 64 pixels in each direction.
    QVERIFY(sala.room(1)->width() >= 900 + 64);
    QVERIFY(sala.room(1)->height() >= 700 + 64);
    // Only the shown room's scroll area is visible, and it can scroll both ways.
    sala.fnShowSala(1);
    QVERIFY(scrollB->isVisible());
    QVERIFY(!scrollA->isVisible());
    QVERIFY(scrollB->horizontalScrollBar()->maximum() > 0);
    QVERIFY(scrollB->verticalScrollBar()->maximum() > 0);
}

void tst_FloorPlan::tableFiveHundredAndOneIsRefused()
{
    TestDatabase db;
    {
        QSqlDatabase connection = db.db();
        // The 500 inserts are committed together in one transaction.
        connection.transaction();
        for (int id = 1; id <= 500; ++id) {
            Table table;
            table.id = id;
            // Numbers cycle from 1 to 100 and rooms from 0 to 3; for example id 250 gets number 51
            // in room 2.
            table.number = id % 100 + 1;
            table.room = id % 4;
            insertTable(db, table);
        }
        connection.commit();
    }
    frmSala sala;
    sala.fnInit(QVariant());
    QCOMPARE(sala.tableCount(), 500);
    // With 500 tables no new index is free, and fnGetNewTableIndex reports this as 0.
    QCOMPARE(sala.fnGetNewTableIndex(), 0);
    const QString message =
        ScreenTexts(QStringLiteral("frmSala")).text(QStringLiteral("Troppi Tavoli"));
    // The "Troppi Tavoli" text names the limit of 500.
    QVERIFY(message.contains(QStringLiteral("500")));

    RecordingPresenter presenter;
    // At the limit Nuovo shows one Information box and inserts no row.
    pressCtrlShift(sala, Qt::Key_N);
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().text, message);
    QCOMPARE(presenter.boxes.first().icon, MessagePresenter::Icon::Information);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblTavoli")).toInt(), 500);
    QCOMPARE(sala.tableCount(), 500);

    // A 501st record put there by other means is not drawn, and the user is told once.
    Table extra;
    extra.id = 501;
    insertTable(db, extra);
    // A reload with 501 rows still draws 500 tables and shows the same message a second time.
    sala.fnLoadTavoli();
    QCOMPARE(sala.tableCount(), 500);
    QCOMPARE(presenter.boxes.size(), 2);
    QCOMPARE(presenter.boxes.last().text, message);
}

// Situation 5 with a pending reservation: freeing turns the table into situation 6, keeps the
// reservation fields, clears the occupant and deletes the orders.
void tst_FloorPlan::liberaWithAPendingReservationReservesAgain()
{
    TestDatabase db;
    insertPerson(db, 3, 1, QStringLiteral("Ferri"), QStringLiteral("Paolo"));
    Table table;
    table.situation = 5;
    table.occupant = 3;
    table.covers = 4;
    table.since = QStringLiteral("12.30");
    table.reservedFor = 3;
    table.reservedCovers = 2;
    table.reservedDate = QDate(2030, 5, 4);
    table.reservedFrom = QStringLiteral("20.30");
    insertTable(db, table);
    insertOrder(db, 1, 1);
    insertOrder(db, 2, 1);
    frmSala sala;
    sala.fnInit(QVariant());
    RecordingPresenter presenter;
    // fnLibera is called directly rather than through its key; the presenter answers its question.
    sala.fnLibera();
    QCOMPARE(field(db, 1, QStringLiteral("IDSituazione")).toInt(), 6);
    QCOMPARE(field(db, 1, QStringLiteral("IDOccupato")).toInt(), 0);
    QCOMPARE(field(db, 1, QStringLiteral("iCopertiPrenotato")).toInt(), 2);
    QCOMPARE(field(db, 1, QStringLiteral("tmPrenotatoDalle")).toString(), QStringLiteral("20.30"));
    QCOMPARE(orderCount(db, 1), 0);
    QVERIFY(showsPicture(iconOf(sala, 1), QStringLiteral("gifA6.gif")));
}

// Freeing a table deletes its orders: when its bill was never issued, the question names the
// amount lost and takes No unless Yes is pressed on purpose.
void tst_FloorPlan::liberaAsksHarderForOrdersNeverBilled_data()
{
    using Buttons = MessagePresenter::Buttons;
    QTest::addColumn<int>("situation");
    QTest::addColumn<bool>("withOrders");
    // billed holds dQuantitaFatturata for the Pizza row and the Vino row, separated by ", ".
    QTest::addColumn<QString>("billed"); // what bills took of Pizza and Vino
    QTest::addColumn<int>("answer");
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("freed");
    const int yes = MessagePresenter::ResultYes;
    const int no = MessagePresenter::ResultNo;
    const QString none = QStringLiteral("0, 0");
    const QString all = QStringLiteral("1, 2");
    // Nothing billed leaves 8.50 of pizza plus 2 × 2 of wine = 12.50 unbilled, shown as "12,50".
    // No is the default, so only an explicit Yes frees the table.
    QTest::newRow("bill requested, No (also Enter, Escape)")
        << 4 << true << none << no << Buttons::YesNoDefaultNo << "12,50" << false;
    QTest::newRow("bill requested, Yes")
        << 4 << true << none << yes << Buttons::YesNoDefaultNo << "12,50" << true;
    // One pizza and one of the two wines are billed, so one wine at 2 remains: "2,00".
    QTest::newRow("bill requested, billed in part")
        << 4 << true << QStringLiteral("1, 1") << yes << Buttons::YesNoDefaultNo << "2,00" << true;
    // Once the bill is issued, the question is the plain confirmation with ordinary Yes/No and no
    // amount.
    QTest::newRow("bill issued") << 5 << true << all << yes << Buttons::YesNo << "" << true;
    QTest::newRow("bill issued, No") << 5 << true << all << no << Buttons::YesNo << "" << false;
    // With no orders there is nothing to lose, so even an unbilled table gets the plain question.
    QTest::newRow("bill requested, nothing ordered")
        << 4 << false << none << yes << Buttons::YesNo << "" << true;
}

void tst_FloorPlan::liberaAsksHarderForOrdersNeverBilled()
{
    QFETCH(int, situation);
    QFETCH(bool, withOrders);
    QFETCH(QString, billed);
    QFETCH(int, answer);
    QFETCH(MessagePresenter::Buttons, buttons);
    QFETCH(QString, amount);
    QFETCH(bool, freed);
    TestDatabase db;
    insertTable(db, {.situation = situation, .covers = 2, .since = QStringLiteral("20.10")});
    // The two parts are bound to the pizza and wine rows; they are bound only when withOrders is
    // true.
    const QStringList billedOf = billed.split(QStringLiteral(", "));
    if (withOrders)
        QVERIFY(db.exec(
            QStringLiteral("INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, sDescrizione, "
                           "dPrezzo, dQuantita, dTotale, dQuantitaFatturata) VALUES (1, 1, "
                           "'Pizza', 8.5, 1, 8.5, ?), (2, 1, 'Vino', 2, 2, 4, ?)"),
            {billedOf.at(0).toInt(), billedOf.at(1).toInt()}));
    frmSala sala;
    sala.fnInit(QVariant());
    RecordingPresenter presenter;
    presenter.answer(answer);
    pressCtrlShift(sala, Qt::Key_L);

    QCOMPARE(presenter.boxes.size(), 1);
    const RecordingPresenter::Box &question = presenter.boxes.first();
    QCOMPARE(question.buttons, buttons);
    QCOMPARE(question.title, QStringLiteral("Libera"));
    const ScreenTexts texts(QStringLiteral("frmSala"));
    // The harder question starts with the "Libera Non Fatturato" text and ends with "Importo Non
    // Fatturato", a space and the amount.
    if (buttons == MessagePresenter::Buttons::YesNoDefaultNo) {
        QVERIFY(question.text.startsWith(texts.text(QStringLiteral("Libera Non Fatturato"))));
        QVERIFY2(question.text.endsWith(texts.text(QStringLiteral("Importo Non Fatturato")) +
                                        QLatin1Char(' ') + amount),
                 qPrintable(question.text));
    } else {
        QCOMPARE(question.text, QStringLiteral("Confermi l'operazione?"));
    }
    // A refused Libera leaves situation and covers as stored; orders remain, unless none were
    // inserted.
    QCOMPARE(field(db, 1, QStringLiteral("IDSituazione")).toInt(), freed ? 0 : situation);
    QCOMPARE(field(db, 1, QStringLiteral("iCopertiOccupato")).toInt(), freed ? 0 : 2);
    QCOMPARE(orderCount(db, 1), freed || !withOrders ? 0 : 2);
}

// "Conto" and "Libera" act on the table as the floor plan showed it: when another terminal
// changed it meanwhile, the user hears what changed, nothing is written and the table is drawn
// as it is now.
void tst_FloorPlan::buttonsRefusedWhenTheTableChangedMeanwhile_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("situation");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("messageKey");
    QTest::addColumn<int>("situationNow");
    // The wine row (key 7) is an order added by another terminal after the floor plan read the
    // table.
    const QString wine = QStringLiteral("INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, "
                                        "sDescrizione, dQuantita) VALUES (7, 1, 'Vino', 1)");
    QTest::newRow("Conto, an order added")
        << int(Qt::Key_C) << 3 << wine << QStringLiteral("Ordinazioni Cambiate") << 3;
    // Here the other terminal has already asked for the bill, so the table is found in situation
    // 4.
    QTest::newRow("Conto, the bill requested elsewhere")
        << int(Qt::Key_C) << 3
        << QStringLiteral("UPDATE tblTavoli SET IDSituazione = 4 WHERE IDTavolo = 1")
        << QStringLiteral("Tavolo Cambiato") << 4;
    QTest::newRow("Libera, an order added")
        << int(Qt::Key_L) << 5 << wine << QStringLiteral("Ordinazioni Cambiate") << 5;
    QTest::newRow("Libera, freed and seated again elsewhere")
        << int(Qt::Key_L) << 5
        << QStringLiteral("UPDATE tblTavoli SET IDSituazione = 1, tmOccupato = '21.30' WHERE "
                          "IDTavolo = 1")
        << QStringLiteral("Tavolo Cambiato") << 1;
}

void tst_FloorPlan::buttonsRefusedWhenTheTableChangedMeanwhile()
{
    QFETCH(int, key);
    QFETCH(int, situation);
    QFETCH(QString, meanwhile);
    QFETCH(QString, messageKey);
    QFETCH(int, situationNow);
    TestDatabase db;
    insertTable(db, {.situation = situation, .covers = 2, .since = QStringLiteral("20.10")});
    frmSala sala;
    sala.fnInit(QVariant());
    // The change lands after fnInit, so what the floor plan shows is stale when the key is
    // pressed.
    QVERIFY(db.execElsewhere({meanwhile}));
    // The state is taken after the change; comparing it afterwards proves the refused action wrote
    // nothing.
    const std::optional<mdlTavoli::TableState> stored = mdlTavoli::fnReadState(1);
    RecordingPresenter presenter;
    // Yes is answered to the confirmation, so the refusal must come from the check of the table,
    // not from the user.
    presenter.answer(MessagePresenter::ResultYes);
    pressCtrlShift(sala, Qt::Key(key));

    // Two boxes appear: the confirmation, then the text telling what changed.
    QCOMPARE(presenter.boxes.size(), 2);
    QVERIFY2(presenter.boxes.last().text.startsWith(
                 ScreenTexts(QStringLiteral("mdlTavoli")).text(messageKey)),
             qPrintable(presenter.boxes.last().text));
    QVERIFY(mdlTavoli::fnReadState(1) == stored);
    // The icon is redrawn with the current situation, for example gifA4.gif when the bill was
    // requested elsewhere.
    QVERIFY(showsPicture(iconOf(sala, 1), QStringLiteral("gifA%1.gif").arg(situationNow)));
}

void tst_FloorPlan::eliminaRemovesTableAndOrders()
{
    TestDatabase db;
    Table table;
    table.situation = 2;
    table.covers = 2;
    insertTable(db, table);
    insertOrder(db, 1, 1);
    frmLeft panel;
    panel.fnInit();
    frmSala sala;
    sala.fnInit(QVariant::fromValue<QObject *>(&panel));
    RecordingPresenter presenter;

    // With this answer the first Elimina press removes nothing: the table stays on the plan and in
    // the database.
    presenter.answer(7);
    pressCtrlShift(sala, Qt::Key_E);
    QCOMPARE(presenter.boxes.last().title, QStringLiteral("Elimina"));
    QCOMPARE(sala.tableCount(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblTavoli")).toInt(), 1);

    // The second press deletes the table and its orders, clears the selection and the panel, and
    // leaves only Nuovo and Aiuto enabled.
    pressCtrlShift(sala, Qt::Key_E);
    QCOMPARE(sala.tableCount(), 0);
    QCOMPARE(sala.selectedIndex(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblTavoli")).toInt(), 0);
    QCOMPARE(orderCount(db, 1), 0);
    QCOMPARE(panel.tavolo(), 0);
    QCOMPARE(panel.field(QStringLiteral("lblOFldCoperti"))->text(), QString());
    QCOMPARE(enabledButtons(sala), QStringList({QStringLiteral("Nuovo"), QStringLiteral("Aiuto")}));
}

void tst_FloorPlan::refreshOfAVanishedTable()
{
    setLaterScreens();
    TestDatabase db;
    Table table;
    table.situation = 2;
    table.number = 9;
    insertTable(db, table);
    frmSala sala;
    sala.fnInit(QVariant());
    // The row is deleted behind the floor plan's back; the refresh reports false and leaves the
    // icon as it was drawn.
    QVERIFY(db.exec(QStringLiteral("DELETE FROM tblTavoli")));
    QVERIFY(!sala.fnRefreshTavolo(1));
    QVERIFY(showsPicture(iconOf(sala, 1), QStringLiteral("gifA2.gif"))); // unchanged
    // Seen through the buttons, a missing record is a free table.
    QCOMPARE(enabledStateButtons(sala), QStringLiteral("Prenota Ordinazioni"));
    // Selecting the icon works the buttons out again; against the missing record they become those
    // of a free table.
    sendMouse(iconOf(sala, 1), QEvent::MouseButtonPress, QPoint(30, 30), Qt::LeftButton,
              Qt::LeftButton);
    sendMouse(iconOf(sala, 1), QEvent::MouseButtonRelease, QPoint(30, 30), Qt::LeftButton,
              Qt::NoButton);
    QCOMPARE(sala.selectedTable(), 1);
    QCOMPARE(enabledStateButtons(sala), QStringLiteral("Occupa Prenota"));
}

void tst_FloorPlan::numberLabelStaysCentred()
{
    TestDatabase db;
    Table table;
    table.number = 7;
    table.leftPixels = 33;
    table.topPixels = 47;
    insertTable(db, table);
    frmSala sala;
    sala.fnInit(QVariant());
    TableIcon *icon = iconOf(sala, 1);
    QLabel *label = icon->numberLabel();
    // Object names carry the icon index, and the Tag property holds the table id as text.
    QCOMPARE(label->objectName(), QStringLiteral("lblTavolo") + QString::number(icon->index()));
    QCOMPARE(icon->objectName(), QStringLiteral("imgTavolo") + QString::number(icon->index()));
    QCOMPARE(icon->property("Tag").toString(), QStringLiteral("1"));
    QVERIFY(label->font().bold());
    // The label lets mouse events through, so presses on the number reach the icon underneath.
    QVERIFY(label->testAttribute(Qt::WA_TransparentForMouseEvents));

    QVERIFY(db.exec(
        QStringLiteral("UPDATE tblTavoli SET iNumero = 123, sTipo = 'E' WHERE IDTavolo = 1")));
    QVERIFY(sala.fnRefreshTavolo(1));
    QCOMPARE(label->text(), QStringLiteral("123"));
    // After the number grows to 123 the label is centred again: x = icon x + (icon width - label
    // width) / 2, and likewise for y.
    QCOMPARE(label->x(), icon->x() + (icon->width() - label->width()) / 2);
    QCOMPARE(label->y(), icon->y() + (icon->height() - label->height()) / 2);
    QCOMPARE(icon->pos(), QPoint(33, 47)); // refreshing never moves a table
}

void tst_FloorPlan::roomBackgroundsFollowTheRoomWord()
{
    TestDatabase db;
    // A language file whose room word is "Saletta".
    const QString language = db.filePath(QStringLiteral("Language/Saletta.lng"));
    QFile file(language);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[frmSala]\nSala=Saletta\n");
    file.close();
    db.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Language"), language);
    QImage small(20, 10, QImage::Format_RGB32);
    small.fill(Qt::red);
    const QString picture = db.filePath(QStringLiteral("Images/saletta.png"));
    QVERIFY(small.save(picture));
    QImage other(30, 30, QImage::Format_RGB32);
    other.fill(Qt::blue);
    const QString otherPicture = db.filePath(QStringLiteral("Images/sala.png"));
    QVERIFY(other.save(otherPicture));
    // Room A has both "A Saletta" and "A Sala"; the 20 by 10 picture of "A Saletta" must win.
    db.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("A Saletta"), picture);
    db.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("A Sala"), otherPicture);
    // Room B points at a file that does not exist and room C has no key at all; both fall back to
    // the theme's jpgSala.jpg.
    db.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("B Saletta"),
                    db.filePath(QStringLiteral("Images/nonesiste.jpg")));
    // load() makes the settings written above take effect before frmSala reads them.
    db.load();

    frmSala sala;
    sala.fnInit(QVariant());
    QCOMPARE(sala.room(0)->backgroundPicture().size(), QSize(20, 10));
    const QSize theme =
        QImage(AppState::instance().themePath + QStringLiteral("jpgSala.jpg")).size();
    QVERIFY(!theme.isEmpty());
    QCOMPARE(sala.room(1)->backgroundPicture().size(), theme); // missing file: the theme's
    QCOMPARE(sala.room(2)->backgroundPicture().size(), theme); // no key: the theme's
    // The room title puts the room word first and the letter second.
    QCOMPARE(sala.findChild<QLabel *>(QStringLiteral("lblSala"))->text(),
             QStringLiteral("Saletta A"));
}

void tst_FloorPlan::selectingShowsTheTableInThePanel()
{
    TestDatabase db(true);
    frmLeft panel;
    panel.fnInit();
    frmSala sala;
    sala.fnInit(QVariant::fromValue<QObject *>(&panel));
    QCOMPARE(panel.sala(), &sala);

    const qint64 five =
        db.scalar(QStringLiteral("SELECT IDTavolo FROM tblTavoli WHERE iSala = 0 AND iNumero = 5"))
            .toLongLong();
    TableIcon *icon = iconOf(sala, five);
    sendMouse(icon, QEvent::MouseButtonPress, QPoint(20, 20), Qt::RightButton, Qt::RightButton);
    // A right-button press on the icon must not select it.
    QVERIFY(sala.selectedTable() != five); // other buttons are ignored
    // A left press and release selects the table, and the panel shows its data, including the
    // client's name.
    sendMouse(icon, QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
    sendMouse(icon, QEvent::MouseButtonRelease, QPoint(20, 20), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(sala.selectedTable(), five);
    QCOMPARE(panel.tavolo(), five);
    QCOMPARE(panel.field(QStringLiteral("lblOFldCliente"))->text(),
             QStringLiteral("Gentili Roberto"));
    QCOMPARE(sala.room(0)->selectedIcon(), icon);

    // A room button switches the floor plan; the panel keeps its table.
    panel.findChild<QToolButton *>(QStringLiteral("optSalaC"))->click();
    QCOMPARE(sala.sala(), 2);
    QVERIFY(sala.room(0)->isHidden());
    QVERIFY(!sala.room(2)->isHidden());
    QCOMPARE(panel.tavolo(), five);
    // And the floor plan switched otherwise presses the panel's button.
    sala.setProperty("Sala", 1);
    QVERIFY(panel.findChild<QToolButton *>(QStringLiteral("optSalaB"))->isChecked());
}

void tst_FloorPlan::toolTipTellsTheTableState()
{
    TestDatabase db(true);
    frmSala sala;
    sala.fnInit(QVariant());
    // Finds the table id by number and room, then asks for the tooltip by its icon index.
    const auto tipOf = [&](int number, int room) {
        const qint64 id = db.scalar(QStringLiteral("SELECT IDTavolo FROM tblTavoli WHERE "
                                                   "iNumero = ? AND iSala = ?"),
                                    {number, room})
                              .toLongLong();
        return sala.fnTableToolTip(sala.fnGetTableIndex(id));
    };
    // The tooltip of table 5 in room 0 must name its state, covers as "4 / 4", its client, its
    // time and a second person.
    const QString served = tipOf(5, 0);
    for (const QString &part :
         {QStringLiteral("Da servire"), QStringLiteral("4 / 4"), QStringLiteral("Gentili Roberto"),
          QStringLiteral("12.30"), QStringLiteral("Marchetti Giulia")})
        QVERIFY2(served.contains(part), qPrintable(part + QStringLiteral(" in ") + served));
    const QString reserved = tipOf(10, 1);
    for (const QString &part : {QStringLiteral("Prenotato"), QStringLiteral("0 / 8"),
                                QStringLiteral("Ferri Paolo"), QStringLiteral("20.30")})
        QVERIFY2(reserved.contains(part), qPrintable(part + QStringLiteral(" in ") + reserved));
    const QString free = tipOf(3, 0);
    QVERIFY(free.contains(QStringLiteral("Libero")));
    // A free table's tooltip has no "occupato:" section.
    QVERIFY(!free.contains(QStringLiteral("occupato:")));
}

void tst_FloorPlan::ordersHook()
{
    TestDatabase db;
    Table table;
    table.situation = 1;
    insertTable(db, table);
    frmSala sala;
    sala.fnInit(QVariant());
    // built is set by the hook, so the test can reach the dialog the floor plan created.
    FakeOrders *built = nullptr;
    // Any dialog is accepted and counted, so a key that opened one would show in dialogs.shown.
    DialogDriver dialogs([](QDialog *) { return int(QDialog::Accepted); });

    // No orders dialog yet: the button is disabled, its key does nothing.
    QVERIFY(!sala.button(QStringLiteral("Ordinazioni"))->isButtonEnabled());
    // Ctrl+Shift+D is the Ordinazioni key.
    pressCtrlShift(sala, Qt::Key_D);
    QCOMPARE(dialogs.shown, 0);

    DiningHooks::instance().ordinazioni = [&built](QWidget *parent) {
        built = new FakeOrders(parent);
        return built;
    };
    // A hook set after fnInit only enables the button once the table is refreshed.
    QVERIFY(sala.fnRefreshTavolo(1));
    QVERIFY(sala.button(QStringLiteral("Ordinazioni"))->isButtonEnabled());
    pressCtrlShift(sala, Qt::Key_D);
    QCOMPARE(dialogs.names, QStringList(QStringLiteral("frmOrdinazioni")));
    QVERIFY(built);
    // The dialog receives the floor plan as host and the table id before it is shown.
    QCOMPARE(built->form, static_cast<TableHost *>(&sala));
    QCOMPARE(built->table, 1);
}

void tst_FloorPlan::billingHook_data()
{
    // operation becomes FakeBilling::editing; the idle row expects the bill to be asked for, the
    // editing row expects a refusal.
    QTest::addColumn<int>("operation");
    QTest::addColumn<bool>("billed");
    QTest::newRow("idle") << 0 << true;
    QTest::newRow("editing") << 2 << false;
}

void tst_FloorPlan::billingHook()
{
    QFETCH(int, operation);
    QFETCH(bool, billed);
    TestDatabase db;
    Table table;
    table.situation = 4;
    insertTable(db, table);
    QMdiArea area;
    // The documents screen opens as a child of this MDI area. fnUnloadAll at the end closes it, so
    // the next data row starts with none loaded.
    mdlIDE::fnSetHost(&area);
    frmSala sala;
    sala.fnInit(QVariant());
    RecordingPresenter presenter;

    // No fiscal documents screen yet: the button is disabled, its key does nothing.
    QVERIFY(!sala.button(QStringLiteral("DocumentiFiscali"))->isButtonEnabled());
    // Ctrl+Shift+F is the DocumentiFiscali key; with no hook it loads nothing and shows no box.
    pressCtrlShift(sala, Qt::Key_F);
    QVERIFY(!mdlIDE::fnIsLoaded(QStringLiteral("frmDocumentiFiscali")));
    QCOMPARE(presenter.boxes.size(), 0);

    FakeBilling *billing = nullptr;
    DiningHooks::instance().documentiFiscali = [&](QWidget *) {
        billing = new FakeBilling;
        billing->editing = operation;
        return billing;
    };
    QVERIFY(sala.fnRefreshTavolo(1));
    pressCtrlShift(sala, Qt::Key_F);
    QVERIFY(billing);
    QCOMPARE(mdlIDE::fnFindChild(QStringLiteral("frmDocumentiFiscali")), billing);
    // When idle, fnConto runs once for table 1 with the floor plan as host. When editing, no bill
    // is asked for and one error box appears instead.
    if (billed) {
        QCOMPARE(billing->contoFor, QList<qint64>({1}));
        QCOMPARE(billing->form, static_cast<TableHost *>(&sala));
        QCOMPARE(presenter.boxes.size(), 0);
    } else {
        QVERIFY(billing->contoFor.isEmpty());
        QCOMPARE(presenter.boxes.size(), 1);
        QCOMPARE(
            presenter.boxes.first().text,
            QStringLiteral("Nel modulo specificato è in corso un'operazione di aggiornamento!"));
        QCOMPARE(presenter.boxes.first().title, QStringLiteral("Operazione non riuscita!"));
    }
    // Pressed again, the open screen is reused.
    FakeBilling *first = billing;
    // The hook assigns billing whenever it runs, so an unchanged pointer proves the loaded screen
    // was reused and the hook was not called again.
    pressCtrlShift(sala, Qt::Key_F);
    QCOMPARE(billing, first);
    mdlIDE::fnUnloadAll(nullptr);
}

void tst_FloorPlan::helpOpensTheDiningPage()
{
    TestDatabase db;
    QList<QUrl> opened;
    // The shell opener is replaced, so Aiuto records the URL it would open instead of launching
    // anything.
    mdlAPI::fnSetShellOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    frmSala sala;
    sala.fnInit(QVariant());
    sala.button(QStringLiteral("Aiuto"))->clicked();
    QCOMPARE(opened.size(), 1);
    // Help opens sala.html under the Language/HELP folder of the test files, and that file must
    // exist.
    QCOMPARE(opened.first().toLocalFile(), db.filePath(QStringLiteral("Language/HELP/sala.html")));
    QVERIFY(QFile::exists(opened.first().toLocalFile()));
}

QTEST_MAIN(tst_FloorPlan)
#include "tst_floorplan.moc"
