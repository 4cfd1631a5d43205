/*
 * Drives the floor plan form against a fresh TestDatabase in each test. Rows are seeded with
 * insertTable or twoTables, then frmSala is initialised and shown, and the floorPlanDriver helpers
 * press, drag and release on table icons as a mouse would. A RecordingPresenter created before the
 * gesture collects each message box the form raises and answers it with the result given to
 * answer(). That lets a test check both the question asked and what the answer wrote. Results are
 * read back with field and orderCount, and from the form through selectedTable and
 * pendingTransfer.
 */
#include "dining/frmleft.h"
#include "dining/frmsala.h"
#include "dining/tableicon.h"
#include "diningfixture.h"
#include "floorplandriver.h"
#include "settings/imagebutton.h"
#include "settings/messagepresenter.h"
#include "settings/screentexts.h"
#include "support/recordingpresenter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

using namespace diningFixture;
using namespace floorPlanDriver;

// What the floor plan does with a party: a table in use dragged onto another, or the panel's
// "Sposta" and "Unisci" and a click on the target, move or join it after a Yes; tables dropped
// partly outside the room land inside it; a table with orders never billed is deleted only
// after the harder question.
class tst_FloorPlanOps : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot fills a table of named rows; QtTest runs the slot of the same name once per
    // row, reading the columns with QFETCH.
    void droppingAPartyOnATable_data();
    void droppingAPartyOnATable();
    void panelButtonsWaitForTheTarget_data();
    void panelButtonsWaitForTheTarget();
    void droppedPartlyOutsideLandsInside_data();
    void droppedPartlyOutsideLandsInside();
    void eliminaAsksHarderForOrdersNeverBilled();
};

namespace {

// Table 1 (number 3) at (100, 80) with its party and one row sent to the kitchen; table 2
// (number 7) at (300, 80) in the given situation.
void twoTables(const TestDatabase &db, int second)
{
    // Table 1 carries occupant 9 and 4 covers, which a move or join takes to table 2; that is why
    // the join row expects 4 + 2 = 6 covers.
    insertTable(db, {.id = 1,
                     .number = 3,
                     .situation = 2,
                     .leftPixels = 100,
                     .topPixels = 80,
                     .waiter = 4,
                     .occupant = 9,
                     .covers = 4,
                     .since = QStringLiteral("20.00")});
    // With second at 0 the table gets no occupant and no covers, as a free table has; any other
    // situation gives it occupant 8 and 2 covers.
    insertTable(db, {.id = 2,
                     .number = 7,
                     .situation = second,
                     .leftPixels = 300,
                     .topPixels = 80,
                     .occupant = second == 0 ? 0 : 8,
                     .covers = second == 0 ? 0 : 2});
    // The row's sent quantity equals its quantity of 1, so nothing waits for the kitchen; its
    // total of 8 is what the delete question ends with, as "8,00".
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, "
                                   "IDVoceDiMenu, sDescrizione, dPrezzo, dQuantita, dTotale, "
                                   "dQuantitaInviata) VALUES (1, 1, 5, 'Pizza', 8, 1, 8, 1)")));
}

} // namespace

void tst_FloorPlanOps::droppingAPartyOnATable_data()
{
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("titleKey");
    QTest::addColumn<int>("covers2"); // covers of table 2 afterwards; -1: nothing written
    // Onto a free table the 4 covers move across; a No writes nothing; onto a table in use the
    // title is "Unisci" and the covers add up to 6.
    QTest::newRow("onto a free table, Yes") << 0 << MessagePresenter::ResultYes << "Sposta" << 4;
    QTest::newRow("onto a free table, No") << 0 << MessagePresenter::ResultNo << "Sposta" << -1;
    QTest::newRow("onto a table in use, Yes") << 2 << MessagePresenter::ResultYes << "Unisci" << 6;
}

void tst_FloorPlanOps::droppingAPartyOnATable()
{
    QFETCH(int, second);
    QFETCH(int, answer);
    QFETCH(QString, titleKey);
    QFETCH(int, covers2);
    TestDatabase db;
    twoTables(db, second);
    frmSala sala;
    sala.fnInit(QVariant());
    sala.show();
    RecordingPresenter presenter;
    presenter.answer(answer);
    TableIcon *icon = iconOf(sala, 1);
    // The press is 10, 10 inside the icon and the release at (310, 95), so the icon's corner would
    // come to (300, 85), over table 2 at (300, 80); the drop becomes a question about the party.
    drag(icon, QPoint(10, 10), QPoint(310, 95));

    QVERIFY(!presenter.boxes.isEmpty());
    QCOMPARE(presenter.boxes.first().title, titleKey);
    QVERIFY2(presenter.boxes.first().text.contains(QLatin1String("3")) &&
                 presenter.boxes.first().text.contains(QLatin1String("7")),
             qPrintable(presenter.boxes.first().text));
    // The table itself never moves: its party does.
    QCOMPARE(icon->pos(), QPoint(100, 80));
    // The stored left edge stays at 15 times the pixel position 100, so the drop wrote no new
    // position.
    QCOMPARE(field(db, 1, QStringLiteral("cxLeft")).toDouble(), 100 * 15.0);
    // After No there is one box only, table 1 keeps its row, and table 2 keeps its starting
    // situation.
    if (covers2 < 0) {
        QCOMPARE(presenter.boxes.size(), 1);
        QCOMPARE(orderCount(db, 1), 1);
        QCOMPARE(field(db, 2, QStringLiteral("IDSituazione")).toInt(), second);
        return;
    }
    // After Yes, table 1 is back to situation 0 with no orders, its row belongs to table 2, and
    // the selection follows the party there.
    QCOMPARE(field(db, 1, QStringLiteral("IDSituazione")).toInt(), 0);
    QCOMPARE(orderCount(db, 1), 0);
    QCOMPARE(orderCount(db, 2), 1);
    QCOMPARE(field(db, 2, QStringLiteral("iCopertiOccupato")).toInt(), covers2);
    QCOMPARE(sala.selectedTable(), 2);
}

