/*
 * Checks order taking at three levels: OrderList alone, fed with Step values through apply;
 * frmOrdinazioni opened by open() with a FakeHost, filled with fnAddItem and confirmed by clicking
 * cmdOK; and mdlOrdinazioni::fnWriteOrders called with a TableState read earlier by
 * mdlTavoli::fnReadState. Dialogs the orders dialog opens itself are answered by a callback
 * installed with DialogRunner::fnInstall and removed right after. Kitchen tickets are read from
 * the outbox through queuedTickets, after each test writes the destination to the settings file. A
 * PrintSpooler is started only where printing itself is checked.
 */
#include "catalogue/frmriga.h"
#include "catalogue/frmselezionemenu.h"
#include "data/fixedrows.h"
#include "dining/frmordinazioni.h"
#include "dining/kitchenticket.h"
#include "dining/mdlordinazioni.h"
#include "dining/mdltavoli.h"
#include "dining/orderlist.h"
#include "dining/tablescreen.h"
#include "diningfixture.h"
#include "printing/mdlcomande.h"
#include "printing/mdlreport.h"
#include "printing/printspooler.h"
#include "settings/appstate.h"
#include "settings/dialogrunner.h"
#include "settings/mdlapi.h"
#include "settings/screentexts.h"
#include "support/recordingpresenter.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace diningFixture;
using mdlTavoli::TableChange;
using mdlTavoli::TableState;

namespace {

// One thing done to a list of orders: a new entry, or an edit of the row at `edit`.
struct Step
{
    // Item 0 stands for a free text entry, which never merges with another row.
    qint64 item = 0;
    QString description = {};
    // Price as typed, with a decimal comma; in apply, empty or unreadable text becomes a default
    // Money.
    QString price = {};
    // Quantity and served are stored values turned into Quantity by fromStored, so 0.1 is a tenth.
    double quantity = 1;
    double served = 0;
    // Index of the row to edit or remove; -1 adds a new entry, which the list may join to an
    // existing row.
    int edit = -1;
    // With remove set, only edit is read: the row at that index goes.
    bool remove = false;
};

// The rows as "description quantity×price=total served" joined by "; ".
QString rowsText(const OrderList &orders)
{
    // Each row reads like "Pizza 3x8,00=24,00 2", with amounts and quantities in their display
    // text.
    QStringList rows;
    for (const OrderRow &row : orders.rows())
        rows << QStringLiteral("%1 %2x%3=%4 %5")
                    .arg(row.description, row.quantity.text(), row.price.text(), row.total.text(),
                         row.served.text());
    return rows.join(QStringLiteral("; "));
}

QString changesText(const QList<KitchenChange> &changes)
{
    QStringList lines;
    // A fall in quantity shows as a negative figure, as in "-1 Pizza".
    for (const KitchenChange &change : changes)
        lines << QStringLiteral("%1 %2").arg(change.quantity.text(), change.description);
    return lines.join(QStringLiteral("; "));
}

// What the dialog's list shows in a cell.
QString shown(const frmOrdinazioni &dialog, int row, int column)
{
    // Reads the view's model rather than the OrderList, so a test can check that what is shown
    // follows the list.
    const QAbstractItemModel *model = dialog.lvwMain()->model();
    return model->index(row, column).data().toString();
}

int shownRows(const frmOrdinazioni &dialog)
{
    return dialog.lvwMain()->model()->rowCount();
}

// Selects a row of the list as a click does.
void pick(const frmOrdinazioni &dialog, int row)
{
    // The row picked this way is the one fnElimina then acts on.
    QTreeView *list = dialog.lvwMain();
    list->setCurrentIndex(list->model()->index(row, frmOrdinazioni::DescriptionColumn));
}

void apply(OrderList &orders, const QList<Step> &steps)
{
    // Steps apply in order, so an edit or removal index refers to the list as the earlier steps
    // left it.
    for (const Step &step : steps) {
        if (step.remove) {
            orders.remove(step.edit);
            continue;
        }
        OrderRow entry;
        entry.item = step.item;
        entry.description = step.description;
        entry.price = Money::fromText(step.price).value_or(Money());
        entry.quantity = Quantity::fromStored(step.quantity);
        entry.served = Quantity::fromStored(step.served);
        // An empty key adds an entry, which joins a row of the same item at the same price; the
        // key of the row at edit makes the entry replace that row instead.
        const QString key = step.edit >= 0 ? orders.rows().at(step.edit).key : QString();
        // A refused add records a failure and returns from apply only, so the later steps are not
        // applied.
        QVERIFY(orders.add(entry, key));
    }
}

// Stands in for the floor plan: it records each table id the dialog asks it to refresh and always
// reports success, so tests can tell whether a write went on to the floor plan.
class FakeHost : public TableHost
{
public:
    bool fnRefreshTavolo(qint64 id) override
    {
        refreshed << id;
        return true;
    }
    QList<qint64> refreshed;
};

// A row array as the row dialog hands it over: slot 0 the key of an edited row.
ItemLine entry(qint64 item, const QString &description, double price, double quantity,
               double served = 0, const QString &key = QString())
{
    // Internal code, unit and VAT are fixed; price, quantity and served go through fromStored, as
    // in Step.
    return {.key = key,
            .item = item,
            .internalCode = QStringLiteral("C%1").arg(item),
            .description = description,
            .price = Money::fromStored(price),
            .quantity = Quantity::fromStored(quantity),
            .unit = 1,
            .vat = 2,
            .served = Quantity::fromStored(served)};
}

} // namespace

// Registers Step with Qt's meta-type system, which QTest::addColumn needs for the QList<Step>
// columns.
Q_DECLARE_METATYPE(Step)

class tst_Ordinazioni : public QObject
{
    Q_OBJECT

private slots:
    // The first four tests work on OrderList and mdlTavoli::fnSituationAfter alone; every test
    // after them builds a TestDatabase.
    void entriesJoinOnlyTheSameItemAtTheSamePrice_data();
    void entriesJoinOnlyTheSameItemAtTheSamePrice();
    void totalBeyondTheLargestAmountIsRefused_data();
    void totalBeyondTheLargestAmountIsRefused();
    void situationFollowsTheServedRows_data();
    void situationFollowsTheServedRows();
    void kitchenHearsOnlyWhatChanged_data();
    void kitchenHearsOnlyWhatChanged();

    void okWritesTheRowsAndTheTable();
    void okWithoutRowsDeletesTheOrders();
    void coversAreChecked_data();
    void coversAreChecked();
    void removedRowGoesOnlyAtOk();
    void setMenuPortionsKeepTheirPrices();
    void setMenuGoesInWholeOrNotAtAll_data();
    void setMenuGoesInWholeOrNotAtAll();
    void rowDialogQuantityReachesTheList_data();
    void rowDialogQuantityReachesTheList();
    void failedWriteKeepsTheList();
    void writeRefusedWhenTheTableChangedMeanwhile_data();
    void writeRefusedWhenTheTableChangedMeanwhile();
    void okWritesOnlyWhatChanged_data();
    void okWritesOnlyWhatChanged();
    void billedQuantityStaysThroughOrders();
    void okShowsTheTableAsItIsNow_data();
    void okShowsTheTableAsItIsNow();
    void ticketHoldsOnlyTheChanges();
    void ticketGroupsByCourse();
    void ticketPerDepartment();
    void unprintedTicketWaitsInTheOutbox();
    void ordersAndTicketsAreWrittenTogether();
    void printoutListsTheOrders();
    void servedAtAGlance_data();
    void servedAtAGlance();

private:
    // Host and table are set before fnInit. The dialog is never run modally, so tests call its
    // slots and click cmdOK directly; it is destroyed with the returned pointer.
    std::unique_ptr<frmOrdinazioni> open(qint64 table, FakeHost &host)
    {
        auto dialog = std::make_unique<frmOrdinazioni>();
        dialog->setPrForm(&host);
        dialog->setTavolo(table);
        dialog->fnInit();
        return dialog;
    }
    // The destination goes into the settings file named by AppState. Most tests write an empty
    // one; ticket tests write a printer name or KitchenTicket::PdfDestination.
    void setTicketDestination(const QString &destination)
    {
        mdlAPI::fnWriteINI(KitchenTicket::SettingsSection, KitchenTicket::SettingsKey, destination,
                           AppState::instance().settingsFile);
    }
    // Table 3 being served to 2 covers since 20.10, with two orders.
    static void servedTable(const TestDatabase &db)
    {
        // Two rows from insertOrder, so a state read of table 3 holds two orders.
        insertTable(db, {.id = 3, .situation = 2, .covers = 2, .since = QStringLiteral("20.10")});
        insertOrder(db, 1, 3);
        insertOrder(db, 2, 3);
    }
    static QStringList ticketFiles()
    {
        // The PDF files in the ticket folder; with the PDF destination, the spooler leaves one per
        // ticket.
        return QDir(KitchenTicket::fnPdfFolder()).entryList({QStringLiteral("*.pdf")});
    }
    // The lines of the outbox's tickets, oldest first, each as its printed lines joined by "|".
    static QStringList queuedTickets()
    {
        QStringList tickets;
        for (const mdlComande::Entry &entry : mdlComande::fnList()) {
            QStringList lines;
            for (const PrintTicket::Line &line : entry.job.ticket.lines) {
                // A line with a figure is kept as "figure text", and a bold line that is not a
                // rule is kept as a heading; any other line is dropped.
                if (!line.figure.isEmpty())
                    lines << line.figure + QLatin1Char(' ') + line.text;
                else if (!(line.style & PrintTicket::Rule) && line.style & PrintTicket::Bold)
                    lines << line.text;
            }
            // prepend reverses the order fnList returns. Each ticket reads "department >
            // destination: " followed by its lines joined by "|".
            tickets.prepend(entry.departmentName + QStringLiteral(" > ") + entry.job.destination +
                            QStringLiteral(": ") + lines.join(QLatin1Char('|')));
        }
        return tickets;
    }
};

