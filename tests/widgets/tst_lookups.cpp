/*
 * Tests the look-up combo box and its model against a test database that init refills for each
 * test with nine people in two categories. Each test opens a look-up from a RecordQuery and the
 * columns whose values make up an entry's text. The tests check the entries' order, choice by key,
 * QComboBox-style text search, type-ahead with the letters it keeps, re-reading after the table
 * changes, and ticks held by key. Through textsBuilt, they also check that only the entries
 * actually reached are turned into text. The helpers in the anonymous namespace build the queries,
 * the seed rows and the bulk customers.
 */
#include "data/fixedrows.h"
#include "settings/itemdata.h"
#include "support/testdatabase.h"
#include "widgets/lookupcombobox.h"
#include "widgets/lookupmodel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

const QString People = QStringLiteral("tblAnagrafiche");
// An entry's text joins these two columns with a space, surname first: "Rossi" and "Mario" show as
// "Rossi Mario".
const QStringList Names = {QStringLiteral("sCognomeRS"), QStringLiteral("sNome")};

// Picks the people of one category, with the category bound as a parameter rather than written
// into the SQL.
RecordQuery peopleOf(int category)
{
    return RecordQuery{
        .table = People, .where = QStringLiteral("IDCategoria = ?"), .values = {category}};
}

// Customers written in another order, with capitals and accents where people type them, two
// namesakes, and two waiters.
void insertPeople(const TestDatabase &db)
{
    const QString sql = QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, IDCategoria, "
                                       "sCognomeRS, sNome) VALUES (?, ?, ?, ?)");
    // There are seven customers and two waiters. Keys 5 and 8 are both "Rossi Mario", so these
    // namesakes can be told apart only by key.
    const int customer = mdlFixedRows::CategoriaClienti;
    const int waiter = mdlFixedRows::CategoriaCamerieri;
    db.exec(sql, {1, customer, QStringLiteral("Zanotti"), QStringLiteral("Ugo")});
    db.exec(sql, {2, customer, QStringLiteral("Èrcoli"), QStringLiteral("Ada")});
    db.exec(sql, {3, customer, QStringLiteral("amato"), QStringLiteral("Pia")});
    db.exec(sql, {4, waiter, QStringLiteral("Rinaldi"), QStringLiteral("Marco")});
    db.exec(sql, {5, customer, QStringLiteral("Rossi"), QStringLiteral("Mario")});
    db.exec(sql, {6, customer, QStringLiteral("de Santis"), QStringLiteral("Leo")});
    db.exec(sql, {7, waiter, QStringLiteral("Benassi"), QStringLiteral("Sara")});
    db.exec(sql, {8, customer, QStringLiteral("Rossi"), QStringLiteral("Mario")});
    db.exec(sql, {9, customer, QStringLiteral("Rossini"), QStringLiteral("Ida")});
}

// Every entry of the combo as "text=key".
QStringList entries(const QComboBox &combo)
{
    QStringList shown;
    for (int i = 0; i < combo.count(); ++i)
        shown << combo.itemText(i) + QLatin1Char('=') + combo.itemData(i).toString();
    return shown;
}

enum class Lookup { Customers, Titles, VatRates };

// The look-ups of the record editors: persons, and small tables whose texts may hold numbers.
void openLookup(LookupComboBox &combo, Lookup lookup)
{
    switch (lookup) {
    case Lookup::Customers:
        // The last argument asks for a blank first entry. Customers and titles get one and VAT
        // rates do not, so a VAT look-up starts directly at a rate whose text begins with its
        // percentage.
        QVERIFY(combo.setLookup(peopleOf(mdlFixedRows::CategoriaClienti), Names, true));
        break;
    case Lookup::Titles:
        QVERIFY(combo.setLookup(RecordQuery{.table = QStringLiteral("tblTitoli")},
                                {QStringLiteral("sDescrizione")}, true));
        break;
    case Lookup::VatRates:
        QVERIFY(combo.setLookup(RecordQuery{.table = QStringLiteral("tblAliquoteIVA")},
                                {QStringLiteral("dPercentuale"), QStringLiteral("sDescrizione")},
                                false));
        break;
    }
}

