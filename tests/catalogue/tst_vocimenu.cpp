/*
 * Runs Qt Test cases against the menu-item editor frmVociMenu, which is driven through its slots
 * (onNuovo, onModifica, onSalva, onElimina, onMove, onStampa) as a user would drive it. Each test
 * gets a fresh TestDatabase from init, seeds rows with plain SQL, then builds the editor with
 * open(). It enters text through type() and reads the outcome back by query, by the editor's
 * EditState and by the messages in RecordingPresenter's boxes list. Data-driven tests pair a _data
 * function, which declares columns and rows, with a body that reads them through QFETCH. The
 * printing tests send reports to a PDF and read it back as text with pdftotext.
 */
#include "catalogue/frmvocimenu.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "printing/mdlreport.h"
#include "settings/imagebutton.h"
#include "settings/money.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include <memory>

// The menu items: a new item with its opening stock, the unique codes, the delete that keeps
// what points to an item, the stock boxes, the picture and the inventory's value.
class tst_VociMenu : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newItemWritesItsOpeningStock_data();
    void newItemWritesItsOpeningStock();
    void numbersCheckedWhenSaved_data();
    void numbersCheckedWhenSaved();
    void codesAreUnique_data();
    void codesAreUnique();
    void deleteKeepsWhatPointsToTheItem();
    void stockLockedWhenModifyingAndSituationFollows();
    void pictureOfEveryFormat_data();
    void pictureOfEveryFormat();
    void inventoryValueIsExact();
    void cardPrintShowsTheItem();

private:
    frmVociMenu *open();
    // Finds the named box and fails the test if it is missing or not a QLineEdit. QVERIFY2 returns
    // only from this helper, so the calling test runs on, but it is already marked failed. setText
    // alone does not emit textEdited, so the signal is emitted by hand to make the editor react as
    // it would to keystrokes.
    void type(const char *name, const QString &text) const
    {
        auto *line = qobject_cast<QLineEdit *>(m_editor->box(QString::fromLatin1(name)));
        QVERIFY2(line, name);
        line->setText(text);
        emit line->textEdited(text);
    }
    QLineEdit *line(const char *name) const
    {
        return qobject_cast<QLineEdit *>(m_editor->box(QString::fromLatin1(name)));
    }
    QVariant stored(const QString &sql) const { return m_db->scalar(sql); }
    // A raw INSERT goes round the editor's own save, so the table's sort columns are filled
    // afterwards by mdlDatabase::fnFillSortColumns. itemClass defaults to 2, the class that the
    // card test prints as "Antipasti".
    void addItem(int id, const QString &description, const QString &code, const QString &barcode,
                 int itemClass = 2) const
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione, "
                                          "sCodiceInterno, sCodiceABarre, IDClasse) VALUES (?, ?, "
                                          "?, ?, ?)"),
                           {id, description, code, barcode, itemClass}));
        QVERIFY(mdlDatabase::fnFillSortColumns(m_db->db(), QStringLiteral("tblVociDiMenu")));
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<frmVociMenu> m_editor;
};

void tst_VociMenu::init()
{
    m_db = std::make_unique<TestDatabase>();
}

void tst_VociMenu::cleanup()
{
    // The editor is released before the database, the reverse of the order they are made.
    m_editor.reset();
    m_db.reset();
    // Resets the report output that the printing tests set, so it does not carry into the next
    // test.
    mdlReport::fnSetPdfOutput(QString());
}

// Replaces any editor already open. Rows must be seeded before this call, because the stock test
// reads the record that is shown as soon as the editor opens.
frmVociMenu *tst_VociMenu::open()
{
    m_editor = std::make_unique<frmVociMenu>();
    m_editor->fnInit();
    m_editor->resize(1200, 800);
    m_editor->show();
    return m_editor.get();
}

