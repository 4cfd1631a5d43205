/*
 * Qt Test cases for the table status panel (frmLeft) and for how the main window hosts it beside
 * the floor plan (frmSala). Each case builds a TestDatabase from the dining fixture and inserts
 * people and tables. It then runs fnInit on the panel or window and compares label texts found by
 * object name, so the checks depend on the panel's widget names. Language cases write a Language
 * path under PERCORSI and call load() before building the panel. Window cases end with
 * mdlIDE::fnUnloadAll(nullptr).
 */
#include "dining/frmleft.h"
#include "dining/frmsala.h"
#include "dining/mdltavoli.h"
#include "diningfixture.h"
#include "editors/mdlide.h"
#include "settings/screen.h"
#include "shell/mdimain.h"

#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>

using namespace diningFixture;

namespace {

// Reads a value label through frmLeft::field and returns its text; the name must be one the panel
// has, since the result is used directly.
QString fieldText(const frmLeft &panel, const char *name)
{
    return panel.field(QString::fromLatin1(name))->text();
}

// The heading label lblSubTavolo reads "Stato Tavolo", followed by the table number in brackets
// while a known table is shown.
QString subTitle(const frmLeft &panel)
{
    return panel.findChild<QLabel *>(QStringLiteral("lblSubTavolo"))->text();
}

// A Screen with no behaviour, opened through mdlIDE::fnShowForm so the window has a second MDI
// child that is not the floor plan.
class OtherScreen : public QWidget, public Screen
{
public:
    using QWidget::QWidget;
    // The argument is ignored; the test only needs a widget to show.
    void fnInit(const QVariant &) override {}
};

} // namespace

class tst_TablePanel : public QObject
{
    Q_OBJECT

private slots:
    void noTableEmptiesThePanel();
    void reservedTableShowsBothBlocks();
    void occupiedWithoutCustomer();
    void firmWithoutFirstName();
    void captionsAndTitles();
    void roomButtonsNameTheRoomsInTheFileLanguage();
    void situationsAreNamedInTheFileLanguage();
    void mainWindowDocksThePanelAndOpensTheFloorPlan();
    void startUpShowsATableOfTheRoomOnScreen_data();
    void startUpShowsATableOfTheRoomOnScreen();
};

// Before any table is set, every field reads "-". After setTavolo(5) the heading carries the
// number and the customer field is filled. Id 0 and id 999 are each kept by tavolo() but blank
// every field and drop the bracket from the heading.
void tst_TablePanel::noTableEmptiesThePanel()
{
    TestDatabase db(true);
    frmLeft panel;
    panel.fnInit();
    for (const QString &name : frmLeft::fieldNames())
        QCOMPARE(panel.field(name)->text(), QStringLiteral("-")); // as designed, before any
    panel.setTavolo(5);
    QCOMPARE(subTitle(panel), QStringLiteral("Stato Tavolo [ 5 ]"));
    QVERIFY(!fieldText(panel, "lblOFldCliente").isEmpty());
    for (qint64 none : {qint64(0), qint64(999)}) {
        panel.setTavolo(none);
        QCOMPARE(panel.tavolo(), none);
        QCOMPARE(subTitle(panel), QStringLiteral("Stato Tavolo"));
        for (const QString &name : frmLeft::fieldNames())
            QCOMPARE(panel.field(name)->text(), QString());
    }
}

