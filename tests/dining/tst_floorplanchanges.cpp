/*
 * Qt Test cases checking that the floor plan (frmSala) and the table panel (frmLeft) refresh
 * themselves from table and ticket records while keeping the user's chosen table. Each case gets a
 * fresh TestDatabase from init with three tables, numbers 1 to 3, and table 3 chosen. Writes by
 * another terminal are imitated with writeElsewhere, which runs SQL over a separate connection and
 * then announces the touched table IDs through ChangeNotifier. Local writes go through
 * mdlTavoli::fnWriteTable. Most checks poll with QTRY_* macros, so they also pass when an update
 * lands some time after the write returns.
 */
#include "data/changenotifier.h"
#include "data/recordsource.h"
#include "dining/frmleft.h"
#include "dining/frmsala.h"
#include "dining/mdltavoli.h"
#include "dining/roomview.h"
#include "dining/tableicon.h"
#include "diningfixture.h"
#include "printing/mdlcomande.h"
#include "settings/appstate.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTest>

using namespace diningFixture;

namespace {

// Both images are converted to ARGB32 before comparing, so only pixels count and not how each was
// loaded. A file that fails to load gives false, which stops a null pixmap from matching a null
// image.
bool showsPicture(const QLabel *icon, const QString &fileName)
{
    const QImage expected = QPixmap(AppState::instance().tablesPath + fileName).toImage();
    return !expected.isNull() && icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32) ==
                                     expected.convertToFormat(QImage::Format_ARGB32);
}

// Goes from table ID to position and then to icon; the removal test depends on this giving null
// for a table that is no longer shown.
TableIcon *iconOf(const frmSala &sala, qint64 table)
{
    return sala.tableIcon(sala.fnGetTableIndex(table));
}

// What another terminal does: writes with a connection of its own, then its announcement
// arrives (on a server through LISTEN/NOTIFY).
void writeElsewhere(const TestDatabase &db, const QString &sql, const QList<qint64> &tables)
{
    // QVERIFY returns from this helper on failure, so a failed write is never announced.
    QVERIFY(db.execElsewhere({sql}));
    ChangeNotifier::instance().announce({{QStringLiteral("tblTavoli"), tables}});
}

} // namespace

// The floor plan and the table panel follow the tables' records as they are written, by this
// program's models or by another terminal, without anyone looking them up; the table the user
// chose stays chosen.
class tst_FloorPlanChanges : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void iconFollowsItsRecord_data();
    void iconFollowsItsRecord();
    void tablesAddedAndRemovedElsewhereKeepTheSelection();
    void unprintedTicketIsShownOnItsTable();
    void panelFollowsOnlyTheTableItShows();

private:
    // All three are rebuilt by init for every test and released by cleanup.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<frmLeft> m_panel;
    std::unique_ptr<frmSala> m_sala;
};

void tst_FloorPlanChanges::init()
{
    m_db = std::make_unique<TestDatabase>();
    insertTable(*m_db, {.id = 1, .number = 1, .leftPixels = 10, .topPixels = 10});
    insertTable(*m_db, {.id = 2, .number = 2, .leftPixels = 100, .topPixels = 10});
    insertTable(*m_db, {.id = 3, .number = 3, .leftPixels = 200, .topPixels = 10});
    m_panel = std::make_unique<frmLeft>();
    m_panel->fnInit();
    m_sala = std::make_unique<frmSala>();
    // The floor plan receives the panel as a QObject pointer wrapped in a QVariant.
    m_sala->fnInit(QVariant::fromValue<QObject *>(m_panel.get()));
    // The last table read is the one chosen.
    QCOMPARE(m_sala->selectedTable(), 3);
    QCOMPARE(m_panel->tavolo(), 3);
}

void tst_FloorPlanChanges::cleanup()
{
    // Released in reverse order of creation, so the floor plan never outlives the panel it was
    // given and neither outlives the database.
    m_sala.reset();
    m_panel.reset();
    m_db.reset();
}

