/*
 * Tests the list-view helpers on a four-column tree widget: building and reading line keys,
 * detecting a selection, and summing or combining numeric columns. init empties the shared tree
 * before every test function, so keys and sums never see lines from an earlier test. Lines are
 * added through addLine, which attaches the key the helpers read back. Failures of the helpers are
 * checked through the message boxes a RecordingPresenter collects while it exists.
 */
#include "settings/mdllistview.h"
#include "support/recordingpresenter.h"
#include "support/testprogramfolder.h"

#include <QTest>
#include <QTreeWidget>

using namespace mdlListView;

namespace {

// Creates a line owned by the tree and appended after the existing ones, then attaches the key
// that fnMakeItemKey scans and fnItemKeyID reads.
QTreeWidgetItem *addLine(QTreeWidget *list, const QString &key, const QStringList &columns)
{
    auto *line = new QTreeWidgetItem(list, columns);
    fnSetItemKey(line, key);
    return line;
}

} // namespace

class tst_ListView : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function; clear deletes all lines, and the column count is set again
    // so the three-cell lines from addLine fit.
    void init()
    {
        m_list.clear();
        m_list.setColumnCount(4);
    }
    void makeItemKey();
    void makeItemKeyBadArguments();
    void itemKeyID();
    void hasSelection();
    void sumColumn_data();
    void sumColumn();
    void sumColumnDivisionByZero();

private:
    TestProgramFolder m_folder{false};
    QTreeWidget m_list;
};

void tst_ListView::makeItemKey()
{
    const QString first = fnMakeItemKey(&m_list, PrefixDatabase, DefaultInfix, 17, 5);
    // The tail holds 17 and 5, each zero-padded to eight digits, then a four-digit counter; the
    // counter is the lowest one not yet used by a line with the same prefix and ids.
    QCOMPARE(first, QStringLiteral("VOC0100000017000000050001"));
    QCOMPARE(first.size(), 25);
    addLine(&m_list, first, {});
    QCOMPARE(fnMakeItemKey(&m_list, PrefixDatabase, DefaultInfix, 17, 5),
             QStringLiteral("VOC0100000017000000050002"));
    // Another pair, or the other prefix, starts again from 0001.
    QCOMPARE(fnMakeItemKey(&m_list, PrefixHand, DefaultInfix, 17, 5),
             QStringLiteral("ITM0100000017000000050001"));
    // A gap left by a removed line is filled first.
    addLine(&m_list, QStringLiteral("VOC0100000017000000050003"), {});
    QCOMPARE(fnMakeItemKey(&m_list, PrefixDatabase, DefaultInfix, 17, 5),
             QStringLiteral("VOC0100000017000000050002"));
}

void tst_ListView::makeItemKeyBadArguments()
{
    RecordingPresenter presenter;
    QCOMPARE(fnMakeItemKey(nullptr, PrefixDatabase, DefaultInfix, 1, 1), QString());
    // 123456789 has nine digits and cannot fit an eight-digit field, so, like the null tree, it
    // gives an empty key and one error box.
    QCOMPARE(fnMakeItemKey(&m_list, PrefixDatabase, DefaultInfix, 123456789, 1), QString());
    QCOMPARE(presenter.boxes.size(), 2);
    QCOMPARE(presenter.boxes.first().icon, MessagePresenter::Icon::Error);
    QVERIFY(presenter.boxes.first().title.startsWith(QStringLiteral("[ ")));
}

void tst_ListView::itemKeyID()
{
    QTreeWidgetItem *line = addLine(&m_list, QStringLiteral("VOC0100000017000000050002"), {});
    // false reads the first id stored in the key, true the second.
    QCOMPARE(fnItemKeyID(line, false), 17);
    QCOMPARE(fnItemKeyID(line, true), 5);

    RecordingPresenter presenter;
    QTreeWidgetItem *keyless = addLine(&m_list, QString(), {});
    // A line with no key reads as 0 and raises one box.
    QCOMPARE(fnItemKeyID(keyless, false), 0);
    QCOMPARE(presenter.boxes.size(), 1);
}

void tst_ListView::hasSelection()
{
    QVERIFY(!fnHasSelection(&m_list));
    QTreeWidgetItem *line = addLine(&m_list, QStringLiteral("k"), {});
    // A line that is merely present is not a selection; only a selected one counts.
    QVERIFY(!fnHasSelection(&m_list));
    line->setSelected(true);
    QVERIFY(fnHasSelection(&m_list));
}

void tst_ListView::sumColumn_data()
{
    QTest::addColumn<int>("column2");
    QTest::addColumn<QString>("op");
    QTest::addColumn<double>("sum");
    // Lines: (2 ; 3,50) and (4 ; 1,25).
    QTest::newRow("one column") << -1 << "" << 6.0;
    // Column 1 alone sums to 2 + 4 = 6; with a second column, each line first combines its two
    // cells with op, so plus is (2 + 3,50) + (4 + 1,25) = 10,75 and minus is (2 − 3,50) + (4 −
    // 1,25) = 1,25.
    QTest::newRow("plus") << 2 << "+" << 10.75;
    QTest::newRow("minus") << 2 << "-" << 1.25;
    QTest::newRow("times") << 2 << "*" << 12.0;
    QTest::newRow("divided") << 2 << "/" << (2 / 3.5 + 4 / 1.25);
    QTest::newRow("unknown op adds nothing") << 2 << "%" << 0.0;
}

void tst_ListView::sumColumn()
{
    QFETCH(int, column2);
    QFETCH(QString, op);
    QFETCH(double, sum);
    addLine(&m_list, QStringLiteral("a"), {QString(), QStringLiteral("2"), QStringLiteral("3,50")});
    addLine(&m_list, QStringLiteral("b"), {QString(), QStringLiteral("4"), QStringLiteral("1,25")});
    QCOMPARE(fnSumColumn(&m_list, 1, column2, op), sum);
}

void tst_ListView::sumColumnDivisionByZero()
{
    addLine(&m_list, QStringLiteral("a"), {QString(), QStringLiteral("2"), QStringLiteral("1")});
    addLine(&m_list, QStringLiteral("b"), {QString(), QStringLiteral("4"), QStringLiteral("0")});
    RecordingPresenter presenter;
    // The second line divides by zero, so the whole sum becomes 0, not just that line's share, and
    // one error box is raised.
    QCOMPARE(fnSumColumn(&m_list, 1, 2, QStringLiteral("/")), 0.0);
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("[ 11 ]"));
    QCOMPARE(presenter.boxes.first().icon, MessagePresenter::Icon::Error);
}

QTEST_MAIN(tst_ListView)
#include "tst_listview.moc"