void tst_Ordinazioni::entriesJoinOnlyTheSameItemAtTheSamePrice_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QString>("rows");
    // Two pizzas at 8, one of them served.
    const Step pizza{.item = 5,
                     .description = QStringLiteral("Pizza"),
                     .price = QStringLiteral("8"),
                     .quantity = 2,
                     .served = 1};
    // Joining adds one more that is served, so the single row becomes 3 × 8 = 24,00 with 1 + 1 = 2
    // served.
    Step againPizza = pizza;
    againPizza.quantity = 1;
    againPizza.served = 1;
    QTest::newRow("same item, same price: one row")
        << QList<Step>{pizza, againPizza} << "Pizza 3x8,00=24,00 2";
    // The same item at 6,50 stays on a row of its own.
    Step menuPizza = againPizza;
    menuPizza.price = QStringLiteral("6,5");
    QTest::newRow("a set menu's price is kept apart")
        << QList<Step>{pizza, menuPizza} << "Pizza 2x8,00=16,00 1; Pizza 1x6,50=6,50 1";
    // Both entries have item 0, so they stay apart even at equal prices.
    QTest::newRow("free text never merges")
        << QList<Step>{{.description = QStringLiteral("Pane"), .price = QStringLiteral("1")},
                       {.description = QStringLiteral("Acqua"), .price = QStringLiteral("1")}}
        << "Pane 1x1,00=1,00 0; Acqua 1x1,00=1,00 0";
    // Editing row 1 replaces its quantity and served: 4 × 6,50 = 26,00, served 0, with row 0
    // untouched.
    Step edit = menuPizza;
    edit.edit = 1;
    edit.quantity = 4;
    edit.served = 0;
    QTest::newRow("an edit changes that row, not the first of the item")
        << QList<Step>{pizza, menuPizza, edit} << "Pizza 2x8,00=16,00 1; Pizza 4x6,50=26,00 0";
    // An edit sets the row rather than adding to it: the joined 3 becomes 1 at 8,00, served 0.
    Step fewer = pizza;
    fewer.edit = 0;
    fewer.quantity = 1;
    fewer.served = 0;
    QTest::newRow("quantity 3 edited to 1")
        << QList<Step>{pizza, againPizza, fewer} << "Pizza 1x8,00=8,00 0";
    // Removing row 0 leaves only the set menu's pizza.
    QTest::newRow("removed") << QList<Step>{pizza, menuPizza, {.edit = 0, .remove = true}}
                             << "Pizza 1x6,50=6,50 1";
    // 0,1 + 0,2 must come to exactly 0,3: total 0,3 × 8 = 2,40, served 0 + 0,2 = 0,2.
    Step tenth{.item = 5,
               .description = QStringLiteral("Vino"),
               .price = QStringLiteral("8"),
               .quantity = 0.1};
    Step twoTenths = tenth;
    twoTenths.quantity = 0.2;
    twoTenths.served = 0.2;
    QTest::newRow("tenths add up exactly")
        << QList<Step>{tenth, twoTenths} << "Vino 0,3x8,00=2,40 0,2";
}

void tst_Ordinazioni::entriesJoinOnlyTheSameItemAtTheSamePrice()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QString, rows);
    OrderList orders;
    apply(orders, steps);
    QCOMPARE(rowsText(orders), rows);
}

void tst_Ordinazioni::totalBeyondTheLargestAmountIsRefused_data()
{
    QTest::addColumn<qint64>("first");  // units of the row already listed
    QTest::addColumn<qint64>("second"); // units of the entry
    QTest::addColumn<bool>("edit");     // the entry edits the row rather than joining it
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("quantities");
    // Joining adds units: 300 + 200 = 500 fits, 400 + 200 = 600 does not. An edit sets them: 400
    // becomes 600 (refused) or 100 (taken). A new row of 600 is refused on an empty list.
    QTest::newRow("joined, still fits") << qint64(300) << qint64(200) << false << true << "500";
    QTest::newRow("joined beyond") << qint64(400) << qint64(200) << false << false << "400";
    QTest::newRow("edited beyond") << qint64(400) << qint64(600) << true << false << "400";
    QTest::newRow("edited, still fits") << qint64(400) << qint64(100) << true << true << "100";
    QTest::newRow("new row beyond") << qint64(0) << qint64(600) << false << false << "";
}

// A row's total is kept as price x quantity wherever the row changes; an entry that would take
// it beyond the largest amount is refused and leaves the list as it was.
void tst_Ordinazioni::totalBeyondTheLargestAmountIsRefused()
{
    QFETCH(qint64, first);
    QFETCH(qint64, second);
    QFETCH(bool, edit);
    QFETCH(bool, taken);
    QFETCH(QString, quantities);
    // 500 units of this price make about the largest amount.
    const Money price = Money::fromCents(Money::MaxCents / 500);
    // Integer division rounds the price down, so 500 units never exceed MaxCents. Entries differ
    // only in units, so one without a key joins the listed row.
    const auto entry = [price](qint64 units) {
        OrderRow row;
        row.item = 5;
        row.description = QStringLiteral("Tartufo");
        row.price = price;
        row.quantity = Quantity::fromUnits(units);
        return row;
    };
    OrderList orders;
    // With first at 0 the list starts empty, so that row tests a new row alone.
    if (first > 0)
        QVERIFY(orders.add(entry(first), QString()));
    const QString key = edit ? orders.rows().at(0).key : QString();
    QCOMPARE(orders.add(entry(second), key), taken);
    QStringList listed;
    for (const OrderRow &row : orders.rows()) {
        listed << row.quantity.text();
        // Whether the entry was taken or refused, each listed row keeps its total at price times
        // quantity.
        QCOMPARE(row.total, price.times(row.quantity));
    }
    QCOMPARE(listed.join(QLatin1Char(' ')), quantities);
}

void tst_Ordinazioni::situationFollowsTheServedRows_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<int>("situation");
    QTest::addColumn<QList<bool>>("flags");
    // Three kinds of row: served in full, half served, and nothing served.
    const Step served{.item = 1, .description = QStringLiteral("A"), .quantity = 2, .served = 2};
    const Step waiting{.item = 2, .description = QStringLiteral("B"), .quantity = 2, .served = 1};
    const Step nothingServed{.item = 3, .description = QStringLiteral("C"), .quantity = 2};
    // An empty list takes the table back to Occupied.
    QTest::newRow("no rows") << QList<Step>{} << int(mdlFixedRows::TableSituation::Occupied)
                             << QList<bool>{};
    QTest::newRow("served, then waiting")
        << QList<Step>{served, waiting} << int(mdlFixedRows::TableSituation::Ordered)
        << QList<bool>{true, false};
    // The served flags run down the list. A row counts only while it and each row before it are
    // served in full, so a waiting first row makes both flags false.
    QTest::newRow("waiting, then served")
        << QList<Step>{waiting, served} << int(mdlFixedRows::TableSituation::Ordered)
        << QList<bool>{false, false};
    QTest::newRow("nothing served of a row")
        << QList<Step>{served, nothingServed} << int(mdlFixedRows::TableSituation::Ordered)
        << QList<bool>{true, false};
    // A different item keeps the second served row from joining the first.
    Step alsoServed = served;
    alsoServed.item = 4;
    QTest::newRow("all served") << QList<Step>{served, alsoServed}
                                << int(mdlFixedRows::TableSituation::Served)
                                << QList<bool>{true, true};
}