// Worked numbers: 4 seats and no covers seated give 4 available in the occupied block. The 6
// reserved covers give 4 - 6 = -2 in the reserved block. The date is shown as dd/MM/yyyy and the
// customer as surname then first name. The heading shows number 12, not the id 1.
void tst_TablePanel::reservedTableShowsBothBlocks()
{
    TestDatabase db;
    insertPerson(db, 7, 1, QStringLiteral("Ferri"), QStringLiteral("Paolo"));
    Table table;
    table.number = 12;
    table.situation = 6;
    table.seats = 4;
    table.reservedFor = 7;
    table.reservedCovers = 6;
    table.reservedDate = QDate(2031, 3, 9);
    table.reservedFrom = QStringLiteral("20.00");
    table.reservedTo = QStringLiteral("22.30");
    insertTable(db, table);
    frmLeft panel;
    panel.fnInit();
    // The table is set through the Qt property "Tavolo" here, and read back through tavolo().
    panel.setProperty("Tavolo", 1);
    QCOMPARE(panel.tavolo(), 1);
    QCOMPARE(subTitle(panel), QStringLiteral("Stato Tavolo [ 12 ]"));
    QCOMPARE(fieldText(panel, "lblOFldCoperti"), QStringLiteral("0"));
    QCOMPARE(fieldText(panel, "lblOFldDisponibili"), QStringLiteral("4"));
    QCOMPARE(fieldText(panel, "lblOFldDalle"), QString());
    QCOMPARE(fieldText(panel, "lblOFldSituazione"), QStringLiteral("Prenotato"));
    QCOMPARE(fieldText(panel, "lblPFldCliente"), QStringLiteral("Ferri Paolo"));
    QCOMPARE(fieldText(panel, "lblPFldCoperti"), QStringLiteral("6"));
    QCOMPARE(fieldText(panel, "lblPFldDisponibili"), QStringLiteral("-2"));
    QCOMPARE(fieldText(panel, "lblPFldData"), QStringLiteral("09/03/2031"));
    QCOMPARE(fieldText(panel, "lblPFldDalle"), QStringLiteral("20.00"));
    QCOMPARE(fieldText(panel, "lblPFldAlle"), QStringLiteral("22.30"));
}

// 3 covers on 2 seats give 2 - 3 = -1 available. Waiter 2 is shown by the name of person 2. With
// no occupant the customer field stays empty, and the past reservation date leaves the reserved
// block at 0 covers and no date.
void tst_TablePanel::occupiedWithoutCustomer()
{
    TestDatabase db;
    insertPerson(db, 2, 4, QStringLiteral("Marchetti"), QStringLiteral("Giulia"));
    Table table;
    table.situation = 1;
    table.covers = 3;
    table.seats = 2;
    table.since = QStringLiteral("12.45");
    table.waiter = 2;
    // An old reservation, no longer pending: its date is not shown.
    table.reservedDate = QDate(2020, 1, 1);
    insertTable(db, table);
    frmLeft panel;
    panel.fnInit();
    panel.setTavolo(1);
    QCOMPARE(fieldText(panel, "lblOFldCliente"), QString());
    QCOMPARE(fieldText(panel, "lblOFldCoperti"), QStringLiteral("3"));
    QCOMPARE(fieldText(panel, "lblOFldDisponibili"), QStringLiteral("-1"));
    QCOMPARE(fieldText(panel, "lblOFldDalle"), QStringLiteral("12.45"));
    QCOMPARE(fieldText(panel, "lblOFldCameriere"), QStringLiteral("Marchetti Giulia"));
    QCOMPARE(fieldText(panel, "lblPFldCoperti"), QStringLiteral("0"));
    QCOMPARE(fieldText(panel, "lblPFldData"), QString());
}

// A person stored with only a surname is shown by that surname alone.
void tst_TablePanel::firmWithoutFirstName()
{
    TestDatabase db;
    insertPerson(db, 12, 1, QStringLiteral("Studio Bertelli S.r.l."));
    Table table;
    table.situation = 2;
    table.occupant = 12;
    insertTable(db, table);
    frmLeft panel;
    panel.fnInit();
    panel.setTavolo(1);
    QCOMPARE(fieldText(panel, "lblOFldCliente"), QStringLiteral("Studio Bertelli S.r.l."));
}