void tst_VociMenu::newItemWritesItsOpeningStock_data()
{
    QTest::addColumn<QStringList>("stocks");
    QTest::addColumn<bool>("movementsRefused");
    QTest::addColumn<QStringList>("movements");
    // Each stocks entry is typed into txtScorta1..3 in turn. A "0" or empty box writes no
    // movement, so "10, 0, 5" gives movements for warehouses 1 and 3 only. Each expected movement
    // is written as warehouse|quantity|description.
    QTest::newRow("warehouses 1 and 3")
        << QStringList{QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("5")} << false
        << QStringList{QStringLiteral("1|10|[Magazzino 1] Carico n. 10"),
                       QStringLiteral("3|5|[Magazzino 3] Carico n. 5")};
    // The typed "2,5" is stored as 2.5, while the movement's description keeps the text as it was
    // typed.
    QTest::newRow("a part of a kilo")
        << QStringList{QString(), QStringLiteral("2,5"), QString()} << false
        << QStringList{QStringLiteral("2|2.5|[Magazzino 2] Carico n. 2,5")};
    QTest::newRow("no stock") << QStringList{QString(), QString(), QString()} << false
                              << QStringList{};
    // A movement the database refuses takes the item back with it.
    QTest::newRow("movement refused")
        << QStringList{QStringLiteral("4"), QString(), QString()} << true << QStringList{};
}

void tst_VociMenu::newItemWritesItsOpeningStock()
{
    QFETCH(QStringList, stocks);
    QFETCH(bool, movementsRefused);
    QFETCH(QStringList, movements);
    // Keys 1 and 3 are taken: the two movements get 2 and 4, asked at once.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblMovimentiMagazzino (IDMovimentoMagazzino, "
                                      "IDVoceDiMenu) VALUES (1, 99), (3, 99)")));
    if (movementsRefused) {
        // The trigger aborts every insert except those for item 99. It is created after the seed
        // rows, so only the editor's own movements fail.
        QVERIFY(m_db->exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON tblMovimentiMagazzino WHEN NEW.IDVoceDiMenu "
            "<> 99 BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    }
    RecordingPresenter presenter;
    open();
    m_editor->onNuovo();
    type("txtDescrizione", QStringLiteral("Tagliatelle al ragù"));
    type("txtPrezzo", QStringLiteral("9,50"));
    type("txtScorta1", stocks.at(0));
    type("txtScorta2", stocks.at(1));
    type("txtScorta3", stocks.at(2));
    m_editor->onSalva();

    const int items = stored(QStringLiteral("SELECT COUNT(*) FROM tblVociDiMenu")).toInt();
    // When a movement is refused, no item row is left, the editor stays in Adding, and the typed
    // description is kept so that the user can retry.
    if (movementsRefused) {
        QCOMPARE(items, 0);
        QCOMPARE(m_editor->Operation(), EditState::Adding);
        QCOMPARE(line("txtDescrizione")->text(), QStringLiteral("Tagliatelle al ragù"));
        return;
    }
    QCOMPARE(items, 1);
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    QSqlQuery query(m_db->db());
    QVERIFY(query.exec(QStringLiteral(
        "SELECT IDMovimentoMagazzino, iMagazzino, dQuantitaIN, sDescrizione, dtData, "
        "dQuantitaOUT, IDVoceDiMenu FROM tblMovimentiMagazzino WHERE IDVoceDiMenu <> 99 ORDER BY "
        "IDMovimentoMagazzino")));
    QStringList written;
    QList<qint64> keys;
    // Builds one warehouse|quantity|description string for each movement, in key order, to compare
    // with the data row.
    while (query.next()) {
        written << query.value(1).toString() + QLatin1Char('|') + query.value(2).toString() +
                       QLatin1Char('|') + query.value(3).toString();
        keys << query.value(0).toLongLong();
        // The movement date is today, as an ISO string.
        QCOMPARE(query.value(4).toString(), QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(query.value(5).toDouble(), 0.0); // the unused side holds 0, not NULL
        QVERIFY(!query.value(5).isNull());
        // The table was empty, so the new item's key is 1, and every movement must point to it.
        QCOMPARE(query.value(6).toInt(), 1);
    }
    QCOMPARE(written, movements);
    const QList<qint64> lowest = {2, 4};
    // With one movement only key 2 is expected, so keys {2} is compared with {2, 4}.mid(0, 1).
    QCOMPARE(keys, lowest.mid(0, keys.size()));
}

void tst_VociMenu::numbersCheckedWhenSaved_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    // When title is empty the item must be saved, and field and stored give the column and its
    // value. Otherwise the save must be refused, with title shown in the message box title.
    QTest::addColumn<QString>("title"); // empty: saved
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("stored");
    // Pasted past the keystroke filter.
    QTest::newRow("negative price") << "txtPrezzo"
                                    << "-9,5"
                                    << "Prezzo" << QString() << 0.0;
    QTest::newRow("price beyond what an amount holds") << "txtPrezzo"
                                                       << "1e20"
                                                       << "Prezzo" << QString() << 0.0;
    // 9,505 lies halfway between two cents and rounds to the even one, 9,50, so dPrezzo holds 9.5.
    QTest::newRow("price to the even cent") << "txtPrezzo"
                                            << "9,505" << QString() << "dPrezzo" << 9.5;
    QTest::newRow("negative stock") << "txtScorta1"
                                    << "-5"
                                    << "Scorta 1" << QString() << 0.0;
    QTest::newRow("stock 1e20") << "txtScorta2"
                                << "1e20"
                                << "Scorta 2" << QString() << 0.0;
    // Quantities keep three decimals, so 1,0005 is refused while 2,125 in the last row is stored
    // as it is.
    QTest::newRow("minimum with four decimals") << "txtMinima"
                                                << "1,0005"
                                                << "Minima" << QString() << 0.0;
    QTest::newRow("stock with three decimals") << "txtScorta3"
                                               << "2,125" << QString() << "dScorta3" << 2.125;
}

// A new item's numbers are checked whatever way they got into their boxes; amounts are stored
// to the cent, quantities to the thousandth.
void tst_VociMenu::numbersCheckedWhenSaved()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, title);
    QFETCH(QString, field);
    QFETCH(double, stored);
    RecordingPresenter presenter;
    open();
    m_editor->onNuovo();
    type("txtDescrizione", QStringLiteral("Tagliatelle al ragù"));
    type("txtPrezzo", QStringLiteral("9,50"));
    // type() takes a char pointer, so the QString box name is converted to Latin-1 first.
    type(box.toLatin1().constData(), typed);
    m_editor->onSalva();
    // this-> is needed because the fetched local double named stored hides the member function.
    const int items = this->stored(QStringLiteral("SELECT COUNT(*) FROM tblVociDiMenu")).toInt();
    if (!title.isEmpty()) {
        QCOMPARE(items, 0);
        // Exactly one message is expected, so the check for the bad number is the only one that
        // fires.
        QCOMPARE(presenter.boxes.size(), 1);
        QCOMPARE(presenter.boxes.first().text,
                 QStringLiteral("Il formato dati non è valido o il valore non consentito!"));
        QCOMPARE(presenter.boxes.first().title,
                 QStringLiteral("[ ") + title + QStringLiteral(" ]"));
        QCOMPARE(m_editor->Operation(), EditState::Adding);
        return;
    }
    QCOMPARE(items, 1);
    QCOMPARE(this->stored(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM tblVociDiMenu"))
                 .toDouble(),
             stored);
}