void tst_Ordinazioni::situationFollowsTheServedRows()
{
    QFETCH(QList<Step>, steps);
    QFETCH(int, situation);
    QFETCH(QList<bool>, flags);
    OrderList orders;
    apply(orders, steps);
    // The list's action is applied starting from Ordered; hasOrders tells an empty list from one
    // with rows.
    const std::optional<mdlTavoli::Situation> after = mdlTavoli::fnSituationAfter(
        mdlTavoli::Situation::Ordered, orders.action(), {.hasOrders = !orders.isEmpty()});
    QVERIFY(after);
    QCOMPARE(int(*after), situation);
    QCOMPARE(orders.servedSoFar(), flags);
}

void tst_Ordinazioni::kitchenHearsOnlyWhatChanged_data()
{
    QTest::addColumn<QList<Step>>("before");
    QTest::addColumn<QList<Step>>("after");
    QTest::addColumn<QString>("changes");
    const Step pizza{.item = 5, .description = QStringLiteral("Pizza"), .quantity = 2};
    // Item 0 keeps the bread on a row of its own.
    const Step bread{.description = QStringLiteral("Pane")};
    const Step wine{.item = 7, .description = QStringLiteral("Vino")};
    // The two before rows are each told once and then marked sent; after that, one wine is the
    // only change.
    QTest::newRow("one more item") << QList<Step>{pizza, bread} << QList<Step>{wine} << "1 Vino";
    Step more = pizza;
    more.quantity = 1;
    // An entry joining the pizza row reports only its own growth of 1.
    QTest::newRow("a quantity grows") << QList<Step>{pizza} << QList<Step>{more} << "1 Pizza";
    Step fewer = pizza;
    fewer.edit = 0;
    fewer.quantity = 1;
    // Editing the row from 2 down to 1 reports -1.
    QTest::newRow("a quantity falls") << QList<Step>{pizza} << QList<Step>{fewer} << "-1 Pizza";
    // Removing the bread row reports its whole quantity as a fall.
    QTest::newRow("a row removed")
        << QList<Step>{pizza, bread} << QList<Step>{{.edit = 1, .remove = true}} << "-1 Pane";
    // Removing the pizza and ordering it again comes back to what the kitchen was told, so nothing
    // is reported.
    QTest::newRow("removed and ordered again")
        << QList<Step>{pizza} << QList<Step>{{.edit = 0, .remove = true}, pizza} << "";
    // Only the served quantity changes, which the kitchen is not told.
    QTest::newRow("served only") << QList<Step>{pizza}
                                 << QList<Step>{{.item = 5,
                                                 .description = QStringLiteral("Pizza"),
                                                 .quantity = 2,
                                                 .served = 2,
                                                 .edit = 0}}
                                 << "";
}

void tst_Ordinazioni::kitchenHearsOnlyWhatChanged()
{
    QFETCH(QList<Step>, before);
    QFETCH(QList<Step>, after);
    QFETCH(QString, changes);
    OrderList orders;
    apply(orders, before);
    // Each before row is distinct, so each gives one change.
    QCOMPARE(orders.kitchenChanges().size(), before.size());
    // markSent makes the current list the baseline that later changes are counted from.
    orders.markSent();
    QVERIFY(orders.kitchenChanges().isEmpty());
    apply(orders, after);
    QCOMPARE(changesText(orders.kitchenChanges()), changes);
}

void tst_Ordinazioni::okWritesTheRowsAndTheTable()
{
    TestDatabase db;
    setTicketDestination(QString());
    insertTable(db, {.id = 3, .number = 12, .situation = 1, .waiter = 4});
    insertPerson(db, 9, mdlFixedRows::CategoriaClienti, QStringLiteral("Rossi"),
                 QStringLiteral("Anna"), QStringLiteral("R9"));
    // Another table's order keeps the low key: the new rows take the free ones after it.
    insertOrder(db, 1, 8);
    FakeHost host;
    auto dialog = open(3, host);
    // Pizza served in full, then free text bread with nothing served.
    QVERIFY(dialog->fnAddItem(entry(5, QStringLiteral("Pizza"), 8, 2, 2)));
    QVERIFY(dialog->fnAddItem(entry(0, QStringLiteral("Pane"), 1.5, 1, 0)));
    // Spaces around the number are accepted: 3 covers are stored.
    dialog->findChild<QLineEdit *>(QStringLiteral("txtCopertiOccupati"))
        ->setText(QStringLiteral(" 3 "));
    // Person 9 becomes the occupant, which both the table and each written row take.
    dialog->fnFindAnagrafica(QStringLiteral("IDAnagrafica"), QStringLiteral("9"), true);
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);

    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(host.refreshed, QList<qint64>{3});
    QCOMPARE(field(db, 3, QStringLiteral("IDSituazione")).toInt(),
             int(mdlFixedRows::TableSituation::Ordered));
    QCOMPARE(field(db, 3, QStringLiteral("iCopertiOccupato")).toInt(), 3);
    QCOMPARE(field(db, 3, QStringLiteral("IDOccupato")).toInt(), 9);
    // The waiter already on the table is kept.
    QCOMPARE(field(db, 3, QStringLiteral("IDCameriere")).toInt(), 4);
    // Keys 2 and 3 are the first free ones after table 8's key 1. bEvaso is 1 for the pizza served
    // in full and 0 for the bread, and the pizza's total is 2 × 8 = 16.
    QCOMPARE(db.rowsText(QStringLiteral("SELECT IDOrdinazione, IDVoceDiMenu, sDescrizione, "
                                        "dPrezzo, dTotale, bEvaso, IDOccupato FROM "
                                        "tblOrdinazioni WHERE IDTavolo = 3 ORDER BY IDOrdinazione"),
                         QStringLiteral(" "), QStringLiteral(":")),
             QStringLiteral("2:5:Pizza:8:16:1:9 3:0:Pane:1.5:1.5:0:9"));
    // Read again, the rows come back in the same order.
    auto again = open(3, host);
    QCOMPARE(rowsText(again->orders()), QStringLiteral("Pizza 2x8,00=16,00 2; Pane 1x1,50=1,50 0"));
    // The served column shows "Si" for the row served in full and "No" for the other.
    QCOMPARE(shown(*again, 0, frmOrdinazioni::ServedColumn), QStringLiteral("Si"));
    QCOMPARE(shown(*again, 1, frmOrdinazioni::ServedColumn), QStringLiteral("No"));
}

void tst_Ordinazioni::okWithoutRowsDeletesTheOrders()
{
    TestDatabase db;
    setTicketDestination(QString());
    insertTable(db, {.id = 2, .situation = 2, .covers = 4});
    insertOrder(db, 1, 2);
    insertOrder(db, 2, 2);
    FakeHost host;
    auto dialog = open(2, host);
    QCOMPARE(dialog->orders().size(), 2);
    // After the first removal the second row moves up, so index 0 is picked twice.
    pick(*dialog, 0);
    dialog->fnElimina();
    pick(*dialog, 0);
    dialog->fnElimina();
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QCOMPARE(orderCount(db, 2), 0);
    // With no rows left the table goes back to Occupied, while its 4 covers stay.
    QCOMPARE(field(db, 2, QStringLiteral("IDSituazione")).toInt(),
             int(mdlFixedRows::TableSituation::Occupied));
    QCOMPARE(field(db, 2, QStringLiteral("iCopertiOccupato")).toInt(), 4);
}

void tst_Ordinazioni::coversAreChecked_data()
{
    QTest::addColumn<QString>("covers");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("stored");
    // Empty text is accepted as 0 covers. 0, letters and negatives are refused with one message
    // about the data format; the stored 7 stays and no order is written.
    QTest::newRow("empty stores 0") << "" << true << 0;
    QTest::newRow("two") << "2" << true << 2;
    QTest::newRow("zero") << "0" << false << 7;
    QTest::newRow("letters") << "x" << false << 7;
    QTest::newRow("negative") << "-1" << false << 7;
}

void tst_Ordinazioni::coversAreChecked()
{
    QFETCH(QString, covers);
    QFETCH(bool, accepted);
    QFETCH(int, stored);
    TestDatabase db;
    setTicketDestination(QString());
    insertTable(db, {.id = 1, .situation = 1, .covers = 7});
    FakeHost host;
    auto dialog = open(1, host);
    QVERIFY(dialog->fnAddItem(entry(5, QStringLiteral("Pizza"), 8, 1)));
    dialog->findChild<QLineEdit *>(QStringLiteral("txtCopertiOccupati"))->setText(covers);
    RecordingPresenter presenter;
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QCOMPARE(dialog->result() == QDialog::Accepted, accepted);
    QCOMPARE(presenter.boxes.size(), accepted ? 0 : 1);
    if (!accepted)
        QVERIFY(presenter.boxes.first().text.contains(QStringLiteral("formato dati")));
    QCOMPARE(field(db, 1, QStringLiteral("iCopertiOccupato")).toInt(), stored);
    QCOMPARE(orderCount(db, 1), accepted ? 1 : 0);
}