// Customers 100, 101 ... named surname + "00000", "00001" ... and "Nome", in one transaction.
bool addCustomers(QSqlDatabase db, int count, const QString &surname)
{
    // All inserts share one transaction, so thousands of rows are written with a single commit.
    // Keys start at 100, clear of the seeded 1 to 9. The suffix is zero-padded to five digits so
    // that text order matches number order: i = 42 gives "00042".
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, IDCategoria, "
                                  "sCognomeRS, sNome) VALUES (?, 1, ?, ?)"));
    for (int i = 0; i < count; ++i) {
        insert.addBindValue(100 + i);
        insert.addBindValue(
            QString(surname + QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'))));
        insert.addBindValue(QStringLiteral("Nome"));
        if (!insert.exec())
            return false;
    }
    return db.commit();
}

} // namespace

class tst_Lookups : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void entriesInReadingOrder_data();
    void entriesInReadingOrder();
    void selectingByKey_data();
    void selectingByKey();
    void findTextAsQComboBoxDoes_data();
    void findTextAsQComboBoxDoes();
    void typeAhead_data();
    void typeAhead();
    void typedLettersExpire();
    void refreshFindsANewPerson();
    void ticksKeptByKey();
    void readsOnlyWhatIsShown();
    void typeAheadBuildsOnlyTheTextsShown();

private:
    std::unique_ptr<TestDatabase> m_db;
};

// Each test gets a fresh database with the nine seeded people, so rows added or deleted by one
// test never reach another.
void tst_Lookups::init()
{
    m_db = std::make_unique<TestDatabase>();
    insertPeople(*m_db);
}

void tst_Lookups::cleanup()
{
    m_db.reset();
}

void tst_Lookups::entriesInReadingOrder_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<bool>("withBlank");
    QTest::addColumn<QStringList>("expected");
    // The order ignores case and accents: "amato" and "de Santis" come before "Èrcoli", and
    // "Zanotti" comes last. The two "Rossi Mario" entries follow key order, 5 then 8.
    const QStringList customers = {
        QStringLiteral("amato Pia=3"),   QStringLiteral("de Santis Leo=6"),
        QStringLiteral("Èrcoli Ada=2"),  QStringLiteral("Rossi Mario=5"),
        QStringLiteral("Rossi Mario=8"), QStringLiteral("Rossini Ida=9"),
        QStringLiteral("Zanotti Ugo=1")};
    QTest::newRow("customers after a blank") << mdlFixedRows::CategoriaClienti << true
                                             << (QStringList{QStringLiteral("=0")} + customers);
    QTest::newRow("customers only") << mdlFixedRows::CategoriaClienti << false << customers;
    QTest::newRow("waiters") << mdlFixedRows::CategoriaCamerieri << true
                             << QStringList{QStringLiteral("=0"), QStringLiteral("Benassi Sara=7"),
                                            QStringLiteral("Rinaldi Marco=4")};
    // With nobody in the category, only the blank entry remains.
    QTest::newRow("a category without people")
        << mdlFixedRows::CategoriaFornitori << true << QStringList{QStringLiteral("=0")};
}

void tst_Lookups::entriesInReadingOrder()
{
    QFETCH(int, category);
    QFETCH(bool, withBlank);
    QFETCH(QStringList, expected);
    LookupComboBox combo;
    QVERIFY(combo.setLookup(peopleOf(category), Names, withBlank));
    QCOMPARE(entries(combo), expected);
    QCOMPARE(combo.currentIndex(), -1); // nothing chosen until the screen says so
    QCOMPARE(combo.currentKey(), 0);
    // An unknown table makes setLookup fail and leaves just the blank entry.
    QVERIFY(!combo.setLookup(RecordQuery{.table = QStringLiteral("tblNessuna")}, Names, true));
    QCOMPARE(entries(combo), QStringList{QStringLiteral("=0")});
}

