#include "catalogue/frmriga.h"
#include "catalogue/frmselezionemenu.h"
#include "catalogue/rowreceiver.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"
#include "widgets/lookupcombobox.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// The orders of a table: takes rows, or refuses the one offered as number refuseAt (1 the
// first); a set menu handed over as one is taken back whole when it is not kept.
class Receiver : public RowReceiver
{
public:
    bool fnAddItem(const ItemLine &row) override
    {
        if (++offered == refuseAt)
            return false;
        rows << row;
        return true;
    }
    void fnBeginItems() override { before = rows; }
    void fnEndItems(bool keep) override
    {
        if (!keep)
            rows = before;
    }
    int refuseAt = 0;
    int offered = 0;
    QList<ItemLine> rows;
    QList<ItemLine> before;
};

} // namespace

// The set-menu picker: look-ups by key, code, bar code and description with what is typed only
// ever bound, the items handed over once per portion in the set menu's order, the checks of
// OK, a list that refuses an item, and exact totals.
class tst_SelezioneMenu : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lookUp_data();
    void lookUp();
    void codesAreLookedUpWhenChanged();
    void itemsHandedOverOncePerPortion_data();
    void itemsHandedOverOncePerPortion();
    void checksOfOK_data();
    void checksOfOK();
    void refusedItemStopsAndKeepsTheDialogOpen();
    void totalIsExact_data();
    void totalIsExact();

private:
    void open()
    {
        m_dialog = std::make_unique<frmSelezioneMenu>();
        m_dialog->setPrForm(&m_receiver);
        m_dialog->fnInit();
        m_dialog->show();
    }
    QLineEdit *line(const QString &name) const { return m_dialog->findChild<QLineEdit *>(name); }
    LookupComboBox *descriptions() const
    {
        return m_dialog->findChild<LookupComboBox *>(QStringLiteral("cmbDescrizione"));
    }
    // Text put into a box as if typed, then the box left.
    void typeAndLeave(const QString &name, const QString &text) const
    {
        QLineEdit *box = line(name);
        QVERIFY2(box, qPrintable(name));
        box->setText(text);
        box->setModified(true);
        emit box->editingFinished();
    }
    void choose(qint64 menu) const
    {
        QVERIFY(descriptions()->selectKey(menu));
        emit descriptions()->activated(descriptions()->currentIndex());
    }
    void addMenu(qint64 id, const QString &description, const QString &code, const QString &barcode,
                 double price) const
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblMenu (IDMenu, sDescrizione, "
                                          "sCodiceInterno, sCodiceABarre, dPrezzo) VALUES (?, ?, "
                                          "?, ?, ?)"),
                           {id, description, code, barcode, price}));
    }
    void addRow(qint64 key, qint64 menu, qint64 item, const QString &description, double price,
                double quantity, qint64 unit, qint64 vat) const
    {
        QVERIFY(m_db->exec(
            QStringLiteral("INSERT INTO tblVociAssociate (IDVoceAssociata, IDMenu, IDVoceDiMenu, "
                           "sCodiceInterno, sCodiceABarre, sDescrizione, dPrezzo, dQuantita, "
                           "dTotale, IDUnitaDiMisura, IDAliquotaIVA) VALUES (?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?)"),
            {key, menu, item, QString(QStringLiteral("C") + QString::number(item)),
             QString(QStringLiteral("80") + QString::number(item)), description, price, quantity,
             price * quantity, unit, vat}));
    }
    QList<qint64> shownItems() const
    {
        QList<qint64> keys;
        for (int row = 0; row < m_dialog->dcVociAssociate()->recordCount(); ++row)
            keys << m_dialog->dcVociAssociate()->keyOfRow(row).toLongLong();
        return keys;
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<frmSelezioneMenu> m_dialog;
    Receiver m_receiver;
};

void tst_SelezioneMenu::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_receiver = Receiver();
    addMenu(3, QStringLiteral("Menù del giorno"), QStringLiteral("MEN01"),
            QStringLiteral("8000000000013"), 25.5);
    addMenu(5, QStringLiteral("Menù bambini"), QStringLiteral("MEN02"),
            QStringLiteral("8000000000020"), 12);
    addMenu(8, QStringLiteral("Menù vuoto"), QStringLiteral("VUO"), QStringLiteral("123"), 0);
    // Another set menu with the same internal code: codes need not be unique.
    addMenu(11, QStringLiteral("Degustazione"), QStringLiteral("MEN01"), QString(), 40);
    // Written out of order, as keys are reused: the set menu's order is the order of its keys.
    // Their order is neither that of the items nor that of the descriptions.
    addRow(9, 3, 12, QStringLiteral("Spaghetti alle vongole"), 11.5, 1, 2, 2);
    addRow(6, 5, 13, QStringLiteral("Penne all'arrabbiata"), 8, 1, 2, 2);
    addRow(4, 3, 20, QStringLiteral("Tiramisù"), 5, 2, 1, 3);
    addRow(10, 11, 12, QStringLiteral("Spaghetti alle vongole"), 11.5, 2, 2, 2);
    QVERIFY(mdlDatabase::fnFillSortColumns(m_db->db(), QStringLiteral("tblMenu")));
}

