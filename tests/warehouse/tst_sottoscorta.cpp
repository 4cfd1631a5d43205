/*
 * Drives the under-stock dialog against a fresh test database for each test. init creates the
 * database, and addItem writes menu items whose stock sits in dScorta1 beside a minimum. open
 * builds, initialises and shows the dialog once the rows are in place. The tests then read the
 * grid's model, call the choice and print commands, and book a movement through mdlMagazzino to
 * watch the open list follow it. cleanup destroys the dialog before the database and clears the
 * PDF output path, so the path set for printing does not carry into later tests.
 */
#include "catalogue/frmvocimenu.h"
#include "catalogue/mdlmagazzino.h"
#include "data/recordsource.h"
#include "editors/mdlide.h"
#include "printing/mdlreport.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"
#include "warehouse/frmsottoscorta.h"

#include <QAbstractItemModel>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

// The under-stock list: which items it holds, the choice shown in the menu-item screen, the print.
class tst_SottoScorta : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listsItemsUnderTheirMinimum_data();
    void listsItemsUnderTheirMinimum();
    void selezionaShowsTheItem();
    void printsTheList();
    void followsBookings_data();
    void followsBookings();

private:
    // The tests insert their items before calling this, so the grid starts from them. The dialog
    // is owned by m_dialog, so cleanup can destroy it before the database.
    frmSottoScorta *open();
    void addItem(int id, const QString &description, const QVariant &stock1,
                 const QVariant &minimum) const
    {
        // dScorta2 and dScorta3 are fixed at zero, so only dScorta1 and the minimum vary between
        // cases. A null QVariant is bound as SQL NULL, which the empty-stock and empty-minimum
        // cases rely on.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione, "
                                          "dScorta1, dScorta2, dScorta3, dMinima) VALUES (?, ?, "
                                          "?, 0, 0, ?)"),
                           {id, description, stock1, minimum}));
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<frmSottoScorta> m_dialog;
};

void tst_SottoScorta::init()
{
    m_db = std::make_unique<TestDatabase>();
}

void tst_SottoScorta::cleanup()
{
    // The dialog goes first, while the database it reads from still exists.
    m_dialog.reset();
    m_db.reset();
    mdlReport::fnSetPdfOutput(QString());
}

frmSottoScorta *tst_SottoScorta::open()
{
    m_dialog = std::make_unique<frmSottoScorta>();
    m_dialog->fnInit();
    m_dialog->show();
    return m_dialog.get();
}

void tst_SottoScorta::listsItemsUnderTheirMinimum_data()
{
    QTest::addColumn<QVariant>("stock");
    QTest::addColumn<QVariant>("minimum");
    // The situation is stock less minimum, as text with a decimal comma: 2 against 3 gives "-1",
    // and 0 against 2.5 gives "-2,5". An item whose stock equals its minimum, or whose stock or
    // minimum is null, is left out.
    QTest::addColumn<QString>("situation"); // empty: not listed
    QTest::newRow("equal is not under") << QVariant(2) << QVariant(2) << QString();
    QTest::newRow("one short") << QVariant(2) << QVariant(3) << QStringLiteral("-1");
    QTest::newRow("no stock at all") << QVariant(0) << QVariant(2.5) << QStringLiteral("-2,5");
    QTest::newRow("empty stock") << QVariant(QMetaType::fromType<double>()) << QVariant(5)
                                 << QString();
    QTest::newRow("empty minimum")
        << QVariant(1) << QVariant(QMetaType::fromType<double>()) << QString();
}

void tst_SottoScorta::listsItemsUnderTheirMinimum()
{
    QFETCH(QVariant, stock);
    QFETCH(QVariant, minimum);
    QFETCH(QString, situation);
    addItem(1, QStringLiteral("Birra"), stock, minimum);
    addItem(2, QStringLiteral("Vino"), 10, 1); // well stocked
    RecordingPresenter presenter;
    open();
    auto *grid = m_dialog->findChild<QTableView *>(QStringLiteral("grdMain"));
    QAbstractItemModel *model = grid->model();
    // Vino (10 against a minimum of 1) is never listed, so the count is 1 only when Birra falls
    // under its minimum.
    QCOMPARE(model->rowCount(), situation.isEmpty() ? 0 : 1);
    QCOMPARE(model->columnCount(), 8);
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Scorta1"));
    // The choice button is enabled only while the list has a row.
    QCOMPARE(m_dialog->findChild<QPushButton *>(QStringLiteral("cmdSeleziona"))->isEnabled(),
             !situation.isEmpty());
    if (!situation.isEmpty()) {
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("Birra"));
        QCOMPARE(model->index(0, 7).data().toString(), situation);
    }
}

