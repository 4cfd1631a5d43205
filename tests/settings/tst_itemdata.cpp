/*
 * Tests the mdlIDE helpers that attach an integer to each entry of a combo box or list widget,
 * then read, find and select entries by that integer or by leading text. Each test fills a control
 * with fnAddItem or addItem and checks the returned index or data against the rows. A control that
 * is neither kind returns -1 for searches and 0 for data.
 */
#include "settings/itemdata.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace mdlIDE;

class tst_ItemData : public QObject
{
    Q_OBJECT

private slots:
    void comboBox();
    void listBox();
    void selectMatching();
    void selectString_data();
    void selectString();
    void otherControls();
};

void tst_ItemData::comboBox()
{
    QComboBox combo;
    // An empty combo reads 0, and a search miss gives -1 for the index and an empty string for the
    // text.
    QCOMPARE(fnGetItemData(&combo), 0);
    fnAddItem(&combo, QString(), 0);
    fnAddItem(&combo, QStringLiteral("Rossi"), 12);
    fnAddItem(&combo, QStringLiteral("Bianchi"), 7);
    QCOMPARE(fnFindItemData(&combo, 7), 2);
    QCOMPARE(fnFindItemData(&combo, 99), -1);
    QCOMPARE(fnGetListText(&combo, 12), QStringLiteral("Rossi"));
    QCOMPARE(fnGetListText(&combo, 99), QString());
    combo.setCurrentIndex(2);
    QCOMPARE(fnGetItemData(&combo), 7);
    combo.setCurrentIndex(0);
    // An entry whose data is 0 reads the same as an empty combo, so 0 cannot tell them apart.
    QCOMPARE(fnGetItemData(&combo), 0);
}

void tst_ItemData::listBox()
{
    QListWidget list;
    fnAddItem(&list, QStringLiteral("Antipasti"), 3);
    fnAddItem(&list, QStringLiteral("Primi"), 4);
    // A list with no current row reads 0.
    QCOMPARE(fnGetItemData(&list), 0);
    list.setCurrentRow(1);
    QCOMPARE(fnGetItemData(&list), 4);
    QCOMPARE(fnFindItemData(&list, 3), 0);
}

void tst_ItemData::selectMatching()
{
    QListWidget source;
    fnAddItem(&source, QStringLiteral("B"), 2);
    fnAddItem(&source, QStringLiteral("D"), 4);
    QListWidget target;
    target.setSelectionMode(QAbstractItemView::MultiSelection);
    for (int key = 1; key <= 4; ++key)
        fnAddItem(&target, QString::number(key), key);
    // Every target entry whose data appears in the source is selected: source data 2 and 4 select
    // target rows 1 and 3.
    fnSelectMatching(&source, &target);
    QList<int> selected;
    for (int i = 0; i < target.count(); ++i) {
        if (target.item(i)->isSelected())
            selected << i;
    }
    QCOMPARE(selected, (QList<int>{1, 3}));
}

void tst_ItemData::selectString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    // Matching is by leading text ignoring case, first entry wins: "r" picks Rossi at 0 over Russo
    // at 3, and "ÈL" picks "èlite".
    QTest::newRow("begins with, other case") << "bi" << 1;
    QTest::newRow("first of several") << "r" << 0;
    QTest::newRow("accented other case") << "ÈL" << 2;
    QTest::newRow("no match") << "z" << -1;
}

void tst_ItemData::selectString()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QComboBox combo;
    QListWidget list;
    for (const QString &name : {QStringLiteral("Rossi"), QStringLiteral("Bianchi"),
                                QStringLiteral("èlite"), QStringLiteral("Russo")}) {
        combo.addItem(name);
        list.addItem(name);
    }
    QCOMPARE(fnSelectString(&combo, text), index);
    QCOMPARE(fnSelectString(&list, text), index);
    // The current entry moves only on a match; a miss leaves it where it was.
    if (index >= 0) {
        QCOMPARE(combo.currentIndex(), index);
        QCOMPARE(list.currentRow(), index);
    }
}

void tst_ItemData::otherControls()
{
    QLineEdit box;
    QCOMPARE(fnFindItemData(&box, 0), -1);
    QCOMPARE(fnSelectString(&box, QStringLiteral("a")), -1);
    QCOMPARE(fnGetItemData(&box), 0);
}

QTEST_MAIN(tst_ItemData)
#include "tst_itemdata.moc"