void tst_SelezioneMenu::cleanup()
{
    m_dialog.reset();
    m_db.reset();
}

void tst_SelezioneMenu::lookUp_data()
{
    QTest::addColumn<QString>("box"); // "description": chosen from the list
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("menu"); // 0: none found
    QTest::addColumn<QList<qint64>>("items");
    const QList<qint64> ofTheDay = {4, 9};
    const QList<qint64> none;
    QTest::newRow("key") << "txtID"
                         << "5" << qint64(5) << QList<qint64>{6};
    QTest::newRow("key with spaces") << "txtID"
                                     << " 3 " << qint64(3) << ofTheDay;
    QTest::newRow("key that does not exist") << "txtID"
                                             << "99" << qint64(0) << none;
    QTest::newRow("key with SQL") << "txtID"
                                  << "0 OR 1" << qint64(0) << none;
    QTest::newRow("key emptied") << "txtID" << QString() << qint64(0) << none;
    QTest::newRow("internal code by its beginning") << "txtCodiceInterno"
                                                    << "men0" << qint64(3) << ofTheDay;
    QTest::newRow("whole internal code") << "txtCodiceInterno"
                                         << "MEN02" << qint64(5) << QList<qint64>{6};
    QTest::newRow("internal code with a quote") << "txtCodiceInterno"
                                                << "x' OR 1--" << qint64(0) << none;
    QTest::newRow("internal code with a wildcard") << "txtCodiceInterno"
                                                   << "%" << qint64(0) << none;
    QTest::newRow("bar code") << "txtCodiceABarre"
                              << "8000000000020" << qint64(5) << QList<qint64>{6};
    QTest::newRow("bar code by its beginning") << "txtCodiceABarre"
                                               << "800" << qint64(3) << ofTheDay;
    QTest::newRow("bar code that does not exist") << "txtCodiceABarre"
                                                  << "999" << qint64(0) << none;
    QTest::newRow("description") << "description"
                                 << "11" << qint64(11) << QList<qint64>{10};
    QTest::newRow("blank description") << "description"
                                       << "0" << qint64(0) << none;
    QTest::newRow("set menu without items") << "txtID"
                                            << "8" << qint64(8) << none;
}

// A set menu found shows its codes, description, price and items in their order; anything not
// found empties the boxes and the list, never shows every set menu or fails.
void tst_SelezioneMenu::lookUp()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(qint64, menu);
    QFETCH(QList<qint64>, items);
    RecordingPresenter presenter;
    open();
    // Showing a set menu first, so that a miss shows its emptied boxes.
    m_dialog->fnFindMenu(frmSelezioneMenu::MenuKey, QStringLiteral("3"), true);
    QCOMPARE(shownItems(), (QList<qint64>{4, 9}));
    if (box == QLatin1String("description"))
        choose(typed.toLongLong());
    else
        typeAndLeave(box, typed);

    QCOMPARE(line(QStringLiteral("txtID"))->text(), menu == 0 ? QString() : QString::number(menu));
    QCOMPARE(descriptions()->currentKey(), menu);
    QCOMPARE(shownItems(), items);
    const QString expectedPrice = menu == 3    ? QStringLiteral("25,50")
                                  : menu == 5  ? QStringLiteral("12,00")
                                  : menu == 11 ? QStringLiteral("40,00")
                                               : QStringLiteral("0,00");
    QCOMPARE(line(QStringLiteral("txtPrezzo"))->text(), expectedPrice);
    QCOMPARE(line(QStringLiteral("txtTotale"))->text(), expectedPrice); // one portion
    if (menu == 0) {
        QCOMPARE(line(QStringLiteral("txtCodiceInterno"))->text(), QString());
        QCOMPARE(line(QStringLiteral("txtCodiceABarre"))->text(), QString());
        QCOMPARE(descriptions()->currentText(), QString());
    } else {
        QCOMPARE(descriptions()->currentText(),
                 m_db->scalar(QStringLiteral("SELECT sDescrizione FROM tblMenu WHERE IDMenu = ?"),
                              {menu})
                     .toString());
    }
    QVERIFY(presenter.boxes.isEmpty());
    QVERIFY(m_receiver.rows.isEmpty());
}