void tst_FloorPlanChanges::iconFollowsItsRecord_data()
{
    QTest::addColumn<QString>("change");
    // Only the first row writes through this program's model; the other three write elsewhere.
    QTest::newRow("occupied through the model") << "situation";
    QTest::newRow("moved elsewhere") << "position";
    QTest::newRow("renumbered elsewhere") << "number";
    QTest::newRow("put in another room elsewhere") << "room";
}

void tst_FloorPlanChanges::iconFollowsItsRecord()
{
    QFETCH(QString, change);
    if (change == QLatin1String("situation")) {
        RecordSource source;
        QVERIFY(mdlTavoli::fnWriteTable(
            source, 1,
            [](RecordSource &table) {
                table.setValue(QStringLiteral("IDSituazione"), 2);
                table.setValue(QStringLiteral("iCopertiOccupato"), 3);
            },
            false));
        // Two covers, situation 2, on table 1 must switch its icon to the gifA2.gif picture.
        QTRY_VERIFY(showsPicture(iconOf(*m_sala, 1), QStringLiteral("gifA2.gif")));
    } else if (change == QLatin1String("position")) {
        writeElsewhere(*m_db,
                       QStringLiteral("UPDATE tblTavoli SET cxLeft = 600, cyTop = 1200 "
                                      "WHERE IDTavolo = 1"),
                       {1});
        // The expected point is the stored 600 and 1200 each divided by 15.
        QTRY_COMPARE(iconOf(*m_sala, 1)->pos(), QPoint(40, 80));
    } else if (change == QLatin1String("number")) {
        writeElsewhere(*m_db,
                       QStringLiteral("UPDATE tblTavoli SET iNumero = 12 WHERE IDTavolo = 1"), {1});
        QTRY_COMPARE(m_sala->tableLabel(m_sala->fnGetTableIndex(1))->text(), QStringLiteral("12"));
    } else {
        writeElsewhere(*m_db, QStringLiteral("UPDATE tblTavoli SET iSala = 2 WHERE IDTavolo = 1"),
                       {1});
        QTRY_COMPARE(iconOf(*m_sala, 1)->room(), 2);
        // Besides reporting room 2, the icon must be reparented onto that room's widget.
        QCOMPARE(iconOf(*m_sala, 1)->parentWidget(), m_sala->room(2));
    }
    // Whatever row ran, the icon is updated in place: the count stays 3 and table 3 stays chosen
    // in both views.
    QCOMPARE(m_sala->tableCount(), 3);
    QCOMPARE(m_sala->selectedTable(), 3);
    QCOMPARE(m_panel->tavolo(), 3);
}

void tst_FloorPlanChanges::tablesAddedAndRemovedElsewhereKeepTheSelection()
{
    writeElsewhere(*m_db,
                   QStringLiteral("INSERT INTO tblTavoli (IDTavolo, iSala, iNumero, IDSituazione, "
                                  "sTipo, iCoperti, cxLeft, cyTop) VALUES (4, 1, 4, 0, 'A', 4, "
                                  "0, 0)"),
                   {4});
    // Table 4 appears in room 1, and adding it must not move the choice away from table 3.
    QTRY_COMPARE(m_sala->tableCount(), 4);
    QCOMPARE(iconOf(*m_sala, 4)->room(), 1);
    QCOMPARE(m_sala->selectedTable(), 3);

    writeElsewhere(*m_db, QStringLiteral("DELETE FROM tblTavoli WHERE IDTavolo = 1"), {1});
    QTRY_COMPARE(m_sala->tableCount(), 3);
    QVERIFY(!iconOf(*m_sala, 1));
    QCOMPARE(m_sala->selectedTable(), 3);

    // A change that cannot name its tables reads them all again, the choice kept.
    writeElsewhere(*m_db,
                   QStringLiteral("INSERT INTO tblTavoli (IDTavolo, iSala, iNumero, IDSituazione, "
                                  "sTipo, iCoperti, cxLeft, cyTop) VALUES (5, 0, 5, 0, 'A', 4, "
                                  "0, 0)"),
                   {});
    // Table 5 is announced with an empty ID list, so the views must reread everything, giving
    // tables 2, 3, 4 and 5.
    QTRY_COMPARE(m_sala->tableCount(), 4);
    QCOMPARE(m_sala->selectedTable(), 3);
    QCOMPARE(m_panel->tavolo(), 3);

    // The chosen table itself gone: nothing is chosen and the panel is empty.
    writeElsewhere(*m_db, QStringLiteral("DELETE FROM tblTavoli WHERE IDTavolo = 3"), {3});
    // Tables 2, 4 and 5 remain. Selection 0 means nothing is chosen.
    QTRY_COMPARE(m_sala->tableCount(), 3);
    QCOMPARE(m_sala->selectedTable(), 0);
    QTRY_COMPARE(m_panel->field(QStringLiteral("lblOFldCoperti"))->text(), QString());
}

