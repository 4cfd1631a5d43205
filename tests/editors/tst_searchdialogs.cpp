/*
 * Drives the search dialog frmCerca and the multi-pick dialog frmInserisci against a test database
 * that initTestCase fills once with seven records. Each test builds a fresh dialog, points it at
 * m_caller through the two set-up helpers, then clicks, types or presses keys on its widgets. The
 * keys a dialog hands back are read from m_caller's lists, and the message boxes it raises are
 * read from a RecordingPresenter made before the dialog. The helpers set every property before
 * calling fnInit, and m_caller's lists are cleared before each dialog because the lists live as
 * long as the test object.
 */
#include "editors/frmcerca.h"
#include "editors/frminserisci.h"
#include "settings/itemdata.h"
#include "settings/mdllanguage.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Stands in for the screen that opens a dialog: records what the dialog hands back.
class CallerScreen : public Screen
{
public:
    // The argument is ignored; only the two hand-back calls below are recorded.
    void fnInit(const QVariant &) override {}
    void fnCallFindRecord(qint64 key) override { found << key; }
    void fnAddItem(qint64 key) override { added << key; }

    // Keys in order of arrival, so a test can check both which records came back and in what
    // order.
    QList<qint64> found;
    QList<qint64> added;
};

// Takes the display text of column 0 of each row in model order, so the result shows the order in
// which the dialog sorted the records.
QStringList listTexts(const QListView *list)
{
    QStringList texts;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        texts << list->model()->index(i, 0).data().toString();
    return texts;
}

// Collects, in row order, the key stored under mdlIDE::ItemKeyDataRole for each row whose check
// state equals Qt::Checked; partly checked rows are left out. With rows 1 and 4 of the full list
// ticked, the result is {3, 1}.
QList<qint64> tickedKeys(const QListView *list)
{
    QList<qint64> keys;
    for (int i = 0; i < list->model()->rowCount(); ++i) {
        const QModelIndex line = list->model()->index(i, 0);
        if (line.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            keys << line.data(mdlIDE::ItemKeyDataRole).toLongLong();
    }
    return keys;
}

// Puts the cursor on a line of the list.
void setCurrentRow(QListView *list, int row)
{
    // Only the current index moves; the later Space key presses act on this line.
    list->setCurrentIndex(list->model()->index(row, 0));
}

} // namespace

class tst_SearchDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void searchByKey_data();
    void searchByKey();
    void searchByText_data();
    void searchByText();
    void searchNamesComeFromTheSchema();
    void searchTextsAndClosing();

    void insertListsSortedAndTicksTheChosen();
    void narrowingDropsTicksOfHiddenRecords();
    void ticksSurviveAChangeOfNarrowing();
    void okWithNothingTickedEmptiesTheCallersList();
    void selectAllAndCancel();
    void chosenRecordsOfAComboAreTicked();

private:
    void search(frmCerca &dialog, const QString &field, int valType, const QString &typed);
    void setUpInsert(frmInserisci &dialog, QWidget *chosen);

    TestDatabase m_db;
    CallerScreen m_caller;
};

// Categories of the seven records: 1 holds keys 1, 2 and 6, 3 holds 4 and 7, and 4 holds 3 and 5.
// The surnames differ in case and accents, and two carry an apostrophe or a percent sign, so that
// text search and sorting are tested on them.
void tst_SearchDialogs::initTestCase()
{
    const QString sql = QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, sCodiceInterno, "
                                       "IDCategoria, sCognomeRS, sNome) VALUES (?, ?, ?, ?, ?)");
    m_db.exec(sql, {1, QStringLiteral("A12"), 1, QStringLiteral("Rossi"), QStringLiteral("Mario")});
    m_db.exec(sql, {2, QString(), 1, QStringLiteral("ROSSINI"), QStringLiteral("Gioacchino")});
    m_db.exec(sql, {3, QString(), 4, QStringLiteral("D'Angelo"), QStringLiteral("Anna")});
    m_db.exec(sql, {4, QString(), 3, QStringLiteral("Ùbaldi"), QStringLiteral("Ugo")});
    m_db.exec(sql, {5, QString(), 4, QStringLiteral("Bianchi"), QStringLiteral("Luca")});
    m_db.exec(sql, {6, QString(), 1, QStringLiteral("rossetti"), QStringLiteral("Ada")});
    m_db.exec(sql, {7, QString(), 3, QStringLiteral("Ros%si"), QStringLiteral("Elio")});
}