// A look-up runs when a box was changed: the scanner's Enter looks the bar code up and moves
// on to the portions without pressing OK; passing through a box the look-up filled keeps the
// set menu chosen even when another one has the same code.
void tst_SelezioneMenu::codesAreLookedUpWhenChanged()
{
    RecordingPresenter presenter;
    open();
    m_dialog->activateWindow();
    QLineEdit *barcode = line(QStringLiteral("txtCodiceABarre"));
    barcode->setFocus();
    QTest::keyClicks(barcode, QStringLiteral("8000000000020"));
    QTest::keyClick(barcode, Qt::Key_Return);
    QCOMPARE(line(QStringLiteral("txtID"))->text(), QStringLiteral("5"));
    QCOMPARE(m_dialog->focusWidget(), line(QStringLiteral("txtQuantita")));
    QVERIFY(m_dialog->isVisible());
    QVERIFY(m_receiver.rows.isEmpty());

    choose(11);
    QCOMPARE(line(QStringLiteral("txtCodiceInterno"))->text(), QStringLiteral("MEN01"));
    emit line(QStringLiteral("txtCodiceInterno"))->editingFinished();
    emit line(QStringLiteral("txtID"))->editingFinished();
    QCOMPARE(line(QStringLiteral("txtID"))->text(), QStringLiteral("11"));
    QCOMPARE(shownItems(), QList<qint64>{10});
    QVERIFY(presenter.boxes.isEmpty());
}

void tst_SelezioneMenu::itemsHandedOverOncePerPortion_data()
{
    QTest::addColumn<QString>("portions");
    QTest::addColumn<int>("times");
    QTest::newRow("one portion") << "1" << 1;
    QTest::newRow("two portions") << "2" << 2;
    QTest::newRow("portions emptied") << "" << 0;
    QTest::newRow("no portions") << "0" << 0;
    QTest::newRow("the most portions") << "99" << 99;
}

// Each item of the set menu, in its order, once per portion, as a new row at the price and
// quantity stored with the set menu and nothing served; then the dialog closes.
void tst_SelezioneMenu::itemsHandedOverOncePerPortion()
{
    QFETCH(QString, portions);
    QFETCH(int, times);
    RecordingPresenter presenter;
    open();
    typeAndLeave(QStringLiteral("txtID"), QStringLiteral("3"));
    line(QStringLiteral("txtQuantita"))->setText(portions);
    QVERIFY(m_dialog->fnOK());
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QVERIFY(presenter.boxes.isEmpty());

    const ItemLine spaghetti{.item = 12,
                             .internalCode = QStringLiteral("C12"),
                             .barcode = QStringLiteral("8012"),
                             .description = QStringLiteral("Spaghetti alle vongole"),
                             .price = Money::fromCents(1150),
                             .quantity = Quantity::fromUnits(1),
                             .total = Money::fromCents(1150),
                             .unit = 2,
                             .vat = 2};
    const ItemLine tiramisu{.item = 20,
                            .internalCode = QStringLiteral("C20"),
                            .barcode = QStringLiteral("8020"),
                            .description = QStringLiteral("Tiramisù"),
                            .price = Money::fromCents(500),
                            .quantity = Quantity::fromUnits(2),
                            .total = Money::fromCents(1000),
                            .unit = 1,
                            .vat = 3};
    QList<ItemLine> expected;
    for (int i = 0; i < times; ++i)
        expected << tiramisu;
    for (int i = 0; i < times; ++i)
        expected << spaghetti;
    QCOMPARE(m_receiver.rows, expected);
}