void tst_Ordinazioni::removedRowGoesOnlyAtOk()
{
    TestDatabase db;
    setTicketDestination(QString());
    insertTable(db, {.id = 2, .situation = 2});
    insertOrder(db, 1, 2);
    FakeHost host;
    {
        // The dialog lives only in this block; neither the removal nor reject touches the stored
        // row.
        auto dialog = open(2, host);
        pick(*dialog, 0);
        dialog->fnElimina();
        QVERIFY(dialog->orders().isEmpty());
        QCOMPARE(orderCount(db, 2), 1);
        dialog->reject(); // "Annulla"
    }
    QCOMPARE(orderCount(db, 2), 1);
    // Nothing selected: "Modifica" and "Elimina" do nothing.
    auto dialog = open(2, host);
    // With no row selected, fnElimina leaves the list as it was.
    dialog->lvwMain()->clearSelection();
    dialog->fnElimina();
    QCOMPARE(dialog->orders().size(), 1);
}

void tst_Ordinazioni::setMenuPortionsKeepTheirPrices()
{
    TestDatabase db;
    setTicketDestination(QString());
    insertTable(db, {.id = 2, .situation = 1});
    // Set menu 1 holds a pizza at 5 and a drink at 2, one of each per portion.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblMenu (IDMenu, sDescrizione, dPrezzo) VALUES "
                                   "(1, 'Menu Pizza', 7)")));
    QVERIFY(db.exec(QStringLiteral(
        "INSERT INTO tblVociAssociate (IDVoceAssociata, IDMenu, IDVoceDiMenu, sDescrizione, "
        "dPrezzo, dQuantita, dTotale) VALUES (1, 1, 5, 'Pizza', 5, 1, 5), "
        "(2, 1, 6, 'Bibita', 2, 1, 2)")));
    FakeHost host;
    auto dialog = open(2, host);
    QVERIFY(dialog->fnAddItem(entry(5, QStringLiteral("Pizza"), 8, 1)));
    // The callback runs in place of each dialog fnMenu would show, and its return value stands for
    // the dialog's result. Any dialog other than the menu picker is rejected; the picker chooses
    // menu 1 for 2 portions.
    DialogRunner::fnInstall([](QDialog *shown) {
        auto *picker = qobject_cast<frmSelezioneMenu *>(shown);
        if (!picker)
            return int(QDialog::Rejected);
        picker->fnFindMenu(frmSelezioneMenu::MenuKey, QStringLiteral("1"), true);
        picker->findChild<QLineEdit *>(QStringLiteral("txtQuantita"))->setText(QStringLiteral("2"));
        picker->fnOK();
        return picker->result();
    });
    dialog->fnMenu();
    // Clearing the callback keeps it from answering dialogs opened later in the run.
    DialogRunner::fnInstall({});
    // The set menu's pizza keeps its price on its own row; each item comes once per portion.
    QCOMPARE(rowsText(dialog->orders()),
             QStringLiteral("Pizza 1x8,00=8,00 0; Pizza 2x5,00=10,00 0; Bibita 2x2,00=4,00 0"));
}

void tst_Ordinazioni::setMenuGoesInWholeOrNotAtAll_data()
{
    // Drink quantity per portion; 0 gives a row of nothing.
    QTest::addColumn<double>("drinkQuantity");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("messages");
    // Tenths add up exactly: three of 0,1 are 0,3.
    QTest::newRow("every item taken")
        << 1.0 << QStringLiteral("Pizza 0,3x5,00=1,50 0; Bibita 2x2,00=4,00 0") << 0;
    // A row of nothing is refused after the pizzas went in: they are taken back.
    QTest::newRow("an item refused part-way")
        << 0.0 << QStringLiteral("Pizza 0,1x5,00=0,50 0") << 1;
}

void tst_Ordinazioni::setMenuGoesInWholeOrNotAtAll()
{
    QFETCH(double, drinkQuantity);
    QFETCH(QString, rows);
    QFETCH(int, messages);
    TestDatabase db;
    setTicketDestination(QString());
    insertTable(db, {.id = 2, .situation = 1});
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblMenu (IDMenu, sDescrizione, dPrezzo) VALUES "
                                   "(1, 'Menu Pizza', 7)")));
    // The drink quantity is bound to the ? placeholder; the pizza comes at 0.1 per portion, price
    // 5.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblVociAssociate (IDVoceAssociata, IDMenu, "
                                   "IDVoceDiMenu, sDescrizione, dPrezzo, dQuantita, dTotale) "
                                   "VALUES (1, 1, 5, 'Pizza', 5, 0.1, 0.5), "
                                   "(2, 1, 6, 'Bibita', 2, ?, 2)"),
                    {drinkQuantity}));
    FakeHost host;
    auto dialog = open(2, host);
    // Same item at the menu's price of 5, so the menu's pizzas join this row: 0,1 + 2 × 0,1 = 0,3.
    QVERIFY(dialog->fnAddItem(entry(5, QStringLiteral("Pizza"), 5, 0.1)));
    RecordingPresenter presenter;
    DialogRunner::fnInstall([](QDialog *shown) {
        auto *picker = qobject_cast<frmSelezioneMenu *>(shown);
        if (!picker)
            return int(QDialog::Rejected);
        picker->fnFindMenu(frmSelezioneMenu::MenuKey, QStringLiteral("1"), true);
        picker->findChild<QLineEdit *>(QStringLiteral("txtQuantita"))->setText(QStringLiteral("2"));
        picker->fnOK();
        return picker->result();
    });
    dialog->fnMenu();
    DialogRunner::fnInstall({});
    QCOMPARE(rowsText(dialog->orders()), rows);
    QCOMPARE(presenter.boxes.size(), messages);
    // After the pizzas are taken back, the view holds as many rows as the list and shows row 0's
    // quantity as the list has it.
    QCOMPARE(shownRows(*dialog), dialog->orders().size());
    QCOMPARE(shown(*dialog, 0, frmOrdinazioni::QuantityColumn),
             dialog->orders().rows().at(0).quantity.text());
}

void tst_Ordinazioni::rowDialogQuantityReachesTheList_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("served");
    QTest::addColumn<qint64>("thousandths");
    QTest::addColumn<QString>("total");
    // 1,125 × 2,50 = 2,8125, which shows as 2,81; 3 × 2,50 = 7,50.
    QTest::newRow("three decimals") << "1,125"
                                    << "0,5" << qint64(1125) << "2,81";
    QTest::newRow("whole") << "3"
                           << "3" << qint64(3000) << "7,50";
}

// What the row dialog hands over is the quantity typed, not a thousand times more, and the
// row, its total and what is written follow it.
void tst_Ordinazioni::rowDialogQuantityReachesTheList()
{
    QFETCH(QString, quantity);
    QFETCH(QString, served);
    QFETCH(qint64, thousandths);
    QFETCH(QString, total);
    TestDatabase db;
    setTicketDestination(QString());
    insertTable(db, {.id = 2, .situation = 1});
    FakeHost host;
    auto dialog = open(2, host);
    RecordingPresenter presenter;
    // The row dialog is filled in as a user would fill it: fnSlega first, then each box gets its
    // text, then fnOK.
    DialogRunner::fnInstall([&quantity, &served](QDialog *shown) {
        auto *row = qobject_cast<frmRiga *>(shown);
        if (!row)
            return int(QDialog::Rejected);
        row->fnSlega();
        // setText alone does not emit textEdited, so the signal is emitted by hand, as typing
        // would.
        const auto type = [row](const char *name, const QString &text) {
            auto *box = row->findChild<QLineEdit *>(QString::fromLatin1(name));
            box->setText(text);
            emit box->textEdited(text);
        };
        type("txtDescrizione", QStringLiteral("Vino sfuso"));
        type("txtPrezzo", QStringLiteral("2,50"));
        type("txtQuantita", quantity);
        type("txtQuantitaServita", served);
        row->fnOK();
        return row->result();
    });
    dialog->fnNuovo();
    DialogRunner::fnInstall({});
    QVERIFY(presenter.boxes.isEmpty());
    QCOMPARE(dialog->orders().size(), 1);
    const OrderRow &row = dialog->orders().rows().at(0);
    // 1,125 is kept as 1125 thousandths, not a thousand times more.
    QCOMPARE(row.quantity.thousandths(), thousandths);
    QCOMPARE(row.total.text(), total);
    QCOMPARE(shown(*dialog, 0, frmOrdinazioni::QuantityColumn), quantity);
    QCOMPARE(shown(*dialog, 0, frmOrdinazioni::ServedQuantityColumn), served);
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QSqlQuery stored(db.db());
    QVERIFY(stored.exec(QStringLiteral("SELECT dQuantita, dTotale FROM tblOrdinazioni")));
    QVERIFY(stored.next());
    // The stored dQuantita is the thousandths over 1000, as in 1125 / 1000 = 1.125.
    QCOMPARE(stored.value(0).toDouble(), double(thousandths) / 1000);
    QCOMPARE(Money::fromStored(stored.value(1)).text(), total);
}