void tst_VociMenu::codesAreUnique_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("code");
    // Item 1, seeded by the test, holds the internal code AB1 and the bar code 8001234567890.
    QTest::addColumn<int>("item"); // 0: a new item; otherwise the item modified
    QTest::addColumn<bool>("saved");
    QTest::newRow("internal code of another item")
        << QStringLiteral("txtCodiceInterno") << QStringLiteral("AB1") << 0 << false;
    // "ab1" clashes with "AB1", so codes are compared without regard to letter case.
    QTest::newRow("the same code in other letters")
        << QStringLiteral("txtCodiceInterno") << QStringLiteral("ab1") << 0 << false;
    QTest::newRow("bar code of another item")
        << QStringLiteral("txtCodiceABarre") << QStringLiteral("8001234567890") << 0 << false;
    QTest::newRow("its own code") << QStringLiteral("txtCodiceInterno") << QStringLiteral("AB1")
                                  << 1 << true;
    // Quotes and OR are treated as part of the code itself. They match no row, so the item is
    // saved.
    QTest::newRow("quotes and OR find nothing else")
        << QStringLiteral("txtCodiceInterno") << QStringLiteral("x' OR '1'='1") << 0 << true;
    QTest::newRow("bar code with OR")
        << QStringLiteral("txtCodiceABarre") << QStringLiteral("1 OR 1=1") << 0 << true;
}