// Clears the earlier hand-backs, sets table, search field, key field and value type, runs fnInit
// only after all of them are set, then types the text and presses OK.
void tst_SearchDialogs::search(frmCerca &dialog, const QString &field, int valType,
                               const QString &typed)
{
    m_caller.found.clear();
    dialog.SourceForm = &m_caller;
    dialog.SearchTable = QStringLiteral("tblAnagrafiche");
    dialog.SearchField = field;
    dialog.MainField = QStringLiteral("IDAnagrafica");
    dialog.ValType = valType;
    dialog.fnInit();
    dialog.findChild<QLineEdit *>(QStringLiteral("txtCerca"))->setText(typed);
    dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
}

void tst_SearchDialogs::searchByKey_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("found"); // 0: nothing handed back
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("boxTitle"); // empty: no message
    // Blanks around the number are dropped, and only the leading digits of "3abc" are kept, so the
    // box is rewritten to "3".
    QTest::newRow("number") << "3" << qint64(3) << "3"
                            << "";
    QTest::newRow("blanks around") << "  5 " << qint64(5) << "5"
                                   << "";
    QTest::newRow("digits then letters") << "3abc" << qint64(3) << "3"
                                         << "";
    // Letters only, nothing typed and zero all leave "0" in the box and raise the "[ Cerca ]" box.
    QTest::newRow("letters only") << "abc" << qint64(0) << "0"
                                  << "[ Cerca ]";
    QTest::newRow("nothing typed") << "" << qint64(0) << "0"
                                   << "[ Cerca ]";
    QTest::newRow("zero") << "0" << qint64(0) << "0"
                          << "[ Cerca ]";
    // A number that matches no key is left in the box as typed, so the user can correct it.
    QTest::newRow("no such key") << "999" << qint64(0) << "999"
                                 << "[ Ormella 3 ]";
    QTest::newRow("negative key") << "-3" << qint64(0) << "-3"
                                  << "[ Ormella 3 ]";
    // Twenty digits exceed the qint64 range; the text stays as typed and is reported as not found.
    QTest::newRow("beyond any key") << "99999999999999999999" << qint64(0) << "99999999999999999999"
                                    << "[ Ormella 3 ]";
}

void tst_SearchDialogs::searchByKey()
{
    QFETCH(QString, typed);
    QFETCH(qint64, found);
    QFETCH(QString, written);
    QFETCH(QString, boxTitle);
    RecordingPresenter presenter;
    frmCerca dialog;
    search(dialog, QStringLiteral("IDAnagrafica"), frmCerca::ValWholeNumber, typed);
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("txtCerca"))->text(), written);
    // A found value of 0 stands for an empty list.
    QCOMPARE(m_caller.found, found ? QList<qint64>{found} : QList<qint64>{});
    // Found: the dialog closes; otherwise it stays open for another try.
    QCOMPARE(dialog.result(), found ? int(QDialog::Accepted) : 0);
    // The box text follows its title: "[ Cerca ]" carries the "Campo Omesso" message and the other
    // title carries "Non Trovato", both taken from mdlLanguage::fnMessage.
    if (boxTitle.isEmpty()) {
        QVERIFY(presenter.boxes.isEmpty());
    } else {
        QCOMPARE(presenter.boxes.size(), 1);
        QCOMPARE(presenter.boxes.first().title, boxTitle);
        QCOMPARE(presenter.boxes.first().text,
                 mdlLanguage::fnMessage(boxTitle == QStringLiteral("[ Cerca ]")
                                            ? QStringLiteral("Campo Omesso")
                                            : QStringLiteral("Non Trovato")));
    }
}

