#include "catalogue/frmselezionemenu.h"
#include "data/fixedrows.h"
#include "dining/frmordinazioni.h"
#include "dining/kitchenticket.h"
#include "dining/orderlist.h"
#include "dining/tablescreen.h"
#include "diningfixture.h"
#include "printing/mdlreport.h"
#include "settings/appstate.h"
#include "settings/dialogrunner.h"
#include "settings/mdlapi.h"
#include "support/recordingpresenter.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace diningFixture;

namespace {

// One thing done to a list of orders: a new entry, or an edit of the row at `edit`.
struct Step
{
    qint64 item = 0;
    QString description = {};
    QString price = {};
    double quantity = 1;
    double served = 0;
    int edit = -1;
    bool remove = false;
};

// The rows as "description quantity×price=total served" joined by "; ".
QString rowsText(const OrderList &orders)
{
    QStringList rows;
    for (const OrderRow &row : orders.rows())
        rows << QStringLiteral("%1 %2x%3=%4 %5")
                    .arg(row.description)
                    .arg(row.quantity)
                    .arg(row.price.text(), row.total().text())
                    .arg(row.served);
    return rows.join(QStringLiteral("; "));
}

QString changesText(const QList<KitchenChange> &changes)
{
    QStringList lines;
    for (const KitchenChange &change : changes)
        lines << QStringLiteral("%1 %2").arg(change.quantity).arg(change.description);
    return lines.join(QStringLiteral("; "));
}

void apply(OrderList &orders, const QList<Step> &steps)
{
    for (const Step &step : steps) {
        if (step.remove) {
            orders.remove(step.edit);
            continue;
        }
        OrderRow entry;
        entry.item = step.item;
        entry.description = step.description;
        entry.price = Money::fromText(step.price).value_or(Money());
        entry.quantity = step.quantity;
        entry.served = step.served;
        const QString key = step.edit >= 0 ? orders.rows().at(step.edit).key : QString();
        QVERIFY(orders.add(entry, key));
    }
}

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
QVariantList entry(qint64 item, const QString &description, double price, double quantity,
                   double served = 0, const QString &key = QString())
{
    return {key,
            item,
            QStringLiteral("C%1").arg(item),
            QString(),
            description,
            price,
            quantity,
            QStringLiteral("1"),
            QString(),
            QStringLiteral("2"),
            served};
}

} // namespace

Q_DECLARE_METATYPE(Step)

class tst_Ordinazioni : public QObject
{
    Q_OBJECT

private slots:
    void entriesJoinOnlyTheSameItemAtTheSamePrice_data();
    void entriesJoinOnlyTheSameItemAtTheSamePrice();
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
    void failedWriteKeepsTheList();
    void ticketHoldsOnlyTheChanges();
    void ticketGroupsByCourse();
    void unprintedTicketIsRepeated();
    void ticketThatCannotBePutBackKeepsTheDialogOpen();
    void printoutListsTheOrders();

private:
    std::unique_ptr<frmOrdinazioni> open(qint64 table, FakeHost &host)
    {
        auto dialog = std::make_unique<frmOrdinazioni>();
        dialog->setPrForm(&host);
        dialog->setTavolo(table);
        dialog->fnInit();
        return dialog;
    }
    void setTicketDestination(const QString &destination)
    {
        mdlAPI::fnWriteINI(KitchenTicket::SettingsSection, KitchenTicket::SettingsKey, destination,
                           AppState::instance().settingsFile);
    }
    static QStringList ticketFiles()
    {
        return QDir(KitchenTicket::fnPdfFolder()).entryList({QStringLiteral("*.pdf")});
    }
};