void tst_Ordinazioni::failedWriteKeepsTheList()
{
    TestDatabase db;
    setTicketDestination(QString());
    insertTable(db, {.id = 2, .situation = 1});
    FakeHost host;
    auto dialog = open(2, host);
    QVERIFY(dialog->fnAddItem(entry(5, QStringLiteral("Pizza"), 8, 1)));
    // Someone deletes the table meanwhile: its orders must not be written for nobody.
    QVERIFY(db.exec(QStringLiteral("DELETE FROM tblTavoli WHERE IDTavolo = 2")));
    RecordingPresenter presenter;
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    // One message; the dialog stays open with its row, nothing is written and the host is not
    // asked to refresh.
    QCOMPARE(presenter.boxes.size(), 1);
    QVERIFY(dialog->result() != QDialog::Accepted);
    QCOMPARE(dialog->orders().size(), 1);
    QCOMPARE(orderCount(db, 2), 0);
    QVERIFY(host.refreshed.isEmpty());
}

// What another terminal writes between the read of a table's orders and their write: the write
// goes through only when nothing of the table changed, and then says what did.
void tst_Ordinazioni::writeRefusedWhenTheTableChangedMeanwhile_data()
{
    QTest::addColumn<QStringList>("meanwhile");
    QTest::addColumn<TableChange>("change");
    const QString deleteOrders = QStringLiteral("DELETE FROM tblOrdinazioni WHERE IDTavolo = 3");
    QTest::newRow("nothing") << QStringList() << TableChange::None;
    // A row of another table is no change to table 3.
    QTest::newRow("another table's order")
        << QStringList{QStringLiteral("INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, "
                                      "sDescrizione, dQuantita) VALUES (9, 8, 'Vino', 1)")}
        << TableChange::None;
    QTest::newRow("a row added") << QStringList{QStringLiteral(
                                        "INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, "
                                        "sDescrizione, dQuantita) VALUES (9, 3, 'Vino', 1)")}
                                 << TableChange::Orders;
    QTest::newRow("a row deleted")
        << QStringList{QStringLiteral("DELETE FROM tblOrdinazioni WHERE IDOrdinazione = 2")}
        << TableChange::Orders;
    // A change of served quantity alone counts as a change of the orders.
    QTest::newRow("a row served")
        << QStringList{QStringLiteral(
               "UPDATE tblOrdinazioni SET dQuantitaEvasa = 1 WHERE IDOrdinazione = 1")}
        << TableChange::Orders;
    QTest::newRow("bill issued") << QStringList{QStringLiteral(
                                        "UPDATE tblTavoli SET IDSituazione = 5 WHERE IDTavolo = 3")}
                                 << TableChange::Situation;
    // When both the table and its orders change, the table's change is what is reported.
    QTest::newRow("freed")
        << QStringList{QStringLiteral("UPDATE tblTavoli SET IDSituazione = 0, "
                                      "iCopertiOccupato = 0, tmOccupato = '' WHERE IDTavolo = 3"),
                       deleteOrders}
        << TableChange::Situation;
    // The same situation, covers and rows: only the time tells the new party from the old.
    QTest::newRow("seated again alike")
        << QStringList{QStringLiteral("UPDATE tblTavoli SET tmOccupato = '21.40' WHERE "
                                      "IDTavolo = 3")}
        << TableChange::Situation;
    QTest::newRow("another customer")
        << QStringList{QStringLiteral("UPDATE tblTavoli SET IDOccupato = 9 WHERE IDTavolo = 3")}
        << TableChange::Situation;
    // A deleted table is reported as Removed, even though its orders went too.
    QTest::newRow("table deleted")
        << QStringList{QStringLiteral("DELETE FROM tblTavoli WHERE IDTavolo = 3"), deleteOrders}
        << TableChange::Removed;
}

void tst_Ordinazioni::writeRefusedWhenTheTableChangedMeanwhile()
{
    QFETCH(QStringList, meanwhile);
    QFETCH(TableChange, change);
    TestDatabase db;
    servedTable(db);
    // The snapshot the write is checked against, taken before the other connection writes.
    const std::optional<TableState> read = mdlTavoli::fnReadState(3);
    QVERIFY(read && read->exists);
    QCOMPARE(read->orders.size(), 2);
    // execElsewhere writes through another connection, as a second terminal would.
    if (!meanwhile.isEmpty())
        QVERIFY(db.execElsewhere(meanwhile));
    // The state after the other writes, kept to show that a refused write leaves it as it is.
    const std::optional<TableState> stored = mdlTavoli::fnReadState(3);
    OrderList orders;
    apply(orders, {{.item = 5,
                    .description = QStringLiteral("Pizza"),
                    .price = QStringLiteral("8"),
                    .quantity = 1,
                    .served = 1}});

    // Starts at Removed, so a None result proves the call itself reported it.
    TableChange found = TableChange::Removed;
    const bool written = mdlOrdinazioni::fnWriteOrders(3, *read, orders, 0, 2, &found);
    QCOMPARE(int(found), int(change));
    QCOMPARE(written, change == TableChange::None);
    if (written) {
        QCOMPARE(db.rowsText(QStringLiteral("SELECT sDescrizione FROM tblOrdinazioni WHERE "
                                            "IDTavolo = 3")),
                 QStringLiteral("Pizza"));
        // The one written row is served in full, so the table goes to Served.
        QCOMPARE(field(db, 3, QStringLiteral("IDSituazione")).toInt(),
                 int(mdlFixedRows::TableSituation::Served));
    } else {
        // What the other terminal wrote stays exactly as it wrote it.
        QVERIFY(mdlTavoli::fnReadState(3) == stored);
    }
}

// "OK" on orders read from the database: a changed row is updated in place, a new one takes the
// lowest free key yet stays where it was listed, a removed one is deleted, and nothing else is
// written: the other rows keep their keys and are not touched.
void tst_Ordinazioni::okWritesOnlyWhatChanged_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QString>("rows");   // key:description:quantity:bEvaso in the list's order
    QTest::addColumn<QString>("writes"); // the statements that reached tblOrdinazioni
    // Stored as key:description:quantity:bEvaso. Vino is served in full yet has bEvaso 0 because
    // it follows the unserved Pane.
    const QString stored = QStringLiteral("4:Acqua:2:1 5:Pane:1:0 6:Vino:1:0");
    QTest::newRow("nothing changed") << QList<Step>{} << stored << QString();
    // Only Vino's quantity changes, so there is one update, to key 6.
    QTest::newRow("a quantity changed")
        << QList<Step>{{.item = 12,
                        .description = QStringLiteral("Vino"),
                        .quantity = 3,
                        .edit = 2}}
        << QStringLiteral("4:Acqua:2:1 5:Pane:1:0 6:Vino:3:0") << QStringLiteral("U6");
    // The third row, fully served, now follows only served rows: its flag is written too.
    QTest::newRow("a row removed")
        << QList<Step>{{.edit = 1, .remove = true}} << QStringLiteral("4:Acqua:2:1 6:Vino:1:1")
        << QStringLiteral("U6 D5");
    // The new row takes key 1, the lowest free one, yet lists last: one insert and no update.
    QTest::newRow("a row added") << QList<Step>{{.item = 13,
                                                 .description = QStringLiteral("Caffè"),
                                                 .price = QStringLiteral("1")}}
                                 << QStringLiteral("4:Acqua:2:1 5:Pane:1:0 6:Vino:1:0 1:Caffè:1:0")
                                 << QStringLiteral("I1");
    // Serving the second row carries the running served flag on to the third.
    QTest::newRow("a row served")
        << QList<Step>{{.item = 11, .description = QStringLiteral("Pane"), .served = 1, .edit = 1}}
        << QStringLiteral("4:Acqua:2:1 5:Pane:1:1 6:Vino:1:1") << QStringLiteral("U5 U6");
}