void tst_FloorPlanChanges::panelFollowsOnlyTheTableItShows()
{
    QLabel *covers = m_panel->field(QStringLiteral("lblOFldCoperti"));
    QLabel *situation = m_panel->field(QStringLiteral("lblOFldSituazione"));
    // Saved while table 3 is still free, so the later check can tell that its situation text
    // changed.
    const QString freeSituation = situation->text();
    RecordSource source;
    const auto occupy = [&source](qint64 table, int seated) {
        return mdlTavoli::fnWriteTable(
            source, table,
            [seated](RecordSource &record) {
                record.setValue(QStringLiteral("IDSituazione"), 2);
                record.setValue(QStringLiteral("iCopertiOccupato"), seated);
            },
            false);
    };
    QVERIFY(occupy(1, 2));
    // A fixed wait instead of QTRY, because the check is that nothing changes: occupying table 1
    // must leave the panel on table 3 with covers still 0.
    QTest::qWait(50);
    QCOMPARE(m_panel->tavolo(), 3);
    QCOMPARE(covers->text(), QStringLiteral("0"));

    QVERIFY(occupy(3, 4));
    // Occupying the shown table 3 with four covers must reach the panel without reselecting it.
    QTRY_COMPARE(covers->text(), QStringLiteral("4"));
    QVERIFY(situation->text() != freeSituation);
    QCOMPARE(m_panel->tavolo(), 3);
    QCOMPARE(m_sala->selectedTable(), 3);
}

// A ticket that failed and waits marks its table until it prints or is cancelled, whichever
// terminal's spooler tried it.
void tst_FloorPlanChanges::unprintedTicketIsShownOnItsTable()
{
    // A table counts as marked only if its icon has the lblNonStampata child carrying the expected
    // text.
    const auto marked = [this](qint64 table) {
        const QLabel *mark =
            iconOf(*m_sala, table)->findChild<QLabel *>(QStringLiteral("lblNonStampata"));
        return mark && mark->text() == QStringLiteral("comanda non stampata");
    };
    QVERIFY(m_db->execElsewhere(
        {QStringLiteral("INSERT INTO tblComande (IDComanda, IDTavolo, iStato, iTentativi) VALUES "
                        "(1, 2, 0, 1), (2, 3, 0, 0), (3, 1, 1, 2)")}));
    // The announcement names the rows by ticket ID under mdlComande::Table, not by table ID.
    ChangeNotifier::instance().announce({{mdlComande::Table, {1, 2, 3}}});
    // Only a waiting ticket that failed counts: one still on its first try or printed does not.
    QTRY_VERIFY(marked(2));
    QVERIFY(!marked(3));
    QVERIFY(!marked(1));
    // Cancelling the ticket must clear its table's mark.
    QVERIFY(mdlComande::fnCancel(1));
    QTRY_VERIFY(!marked(2));
}

QTEST_MAIN(tst_FloorPlanChanges)
#include "tst_floorplanchanges.moc"