void tst_Ordinazioni::entriesJoinOnlyTheSameItemAtTheSamePrice_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QString>("rows");
    const Step pizza{.item = 5,
                     .description = QStringLiteral("Pizza"),
                     .price = QStringLiteral("8"),
                     .quantity = 2,
                     .served = 1};
    Step againPizza = pizza;
    againPizza.quantity = 1;
    againPizza.served = 1;
    QTest::newRow("same item, same price: one row")
        << QList<Step>{pizza, againPizza} << "Pizza 3x8,00=24,00 2";
    Step menuPizza = againPizza;
    menuPizza.price = QStringLiteral("6,5");
    QTest::newRow("a set menu's price is kept apart")
        << QList<Step>{pizza, menuPizza} << "Pizza 2x8,00=16,00 1; Pizza 1x6,50=6,50 1";
    QTest::newRow("free text never merges")
        << QList<Step>{{.description = QStringLiteral("Pane"), .price = QStringLiteral("1")},
                       {.description = QStringLiteral("Acqua"), .price = QStringLiteral("1")}}
        << "Pane 1x1,00=1,00 0; Acqua 1x1,00=1,00 0";
    Step edit = menuPizza;
    edit.edit = 1;
    edit.quantity = 4;
    edit.served = 0;
    QTest::newRow("an edit changes that row, not the first of the item")
        << QList<Step>{pizza, menuPizza, edit} << "Pizza 2x8,00=16,00 1; Pizza 4x6,50=26,00 0";
    Step fewer = pizza;
    fewer.edit = 0;
    fewer.quantity = 1;
    fewer.served = 0;
    QTest::newRow("quantity 3 edited to 1")
        << QList<Step>{pizza, againPizza, fewer} << "Pizza 1x8,00=8,00 0";
    QTest::newRow("removed") << QList<Step>{pizza, menuPizza, {.edit = 0, .remove = true}}
                             << "Pizza 1x6,50=6,50 1";
}

void tst_Ordinazioni::entriesJoinOnlyTheSameItemAtTheSamePrice()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QString, rows);
    OrderList orders;
    apply(orders, steps);
    QCOMPARE(rowsText(orders), rows);
}

void tst_Ordinazioni::situationFollowsTheServedRows_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<int>("situation");
    QTest::addColumn<QList<bool>>("flags");
    const Step served{.item = 1, .description = QStringLiteral("A"), .quantity = 2, .served = 2};
    const Step waiting{.item = 2, .description = QStringLiteral("B"), .quantity = 2, .served = 1};
    const Step nothingServed{.item = 3, .description = QStringLiteral("C"), .quantity = 2};
    QTest::newRow("no rows") << QList<Step>{} << int(mdlFixedRows::SituazioneOccupato)
                             << QList<bool>{};
    QTest::newRow("served, then waiting")
        << QList<Step>{served, waiting} << int(mdlFixedRows::SituazioneInServizio)
        << QList<bool>{true, false};
    QTest::newRow("waiting, then served")
        << QList<Step>{waiting, served} << int(mdlFixedRows::SituazioneInServizio)
        << QList<bool>{false, false};
    QTest::newRow("nothing served of a row")
        << QList<Step>{served, nothingServed} << int(mdlFixedRows::SituazioneInServizio)
        << QList<bool>{true, false};
    Step alsoServed = served;
    alsoServed.item = 4;
    QTest::newRow("all served") << QList<Step>{served, alsoServed}
                                << int(mdlFixedRows::SituazioneServito) << QList<bool>{true, true};
}

void tst_Ordinazioni::situationFollowsTheServedRows()
{
    QFETCH(QList<Step>, steps);
    QFETCH(int, situation);
    QFETCH(QList<bool>, flags);
    OrderList orders;
    apply(orders, steps);
    QCOMPARE(orders.situation(), situation);
    QCOMPARE(orders.servedSoFar(), flags);
}