void tst_FloorPlanOps::panelButtonsWaitForTheTarget_data()
{
    QTest::addColumn<bool>("join");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<bool>("moved");
    QTest::newRow("Sposta to a free table") << false << 0 << false << true;
    QTest::newRow("Sposta to a table in use is refused") << false << 1 << false << false;
    QTest::newRow("Unisci to a table in use") << true << 1 << false << true;
    QTest::newRow("Escape gives up") << false << 0 << true << false;
}

void tst_FloorPlanOps::panelButtonsWaitForTheTarget()
{
    QFETCH(bool, join);
    QFETCH(int, second);
    QFETCH(bool, escape);
    QFETCH(bool, moved);
    TestDatabase db;
    twoTables(db, second);
    frmLeft panel;
    panel.fnInit();
    frmSala sala;
    // The panel goes in as a QObject pointer inside the QVariant; the other tests pass an empty
    // QVariant.
    sala.fnInit(QVariant::fromValue<QObject *>(&panel));
    sala.show();
    RecordingPresenter presenter;
    sala.fnSelectFirstTable();
    QCOMPARE(sala.selectedTable(), 1);
    ImageButton *button = panel.button(join ? QStringLiteral("Unisci") : QStringLiteral("Sposta"));
    QVERIFY(button->isButtonEnabled());
    // The signal is emitted directly rather than through a mouse event; the transfer then waits
    // for a target instead of acting at once.
    emit button->clicked();
    QVERIFY(sala.pendingTransfer().has_value());
    if (escape)
        QTest::keyClick(&sala, Qt::Key_Escape);
    sendMouse(iconOf(sala, 2), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton,
              Qt::LeftButton);
    QVERIFY(!sala.pendingTransfer().has_value());
    QCOMPARE(orderCount(db, 2), moved ? 1 : 0);
    // Table 1 drops to situation 0 once its party has gone; otherwise it keeps the 2 that
    // twoTables gave it.
    QCOMPARE(field(db, 1, QStringLiteral("IDSituazione")).toInt(), moved ? 0 : 2);
    if (escape) {
        QVERIFY(presenter.boxes.isEmpty());
        QCOMPARE(sala.selectedTable(), 2); // the click only selects
    } else if (!moved) {
        // Asked, then told why not.
        QCOMPARE(presenter.boxes.size(), 2);
        QVERIFY(presenter.boxes.last().text.startsWith(
            ScreenTexts(QStringLiteral("mdlTavoli")).text(QStringLiteral("Non Consentito"))));
    }
}

void tst_FloorPlanOps::droppedPartlyOutsideLandsInside_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("drop");
    QTest::addColumn<QPoint>("expected");
    // The icon lands at the release point minus the press offset, with negative coordinates set to
    // 0: (20 − 40, 200 − 10) = (−20, 190) becomes (0, 190); (190, −20) becomes (190, 0); (−38,
    // −38) becomes (0, 0).
    QTest::newRow("over the left edge") << QPoint(40, 10) << QPoint(20, 200) << QPoint(0, 190);
    QTest::newRow("over the top edge") << QPoint(10, 40) << QPoint(200, 20) << QPoint(190, 0);
    QTest::newRow("over the corner") << QPoint(40, 40) << QPoint(2, 2) << QPoint(0, 0);
}

void tst_FloorPlanOps::droppedPartlyOutsideLandsInside()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, drop);
    QFETCH(QPoint, expected);
    TestDatabase db;
    insertTable(db, {.id = 1, .leftPixels = 100, .topPixels = 80});
    frmSala sala;
    sala.fnInit(QVariant());
    sala.show();
    TableIcon *icon = iconOf(sala, 1);
    drag(icon, press, drop);
    QCOMPARE(icon->pos(), expected);
    // Both stored coordinates are 15 times the clamped pixels; for example, 190 pixels store 2850.
    QCOMPARE(field(db, 1, QStringLiteral("cxLeft")).toDouble(), expected.x() * 15.0);
    QCOMPARE(field(db, 1, QStringLiteral("cyTop")).toDouble(), expected.y() * 15.0);
}

void tst_FloorPlanOps::eliminaAsksHarderForOrdersNeverBilled()
{
    TestDatabase db;
    twoTables(db, 0);
    frmSala sala;
    sala.fnInit(QVariant());
    sala.fnSelectFirstTable();
    RecordingPresenter presenter;
    presenter.answer(MessagePresenter::ResultNo); // Escape
    // The form answers this key chord with a question about deleting the selected table 1; the No
    // set above turns it down.
    QTest::keyClick(&sala, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().buttons, MessagePresenter::Buttons::YesNoDefaultNo);
    const ScreenTexts texts(QStringLiteral("frmSala"));
    QVERIFY(presenter.boxes.first().text.startsWith(
        texts.text(QStringLiteral("Elimina Non Fatturato"))));
    QVERIFY(presenter.boxes.first().text.endsWith(QStringLiteral("8,00")));
    // After No, both tables and table 1's row are still there.
    QCOMPARE(sala.tableCount(), 2);
    QCOMPARE(orderCount(db, 1), 1);
}

QTEST_MAIN(tst_FloorPlanOps)
#include "tst_floorplanops.moc"