void tst_Lookups::selectingByKey_data()
{
    QTest::addColumn<qint64>("key");
    QTest::addColumn<int>("row"); // -1: not listed
    QTest::addColumn<QString>("text");
    // The blank entry is row 0, followed by amato 1, de Santis 2, Èrcoli 3, the namesakes 4 and 5,
    // Rossini 6 and Zanotti 7.
    QTest::newRow("a customer") << qint64(9) << 6 << "Rossini Ida";
    QTest::newRow("the second of two namesakes") << qint64(8) << 5 << "Rossi Mario";
    QTest::newRow("the blank entry") << qint64(0) << 0 << "";
    QTest::newRow("a waiter, not a customer") << qint64(4) << -1 << "";
    QTest::newRow("nobody") << qint64(99) << -1 << "";
}

void tst_Lookups::selectingByKey()
{
    QFETCH(qint64, key);
    QFETCH(int, row);
    QFETCH(QString, text);
    LookupComboBox combo;
    QVERIFY(combo.setLookup(peopleOf(mdlFixedRows::CategoriaClienti), Names, true));
    combo.setCurrentIndex(1); // a previous choice, replaced by every selection
    // A key that is not listed returns false and also clears the earlier choice, leaving index -1,
    // empty text and key 0.
    QCOMPARE(combo.selectKey(key), row >= 0);
    QCOMPARE(combo.currentIndex(), row);
    QCOMPARE(combo.currentText(), text);
    QCOMPARE(combo.currentKey(), row >= 0 ? key : 0);
    // The QComboBox look-ups and the program's helpers answer the same.
    QCOMPARE(combo.findKey(key), row);
    QCOMPARE(combo.findData(key), row);
    // The key is also found when it is given as a string.
    QCOMPARE(combo.findData(QString::number(key)), row);
    QCOMPARE(mdlIDE::fnFindItemData(&combo, key), row);
    QCOMPARE(mdlIDE::fnGetItemData(&combo), row >= 0 ? key : 0);
    QCOMPARE(mdlIDE::fnGetListText(&combo, key), text);
}

void tst_Lookups::findTextAsQComboBoxDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("row");
    const int exactly = Qt::MatchExactly | Qt::MatchCaseSensitive;
    QTest::newRow("exact text") << "Rossini Ida" << exactly << 6;
    // The namesakes' texts are equal, so an exact search stops at the first one, row 4 (key 5).
    QTest::newRow("exact text of namesakes: the first") << "Rossi Mario" << exactly << 4;
    QTest::newRow("exact text in other capitals") << "rossi mario" << exactly << -1;
    QTest::newRow("exact text with its accent") << "Èrcoli Ada" << exactly << 3;
    // An exact match keeps accents, so "Ercoli" without its accent finds nothing.
    QTest::newRow("exact text without its accent") << "Ercoli Ada" << exactly << -1;
    // The blank entry's empty text matches exactly at row 0.
    QTest::newRow("the blank entry") << "" << exactly << 0;
    QTest::newRow("fixed string in other capitals")
        << "ROSSI MARIO" << int(Qt::MatchFixedString) << 4;
    // MatchStartsWith without MatchCaseSensitive ignores case, and here accents as well, so "ERC"
    // reaches "Èrcoli Ada" at row 3.
    QTest::newRow("beginning, any capitals and accents") << "ERC" << int(Qt::MatchStartsWith) << 3;
    QTest::newRow("beginning, to the letter")
        << "ro" << int(Qt::MatchStartsWith | Qt::MatchCaseSensitive) << -1;
    QTest::newRow("beginning of nothing") << "Rx" << int(Qt::MatchStartsWith) << -1;
    // A contained search finds "Ida" inside row 6's text, not at its start.
    QTest::newRow("contained: walked as usual") << "Ida" << int(Qt::MatchContains) << 6;
}

void tst_Lookups::findTextAsQComboBoxDoes()
{
    QFETCH(QString, text);
    QFETCH(int, flags);
    QFETCH(int, row);
    LookupComboBox combo;
    QVERIFY(combo.setLookup(peopleOf(mdlFixedRows::CategoriaClienti), Names, true));
    QCOMPARE(combo.findText(text, Qt::MatchFlags(flags)), row);
}