// Checks the fixed captions of the occupied and reserved blocks and the "[Apri]" tooltips on the
// title and heading. After fnInit, room A's button is checked and has an icon.
void tst_TablePanel::captionsAndTitles()
{
    TestDatabase db;
    frmLeft panel;
    panel.fnInit();
    QCOMPARE(panel.findChild<QLabel *>(QStringLiteral("lblOCliente"))->text(),
             QStringLiteral("occupato:"));
    QCOMPARE(panel.findChild<QLabel *>(QStringLiteral("lblPDisponibili"))->text(),
             QStringLiteral("disponibili:"));
    QCOMPARE(panel.findChild<QLabel *>(QStringLiteral("lblPCliente"))->text(),
             QStringLiteral("prenotato:"));
    auto *title = panel.findChild<QLabel *>(QStringLiteral("lblFrmTitle"));
    QCOMPARE(title->text(), QStringLiteral("Stato Sala / Tavoli"));
    QCOMPARE(title->toolTip(), QStringLiteral("Stato Sala / Tavoli [Apri]"));
    QCOMPARE(panel.findChild<QLabel *>(QStringLiteral("lblSubTavolo"))->toolTip(),
             QStringLiteral("Stato Sala / Tavoli [Apri]"));
    QCOMPARE(panel.findChild<QToolButton *>(QStringLiteral("optSalaD"))->toolTip(),
             QStringLiteral("Sala D"));
    QVERIFY(panel.findChild<QToolButton *>(QStringLiteral("optSalaA"))->isChecked());
    QVERIFY(!panel.findChild<QToolButton *>(QStringLiteral("optSalaA"))->icon().isNull());
}

// After pointing the Language setting at English.lng and reloading, fnSituationName returns the
// English names. The legend, gathered from every label of the panel, uses them in place of the
// Italian text.
void tst_TablePanel::situationsAreNamedInTheFileLanguage()
{
    TestDatabase db;
    db.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Language"),
                    db.filePath(QStringLiteral("Language/English.lng")));
    db.load();
    QCOMPARE(mdlTavoli::fnSituationName(0), QStringLiteral("Free"));
    QCOMPARE(mdlTavoli::fnSituationName(5), QStringLiteral("Bill issued"));
    frmLeft panel;
    panel.fnInit();
    QStringList legend;
    for (const QLabel *label : panel.findChildren<QLabel *>())
        legend << label->text();
    // On failure, the joined label texts are printed to show what the legend held.
    QVERIFY2(legend.contains(QStringLiteral("Reserved")), qPrintable(legend.join(u',')));
    QVERIFY(!legend.contains(QStringLiteral("Prenotato")));
}

// The button icon for room B is rendered at 96x30 and split into two parts: the left 22 columns
// (the dot) and the 72 columns from x=24 (the name). Columns 22 and 23 belong to neither part. The
// dot must equal the bare theme image in both languages. The name part must differ from the bare
// image and from the other language.
void tst_TablePanel::roomButtonsNameTheRoomsInTheFileLanguage()
{
    TestDatabase db;
    const QSize size(96, 30);
    // The face of a room button, split into its dot at the left and the part the name is on.
    const auto face = [&](const QString &languageFile, bool name) {
        db.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Language"),
                        db.filePath(QStringLiteral("Language/") + languageFile));
        db.load();
        frmLeft panel;
        panel.fnInit();
        const QImage image = panel.findChild<QToolButton *>(QStringLiteral("optSalaB"))
                                 ->icon()
                                 .pixmap(size)
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        return name ? image.copy(24, 0, 72, 30) : image.copy(0, 0, 22, 30);
    };
    const QImage bare = QImage(db.filePath(QStringLiteral("Images/Themes/Default/jpgBtnSalaB.jpg")))
                            .convertToFormat(QImage::Format_RGB32);
    // The bare image must already be 96x30, or the crops would not line up with the rendered icon.
    QCOMPARE(bare.size(), size);
    QCOMPARE(face(QStringLiteral("Strings.lng"), false), bare.copy(0, 0, 22, 30));
    QVERIFY(face(QStringLiteral("Strings.lng"), true) != bare.copy(24, 0, 72, 30));
    QCOMPARE(face(QStringLiteral("English.lng"), false), bare.copy(0, 0, 22, 30));
    QVERIFY(face(QStringLiteral("English.lng"), true) != face(QStringLiteral("Strings.lng"), true));
}

