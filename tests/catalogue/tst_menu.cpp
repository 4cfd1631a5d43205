/*
 * Tests the set-menu editor frmMenu against a new TestDatabase for each test, seeded by init with
 * two catalogue items and set menu 1, which holds row keys 1 and 3. The helpers open the editor,
 * type into named line edits the way a user does, build rows as the row dialog hands them over,
 * and read rows back both from tblVociAssociate and from the list the screen shows, as strings
 * joined with '|'. The tests add BEFORE triggers that abort the insert or delete, to show that the
 * set menu and its rows are written or kept together. The printout is checked as text pulled from
 * the PDF with pdftotext. cleanup resets the dialog hook and the PDF output so the next test
 * starts plain.
 */
#include "catalogue/frmmenu.h"
#include "catalogue/frmriga.h"
#include "catalogue/itemlinemodel.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "printing/mdlreport.h"
#include "settings/dialogrunner.h"
#include "settings/imagebutton.h"
#include "settings/mdllistview.h"
#include "settings/money.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <QTreeView>

#include <memory>

// The set menus: rows composed through the row dialog and priced exactly, the set menu and its
// rows written and deleted together, cancelling, and the printout.
class tst_Menu : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void savedWithItsRows_data();
    void savedWithItsRows();
    void rowsComeThroughTheRowDialog();
    void priceStaysAnAmountTheProgramHolds_data();
    void priceStaysAnAmountTheProgramHolds();
    void removeAndCancelRestoreTheRows();
    void deleteTakesTheRows_data();
    void deleteTakesTheRows();
    void printsTheSetMenu_data();
    void printsTheSetMenu();

private:
    void open()
    {
        // Each call builds a new editor, and fnInit runs before it is shown.
        m_editor = std::make_unique<frmMenu>();
        m_editor->fnInit();
        m_editor->resize(1200, 800);
        m_editor->show();
    }
    // Gives null when the name is unknown or the widget is not a QLineEdit; type() reports that
    // with the name.
    QLineEdit *line(const char *name) const
    {
        return qobject_cast<QLineEdit *>(m_editor->box(QString::fromLatin1(name)));
    }
    void type(const char *name, const QString &text) const
    {
        QLineEdit *box = line(name);
        QVERIFY2(box, name);
        box->setText(text);
        // QLineEdit::setText does not emit textEdited, so it is emitted by hand for the editor to
        // react as it would to typing.
        emit box->textEdited(text);
    }
    // A new row as the row dialog hands it over.
    static ItemLine row(qint64 item, const QString &description, double price, double quantity,
                        qint64 unit = 2, qint64 vat = 2)
    {
        // Price and quantity come in the stored double form, and the total is price times
        // quantity, as the dialog computes it.
        const Money amount = Money::fromStored(price);
        const Quantity count = Quantity::fromStored(quantity);
        return {.item = item,
                .internalCode = QStringLiteral("C") + QString::number(item),
                .description = description,
                .price = amount,
                .quantity = count,
                .total = amount.times(count),
                .unit = unit,
                .vat = vat};
    }
    // One string per stored row, in key order, with the six columns joined by '|'. A query that
    // fails gives an empty list.
    QStringList storedRows(qint64 menu) const
    {
        QSqlQuery query(m_db->db());
        query.prepare(QStringLiteral("SELECT IDVoceAssociata, IDVoceDiMenu, sDescrizione, "
                                     "dPrezzo, dQuantita, dTotale FROM tblVociAssociate WHERE "
                                     "IDMenu = ? ORDER BY IDVoceAssociata"));
        query.addBindValue(menu);
        QStringList rows;
        if (query.exec()) {
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < 6; ++i)
                    values << query.value(i).toString();
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }
    // Reads the shown text, so the screen's formatting (8,00, 0,5) is what gets compared.
    QStringList shownRows() const
    {
        QStringList rows;
        const QAbstractItemModel *list = m_editor->lvwMain()->model();
        for (int i = 0; i < list->rowCount(); ++i) {
            QStringList texts;
            for (int column : {frmMenu::ItemColumn, frmMenu::DescriptionColumn,
                               frmMenu::PriceColumn, frmMenu::QuantityColumn, frmMenu::TotalColumn})
                texts << list->index(i, column).data().toString();
            rows << texts.join(QLatin1Char('|'));
        }
        return rows;
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<frmMenu> m_editor;
};