void tst_Lookups::typeAhead_data()
{
    QTest::addColumn<int>("lookup");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen"); // empty: nothing chosen
    QTest::addColumn<QString>("taken");  // the letters the box kept
    const int customers = int(Lookup::Customers);
    // The letters the box keeps are read back through typedText. A letter that leaves no match is
    // dropped, so "zx" keeps "z" and stays on Zanotti. A leading space opens the list instead of
    // searching.
    QTest::newRow("no accent typed") << customers << "erc"
                                     << "Èrcoli Ada"
                                     << "erc";
    QTest::newRow("capitals and accent typed") << customers << "ÈRC"
                                               << "Èrcoli Ada"
                                               << "ÈRC";
    QTest::newRow("a lower-case surname") << customers << "am"
                                          << "amato Pia"
                                          << "am";
    QTest::newRow("surname, space, name") << customers << "de s"
                                          << "de Santis Leo"
                                          << "de s";
    QTest::newRow("the first of namesakes") << customers << "rossi m"
                                            << "Rossi Mario"
                                            << "rossi m";
    QTest::newRow("past the namesakes") << customers << "rossin"
                                        << "Rossini Ida"
                                        << "rossin";
    QTest::newRow("a letter matching nothing is not taken") << customers << "zx"
                                                            << "Zanotti Ugo"
                                                            << "z";
    QTest::newRow("nothing matches") << customers << "q"
                                     << ""
                                     << "";
    QTest::newRow("a leading space opens the list, no search") << customers << " "
                                                               << ""
                                                               << "";
    QTest::newRow("a small table") << int(Lookup::Titles) << "prof"
                                   << "Prof."
                                   << "prof";
    // VAT entries join the percentage and the description, so a typed digit matches the number at
    // the start of the text.
    QTest::newRow("numbers among the texts") << int(Lookup::VatRates) << "1"
                                             << "10 Ridotta 10%"
                                             << "1";
}

void tst_Lookups::typeAhead()
{
    QFETCH(int, lookup);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(QString, taken);
    LookupComboBox combo;
    openLookup(combo, Lookup(lookup));
    // The spy is created before any key is pressed, so it records every activation caused by
    // typing.
    QSignalSpy activated(&combo, &QComboBox::activated);
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    QTest::keyClicks(&combo, typed);
    // Any popup a typed space opened is closed before the choice is read.
    combo.hidePopup();
    QCOMPARE(combo.currentText(), chosen);
    QCOMPARE(combo.typedText(), taken);
    if (chosen.isEmpty()) {
        QCOMPARE(combo.currentIndex(), -1);
        QVERIFY(activated.isEmpty());
    } else {
        // Each jump is a choice the screen hears of, as with the arrow keys.
        QVERIFY(!activated.isEmpty());
        QCOMPARE(activated.last().first().toInt(), combo.currentIndex());
    }
}

void tst_Lookups::typedLettersExpire()
{
    LookupComboBox combo;
    openLookup(combo, Lookup::Customers);
    QTest::keyClicks(&combo, QStringLiteral("rossin"));
    QCOMPARE(combo.currentText(), QStringLiteral("Rossini Ida"));
    // Backspace takes a letter back and looks again; typing goes on from what is left.
    QTest::keyClick(&combo, Qt::Key_Backspace);
    // Backspace leaves "rossi", which lands on the first namesake rather than Rossini.
    QCOMPARE(combo.typedText(), QStringLiteral("rossi"));
    QCOMPARE(combo.currentText(), QStringLiteral("Rossi Mario"));
    QTest::keyClicks(&combo, QStringLiteral("ni"));
    QCOMPARE(combo.currentText(), QStringLiteral("Rossini Ida"));
    // A pause longer than the keyboard interval starts a new search.
    const int interval = QApplication::keyboardInputInterval();
    // The old interval is restored before the checks, because a failing QCOMPARE returns at once
    // and would leave 30 ms for later tests. The 80 ms wait is well past 30 ms, so "z" starts a
    // new search.
    QApplication::setKeyboardInputInterval(30);
    QTest::qWait(80);
    QTest::keyClicks(&combo, QStringLiteral("z"));
    QApplication::setKeyboardInputInterval(interval);
    QCOMPARE(combo.currentText(), QStringLiteral("Zanotti Ugo"));
    QCOMPARE(combo.typedText(), QStringLiteral("z"));
    // The arrow keys move as in any combo box.
    QTest::keyClick(&combo, Qt::Key_Up);
    // Up from Zanotti, the last row, moves to Rossini, the row above it.
    QCOMPARE(combo.currentText(), QStringLiteral("Rossini Ida"));
}