void tst_SottoScorta::selezionaShowsTheItem()
{
    // Acqua (9 against 1) is left out, so the list holds Birra (1 against 4) and Vino (0 against
    // 6). Row 1 is therefore Vino, key 3, the key the menu-item screen must show.
    addItem(1, QStringLiteral("Acqua"), 9, 1);
    addItem(2, QStringLiteral("Birra"), 1, 4);
    addItem(3, QStringLiteral("Vino"), 0, 6);
    // The MDI area gives mdlIDE a host to open frmVociMenu in. The host is unset after fnUnloadAll
    // because this local area is destroyed when the test returns.
    QMdiArea host;
    mdlIDE::fnSetHost(&host);
    RecordingPresenter presenter;
    open();
    auto *grid = m_dialog->findChild<QTableView *>(QStringLiteral("grdMain"));
    grid->selectRow(1);
    m_dialog->fnSeleziona();
    auto *items = qobject_cast<frmVociMenu *>(mdlIDE::fnFindChild(frmVociMenu::ScreenName));
    QVERIFY(items);
    QCOMPARE(items->dcMain()->value(QStringLiteral("IDVoceDiMenu")).toInt(), 3);
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    mdlIDE::fnUnloadAll(nullptr);
    mdlIDE::fnSetHost(nullptr);
}

void tst_SottoScorta::printsTheList()
{
    addItem(1, QStringLiteral("Birra"), 1, 4);
    addItem(2, QStringLiteral("Vino"), 10, 1);
    RecordingPresenter presenter;
    open();
    // pdftotext writes the text to standard output because of the "-" argument, and -layout keeps
    // each row's fields together on one line.
    const QString pdf = m_db->filePath(QStringLiteral("sottoscorta.pdf"));
    mdlReport::fnSetPdfOutput(pdf);
    m_dialog->fnStampa(Qt::NoModifier);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(content.contains(QStringLiteral("Birra")), qPrintable(content));
    // "-3" is Birra's situation, 1 less 4; Vino, which is over its minimum, must not appear.
    QVERIFY(content.contains(QStringLiteral("-3")));
    QVERIFY(!content.contains(QStringLiteral("Vino")));
}

void tst_SottoScorta::followsBookings_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QList<int>>("listed"); // the items listed afterwards, in order
    // Every item has a minimum of 5. Items 1 to 3 hold 1 and are listed, while item 4 holds 6 and
    // is not. Loading 5 onto item 2 lifts it to 6, off the list; unloading 5 from item 4 drops it
    // to 1, onto the list.
    QTest::newRow("a load lifts an item off the list")
        << 2 << int(mdlMagazzino::Direction::Load) << QList<int>{1, 3};
    QTest::newRow("an unload brings an item on the list")
        << 4 << int(mdlMagazzino::Direction::Unload) << QList<int>{1, 2, 3, 4};
}

// The open list hears of a booking and shows the items under stock as they are now; the row the
// user chose stays chosen.
void tst_SottoScorta::followsBookings()
{
    QFETCH(int, item);
    QFETCH(int, direction);
    QFETCH(QList<int>, listed);
    addItem(1, QStringLiteral("Birra"), 1, 5);
    addItem(2, QStringLiteral("Vino"), 1, 5);
    addItem(3, QStringLiteral("Acqua"), 1, 5);
    addItem(4, QStringLiteral("Pane"), 6, 5);
    open();
    auto *grid = m_dialog->findChild<QTableView *>(QStringLiteral("grdMain"));
    // Row 2 is item 3. In the load case item 3 moves to row 1 after the refresh, so the last check
    // shows that the choice follows the key rather than the row.
    grid->selectRow(2);
    QCOMPARE(m_dialog->dcMain()->keyOfRow(grid->currentIndex().row()).toInt(), 3);
    mdlMagazzino::Refusal refusal = mdlMagazzino::Refusal::None;
    QVERIFY(mdlMagazzino::fnBook({.item = item,
                                  .warehouse = 1,
                                  .direction = mdlMagazzino::Direction(direction),
                                  .quantity = Quantity::fromUnits(5),
                                  .description = QStringLiteral("movimento")},
                                 0, 0, &refusal));
    // The refresh is not assumed to be immediate: QTRY_COMPARE keeps processing events until the
    // count matches or it times out.
    QTRY_COMPARE(m_dialog->dcMain()->recordCount(), int(listed.size()));
    QList<int> keys;
    for (int row = 0; row < m_dialog->dcMain()->recordCount(); ++row)
        keys << m_dialog->dcMain()->keyOfRow(row).toInt();
    QCOMPARE(keys, listed);
    QCOMPARE(m_dialog->dcMain()->keyOfRow(grid->currentIndex().row()).toInt(), 3);
}

QTEST_MAIN(tst_SottoScorta)
#include "tst_sottoscorta.moc"