// The left dock holds the panel, which points at the window's floor plan. The plan shows room 0
// with at least one table and selects the table the panel shows.
void tst_TablePanel::mainWindowDocksThePanelAndOpensTheFloorPlan()
{
    TestDatabase db(true);
    mdiMain window;
    window.fnInit();
    window.show();
    auto *panel = qobject_cast<frmLeft *>(window.leftDock()->widget());
    QVERIFY(panel);
    QCOMPARE(panel, window.panel());
    frmSala *sala = window.sala();
    QVERIFY(sala);
    QCOMPARE(panel->sala(), sala);
    QCOMPARE(sala->sala(), 0);
    QVERIFY(sala->tableCount() > 0);
    QCOMPARE(panel->tavolo(), sala->selectedTable());
    // The floor plan is not the archive screen: opening one keeps it open.
    QVERIFY(mdlIDE::fnCurrentArchive() != sala);
    // Opening another form as an MDI child makes it active, yet frmSala stays loaded.
    auto *other = mdlIDE::fnShowForm(QStringLiteral("frmRubrica"), mdlIDE::ModeChild,
                                     [](QWidget *) { return new OtherScreen; });
    QVERIFY(other);
    QCOMPARE(window.area()->activeSubWindow()->widget(), other);
    QVERIFY(mdlIDE::fnIsLoaded(QStringLiteral("frmSala")));

    // A click on a title bar brings the floor plan to the front, as the tool bar's command.
    QTest::mouseClick(panel->findChild<QLabel *>(QStringLiteral("lblSubTavolo")), Qt::LeftButton);
    QCOMPARE(window.area()->activeSubWindow()->widget(), sala);
    // The other form's parent widget is its QMdiSubWindow; activating that puts the floor plan
    // behind again before the menu command is run.
    window.area()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(other->parentWidget()));
    window.fnRunCommand(QStringLiteral("mnuSTSala"));
    QCOMPARE(window.area()->activeSubWindow()->widget(), sala);
    // Unloading every form keeps the forms loaded here from reaching the next test.
    mdlIDE::fnUnloadAll(nullptr);
}

void tst_TablePanel::startUpShowsATableOfTheRoomOnScreen_data()
{
    // The rooms of the tables 1, 2, 3 ... in store order, and the table the panel must show.
    QTest::addColumn<QList<int>>("rooms");
    QTest::addColumn<qint64>("shown");
    // Tables 1 to 4 sit in rooms 1, 0, 0 and 2. The panel shows table 2, the first room-0 table in
    // store order, even though table 4 is stored last.
    QTest::newRow("the last one stored is in another room") << QList<int>{1, 0, 0, 2} << qint64(2);
    QTest::newRow("every table in the room on screen") << QList<int>{0, 0, 0} << qint64(1);
    // Neither table is in room 0, so nothing is selected and tavolo() is 0.
    QTest::newRow("no table in the room on screen") << QList<int>{1, 3} << qint64(0);
}

void tst_TablePanel::startUpShowsATableOfTheRoomOnScreen()
{
    QFETCH(QList<int>, rooms);
    QFETCH(qint64, shown);
    TestDatabase db;
    // Each table gets id i + 1, number 10 + i and a left position 80 pixels past the previous one.
    for (int i = 0; i < rooms.size(); ++i) {
        Table table;
        table.id = i + 1;
        table.room = rooms.at(i);
        table.number = 10 + i;
        table.leftPixels = 80 * i;
        insertTable(db, table);
    }
    mdiMain window;
    window.fnInit();
    frmSala *sala = window.sala();
    QVERIFY(sala);
    QCOMPARE(sala->sala(), 0);
    QCOMPARE(window.panel()->tavolo(), shown);
    QCOMPARE(sala->selectedTable(), shown);
    // Id 2 has number 10 + 2 - 1 = 11, so the heading reads "Stato Tavolo [ 11 ]"; with nothing
    // shown the heading is not checked.
    if (shown != 0)
        QCOMPARE(subTitle(*window.panel()),
                 QStringLiteral("Stato Tavolo [ %1 ]").arg(10 + shown - 1));
    mdlIDE::fnUnloadAll(nullptr);
}

QTEST_MAIN(tst_TablePanel)
#include "tst_tablepanel.moc"