void tst_SelezioneMenu::checksOfOK_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("portions");
    QTest::addColumn<QString>("message"); // empty: OK does nothing and says nothing
    QTest::addColumn<QString>("context");
    QTest::newRow("no set menu") << QString() << "1"
                                 << "E' stato omesso un campo obbligatorio!"
                                 << "Descrizione";
    QTest::newRow("set menu not found") << "99"
                                        << "1"
                                        << "E' stato omesso un campo obbligatorio!"
                                        << "Descrizione";
    QTest::newRow("portions not a number")
        << "3"
        << "2x"
        << "Il formato dati non è valido o il valore non consentito!"
        << "Q.tà";
    QTest::newRow("portions beyond the most")
        << "3"
        << "100"
        << "Il formato dati non è valido o il valore non consentito!"
        << "Q.tà";
    QTest::newRow("a million portions")
        << "3"
        << "999999"
        << "Il formato dati non è valido o il valore non consentito!"
        << "Q.tà";
    QTest::newRow("pasted negative portions")
        << "3"
        << "-2"
        << "Il formato dati non è valido o il valore non consentito!"
        << "Q.tà";
    QTest::newRow("set menu without items") << "8"
                                            << "2" << QString() << QString();
}

// OK refused: the first failing check says why, nothing is handed over, the dialog stays.
void tst_SelezioneMenu::checksOfOK()
{
    QFETCH(QString, menu);
    QFETCH(QString, portions);
    QFETCH(QString, message);
    QFETCH(QString, context);
    RecordingPresenter presenter;
    open();
    QCOMPARE(line(QStringLiteral("txtQuantita"))->text(), QStringLiteral("1"));
    typeAndLeave(QStringLiteral("txtID"), menu);
    line(QStringLiteral("txtQuantita"))->setText(portions);
    QVERIFY(!m_dialog->fnOK());
    QVERIFY(m_receiver.rows.isEmpty());
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    if (message.isEmpty()) {
        QVERIFY(presenter.boxes.isEmpty());
        return;
    }
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().text, message);
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("[ ") + context + QStringLiteral(" ]"));
}

// The list refuses an item part-way: the items of the set menu already handed over are taken
// back, what the list held before stays, the user is told and the dialog stays open with the set
// menu and portions chosen.
void tst_SelezioneMenu::refusedItemStopsAndKeepsTheDialogOpen()
{
    RecordingPresenter presenter;
    open();
    const ItemLine earlier{.item = 5,
                           .internalCode = QStringLiteral("PIZ"),
                           .description = QStringLiteral("Pizza"),
                           .price = Money::fromCents(800),
                           .quantity = Quantity::fromUnits(1)};
    m_receiver.rows << earlier;
    typeAndLeave(QStringLiteral("txtID"), QStringLiteral("3"));
    line(QStringLiteral("txtQuantita"))->setText(QStringLiteral("2"));
    m_receiver.refuseAt = 3;
    QVERIFY(!m_dialog->fnOK());
    QCOMPARE(m_receiver.offered, 3);
    QCOMPARE(m_receiver.rows, QList<ItemLine>{earlier});
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().text, QStringLiteral("Operazione non riuscita!"));
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QCOMPARE(line(QStringLiteral("txtID"))->text(), QStringLiteral("3"));
    QCOMPARE(line(QStringLiteral("txtQuantita"))->text(), QStringLiteral("2"));
}

void tst_SelezioneMenu::totalIsExact_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("portions");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("shownPrice"); // of the first item in the list
    // The first two come out a cent wrong when worked out in binary floating point and cut.
    QTest::newRow("0,29 x 3") << 0.29 << "3"
                              << "0,87"
                              << "0,29";
    QTest::newRow("0,15 x 3") << 0.15 << "3"
                              << "0,45"
                              << "0,15";
    QTest::newRow("thousands") << 1234.5 << "2"
                               << "2.469,00"
                               << "1.234,50";
    QTest::newRow("portions emptied") << 25.5 << ""
                                      << "0,00"
                                      << "25,50";
}

// The total is the set menu's price times the portions, to the cent; prices in the list show
// two decimals.
void tst_SelezioneMenu::totalIsExact()
{
    QFETCH(double, price);
    QFETCH(QString, portions);
    QFETCH(QString, total);
    QFETCH(QString, shownPrice);
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblMenu SET dPrezzo = ? WHERE IDMenu = 3"), {price}));
    QVERIFY(m_db->exec(
        QStringLiteral("UPDATE tblVociAssociate SET dPrezzo = ? WHERE IDVoceAssociata = 4"),
        {price}));
    RecordingPresenter presenter;
    open();
    choose(3);
    line(QStringLiteral("txtQuantita"))->setText(portions);
    QCOMPARE(line(QStringLiteral("txtTotale"))->text(), total);
    const auto *grid = m_dialog->findChild<QTableView *>(QStringLiteral("grdMain"));
    QCOMPARE(grid->model()->index(0, 3).data().toString(), shownPrice);
}

QTEST_MAIN(tst_SelezioneMenu)
#include "tst_selezionemenu.moc"