void tst_SearchDialogs::searchByText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("found");
    QTest::addColumn<QString>("boxTitle");
    // Four surnames begin with "ros" (keys 1, 2, 6 and 7), yet one key comes back, 1.
    QTest::newRow("lower case finds capitals, the first of several") << "sCognomeRS"
                                                                     << "ros" << qint64(1) << "";
    QTest::newRow("upper case finds lower case") << "sCognomeRS"
                                                 << "ROSSE" << qint64(6) << "";
    QTest::newRow("longer beginning") << "sCognomeRS"
                                      << "rossin" << qint64(2) << "";
    QTest::newRow("apostrophe") << "sCognomeRS"
                                << "d'an" << qint64(3) << "";
    QTest::newRow("accented letter in the other case") << "sCognomeRS"
                                                       << "ùba" << qint64(4) << "";
    // Only "Ros%si" begins with the literal text "ros%"; as a wildcard, the percent sign would
    // also match Rossi, ROSSINI and rossetti.
    QTest::newRow("percent sign taken literally") << "sCognomeRS"
                                                  << "ros%" << qint64(7) << "";
    // As a one-character wildcard, the underscore would let "ros_i" match Rossi; taken literally,
    // it matches no surname.
    QTest::newRow("underscore taken literally") << "sCognomeRS"
                                                << "ros_i" << qint64(0) << "[ Ormella 3 ]";
    QTest::newRow("text in the middle is no beginning") << "sCognomeRS"
                                                        << "ssi" << qint64(0) << "[ Ormella 3 ]";
    QTest::newRow("internal code") << "sCodiceInterno"
                                   << "a1" << qint64(1) << "";
    // Three blanks count as nothing typed, so the box is the same one raised for an empty field.
    QTest::newRow("blank") << "sNome"
                           << "   " << qint64(0) << "[ Cerca ]";
}

void tst_SearchDialogs::searchByText()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(qint64, found);
    QFETCH(QString, boxTitle);
    RecordingPresenter presenter;
    frmCerca dialog;
    search(dialog, field, frmCerca::ValText, typed);
    QCOMPARE(m_caller.found, found ? QList<qint64>{found} : QList<qint64>{});
    // A failed search raises exactly one box, and a successful one raises none.
    QCOMPARE(presenter.boxes.size(), boxTitle.isEmpty() ? 0 : 1);
    if (!boxTitle.isEmpty())
        QCOMPARE(presenter.boxes.first().title, boxTitle);
}

void tst_SearchDialogs::searchNamesComeFromTheSchema()
{
    RecordingPresenter presenter;
    frmCerca dialog;
    dialog.SourceForm = &m_caller;
    // The table name carries a second statement and is no table of the schema, so the dialog has
    // to stop before running anything.
    dialog.SearchTable = QStringLiteral("tblAnagrafiche; DROP TABLE tblTitoli");
    dialog.SearchField = QStringLiteral("sCognomeRS");
    dialog.MainField = QStringLiteral("IDAnagrafica");
    dialog.fnInit();
    dialog.findChild<QLineEdit *>(QStringLiteral("txtCerca"))->setText(QStringLiteral("ros"));
    dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    // Stops silently, the dialog still open.
    QVERIFY(m_caller.found.isEmpty());
    QVERIFY(presenter.boxes.isEmpty());
    // The result keeps 0, the value it has before any close.
    QCOMPARE(dialog.result(), 0);
    // tblTitoli still holds rows, which shows the second statement never ran.
    QVERIFY(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblTitoli")).toInt() > 0);
}

void tst_SearchDialogs::searchTextsAndClosing()
{
    frmCerca dialog;
    dialog.SourceForm = &m_caller;
    // fnInit runs here with no table or fields set, because only the texts and the closing keys
    // are checked.
    dialog.fnInit();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Cerca"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblCerca"))->text(),
             QStringLiteral("Cerca"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblFrmTitle"))->text(),
             QStringLiteral("Cerca"));
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("txtCerca"))->property("Tag").toString(),
             QStringLiteral("Standard"));
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"))->isDefault());

    m_caller.found.clear();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // A second dialog is needed because Escape has already closed the first.
    frmCerca other;
    other.fnInit();
    other.findChild<QPushButton *>(QStringLiteral("cmdAnnulla"))->click();
    QCOMPARE(other.result(), int(QDialog::Rejected));
    QVERIFY(m_caller.found.isEmpty());
}

// Table A supplies the listed records, and its two fields give lines such as "Bianchi Luca [5]".
// Table B fills the cmbSelezione combo used to narrow the list. prCmbLst is the caller's widget:
// its keys arrive ticked, and OK empties it before handing keys back through fnAddItem.
void tst_SearchDialogs::setUpInsert(frmInserisci &dialog, QWidget *chosen)
{
    m_caller.added.clear();
    dialog.prForm = &m_caller;
    dialog.prCmbLst = chosen;
    dialog.prTblAName = QStringLiteral("tblAnagrafiche");
    dialog.prTblAIndex = QStringLiteral("IDAnagrafica");
    dialog.prTblAFieldA = QStringLiteral("sCognomeRS");
    dialog.prTblAFieldB = QStringLiteral("sNome");
    dialog.prTblBName = QStringLiteral("tblCategorie");
    dialog.prTblBIndex = QStringLiteral("IDCategoria");
    dialog.prTblBFieldA = QStringLiteral("sDescrizione");
    dialog.fnInit();
}