void tst_Ordinazioni::kitchenHearsOnlyWhatChanged_data()
{
    QTest::addColumn<QList<Step>>("before");
    QTest::addColumn<QList<Step>>("after");
    QTest::addColumn<QString>("changes");
    const Step pizza{.item = 5, .description = QStringLiteral("Pizza"), .quantity = 2};
    const Step bread{.description = QStringLiteral("Pane")};
    const Step wine{.item = 7, .description = QStringLiteral("Vino")};
    QTest::newRow("one more item") << QList<Step>{pizza, bread} << QList<Step>{wine} << "1 Vino";
    Step more = pizza;
    more.quantity = 1;
    QTest::newRow("a quantity grows") << QList<Step>{pizza} << QList<Step>{more} << "1 Pizza";
    Step fewer = pizza;
    fewer.edit = 0;
    fewer.quantity = 1;
    QTest::newRow("a quantity falls") << QList<Step>{pizza} << QList<Step>{fewer} << "-1 Pizza";
    QTest::newRow("a row removed")
        << QList<Step>{pizza, bread} << QList<Step>{{.edit = 1, .remove = true}} << "-1 Pane";
    QTest::newRow("removed and ordered again")
        << QList<Step>{pizza} << QList<Step>{{.edit = 0, .remove = true}, pizza} << "";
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
    QCOMPARE(orders.kitchenChanges().size(), before.size());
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
    QVERIFY(dialog->fnAddItem(entry(5, QStringLiteral("Pizza"), 8, 2, 2)));
    QVERIFY(dialog->fnAddItem(entry(0, QStringLiteral("Pane"), 1.5, 1, 0)));
    dialog->findChild<QLineEdit *>(QStringLiteral("txtCopertiOccupati"))
        ->setText(QStringLiteral(" 3 "));
    dialog->fnFindAnagrafica(QStringLiteral("IDAnagrafica"), QStringLiteral("9"), true);
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);

    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(host.refreshed, QList<qint64>{3});
    QCOMPARE(field(db, 3, QStringLiteral("IDSituazione")).toInt(),
             int(mdlFixedRows::SituazioneInServizio));
    QCOMPARE(field(db, 3, QStringLiteral("iCopertiOccupato")).toInt(), 3);
    QCOMPARE(field(db, 3, QStringLiteral("IDOccupato")).toInt(), 9);
    QCOMPARE(field(db, 3, QStringLiteral("IDCameriere")).toInt(), 4);
    QCOMPARE(db.scalar(QStringLiteral(
                           "SELECT group_concat(IDOrdinazione || ':' || IDVoceDiMenu || ':' || "
                           "sDescrizione || ':' || dPrezzo || ':' || dTotale || ':' || bEvaso || "
                           "':' || IDOccupato, ' ') FROM (SELECT * FROM tblOrdinazioni WHERE "
                           "IDTavolo = 3 ORDER BY IDOrdinazione)"))
                 .toString(),
             QStringLiteral("2:5:Pizza:8.0:16.0:1:9 3:0:Pane:1.5:1.5:0:9"));
    // Read again, the rows come back in the same order.
    auto again = open(3, host);
    QCOMPARE(rowsText(again->orders()), QStringLiteral("Pizza 2x8,00=16,00 2; Pane 1x1,50=1,50 0"));
    QCOMPARE(again->lvwMain()->topLevelItem(0)->text(frmOrdinazioni::ServedColumn),
             QStringLiteral("Si"));
    QCOMPARE(again->lvwMain()->topLevelItem(1)->text(frmOrdinazioni::ServedColumn),
             QStringLiteral("No"));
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
    dialog->lvwMain()->setCurrentItem(dialog->lvwMain()->topLevelItem(0));
    dialog->fnElimina();
    dialog->lvwMain()->setCurrentItem(dialog->lvwMain()->topLevelItem(0));
    dialog->fnElimina();
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QCOMPARE(orderCount(db, 2), 0);
    QCOMPARE(field(db, 2, QStringLiteral("IDSituazione")).toInt(),
             int(mdlFixedRows::SituazioneOccupato));
    QCOMPARE(field(db, 2, QStringLiteral("iCopertiOccupato")).toInt(), 4);
}

void tst_Ordinazioni::coversAreChecked_data()
{
    QTest::addColumn<QString>("covers");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("stored");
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
        auto dialog = open(2, host);
        dialog->lvwMain()->setCurrentItem(dialog->lvwMain()->topLevelItem(0));
        dialog->fnElimina();
        QVERIFY(dialog->orders().isEmpty());
        QCOMPARE(orderCount(db, 2), 1);
        dialog->reject(); // "Annulla"
    }
    QCOMPARE(orderCount(db, 2), 1);
    // Nothing selected: "Modifica" and "Elimina" do nothing.
    auto dialog = open(2, host);
    dialog->lvwMain()->clearSelection();
    dialog->fnElimina();
    QCOMPARE(dialog->orders().size(), 1);
}