void tst_Menu::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione, sCodiceInterno, dPrezzo, "
        "IDClasse, IDUnitaDiMisura, IDAliquotaIVA) VALUES (12, 'Spaghetti alle vongole', "
        "'PAS12', 8, 3, 2, 2), (20, 'Tiramisù', 'DOL20', 4.5, 7, 1, 2)")));
    // Must succeed on the items just inserted before any test opens the editor.
    QVERIFY(mdlDatabase::fnFillSortColumns(m_db->db(), QStringLiteral("tblVociDiMenu")));
    // Another set menu holds row keys 1 and 3: new rows take the free 2, 4, 5 ...
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblMenu (IDMenu, sDescrizione, dPrezzo) "
                                      "VALUES (1, 'Menù del giorno', 10)")));
    // Keys 1 and 3 leave 2 free in between. The Tiramisù row has unit and VAT 0, which the print
    // test relies on.
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblVociAssociate (IDVoceAssociata, IDMenu, IDVoceDiMenu, sDescrizione, "
        "dPrezzo, dQuantita, dTotale, IDUnitaDiMisura, IDAliquotaIVA) VALUES "
        "(1, 1, 12, 'Spaghetti alle vongole', 8, 1, 8, 2, 2), "
        "(3, 1, 20, 'Tiramisù', 2, 1, 2, 0, 0)")));
}

void tst_Menu::cleanup()
{
    // Clears the answering function installed by the row-dialog test, so later dialogs are not
    // answered by it.
    DialogRunner::fnInstall({});
    // The editor goes first, while its database is still there.
    m_editor.reset();
    m_db.reset();
    // An empty path takes the PDF output away, so a later test's printout goes nowhere near this
    // test's file.
    mdlReport::fnSetPdfOutput(QString());
}

void tst_Menu::savedWithItsRows_data()
{
    QTest::addColumn<bool>("rowsRefused");
    QTest::newRow("saved") << false;
    // A row the database refuses takes the set menu back with it.
    QTest::newRow("rows refused") << true;
}