void tst_VociMenu::codesAreUnique()
{
    QFETCH(QString, box);
    QFETCH(QString, code);
    QFETCH(int, item);
    QFETCH(bool, saved);
    addItem(1, QStringLiteral("Acqua"), QStringLiteral("AB1"), QStringLiteral("8001234567890"));
    RecordingPresenter presenter;
    open();
    if (item) {
        // Makes item 1 current and then switches the editor to modifying it, so its own code must
        // not count as a clash.
        m_editor->fnCallFindRecord(item);
        m_editor->onModifica();
    } else {
        m_editor->onNuovo();
        type("txtDescrizione", QStringLiteral("Vino"));
    }
    type(box.toLatin1().constData(), code);
    m_editor->onSalva();
    QCOMPARE(m_editor->Operation() == EditState::Idle, saved);
    const int items = stored(QStringLiteral("SELECT COUNT(*) FROM tblVociDiMenu")).toInt();
    // A saved new item makes two rows. A refused item, or a modified existing one, leaves one.
    QCOMPARE(items, saved && !item ? 2 : 1);
    if (!saved) {
        QCOMPARE(presenter.boxes.last().text, QStringLiteral("Record già presente in archivio!"));
        // The title ends with " - " and the rejected code, so the message names the clashing
        // value.
        QVERIFY2(presenter.boxes.last().title.endsWith(QStringLiteral(" - ") + code),
                 qPrintable(presenter.boxes.last().title));
    }
}

void tst_VociMenu::deleteKeepsWhatPointsToTheItem()
{
    addItem(1, QStringLiteral("Acqua"), QString(), QString());
    addItem(2, QStringLiteral("Pane"), QString(), QString());
    // Item 1 has a stock movement. Item 2 is referenced by set-menu row 1 and by order row 1.
    // Set-menu row 2 points to item 1.
    QVERIFY(
        m_db->exec(QStringLiteral("INSERT INTO tblMovimentiMagazzino (IDMovimentoMagazzino, "
                                  "IDVoceDiMenu, iMagazzino, dQuantitaIN) VALUES (1, 1, 1, 6)")));
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblVociAssociate (IDVoceAssociata, IDMenu, IDVoceDiMenu, sDescrizione) "
        "VALUES (1, 1, 2, 'Pane'), (2, 1, 1, 'Acqua')")));
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, "
                                      "IDVoceDiMenu, sDescrizione) VALUES (1, 1, 2, 'Pane')")));
    RecordingPresenter presenter;
    open();

    // With stock movements: refused, and told why.
    m_editor->fnCallFindRecord(1);
    m_editor->onElimina();
    QCOMPARE(
        stored(QStringLiteral("SELECT COUNT(*) FROM tblVociDiMenu WHERE IDVoceDiMenu = 1")).toInt(),
        1);
    QCOMPARE(presenter.boxes.size(), 1);
    // The refusal message gives stock movements as its reason.
    QVERIFY(presenter.boxes.last().text.contains(QStringLiteral("movimenti")));

    // Without: deleted; set-menu and order rows keep their copy and lose only the pointer.
    m_editor->fnCallFindRecord(2);
    m_editor->onElimina();
    QCOMPARE(
        stored(QStringLiteral("SELECT COUNT(*) FROM tblVociDiMenu WHERE IDVoceDiMenu = 2")).toInt(),
        0);
    // In SQLite, NULL || 'Pane' gives NULL, so the result "0Pane" also shows that the pointer was
    // set to 0 and not to NULL.
    QCOMPARE(stored(QStringLiteral("SELECT IDVoceDiMenu || sDescrizione FROM tblVociAssociate "
                                   "WHERE IDVoceAssociata = 1"))
                 .toString(),
             QStringLiteral("0Pane"));
    QCOMPARE(stored(QStringLiteral("SELECT IDVoceDiMenu || sDescrizione FROM tblOrdinazioni"))
                 .toString(),
             QStringLiteral("0Pane"));
    // The other item's set-menu row still points to it.
    QCOMPARE(stored(QStringLiteral("SELECT IDVoceDiMenu FROM tblVociAssociate WHERE "
                                   "IDVoceAssociata = 2"))
                 .toInt(),
             1);
}