void tst_Ordinazioni::setMenuPortionsKeepTheirPrices()
{
    TestDatabase db;
    setTicketDestination(QString());
    insertTable(db, {.id = 2, .situation = 1});
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblMenu (IDMenu, sDescrizione, dPrezzo) VALUES "
                                   "(1, 'Menu Pizza', 7)")));
    QVERIFY(db.exec(QStringLiteral(
        "INSERT INTO tblVociAssociate (IDVoceAssociata, IDMenu, IDVoceDiMenu, sDescrizione, "
        "dPrezzo, dQuantita, dTotale) VALUES (1, 1, 5, 'Pizza', 5, 1, 5), "
        "(2, 1, 6, 'Bibita', 2, 1, 2)")));
    FakeHost host;
    auto dialog = open(2, host);
    QVERIFY(dialog->fnAddItem(entry(5, QStringLiteral("Pizza"), 8, 1)));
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
    // The set menu's pizza keeps its price on its own row; each item comes once per portion.
    QCOMPARE(rowsText(dialog->orders()),
             QStringLiteral("Pizza 1x8,00=8,00 0; Pizza 2x5,00=10,00 0; Bibita 2x2,00=4,00 0"));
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
    QCOMPARE(presenter.boxes.size(), 1);
    QVERIFY(dialog->result() != QDialog::Accepted);
    QCOMPARE(dialog->orders().size(), 1);
    QCOMPARE(orderCount(db, 2), 0);
    QVERIFY(host.refreshed.isEmpty());
}

void tst_Ordinazioni::ticketHoldsOnlyTheChanges()
{
    TestDatabase db;
    setTicketDestination(KitchenTicket::PdfDestination);
    insertTable(db, {.id = 2, .number = 7, .situation = 1});
    FakeHost host;
    {
        auto dialog = open(2, host);
        for (int item = 1; item <= 4; ++item)
            QVERIFY(dialog->fnAddItem(entry(item, QStringLiteral("Voce %1").arg(item), 5, 1)));
        QVERIFY(dialog->fnAddItem(entry(0, QStringLiteral("Pane"), 1, 2)));
        QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        QVERIFY(QFileInfo(dialog->lastTicketFile()).isFile());
    }
    QCOMPARE(ticketFiles().size(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT SUM(dQuantitaInviata) FROM tblOrdinazioni")).toInt(),
             6);
    {
        auto dialog = open(2, host);
        QVERIFY(dialog->orders().kitchenChanges().isEmpty());
        QVERIFY(dialog->fnAddItem(entry(2, QStringLiteral("Voce 2"), 5, 1)));
        QCOMPARE(changesText(dialog->orders().kitchenChanges()), QStringLiteral("1 Voce 2"));
        QTest::qWait(5); // the file names carry the milliseconds
        QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    }
    QCOMPARE(ticketFiles().size(), 2);
    {
        // Only served quantities change: the kitchen hears nothing.
        auto dialog = open(2, host);
        QVERIFY(dialog->fnAddItem(
            entry(1, QStringLiteral("Voce 1"), 5, 1, 1, dialog->orders().rows().at(0).key)));
        QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }
    QCOMPARE(ticketFiles().size(), 2);
}

void tst_Ordinazioni::ticketGroupsByCourse()
{
    TestDatabase db;
    insertTable(db, {.id = 2, .room = 1, .number = 7, .situation = 2, .waiter = 4, .covers = 3});
    insertPerson(db, 4, mdlFixedRows::CategoriaCamerieri, QStringLiteral("Bianchi"),
                 QStringLiteral("Luca"));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblClassi (IDClasse, sDescrizione) VALUES "
                                   "(520, 'Secondi'), (510, 'Primi <caldi>')")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione, "
                                   "IDClasse) VALUES (1, 'Bistecca', 520), (2, 'Lasagne', 510), "
                                   "(3, 'Tiramisù', 599)")));
    const QList<KitchenChange> changes = {{1, QStringLiteral("Bistecca"), 2},
                                          {0, QStringLiteral("Pane"), 1},
                                          {2, QStringLiteral("Lasagne"), -1},
                                          {3, QStringLiteral("Tiramisù"), 1}};
    const KitchenTicket ticket(2, changes, QDateTime(QDate(2026, 12, 13), QTime(20, 15)));
    QStringList courses;
    for (const KitchenTicket::Course &course : ticket.courses()) {
        QStringList lines;
        for (const KitchenTicket::Line &line : course.lines)
            lines << QStringLiteral("%1 %2").arg(line.quantity).arg(line.description);
        courses << course.name + QStringLiteral(": ") + lines.join(QStringLiteral(", "));
    }
    QCOMPARE(courses, (QStringList{QStringLiteral("Primi <caldi>: -1 Lasagne"),
                                   QStringLiteral("Secondi: 2 Bistecca"),
                                   QStringLiteral("Varie: 1 Pane, 1 Tiramisù")}));
    const QString html = ticket.html();
    for (const char *text : {"Tavolo 7", "Sala</b>", "Bianchi Luca", "13/12/2026 20:15",
                             "ANNULLATO", "Primi &lt;caldi&gt;"})
        QVERIFY2(html.contains(QString::fromUtf8(text)) ||
                     html.contains(QString::fromUtf8(text).remove(QStringLiteral("</b>"))),
                 text);
}