// A new set menu of 8 and 4,50 and the same item twice: priced 16,50 on screen and stored;
// its rows written in list order with the lowest free keys; reopened, the same rows.
void tst_Menu::savedWithItsRows()
{
    QFETCH(bool, rowsRefused);
    if (rowsRefused) {
        // Aborts inserts only for set menus other than 1, so the new menu's rows fail while menu 1
        // is untouched.
        QVERIFY(m_db->exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON tblVociAssociate WHEN NEW.IDMenu <> 1 "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    }
    RecordingPresenter presenter;
    open();
    m_editor->onNuovo();
    QVERIFY(m_editor->rows()->size() == 0);
    type("txtDescrizione", QStringLiteral("Menù di mare"));
    // 8 × 1 + 1,50 × 3 + 8 × 0,5 = 8 + 4,50 + 4 = 16,50, with the same item allowed on two rows.
    QVERIFY(m_editor->fnAddItem(row(12, QStringLiteral("Spaghetti alle vongole"), 8, 1)));
    QVERIFY(m_editor->fnAddItem(row(20, QStringLiteral("Tiramisù"), 1.5, 3)));
    QVERIFY(m_editor->fnAddItem(row(12, QStringLiteral("Spaghetti alle vongole"), 8, 0.5)));
    QCOMPARE(line("txtPrezzo")->text(), QStringLiteral("16,50"));
    m_editor->onSalva();

    if (rowsRefused) {
        // With the rows refused, the set-menu row is not kept either. The editor stays in Adding
        // with its three rows and typed description, so the save can be tried again.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblMenu")).toInt(), 1);
        QCOMPARE(storedRows(2), QStringList());
        QCOMPARE(m_editor->Operation(), EditState::Adding);
        QCOMPARE(m_editor->rows()->size(), 3);
        QCOMPARE(line("txtDescrizione")->text(), QStringLiteral("Menù di mare"));
        return;
    }
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    QCOMPARE(
        m_db->scalar(QStringLiteral("SELECT dPrezzo FROM tblMenu WHERE IDMenu = 2")).toDouble(),
        16.5);
    // The new set menu gets id 2. Its rows take keys 2, 4 and 5, skipping 1 and 3 held by menu 1,
    // and the amounts are stored as plain decimals with ".".
    QCOMPARE(storedRows(2), (QStringList{QStringLiteral("2|12|Spaghetti alle vongole|8|1|8"),
                                         QStringLiteral("4|20|Tiramisù|1.5|3|4.5"),
                                         QStringLiteral("5|12|Spaghetti alle vongole|8|0.5|4")}));
    QCOMPARE(storedRows(1).size(), 2);

    // A new editor makes the rows and price below come from the database and not from the old
    // screen.
    m_editor.reset();
    open();
    m_editor->fnCallFindRecord(2);
    QCOMPARE(shownRows(), (QStringList{QStringLiteral("12|Spaghetti alle vongole|8,00|1|8,00"),
                                       QStringLiteral("20|Tiramisù|1,50|3|4,50"),
                                       QStringLiteral("12|Spaghetti alle vongole|8,00|0,5|4,00")}));
    QCOMPARE(line("txtPrezzo")->text(), QStringLiteral("16,50"));
}

// "Inserisci" opens the row dialog on this screen; a code typed there becomes a row. The row
// buttons follow the state and the list.
void tst_Menu::rowsComeThroughTheRowDialog()
{
    RecordingPresenter presenter;
    open();
    int opened = 0;
    // Stands in for running a dialog and returns its result: any dialog other than the row dialog
    // is rejected. In the row dialog it types code 20, emits editingFinished so the item is looked
    // up, sets quantity 2 and accepts only if fnOK does.
    DialogRunner::fnInstall([&opened](QDialog *dialog) {
        ++opened;
        auto *riga = qobject_cast<frmRiga *>(dialog);
        if (!riga)
            return int(QDialog::Rejected);
        auto *code = riga->findChild<QLineEdit *>(QStringLiteral("txtCodice"));
        code->setText(QStringLiteral("20"));
        emit code->editingFinished();
        auto *quantity = riga->findChild<QLineEdit *>(QStringLiteral("txtQuantita"));
        quantity->setText(QStringLiteral("2"));
        return riga->fnOK() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    // Rows can only be added while editing, so no dialog opens.
    m_editor->fnInserisci(); // idle: nothing
    QCOMPARE(opened, 0);
    m_editor->onModifica();
    m_editor->fnInserisci();
    QCOMPARE(opened, 1);
    // Tiramisù at 4,50 × 2 = 9,00, and the price becomes the 10,00 of the listed rows plus 9,00.
    QCOMPARE(shownRows().last(), QStringLiteral("20|Tiramisù|4,50|2|9,00"));
    QCOMPARE(line("txtPrezzo")->text(), QStringLiteral("19,00"));
    QVERIFY(presenter.boxes.isEmpty());
}

// Removing a row lowers the price at once; "Annulla" brings back the saved rows and price.
void tst_Menu::removeAndCancelRestoreTheRows()
{
    RecordingPresenter presenter;
    open();
    m_editor->fnCallFindRecord(1);
    const QStringList saved = shownRows();
    QCOMPARE(saved.size(), 2);
    m_editor->fnRimuovi(); // idle: nothing
    QCOMPARE(shownRows(), saved);
    m_editor->onModifica();
    // Selects the 8,00 Spaghetti row, so 2,00 is left.
    m_editor->lvwMain()->setCurrentIndex(m_editor->lvwMain()->model()->index(0, 1));
    m_editor->fnRimuovi();
    QCOMPARE(shownRows().size(), 1);
    QCOMPARE(line("txtPrezzo")->text(), QStringLiteral("2,00"));
    m_editor->onAnnulla();
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    QCOMPARE(shownRows(), saved);
    QCOMPARE(line("txtPrezzo")->text(), QStringLiteral("10,00"));
    // Cancel restores the screen from storage, which the removal never touched.
    QCOMPARE(storedRows(1).size(), 2);
}

void tst_Menu::priceStaysAnAmountTheProgramHolds_data()
{
    QTest::addColumn<bool>("editFirst");
    QTest::newRow("a second row") << false;
    QTest::newRow("the only row edited") << true;
}

// Rows whose sum would leave what an amount holds are refused; an edited row counts once.
void tst_Menu::priceStaysAnAmountTheProgramHolds()
{
    QFETCH(bool, editFirst);
    RecordingPresenter presenter;
    open();
    m_editor->onNuovo();
    // 5e13 in the stored form is 5 000 000 000 000 000 cents; one such row fits.
    QVERIFY(m_editor->fnAddItem(row(0, QStringLiteral("Caviale"), 5e13, 1)));
    ItemLine second = row(0, QStringLiteral("Tartufo"), 5e13, 1);
    if (editFirst) {
        // Giving the row the first row's key makes fnAddItem replace it, so only one 5e13 counts
        // and the row is accepted.
        second.key = m_editor->rows()->line(0).key;
        QVERIFY(m_editor->fnAddItem(second));
        QCOMPARE(m_editor->rows()->size(), 1);
        return;
    }
    // Two such rows would leave what an amount holds, so the second is refused and the sum stays
    // at one row.
    QVERIFY(!m_editor->fnAddItem(second));
    QCOMPARE(m_editor->rows()->size(), 1);
    QCOMPARE(m_editor->fnSumOfRows(), Money::fromCents(5'000'000'000'000'000));
}

void tst_Menu::deleteTakesTheRows_data()
{
    QTest::addColumn<bool>("rowsRefused");
    QTest::newRow("deleted") << false;
    QTest::newRow("rows cannot be deleted") << true;
}

void tst_Menu::deleteTakesTheRows()
{
    QFETCH(bool, rowsRefused);
    // A second set menu with its own row shows that deleting touches only menu 1's rows.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblMenu (IDMenu, sDescrizione) VALUES "
                                      "(2, 'Altro')")));
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblVociAssociate (IDVoceAssociata, IDMenu, "
                                      "sDescrizione) VALUES (2, 2, 'Caffè')")));
    if (rowsRefused) {
        // With no row deletable, the set menu must stay too: both menus and menu 1's two rows
        // remain.
        QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON "
                                          "tblVociAssociate BEGIN SELECT RAISE(ABORT, 'no'); "
                                          "END")));
    }
    RecordingPresenter presenter;
    open();
    m_editor->fnCallFindRecord(1);
    m_editor->onElimina();
    const int menus = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblMenu")).toInt();
    if (rowsRefused) {
        QCOMPARE(menus, 2);
        QCOMPARE(storedRows(1).size(), 2);
        return;
    }
    QCOMPARE(menus, 1);
    QCOMPARE(storedRows(1), QStringList());
    QCOMPARE(storedRows(2).size(), 1);
}