void tst_VociMenu::stockLockedWhenModifyingAndSituationFollows()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione, dScorta1, dScorta2, dScorta3, "
        "dMinima) VALUES (1, 'Birra', 2, 1, 0, 0)")));
    RecordingPresenter presenter;
    open();
    // The situation is the stock total less the minimum: 2 + 1 + 0 − 0 = 3.
    QCOMPARE(line("txtSituazione")->text(), QStringLiteral("3"));
    m_editor->onModifica();
    // While modifying, the stock boxes are read-only, because stock changes go through movements.
    // The minimum stays editable.
    QVERIFY(line("txtScorta1")->isReadOnly());
    QVERIFY(line("txtScorta3")->isReadOnly());
    QVERIFY(!line("txtMinima")->isReadOnly());
    type("txtMinima", QStringLiteral("5"));
    // The situation is recomputed as soon as the minimum is typed: 3 − 5 = −2. Below zero it is
    // shown in red.
    QCOMPARE(line("txtSituazione")->text(), QStringLiteral("-2"));
    QVERIFY(line("txtSituazione")->styleSheet().contains(QStringLiteral("#c00000")));
    m_editor->onSalva();
    // SQLite turns a REAL into text with its decimal point, so the values read back as "5.0/2.0".
    // dScorta1 is unchanged at 2.
    QCOMPARE(
        stored(QStringLiteral("SELECT dMinima || '/' || dScorta1 FROM tblVociDiMenu")).toString(),
        QStringLiteral("5.0/2.0"));
    QCOMPARE(line("txtSituazione")->text(), QStringLiteral("-2"));
    // A new item opens the stock boxes again.
    m_editor->onNuovo();
    QVERIFY(!line("txtScorta1")->isReadOnly());
}

void tst_VociMenu::pictureOfEveryFormat_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("told");
    // The same dark red picture is saved in each of the four formats by the test body, so these
    // rows expect it to be shown with no message.
    for (const char *format : {"png", "jpg", "bmp", "tif"})
        QTest::newRow(format) << QStringLiteral("piatto.") + QString::fromLatin1(format) << true
                              << false;
    QTest::newRow("gif") << QStringLiteral("Images/Icons/gifVociDiMenu.gif") << true << false;
    // A file that exists but cannot be read as a picture is reported in one message. A missing
    // file shows nothing and reports nothing.
    QTest::newRow("not a picture") << QStringLiteral("rotto.png") << false << true;
    QTest::newRow("missing file") << QStringLiteral("manca.png") << false << false;
}