void tst_SearchDialogs::insertListsSortedAndTicksTheChosen()
{
    QListWidget chosen;
    mdlIDE::fnAddItem(&chosen, QStringLiteral("Rossi Mario"), 1);
    mdlIDE::fnAddItem(&chosen, QStringLiteral("D'Angelo Anna"), 3);
    frmInserisci dialog;
    setUpInsert(dialog, &chosen);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Inserisci"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblSelezione"))->text(),
             QStringLiteral("Selezione"));
    auto *categories = dialog.findChild<QComboBox *>(QStringLiteral("cmbSelezione"));
    QCOMPARE(categories->count(), 6); // a blank, then the five categories
    QCOMPARE(categories->currentText(), QString());
    // Item 0 is the blank entry, so item 1 is the first category.
    QCOMPARE(categories->itemText(1), QStringLiteral("Camerieri"));

    auto *list = dialog.findChild<QListView *>(QStringLiteral("lstMain"));
    // Alphabetical whatever the case and the accents.
    QCOMPARE(
        listTexts(list),
        (QStringList{QStringLiteral("Bianchi Luca [5]"), QStringLiteral("D'Angelo Anna [3]"),
                     QStringLiteral("Ros%si Elio [7]"), QStringLiteral("rossetti Ada [6]"),
                     QStringLiteral("Rossi Mario [1]"), QStringLiteral("ROSSINI Gioacchino [2]"),
                     QStringLiteral("Ùbaldi Ugo [4]")}));
    // Ticks follow list order, not the order of the caller's widget: it holds 1 then 3, and the
    // result is {3, 1}.
    QCOMPARE(tickedKeys(list), (QList<qint64>{3, 1}));
}

void tst_SearchDialogs::narrowingDropsTicksOfHiddenRecords()
{
    QListWidget chosen;
    mdlIDE::fnAddItem(&chosen, QStringLiteral("Rossi Mario"), 1);
    mdlIDE::fnAddItem(&chosen, QStringLiteral("D'Angelo Anna"), 3);
    frmInserisci dialog;
    setUpInsert(dialog, &chosen);
    auto *categories = dialog.findChild<QComboBox *>(QStringLiteral("cmbSelezione"));
    // fnFindItemData gives the combo index whose data is category 1. The list changes only when
    // fnNarrow is called afterwards.
    categories->setCurrentIndex(mdlIDE::fnFindItemData(categories, 1)); // Clienti
    dialog.fnNarrow();
    auto *list = dialog.findChild<QListView *>(QStringLiteral("lstMain"));
    // Category 1 holds keys 1, 2 and 6, so D'Angelo (key 3) is hidden along with its tick.
    QCOMPARE(listTexts(list),
             (QStringList{QStringLiteral("rossetti Ada [6]"), QStringLiteral("Rossi Mario [1]"),
                          QStringLiteral("ROSSINI Gioacchino [2]")}));
    QCOMPARE(tickedKeys(list), QList<qint64>{1});

    // A click on a line ticks it.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Row 2 of the narrowed list is ROSSINI Gioacchino, key 2.
    const QRect line = list->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
    QCOMPARE(tickedKeys(list), (QList<qint64>{1, 2}));

    dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The caller's list is emptied, then handed only the ticked records still listed, in
    // list order.
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(m_caller.added, (QList<qint64>{1, 2}));
}