void tst_Lookups::refreshFindsANewPerson()
{
    LookupComboBox combo;
    openLookup(combo, Lookup::Customers);
    // This chooses de Santis Leo, which sits at row 2 before the refresh.
    QVERIFY(combo.selectKey(6));
    // Saved meanwhile, as the new-customer flow does: the list is read again and the new key
    // chosen.
    m_db->exec(QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, IDCategoria, "
                              "sCognomeRS, sNome) VALUES (10, 1, 'Bassi', 'Ugo')"));
    // The new row stays invisible until refresh re-reads the table.
    QCOMPARE(combo.findKey(10), -1);
    QVERIFY(combo.refresh());
    QCOMPARE(combo.currentKey(), 6); // the choice survives the re-read
    QCOMPARE(combo.currentText(), QStringLiteral("de Santis Leo"));
    // Bassi sorts after amato, lands at row 2 and pushes de Santis to row 3. The choice stayed on
    // key 6, not on its old row.
    QCOMPARE(combo.itemText(2), QStringLiteral("Bassi Ugo")); // in its place in the order
    QVERIFY(combo.selectKey(10));
    QCOMPARE(combo.currentIndex(), 2);
    // Typing "bas" finds Bassi again, key 10.
    QTest::keyClicks(&combo, QStringLiteral("bas"));
    QCOMPARE(combo.currentKey(), 10);

    // Nothing chosen stays nothing chosen; a chosen record deleted meanwhile is no longer chosen.
    combo.setCurrentIndex(-1);
    QVERIFY(combo.refresh());
    // An empty choice stays empty after a refresh.
    QCOMPARE(combo.currentIndex(), -1);
    QVERIFY(combo.selectKey(10));
    m_db->exec(QStringLiteral("DELETE FROM tblAnagrafiche WHERE IDAnagrafica = 10"));
    QVERIFY(combo.refresh());
    // Key 10 is gone after the refresh, so the choice is cleared rather than moved to a neighbour.
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(combo.findKey(10), -1);
}