void tst_Ordinazioni::okWritesOnlyWhatChanged()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QString, rows);
    QFETCH(QString, writes);
    TestDatabase db;
    setTicketDestination(QString()); // the rows were never told: no ticket marks them now
    insertTable(db, {.id = 3, .situation = 2, .covers = 2, .since = QStringLiteral("20.10")});
    // Keys 1 to 3 are free; the third row is served in full.
    QVERIFY(db.exec(QStringLiteral(
        "INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, IDVoceDiMenu, sDescrizione, "
        "dPrezzo, dQuantita, dQuantitaEvasa, bEvaso, dTotale) VALUES "
        "(4, 3, 10, 'Acqua', 1.5, 2, 2, 1, 3), (5, 3, 11, 'Pane', 1, 1, 0, 0, 1), "
        "(6, 3, 12, 'Vino', 0, 1, 1, 0, 0)")));
    // The log the triggers append to; n = highest n + 1 keeps the statements in the order they
    // ran.
    QVERIFY(db.exec(QStringLiteral("CREATE TABLE tstWrites (n INTEGER PRIMARY KEY, what TEXT)")));
    for (const char *kind : {"INSERT", "UPDATE", "DELETE"}) {
        // A delete trigger can read only OLD, while inserts and updates read NEW. Each entry is
        // the statement's first letter and the row key, as in "U6".
        const QString row = QLatin1String(kind) == QLatin1String("DELETE") ? QStringLiteral("OLD")
                                                                           : QStringLiteral("NEW");
        QVERIFY(db.createTrigger(QStringLiteral("tstWrite") + QLatin1String(kind),
                                 QStringLiteral("AFTER ") + QLatin1String(kind),
                                 QStringLiteral("tblOrdinazioni"),
                                 QStringLiteral("INSERT INTO tstWrites (n, what) SELECT "
                                                "COALESCE(MAX(n), 0) + 1, '%1' || "
                                                "%2.IDOrdinazione FROM tstWrites")
                                     .arg(QLatin1String(kind).left(1), row)));
    }
    // State and orders are read together before any edit, as the dialog reads them.
    const std::optional<TableState> read = mdlTavoli::fnReadState(3);
    std::optional<OrderList> orders = mdlOrdinazioni::fnReadOrders(3);
    QVERIFY(read && orders);
    QList<Step> edits = steps;
    for (Step &step : edits) {
        // A row edited keeps its price as stored.
        if (step.edit >= 0 && !step.remove)
            step.price = orders->rows().at(step.edit).price.text();
    }
    // Edits go to a copy; the key of an edited row is read from the copy as the earlier steps left
    // it.
    OrderList edited = *orders;
    for (const Step &step : std::as_const(edits)) {
        if (step.remove) {
            edited.remove(step.edit);
            continue;
        }
        OrderRow entry;
        entry.item = step.item;
        entry.description = step.description;
        entry.price = Money::fromText(step.price).value_or(Money());
        entry.quantity = Quantity::fromStored(step.quantity);
        entry.served = Quantity::fromStored(step.served);
        QVERIFY(edited.add(entry, step.edit >= 0 ? edited.rows().at(step.edit).key : QString()));
    }

    QVERIFY(mdlOrdinazioni::fnWriteOrders(3, *read, edited, 0, 2));
    QCOMPARE(
        db.rowsText(QStringLiteral("SELECT what FROM tstWrites ORDER BY n"), QStringLiteral(" ")),
        writes);
    // Sorted by iPosizione first, so the row with key 1 still comes where it was listed.
    QCOMPARE(
        db.rowsText(QStringLiteral("SELECT IDOrdinazione, sDescrizione, dQuantita, bEvaso FROM "
                                   "tblOrdinazioni WHERE IDTavolo = 3 ORDER BY iPosizione, "
                                   "IDOrdinazione"),
                    QStringLiteral(" "), QStringLiteral(":")),
        rows);
    // Read back, the list is the one written, row for row.
    const std::optional<OrderList> again = mdlOrdinazioni::fnReadOrders(3);
    QVERIFY(again);
    QCOMPARE(rowsText(*again), rowsText(edited));
}

// What bills took of a row stays with it while the orders are edited and written again.
void tst_Ordinazioni::billedQuantityStaysThroughOrders()
{
    TestDatabase db;
    insertTable(db, {.id = 3, .situation = 5, .covers = 2, .since = QStringLiteral("20.10")});
    QVERIFY(db.exec(QStringLiteral(
        "INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, IDVoceDiMenu, sDescrizione, "
        "dPrezzo, dQuantita, dQuantitaEvasa, dQuantitaFatturata, dTotale) VALUES "
        "(4, 3, 10, 'Acqua', 1.5, 2, 2, 2, 3)")));
    const std::optional<TableState> read = mdlTavoli::fnReadState(3);
    std::optional<OrderList> orders = mdlOrdinazioni::fnReadOrders(3);
    QVERIFY(read && orders);
    // dQuantitaFatturata 2 is read as 2 billed units.
    QCOMPARE(orders->rows().at(0).billed, Quantity::fromUnits(2));
    OrderRow more = orders->rows().at(0);
    more.quantity = Quantity::fromUnits(3);
    // The entry brings no billed quantity; adding it under the row's key must still keep the row's
    // billed 2.
    more.billed = Quantity();
    QVERIFY(orders->add(more, more.key));
    QCOMPARE(orders->rows().at(0).billed, Quantity::fromUnits(2));
    QVERIFY(mdlOrdinazioni::fnWriteOrders(3, *read, *orders, 0, 2));
    QCOMPARE(db.rowsText(QStringLiteral("SELECT IDOrdinazione, dQuantita, dQuantitaFatturata FROM "
                                        "tblOrdinazioni"),
                         QStringLiteral(" "), QStringLiteral(":")),
             QStringLiteral("4:3:2"));
    // One unbilled Acqua: (3 − 2) × 150 cents = 150.
    QCOMPARE(mdlTavoli::fnUnbilledTotal(3), Money::fromCents(150));
}

// "OK" after another terminal changed the table: the user is told what changed and the table's
// situation now, nothing is written, and the dialog shows what is stored: the orders again while
// the table takes orders, otherwise the floor plan. A second "OK" then writes.
void tst_Ordinazioni::okShowsTheTableAsItIsNow_data()
{
    QTest::addColumn<QStringList>("meanwhile");
    QTest::addColumn<QString>("messageKey");
    QTest::addColumn<int>("situation");
    QTest::addColumn<int>("rowsShown"); // -1: the dialog closed
    // After "Ordinazioni Cambiate" the dialog reloads the 3 stored rows, the two of servedTable
    // plus the Vino, and the pizza added here is dropped.
    QTest::newRow("a row added elsewhere")
        << QStringList{QStringLiteral("INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, "
                                      "sDescrizione, dQuantita) VALUES (9, 3, 'Vino', 1)")}
        << QStringLiteral("Ordinazioni Cambiate") << int(mdlFixedRows::TableSituation::Ordered)
        << 3;
    // A bill issued keeps the dialog open on its 2 stored rows; a bill requested or a freed table
    // closes it.
    QTest::newRow("bill issued elsewhere")
        << QStringList{QStringLiteral("UPDATE tblTavoli SET IDSituazione = 5 WHERE IDTavolo = 3")}
        << QStringLiteral("Tavolo Cambiato") << int(mdlFixedRows::TableSituation::BillIssued) << 2;
    QTest::newRow("bill requested elsewhere")
        << QStringList{QStringLiteral("UPDATE tblTavoli SET IDSituazione = 4 WHERE IDTavolo = 3")}
        << QStringLiteral("Tavolo Cambiato") << int(mdlFixedRows::TableSituation::BillRequested)
        << -1;
    QTest::newRow("freed elsewhere")
        << QStringList{QStringLiteral("UPDATE tblTavoli SET IDSituazione = 0, "
                                      "iCopertiOccupato = 0 WHERE IDTavolo = 3"),
                       QStringLiteral("DELETE FROM tblOrdinazioni WHERE IDTavolo = 3")}
        << QStringLiteral("Tavolo Cambiato") << int(mdlFixedRows::TableSituation::Free) << -1;
}