void tst_SearchDialogs::ticksSurviveAChangeOfNarrowing()
{
    QListWidget chosen;
    mdlIDE::fnAddItem(&chosen, QStringLiteral("Rossi Mario"), 1);
    mdlIDE::fnAddItem(&chosen, QStringLiteral("D'Angelo Anna"), 3);
    frmInserisci dialog;
    setUpInsert(dialog, &chosen);
    auto *list = dialog.findChild<QListView *>(QStringLiteral("lstMain"));
    auto *categories = dialog.findChild<QComboBox *>(QStringLiteral("cmbSelezione"));
    // Row 4 of the full sorted list is Rossi Mario, key 1, so Space clears its tick.
    setCurrentRow(list, 4); // Rossi Mario: its tick taken away
    QTest::keyClick(list, Qt::Key_Space);
    categories->setCurrentIndex(mdlIDE::fnFindItemData(categories, 1)); // Clienti
    dialog.fnNarrow();
    // Narrowed to category 1, the list no longer shows D'Angelo, and Rossi has been unticked, so
    // no line is ticked.
    QVERIFY(tickedKeys(list).isEmpty());
    setCurrentRow(list, 0); // rossetti Ada: ticked
    QTest::keyClick(list, Qt::Key_Space);
    // Index 0 is the blank item, which lifts the narrowing.
    categories->setCurrentIndex(0); // every record again
    dialog.fnNarrow();
    // D'Angelo's tick, hidden during the narrowing, is back, and rossetti's new tick is kept. In
    // list order this gives {3, 6}.
    QCOMPARE(tickedKeys(list), (QList<qint64>{3, 6}));
    dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    QCOMPARE(m_caller.added, (QList<qint64>{3, 6}));
}

void tst_SearchDialogs::okWithNothingTickedEmptiesTheCallersList()
{
    QListWidget chosen;
    mdlIDE::fnAddItem(&chosen, QStringLiteral("Bianchi Luca"), 5);
    frmInserisci dialog;
    setUpInsert(dialog, &chosen);
    auto *list = dialog.findChild<QListView *>(QStringLiteral("lstMain"));
    // Bianchi Luca sorts first, so it is row 0 of the full list.
    QCOMPARE(tickedKeys(list), QList<qint64>{5});
    // The space bar turns the tick of the line under the cursor over.
    setCurrentRow(list, 0);
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(tickedKeys(list).isEmpty());
    dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    // OK empties the caller's list even when nothing is ticked.
    QCOMPARE(chosen.count(), 0);
    QVERIFY(m_caller.added.isEmpty());
}

void tst_SearchDialogs::selectAllAndCancel()
{
    QListWidget chosen;
    mdlIDE::fnAddItem(&chosen, QStringLiteral("Bianchi Luca"), 5);
    {
        frmInserisci dialog;
        setUpInsert(dialog, &chosen);
        auto *categories = dialog.findChild<QComboBox *>(QStringLiteral("cmbSelezione"));
        categories->setCurrentIndex(mdlIDE::fnFindItemData(categories, 3)); // Contatti
        dialog.fnNarrow();
        // A click on the lblSelezione label ticks every listed line. Under category 3 those lines
        // are Ros%si (7) and Ùbaldi (4), in sort order.
        QTest::mouseClick(dialog.findChild<QLabel *>(QStringLiteral("lblSelezione")),
                          Qt::LeftButton);
        auto *list = dialog.findChild<QListView *>(QStringLiteral("lstMain"));
        QCOMPARE(tickedKeys(list), (QList<qint64>{7, 4}));
        dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        // Bianchi (5) was ticked on entry but is hidden by the narrowing, so it is not handed
        // back.
        QCOMPARE(m_caller.added, (QList<qint64>{7, 4}));
    }
    // Annulla and Escape leave the caller's list as it was.
    QListWidget kept;
    mdlIDE::fnAddItem(&kept, QStringLiteral("Bianchi Luca"), 5);
    frmInserisci dialog;
    setUpInsert(dialog, &kept);
    // Every line is ticked before Annulla, so a discarded change is really there to discard.
    dialog.fnSelectAll();
    dialog.findChild<QPushButton *>(QStringLiteral("cmdAnnulla"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(kept.count(), 1);
    QVERIFY(m_caller.added.isEmpty());
    frmInserisci escaped;
    setUpInsert(escaped, &kept);
    QTest::keyClick(&escaped, Qt::Key_Escape);
    QCOMPARE(escaped.result(), int(QDialog::Rejected));
    QCOMPARE(kept.count(), 1);
}

void tst_SearchDialogs::chosenRecordsOfAComboAreTicked()
{
    // A QComboBox as the caller's widget is pre-ticked, emptied and refilled just as a QListWidget
    // is.
    QComboBox chosen;
    mdlIDE::fnAddItem(&chosen, QStringLiteral("Ùbaldi Ugo"), 4);
    frmInserisci dialog;
    setUpInsert(dialog, &chosen);
    auto *list = dialog.findChild<QListView *>(QStringLiteral("lstMain"));
    QCOMPARE(tickedKeys(list), QList<qint64>{4});
    dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(m_caller.added, QList<qint64>{4});
}

QTEST_MAIN(tst_SearchDialogs)
#include "tst_searchdialogs.moc"