void tst_Lookups::ticksKeptByKey()
{
    LookupModel model;
    model.setCheckable(true);
    // There is no blank entry here, so row 0 is amato Pia, key 3.
    QVERIFY(model.open(peopleOf(mdlFixedRows::CategoriaClienti), Names, false));
    model.setTickedKeys({9, 4}); // a waiter ticked elsewhere stays ticked, unlisted
    model.setTicked(0, true);    // amato Pia
    QCOMPARE(model.index(0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.index(1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Listed ticks come in row order, amato (3) before Rossini (9). The waiter 4 is held but not
    // listed.
    QCOMPARE(model.listedTickedKeys(), (QList<qint64>{3, 9}));

    // Narrowed to the waiters and back: the ticks follow the keys, not the rows.
    QVERIFY(model.open(peopleOf(mdlFixedRows::CategoriaCamerieri), Names, false));
    QCOMPARE(model.listedTickedKeys(), QList<qint64>{4});
    // Ticks both waiters, adding 7 to the 4 already held.
    model.tickAll();
    QVERIFY(model.open(peopleOf(mdlFixedRows::CategoriaClienti), Names, false));
    model.setTicked(model.rowOfKey(3), false);
    QCOMPARE(model.listedTickedKeys(), QList<qint64>{9});
    // tickedKeys keeps every tick, listed or not. Key 3 was cleared, 4 and 7 are waiters, and 9 is
    // a customer.
    QCOMPARE(model.tickedKeys(), (QSet<qint64>{4, 7, 9}));
    model.tickAll();
    // tickAll ticks every listed customer, reported in row order by key: amato 3, de Santis 6,
    // Èrcoli 2, the namesakes 5 and 8, Rossini 9, Zanotti 1.
    QCOMPARE(model.listedTickedKeys(), (QList<qint64>{3, 6, 2, 5, 8, 9, 1}));
}

// Typing halves the list on the stored sort keys, each read by its record's key: the only
// texts built are the ones the box shows, one per letter at most.
void tst_Lookups::typeAheadBuildsOnlyTheTextsShown()
{
    // The 2000 names carry an accented i, while the typed text has capitals and no accent, so the
    // match ignores both. It leads to customer 1234.
    QVERIFY(addCustomers(m_db->db(), 2000, QStringLiteral("Clìente")));
    LookupComboBox combo;
    openLookup(combo, Lookup::Customers);
    const QString typed = QStringLiteral("CLIENTE01234 n");
    // textsBuilt is a running count, so only its growth from here on is measured.
    const int before = combo.lookupModel()->textsBuilt();
    QTest::keyClicks(&combo, typed);
    QCOMPARE(combo.currentText(), QStringLiteral("Clìente01234 Nome"));
    const int built = combo.lookupModel()->textsBuilt() - before;
    // At most one text may be built per typed character, 14 here.
    QVERIFY2(built <= typed.size(), qPrintable(QString::number(built)));
}

void tst_Lookups::readsOnlyWhatIsShown()
{
    // Enough customers for a walk over them to show.
    constexpr int Customers = 10000;
    QVERIFY(addCustomers(m_db->db(), Customers, QStringLiteral("Cliente")));

    // In a dialog with a style sheet, as the screens are.
    QWidget dialog;
    dialog.setStyleSheet(QStringLiteral("QLabel { color: #342e2b; }"));
    LookupComboBox combo(&dialog);
    openLookup(combo, Lookup::Customers);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Customer i is row 2 + i: after the blank entry and "amato Pia".
    QVERIFY(combo.selectKey(2500));
    // Key 2500 is customer 2400, because keys start at 100; it sits at row 2402.
    QCOMPARE(combo.currentText(), QStringLiteral("Cliente02400 Nome"));
    combo.showPopup();
    QVERIFY(QTest::qWaitForWindowExposed(combo.view()->window()));
    // Typing into the open list view also searches: "cliente017" lands on customer 1700.
    QTest::keyClicks(combo.view(), QStringLiteral("cliente017"));
    QCOMPARE(combo.view()->currentIndex().data().toString(), QStringLiteral("Cliente01700 Nome"));
    combo.hidePopup();
    QTest::keyClicks(&combo, QStringLiteral("cliente09"));
    QCOMPARE(combo.currentText(), QStringLiteral("Cliente09000 Nome"));
    // Customer 42 sits at row 2 + 42 = 44.
    QCOMPARE(combo.findText(QStringLiteral("Cliente00042 Nome")), 2 + 42);
    // Zanotti sorts after every "Cliente" name, so "zan" lands on the last row.
    QCOMPARE(mdlIDE::fnSelectString(&combo, QStringLiteral("zan")), combo.count() - 1);
    // Key 150 is customer 50, at row 2 + 50 = 52.
    QCOMPARE(mdlIDE::fnFindItemData(&combo, 150), 2 + 50);
    // Each of those read a few entries (the rows shown, a dozen halvings each), not the list.
    const int read = combo.lookupModel()->textsBuilt();
    // All these searches together must build fewer than 1000 texts, a tenth of the customers.
    QVERIFY2(read < Customers / 10, qPrintable(QString::number(read)));
}

QTEST_MAIN(tst_Lookups)
#include "tst_lookups.moc"