void tst_Ordinazioni::okShowsTheTableAsItIsNow()
{
    QFETCH(QStringList, meanwhile);
    QFETCH(QString, messageKey);
    QFETCH(int, situation);
    QFETCH(int, rowsShown);
    TestDatabase db;
    setTicketDestination(QString());
    servedTable(db);
    FakeHost host;
    auto dialog = open(3, host);
    QVERIFY(dialog->fnAddItem(entry(5, QStringLiteral("Pizza"), 8, 1)));
    QVERIFY(db.execElsewhere(meanwhile));
    const std::optional<TableState> stored = mdlTavoli::fnReadState(3);
    RecordingPresenter presenter;
    // Counts finished signals, to tell whether OK closed the dialog.
    QSignalSpy closed(dialog.get(), &QDialog::finished);
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);

    // Nothing was written over what the other connection left.
    QVERIFY(mdlTavoli::fnReadState(3) == stored);
    QCOMPARE(presenter.boxes.size(), 1);
    const QString message = presenter.boxes.first().text;
    const QString expected = ScreenTexts(QStringLiteral("mdlTavoli")).text(messageKey);
    QVERIFY(!expected.isEmpty());
    QVERIFY2(message.startsWith(expected), qPrintable(message));
    // The message ends with a space and the name of the table's situation now.
    QVERIFY2(message.endsWith(QLatin1Char(' ') + mdlTavoli::fnSituationName(situation)),
             qPrintable(message));
    // Closed: the result is Rejected and the host is asked to redraw table 3.
    if (rowsShown < 0) {
        QCOMPARE(closed.size(), 1);
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(host.refreshed, QList<qint64>{3});
        return;
    }
    QVERIFY(closed.isEmpty());
    QCOMPARE(dialog->orders().size(), rowsShown);
    QCOMPARE(shownRows(*dialog), rowsShown);
    QVERIFY(host.refreshed.isEmpty());
    // What is shown now is what the next "OK" is checked against.
    QVERIFY(dialog->fnAddItem(entry(5, QStringLiteral("Pizza"), 8, 1)));
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(orderCount(db, 3), rowsShown + 1);
    QCOMPARE(presenter.boxes.size(), 1);
}

void tst_Ordinazioni::ticketHoldsOnlyTheChanges()
{
    TestDatabase db;
    setTicketDestination(KitchenTicket::PdfDestination);
    insertTable(db, {.id = 2, .number = 7, .situation = 1});
    FakeHost host;
    {
        auto dialog = open(2, host);
        // Four items once each plus 2 bread: 6 units told.
        for (int item = 1; item <= 4; ++item)
            QVERIFY(dialog->fnAddItem(entry(item, QStringLiteral("Voce %1").arg(item), 5, 1)));
        QVERIFY(dialog->fnAddItem(entry(0, QStringLiteral("Pane"), 1, 2)));
        QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    }
    QCOMPARE(queuedTickets().size(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT SUM(dQuantitaInviata) FROM tblOrdinazioni")).toInt(),
             6);
    {
        auto dialog = open(2, host);
        // Reopened, nothing waits for the kitchen.
        QVERIFY(dialog->orders().kitchenChanges().isEmpty());
        // Voce 2 joins its row, so only 1 is new.
        QVERIFY(dialog->fnAddItem(entry(2, QStringLiteral("Voce 2"), 5, 1)));
        QCOMPARE(changesText(dialog->orders().kitchenChanges()), QStringLiteral("1 Voce 2"));
        QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    }
    QCOMPARE(queuedTickets().size(), 2);
    // The second ticket holds that one line only; an item with no class stored falls under Varie.
    QCOMPARE(queuedTickets().last(),
             QStringLiteral("Cucina > PDF: Cucina|Tavolo 7  Sala A|Varie|1 Voce 2"));
    {
        // Only served quantities change: the kitchen hears nothing.
        auto dialog = open(2, host);
        // Row 0 is edited with the same quantity and 1 served.
        QVERIFY(dialog->fnAddItem(
            entry(1, QStringLiteral("Voce 1"), 5, 1, 1, dialog->orders().rows().at(0).key)));
        QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }
    // No third ticket is queued.
    QCOMPARE(queuedTickets().size(), 2);
    // The spooler prints them as PDF files, one each.
    PrintSpooler spooler;
    spooler.setTiming({.pollMs = 50});
    spooler.start();
    QTRY_COMPARE(ticketFiles().size(), 2);
    // Each printed ticket gets iStato 1.
    QTRY_COMPARE(
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblComande WHERE iStato = 1")).toInt(), 2);
}

void tst_Ordinazioni::ticketGroupsByCourse()
{
    TestDatabase db;
    insertTable(db, {.id = 2, .room = 1, .number = 7, .situation = 2, .waiter = 4, .covers = 3});
    insertPerson(db, 4, mdlFixedRows::CategoriaCamerieri, QStringLiteral("Bianchi"),
                 QStringLiteral("Luca"));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblClassi (IDClasse, sDescrizione) VALUES "
                                   "(520, 'Secondi'), (510, 'Primi <caldi>')")));
    // Class 599 of Tiramisù is not in tblClassi.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione, "
                                   "IDClasse) VALUES (1, 'Bistecca', 520), (2, 'Lasagne', 510), "
                                   "(3, 'Tiramisù', 599)")));
    // Changes are built directly as item, description and quantity; -1 is a cancellation.
    const QList<KitchenChange> changes = {{1, QStringLiteral("Bistecca"), Quantity::fromUnits(2)},
                                          {0, QStringLiteral("Pane"), Quantity::fromUnits(1)},
                                          {2, QStringLiteral("Lasagne"), Quantity::fromUnits(-1)},
                                          {3, QStringLiteral("Tiramisù"), Quantity::fromUnits(1)}};
    // The time is fixed so the printed date and time can be matched.
    const KitchenTicket ticket(2, changes, QDateTime(QDate(2026, 12, 13), QTime(20, 15)));
    QStringList courses;
    for (const KitchenTicket::Course &course : ticket.courses()) {
        QStringList lines;
        for (const KitchenTicket::Line &line : course.lines)
            lines << QStringLiteral("%1 %2").arg(line.quantity.text(), line.description);
        courses << course.name + QStringLiteral(": ") + lines.join(QStringLiteral(", "));
    }
    // Primi comes before Secondi even though class 520 was inserted first; the free text and the
    // item with a missing class go under Varie.
    QCOMPARE(courses, (QStringList{QStringLiteral("Primi <caldi>: -1 Lasagne"),
                                   QStringLiteral("Secondi: 2 Bistecca"),
                                   QStringLiteral("Varie: 1 Pane, 1 Tiramisù")}));
    const QString html = ticket.html();
    // Each piece must appear in the HTML either as written or without its "</b>"; the class name
    // is HTML-escaped and the cancelled line carries ANNULLATO.
    for (const char *text : {"Tavolo 7", "Sala</b>", "Bianchi Luca", "13/12/2026 20:15",
                             "ANNULLATO", "Primi &lt;caldi&gt;"})
        QVERIFY2(html.contains(QString::fromUtf8(text)) ||
                     html.contains(QString::fromUtf8(text).remove(QStringLiteral("</b>"))),
                 text);
}