void tst_Menu::printsTheSetMenu_data()
{
    QTest::addColumn<qint64>("menu");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("notPrinted");
    // The second row has no unit and no VAT rate: printed with neither.
    QTest::newRow("with rows") << qint64(1)
                               << QStringList{QStringLiteral("Menù del giorno"),
                                              QStringLiteral("Spaghetti alle vongole"),
                                              QStringLiteral("Tiramisù"), QStringLiteral("PO"),
                                              QStringLiteral("10,00")}
                               << QStringList{};
    // Menu 2 has no rows. "Spaghetti" would only appear from menu 1's earlier printout left in the
    // print table.
    QTest::newRow("without rows") << qint64(2) << QStringList{QStringLiteral("Vuoto")}
                                  << QStringList{QStringLiteral("Spaghetti")};
}

void tst_Menu::printsTheSetMenu()
{
    QFETCH(qint64, menu);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, notPrinted);
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblMenu (IDMenu, sDescrizione) VALUES "
                                      "(2, 'Vuoto')")));
    RecordingPresenter presenter;
    open();
    // The print table holds lines of an earlier printout: they must not show.
    m_editor->fnCallFindRecord(1);
    const QString earlier = m_db->filePath(QStringLiteral("earlier.pdf"));
    mdlReport::fnSetPdfOutput(earlier);
    m_editor->onStampa(Qt::NoModifier);
    QVERIFY(QFile::exists(earlier));

    m_editor->fnCallFindRecord(menu);
    const QString pdf = m_db->filePath(QStringLiteral("menu.pdf"));
    mdlReport::fnSetPdfOutput(pdf);
    m_editor->onStampa(Qt::NoModifier);
    QVERIFY(presenter.boxes.isEmpty());
    QProcess text;
    // The "-" argument makes pdftotext write the text to standard output.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    for (const QString &expected : printed)
        QVERIFY2(content.contains(expected), qPrintable(expected + QStringLiteral("\n") + content));
    for (const QString &absent : notPrinted)
        QVERIFY2(!content.contains(absent), qPrintable(absent + QStringLiteral("\n") + content));
}

QTEST_MAIN(tst_Menu)
#include "tst_menu.moc"