void tst_VociMenu::pictureOfEveryFormat()
{
    QFETCH(QString, file);
    QFETCH(bool, shown);
    QFETCH(bool, told);
    QImage dish(64, 48, QImage::Format_RGB32);
    dish.fill(Qt::darkRed);
    for (const char *format : {"png", "jpg", "bmp", "tif"})
        QVERIFY(dish.save(m_db->filePath(QStringLiteral("piatto.") + QString::fromLatin1(format))));
    // Writes plain text under a .png name, so the extension alone cannot make it count as a
    // picture.
    QFile broken(m_db->filePath(QStringLiteral("rotto.png")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture at all");
    broken.close();

    RecordingPresenter presenter;
    open();
    m_editor->onNuovo();
    type("txtDescrizione", QStringLiteral("Lasagne"));
    type("txtImmagine", m_db->filePath(file));
    // setText does not emit editingFinished, and that signal is what loads the picture, so it is
    // emitted by hand.
    emit line("txtImmagine")->editingFinished();
    auto *picture = qobject_cast<QLabel *>(m_editor->box(QStringLiteral("imgImmagine")));
    QCOMPARE(!picture->pixmap().isNull(), shown);
    QCOMPARE(presenter.boxes.size(), told ? 1 : 0);
    // The item is saved whether or not its picture could be shown.
    m_editor->onSalva();
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    // Shown again from the stored path when the item is current.
    m_editor->onMove(-2);
    QCOMPARE(!picture->pixmap().isNull(), shown);
}

void tst_VociMenu::inventoryValueIsExact()
{
    // Prices and stocks whose products add up wrong in binary floating point: 0,10 x 3 three
    // times is 0,90, not 0,8999999.
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione, IDClasse, dPrezzo, dScorta1, "
        "dScorta2, dScorta3, IDUnitaDiMisura) VALUES "
        "(1, 'Grissini', 2, 0.1, 1, 1, 1, 1), (2, 'Taralli', 2, 0.1, 3, 0, 0, 1), "
        "(3, 'Crackers', 2, 0.1, 0, 0, 3, 1), (4, 'Olive', 2, 1.15, 0, 0, 0, 1), "
        "(5, 'Barolo', 11, 33.33, 3, 0, 0, 8)")));
    QVERIFY(mdlDatabase::fnFillSortColumns(m_db->db(), QStringLiteral("tblVociDiMenu")));
    RecordingPresenter presenter;
    open();
    const QString pdf = m_db->filePath(QStringLiteral("inventario.pdf"));
    mdlReport::fnSetPdfOutput(pdf);
    // Stock times price: Grissini 0,10 × 3 = 0,30, Taralli 0,30, Crackers 0,30, Olive 0 (no
    // stock), Barolo 33,33 × 3 = 99,99. The total is 90 + 9999 cents = 100,89.
    QCOMPARE(m_editor->fnPrintInventory(Qt::NoModifier), Money::fromCents(90 + 9999));
    QProcess text;
    // pdftotext with "-layout" keeps the page layout, and "-" sends the text to standard output.
    // The test fails if the program cannot be run or does not finish.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(content.contains(QStringLiteral("100,89")), qPrintable(content));
    QVERIFY(content.contains(QStringLiteral("Barolo")));
    QVERIFY(!content.contains(QStringLiteral("Olive"))); // no stock
    // The class filter narrows the inventory to the class's items.
    auto *filter = qobject_cast<QComboBox *>(m_editor->box(QStringLiteral("cmbOrdClasse")));
    QVERIFY(filter);
    const int antipasti = filter->findText(QStringLiteral("Antipasti"));
    // Index 0 is excluded, so the match must be an entry after the combo's first.
    QVERIFY(antipasti > 0);
    filter->setCurrentIndex(antipasti);
    // setCurrentIndex does not emit activated, which fires only on user choice, so it is emitted
    // by hand to apply the filter.
    emit filter->activated(antipasti);
    // Only the class 2 items remain after filtering: Grissini, Taralli and Crackers give 90 cents.
    // Barolo, in class 11, drops out.
    QCOMPARE(m_editor->fnPrintInventory(Qt::NoModifier), Money::fromCents(90));
}

void tst_VociMenu::cardPrintShowsTheItem()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione, sCodiceInterno, IDClasse, "
        "dPrezzo, IDAliquotaIVA, IDUnitaDiMisura, dScorta1, dMinima) VALUES "
        "(1, 'Bruschetta', 'AN9', 2, 4.5, 2, 2, 3, 5)")));
    RecordingPresenter presenter;
    open();
    const QString pdf = m_db->filePath(QStringLiteral("voce.pdf"));
    mdlReport::fnSetPdfOutput(pdf);
    // Prints the current record, which is the only item, loaded when the editor opened.
    m_editor->onStampa(Qt::NoModifier);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    // The class and the unit as their texts, not their keys.
    for (const QString &shown :
         {QStringLiteral("Bruschetta"), QStringLiteral("AN9"), QStringLiteral("Antipasti"),
          QStringLiteral("PO"), QStringLiteral("10 %")})
        QVERIFY2(content.contains(shown), qPrintable(shown + QStringLiteral(" in ") + content));
}

// Builds the application object and runs every private slot as a test, calling init before each
// one and cleanup after it. The moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(tst_VociMenu)
#include "tst_vocimenu.moc"