// Pizzas at the oven, drinks at the bar, the rest in the kitchen: one ticket each, with only
// its own lines, course by course.
void tst_Ordinazioni::ticketPerDepartment()
{
    TestDatabase db;
    setTicketDestination(QStringLiteral("Stampante cucina"));
    insertTable(db, {.id = 2, .number = 7, .situation = 1});
    QVERIFY(db.exec(QStringLiteral(
        "INSERT INTO tblReparti (IDReparto, sDescrizione, sDestinazione) VALUES (1, 'Forno', "
        "'tcp://10.0.0.5'), (2, 'Bar', 'tcp://10.0.0.6:9101'), (3, 'Spento', '')")));
    // Class 530 has department 0, so it falls to the kitchen destination written above.
    QVERIFY(db.exec(QStringLiteral(
        "INSERT INTO tblClassi (IDClasse, sDescrizione, IDReparto) VALUES (510, 'Pizze', 1), "
        "(520, 'Bibite', 2), (530, 'Secondi', 0), (540, 'Caffetteria', 2), (550, 'Omaggi', 3)")));
    QVERIFY(db.exec(QStringLiteral(
        "INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione, IDClasse) VALUES (1, "
        "'Margherita', 510), (2, 'Birra', 520), (3, 'Tagliata', 530), (4, 'Caffè', 540), "
        "(5, 'Limoncello', 550)")));
    FakeHost host;
    auto dialog = open(2, host);
    // Six entries over the three departments, one with no destination, the kitchen, and free text.
    QVERIFY(dialog->fnAddItem(entry(2, QStringLiteral("Birra"), 5, 2)));
    QVERIFY(dialog->fnAddItem(entry(1, QStringLiteral("Margherita"), 7, 3)));
    QVERIFY(dialog->fnAddItem(entry(3, QStringLiteral("Tagliata"), 18, 1)));
    QVERIFY(dialog->fnAddItem(entry(4, QStringLiteral("Caffè"), 1, 2)));
    QVERIFY(dialog->fnAddItem(entry(5, QStringLiteral("Limoncello"), 0, 2)));
    QVERIFY(dialog->fnAddItem(entry(0, QStringLiteral("Pane"), 1, 1)));
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // A department without a printer prints nothing; its rows count as told like the others.
    QCOMPARE(queuedTickets(),
             (QStringList{QStringLiteral("Forno > tcp://10.0.0.5: Forno|Tavolo 7  Sala A|Pizze|"
                                         "3 Margherita"),
                          QStringLiteral("Bar > tcp://10.0.0.6:9101: Bar|Tavolo 7  Sala A|Bibite|"
                                         "2 Birra|Caffetteria|2 Caffè"),
                          QStringLiteral("Cucina > Stampante cucina: Cucina|Tavolo 7  Sala A|"
                                         "Secondi|1 Tagliata|Varie|1 Pane")}));
    // Three tickets queued, and 2 + 3 + 1 + 2 + 2 + 1 = 11 units told, the Limoncello's 2
    // included.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblComande WHERE IDTavolo = 2")).toInt(), 3);
    QCOMPARE(db.scalar(QStringLiteral("SELECT SUM(dQuantitaInviata) FROM tblOrdinazioni")).toInt(),
             11);

    // A department marked as the default one takes the classes without a department.
    QVERIFY(db.exec(QStringLiteral("UPDATE tblReparti SET bPredefinito = 1 WHERE IDReparto = 2")));
    auto again = open(2, host);
    QVERIFY(again->fnAddItem(entry(3, QStringLiteral("Tagliata"), 18, 1)));
    QTest::mouseClick(again->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    // With Bar as the default, the Tagliata of class 530 now prints there.
    QCOMPARE(queuedTickets().last(),
             QStringLiteral("Bar > tcp://10.0.0.6:9101: Bar|Tavolo 7  Sala A|Secondi|1 Tagliata"));
}

// A printer that cannot print holds nothing up: the orders are stored as told and the ticket
// waits in the outbox, where the spooler keeps trying it and the floor plan shows it.
void tst_Ordinazioni::unprintedTicketWaitsInTheOutbox()
{
    TestDatabase db;
    setTicketDestination(QStringLiteral("No such printer"));
    insertTable(db, {.id = 2, .situation = 1});
    FakeHost host;
    auto dialog = open(2, host);
    QVERIFY(dialog->fnAddItem(entry(5, QStringLiteral("Pizza"), 8, 2)));
    RecordingPresenter presenter;
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    // Far below any printer's timeout: OK never waits for a printer (bench_orders times it).
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // No message, and the dialog is accepted.
    QCOMPARE(presenter.boxes.size(), 0);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // The 2 units count as told though nothing printed them.
    QCOMPARE(db.scalar(QStringLiteral("SELECT dQuantitaInviata FROM tblOrdinazioni")).toInt(), 2);
    QCOMPARE(queuedTickets().size(), 1);

    PrintSpooler spooler;
    // With 60 seconds between retries, only the first attempt is made within the test.
    spooler.setTiming({.pollMs = 50, .retrySeconds = 60});
    spooler.start();
    // The failing ticket marks table 2, which the floor plan reads from here.
    QTRY_COMPARE(mdlComande::fnTablesWithFailures(), QSet<qint64>{2});
    QCOMPARE(mdlComande::fnList().first().failure, TicketSender::Failure::NoPrinter);
}

// The orders and their tickets are one write: when the outbox refuses the ticket, no order is
// stored and the dialog keeps them for the next OK.
void tst_Ordinazioni::ordersAndTicketsAreWrittenTogether()
{
    TestDatabase db;
    setTicketDestination(KitchenTicket::PdfDestination);
    insertTable(db, {.id = 2, .situation = 1});
    // refuseInserts makes any insert into tblComande fail, which fails the ticket's write.
    QVERIFY(db.refuseInserts(QStringLiteral("tblComande")));
    FakeHost host;
    auto dialog = open(2, host);
    QVERIFY(dialog->fnAddItem(entry(5, QStringLiteral("Pizza"), 8, 2)));
    RecordingPresenter presenter;
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QCOMPARE(presenter.boxes.size(), 1);
    QVERIFY(dialog->result() != int(QDialog::Accepted));
    QCOMPARE(orderCount(db, 2), 0);
    // The table stays in situation 1 and no order is stored.
    QCOMPARE(field(db, 2, QStringLiteral("IDSituazione")).toInt(), 1);
    // The changes are still pending, so the next OK sends them.
    QCOMPARE(changesText(dialog->orders().kitchenChanges()), QStringLiteral("2 Pizza"));

    // With the refusing trigger gone, the second OK writes the orders and the ticket together.
    QVERIFY(db.dropTrigger(QStringLiteral("refuse_tblComande"), QStringLiteral("tblComande")));
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(queuedTickets().size(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT dQuantitaInviata FROM tblOrdinazioni")).toInt(), 2);
}

void tst_Ordinazioni::printoutListsTheOrders()
{
    TestDatabase db;
    insertTable(db, {.id = 3, .number = 12, .situation = 2, .occupant = 9, .covers = 3});
    insertPerson(db, 9, mdlFixedRows::CategoriaClienti, QStringLiteral("Rossi"),
                 QStringLiteral("Anna"), QStringLiteral("R9"));
    FakeHost host;
    auto dialog = open(3, host);
    // 3 × 12 = 36,00, with 2 served.
    QVERIFY(dialog->fnAddItem(entry(5, QStringLiteral("Tagliatelle"), 12, 3, 2)));
    QVERIFY(dialog->fnAddItem(entry(0, QStringLiteral("Pane"), 1, 1)));
    const QString pdf = db.filePath(QStringLiteral("ordini.pdf"));
    // The report goes to that PDF path; the empty path afterwards sets output back for later
    // tests.
    mdlReport::fnSetPdfOutput(pdf);
    dialog->fnStampa();
    mdlReport::fnSetPdfOutput(QString());
    QProcess text;
    // pdftotext -layout writes the PDF's text to standard output, and each expected piece is
    // searched for there.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const char *expected : {"Tavolo 12", "Rossi Anna", "R9", "Tagliatelle", "Pane", "36,00"})
        QVERIFY2(printed.contains(QString::fromUtf8(expected)), expected);
}

// "Servito" marks the selected rows served in full, "Tutto Servito" every row; the table then
// goes to served at "OK" once nothing is left to serve.
void tst_Ordinazioni::servedAtAGlance_data()
{
    QTest::addColumn<QList<int>>("selected"); // empty: "Tutto Servito"
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("situation");
    const auto ordered = int(mdlFixedRows::TableSituation::Ordered);
    const auto served = int(mdlFixedRows::TableSituation::Served);
    // Start: Pizza 2 with 1 served, Pane 3 with none, Vino 1 with none. Serving Pane leaves Pizza
    // and Vino waiting, so the table stays Ordered.
    QTest::newRow("one row") << QList<int>{1}
                             << "Pizza 2x8,00=16,00 1; Pane 3x1,50=4,50 3; Vino 1x9,00=9,00 0"
                             << ordered;
    // Pizza and Vino are served in full while Pane still waits.
    QTest::newRow("two rows") << QList<int>{0, 2}
                              << "Pizza 2x8,00=16,00 2; Pane 3x1,50=4,50 0; Vino 1x9,00=9,00 1"
                              << ordered;
    // Each row is served in full, so OK takes the table to Served.
    QTest::newRow("all") << QList<int>{}
                         << "Pizza 2x8,00=16,00 2; Pane 3x1,50=4,50 3; Vino 1x9,00=9,00 1"
                         << served;
}

void tst_Ordinazioni::servedAtAGlance()
{
    QFETCH(QList<int>, selected);
    QFETCH(QString, rows);
    QFETCH(int, situation);
    TestDatabase db;
    setTicketDestination(QString());
    insertTable(db, {.id = 3, .number = 12, .situation = 1});
    FakeHost host;
    auto dialog = open(3, host);
    QVERIFY(dialog->fnAddItem(entry(5, QStringLiteral("Pizza"), 8, 2, 1)));
    QVERIFY(dialog->fnAddItem(entry(6, QStringLiteral("Pane"), 1.5, 3, 0)));
    QVERIFY(dialog->fnAddItem(entry(7, QStringLiteral("Vino"), 9, 1, 0)));
    QTreeView *list = dialog->lvwMain();
    // Whole rows are selected after clearing, so only the listed rows are served.
    list->clearSelection();
    for (const int row : selected)
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (selected.isEmpty())
        dialog->fnTuttoServito();
    else
        dialog->fnServito();
    QCOMPARE(rowsText(dialog->orders()), rows);
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QCOMPARE(field(db, 3, QStringLiteral("IDSituazione")).toInt(), situation);
}

// QTEST_MAIN builds the application object and runs each private slot in turn.
QTEST_MAIN(tst_Ordinazioni)
#include "tst_ordinazioni.moc"