void tst_Ordinazioni::unprintedTicketIsRepeated()
{
    TestDatabase db;
    setTicketDestination(QStringLiteral("No such printer"));
    insertTable(db, {.id = 2, .situation = 1});
    FakeHost host;
    auto dialog = open(2, host);
    QVERIFY(dialog->fnAddItem(entry(5, QStringLiteral("Pizza"), 8, 2)));
    RecordingPresenter presenter;
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    // The orders are kept, the kitchen still has to hear of them.
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(orderCount(db, 2), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT dQuantitaInviata FROM tblOrdinazioni")).toInt(), 0);
    auto again = open(2, host);
    QCOMPARE(changesText(again->orders().kitchenChanges()), QStringLiteral("2 Pizza"));
}

// When neither the ticket nor the putting back of the rows as untold goes through, the rows are
// stored as told although the kitchen never heard of them: the dialog stays open with the
// orders, and the next OK writes them and prints the ticket.
void tst_Ordinazioni::ticketThatCannotBePutBackKeepsTheDialogOpen()
{
    TestDatabase db;
    setTicketDestination(QStringLiteral("No such printer"));
    insertTable(db, {.id = 2, .situation = 1});
    QVERIFY(db.exec(QStringLiteral("CREATE TRIGGER keepTold BEFORE DELETE ON tblOrdinazioni "
                                   "WHEN OLD.dQuantitaInviata > 0 BEGIN SELECT RAISE(ABORT, "
                                   "'refused'); END")));
    FakeHost host;
    auto dialog = open(2, host);
    QVERIFY(dialog->fnAddItem(entry(5, QStringLiteral("Pizza"), 8, 2)));
    RecordingPresenter presenter;
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().text, QStringLiteral("Operazione non riuscita!"));
    QVERIFY(dialog->result() != int(QDialog::Accepted));
    QCOMPARE(changesText(dialog->orders().kitchenChanges()), QStringLiteral("2 Pizza"));

    QVERIFY(db.exec(QStringLiteral("DROP TRIGGER keepTold")));
    setTicketDestination(KitchenTicket::PdfDestination);
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(ticketFiles().size(), 1);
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
    QVERIFY(dialog->fnAddItem(entry(5, QStringLiteral("Tagliatelle"), 12, 3, 2)));
    QVERIFY(dialog->fnAddItem(entry(0, QStringLiteral("Pane"), 1, 1)));
    const QString pdf = db.filePath(QStringLiteral("ordini.pdf"));
    mdlReport::fnSetPdfOutput(pdf);
    dialog->fnStampa();
    mdlReport::fnSetPdfOutput(QString());
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const char *expected : {"Tavolo 12", "Rossi Anna", "R9", "Tagliatelle", "Pane", "36,00"})
        QVERIFY2(printed.contains(QString::fromUtf8(expected)), expected);
}

QTEST_MAIN(tst_Ordinazioni)
#include "tst_ordinazioni.moc"
