/*
 * Tests the list model of item lines: a table of cases feeds each Field a sample line and compares
 * the shown text, the right alignment and a header set and read back. Other tests append lines and
 * check the 25-character keys, finding a row by key, and handing out a key again once its line is
 * removed. Another checks that replace keeps a line's key and signals one row. The last compares
 * totalThatFits with a table of cent amounts, where -1 means refused. Each test builds its own
 * model, so nothing is shared between them.
 */
#include "catalogue/itemlinemodel.h"

#include <QSignalSpy>
#include <QTest>

using Field = ItemLineModel::Field;

// Lets QTest::addColumn and QFETCH carry Field values in the data rows.
Q_DECLARE_METATYPE(Field)

namespace {

// A field's column is its position in this list, so the tests find a column with
// EveryField.indexOf instead of a fixed number.
const QList<Field> EveryField = {Field::Item,    Field::InternalCode, Field::Description,
                                 Field::Price,   Field::Quantity,     Field::Total,
                                 Field::Barcode, Field::Unit,         Field::Vat,
                                 Field::Served,  Field::Note,         Field::ServedFlag};

// Sample line: 123456 cents show as 1.234,56 and 1500 thousandths as 1,5. The total 185184 is
// 1234,56 × 1,5 = 1851,84, and served 0,5 of 1,5 makes it partly served.
ItemLine pasta()
{
    return {.item = 12,
            .internalCode = QStringLiteral("PAS12"),
            .barcode = QStringLiteral("8001234567890"),
            .description = QStringLiteral("Spaghetti alle vongole"),
            .price = Money::fromCents(123456),
            .quantity = Quantity::fromThousandths(1500),
            .total = Money::fromCents(185184),
            .unit = 2,
            .vat = 1,
            .served = Quantity::fromThousandths(500),
            .note = QStringLiteral("senza prezzemolo")};
}

} // namespace

// The list model of item lines: what each column shows from the typed line, the keys that name
// the lines, and the check that the lines' totals still add up to an amount the program holds.
class tst_ItemLineModel : public QObject
{
    Q_OBJECT

private slots:
    void columnsShowTheTypedValues_data();
    void columnsShowTheTypedValues();
    void keysNameEachLineOnce();
    void replacedLineKeepsItsKey();
    void totalThatFits_data();
    void totalThatFits();
};

void tst_ItemLineModel::columnsShowTheTypedValues_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<ItemLine>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("right");
    ItemLine freeText = pasta();
    // Item 0 marks a free-text line, which must show an empty item cell and not "0".
    freeText.item = 0;
    QTest::newRow("item") << Field::Item << pasta() << "12" << false;
    QTest::newRow("free-text row shows no item") << Field::Item << freeText << "" << false;
    QTest::newRow("internal code") << Field::InternalCode << pasta() << "PAS12" << false;
    QTest::newRow("description") << Field::Description << pasta() << "Spaghetti alle vongole"
                                 << false;
    // Amounts and quantities use "." to group thousands and "," for decimals, and they are the
    // only right-aligned columns.
    QTest::newRow("price") << Field::Price << pasta() << "1.234,56" << true;
    QTest::newRow("quantity") << Field::Quantity << pasta() << "1,5" << true;
    QTest::newRow("total") << Field::Total << pasta() << "1.851,84" << true;
    QTest::newRow("barcode") << Field::Barcode << pasta() << "8001234567890" << false;
    QTest::newRow("unit") << Field::Unit << pasta() << "2" << false;
    QTest::newRow("vat") << Field::Vat << pasta() << "1" << false;
    QTest::newRow("served") << Field::Served << pasta() << "0,5" << true;
    QTest::newRow("note") << Field::Note << pasta() << "senza prezzemolo" << false;
    // Served equal to ordered shows the yes text; nothing ordered and nothing served also counts
    // as fully served.
    ItemLine served = pasta();
    served.served = served.quantity;
    ItemLine nothingOrdered = pasta();
    nothingOrdered.quantity = Quantity();
    nothingOrdered.served = Quantity();
    QTest::newRow("flag: partly served") << Field::ServedFlag << pasta() << "No" << false;
    QTest::newRow("flag: all served") << Field::ServedFlag << served << "Si" << false;
    QTest::newRow("flag: nothing to serve") << Field::ServedFlag << nothingOrdered << "Si" << false;
}

// Each column shows its value the one way the program shows it; figures align to the right,
// headings too.
void tst_ItemLineModel::columnsShowTheTypedValues()
{
    QFETCH(Field, field);
    QFETCH(ItemLine, line);
    QFETCH(QString, text);
    QFETCH(bool, right);
    ItemLineModel model(EveryField);
    // The first text is the one shown when everything is served (see the three flag rows), the
    // second when something is still to serve.
    model.setFlagTexts(QStringLiteral("Si"), QStringLiteral("No"));
    model.append(line);
    const int column = int(EveryField.indexOf(field));
    const QModelIndex cell = model.index(0, column);
    QCOMPARE(cell.data().toString(), text);
    const Qt::Alignment rightAligned = Qt::AlignRight | Qt::AlignVCenter;
    // Compares a bool so that the left-aligned columns only need to be anything other than
    // right|vcenter.
    QCOMPARE(cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>() == rightAligned, right);
    QVERIFY(model.setHeaderData(column, Qt::Horizontal, QStringLiteral("Voce")));
    QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), QStringLiteral("Voce"));
    // The heading must take the same alignment as the column's cells.
    QCOMPARE(
        model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() ==
            rightAligned,
        right);
}

// Lines added without a key get one no other line has, in the list's 25-character form; a key
// finds its line until the line is removed.
void tst_ItemLineModel::keysNameEachLineOnce()
{
    ItemLineModel model(EveryField);
    // Counts one rowsInserted per append.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.append(pasta());
    model.append(pasta());
    ItemLine stored = pasta();
    // Key layout, traced from the expected strings: prefix (3) + "01" (2) + item padded to 8 + the
    // last number padded to 8 + a 4-digit counter, e.g. VOC|01|00000012|00000040|0001.
    stored.key = model.makeKey(QStringLiteral("VOC"), QStringLiteral("01"), 12, 40);
    model.append(stored);
    QCOMPARE(inserted.size(), 3);
    // The two plain appends get prefix ITM and 0 for the last number, and they differ only in the
    // counter, 0001 and 0002.
    QCOMPARE(model.line(0).key, QStringLiteral("ITM0100000012000000000001"));
    QCOMPARE(model.line(1).key, QStringLiteral("ITM0100000012000000000002"));
    QCOMPARE(model.line(2).key, QStringLiteral("VOC0100000012000000400001"));
    for (int row = 0; row < model.size(); ++row) {
        QCOMPARE(model.line(row).key.size(), 25);
        QCOMPARE(model.rowOfKey(model.line(row).key), row);
        QCOMPARE(model.index(row, 0).data(ItemLineModel::KeyRole).toString(), model.line(row).key);
    }
    const QString removedKey = model.line(0).key;
    model.remove(0);
    QCOMPARE(model.size(), 2);
    QCOMPARE(model.rowOfKey(removedKey), -1);
    // An empty key matches no row.
    QCOMPARE(model.rowOfKey(QString()), -1);
    // The freed key is handed out again: no line holds it any more.
    QCOMPARE(model.makeKey(QStringLiteral("ITM"), QStringLiteral("01"), 12, 0), removedKey);
    // A four-letter prefix or an item with 9 digits would not fit the 25 characters, so no key is
    // made.
    QCOMPARE(model.makeKey(QStringLiteral("ITEM"), QStringLiteral("01"), 12, 0), QString());
    QCOMPARE(model.makeKey(QStringLiteral("ITM"), QStringLiteral("01"), 100000000, 0), QString());
}

// New values put into a line keep its key and tell the view which row changed.
void tst_ItemLineModel::replacedLineKeepsItsKey()
{
    ItemLineModel model(EveryField);
    model.append(pasta());
    model.append(pasta());
    const QString key = model.line(1).key;
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ItemLine edited = pasta();
    // The key inside the new values is ignored, and the row keeps the key it had.
    edited.key = QStringLiteral("something else");
    edited.quantity = Quantity::fromUnits(3);
    model.replace(1, edited);
    QCOMPARE(model.line(1).key, key);
    QCOMPARE(model.line(1).quantity, Quantity::fromUnits(3));
    QCOMPARE(changed.size(), 1);
    // Argument 0 of dataChanged is the top-left index, which must be row 1.
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
    // A whole quantity shows with no decimals.
    QCOMPARE(model.index(1, int(EveryField.indexOf(Field::Quantity))).data().toString(),
             QStringLiteral("3"));
}

void tst_ItemLineModel::totalThatFits_data()
{
    QTest::addColumn<qint64>("otherCents"); // the total of the line already listed
    QTest::addColumn<int>("replaced");
    QTest::addColumn<qint64>("priceCents");
    QTest::addColumn<qint64>("thousandths");
    QTest::addColumn<qint64>("totalCents"); // -1: refused
    const qint64 half = Money::MaxCents / 2;
    // 1,15 × 3 = 3,45, the line's own total; the 1,00 already listed only counts toward the limit.
    QTest::newRow("exact to the cent") << 100LL << -1 << 115LL << 3000LL << 345LL;
    // 3,33 × 1,5 = 4,995, i.e. 499,5 cents, which rounds to the even 500.
    QTest::newRow("half a cent to even") << 0LL << -1 << 333LL << 1500LL << 500LL;
    // The listed line plus the new one equals 2 × (MaxCents / 2), still within MaxCents; one cent
    // more on each (next row) goes past it.
    QTest::newRow("sum at the largest amount") << half << -1 << half << 1000LL << half;
    QTest::newRow("sum beyond the largest amount") << half + 1 << -1 << half + 1 << 1000LL << -1LL;
    // Replacing row 0 drops its own total from the sum, so the same amounts that were refused
    // above now fit.
    QTest::newRow("the line replaced counts once")
        << half + 1 << 0 << half + 1 << 1000LL << half + 1;
    // MaxCents × 2 pieces is too large even with nothing else listed.
    QTest::newRow("the line alone beyond") << 0LL << -1 << Money::MaxCents << 2000LL << -1LL;
    // A negative price is allowed and returns its own negative total.
    QTest::newRow("a refund") << 1000LL << -1 << -500LL << 1000LL << -500LL;
}

void tst_ItemLineModel::totalThatFits()
{
    QFETCH(qint64, otherCents);
    QFETCH(int, replaced);
    QFETCH(qint64, priceCents);
    QFETCH(qint64, thousandths);
    QFETCH(qint64, totalCents);
    // A single Total column is enough, since only totals are summed.
    ItemLineModel model({Field::Total});
    model.append({.total = Money::fromCents(otherCents)});
    const std::optional<Money> total = model.totalThatFits(replaced, Money::fromCents(priceCents),
                                                           Quantity::fromThousandths(thousandths));
    // A refused total comes back as an empty optional.
    QCOMPARE(total.has_value(), totalCents != -1);
    if (total)
        QCOMPARE(total->cents(), totalCents);
}

QTEST_MAIN(tst_ItemLineModel)
#include "tst_itemlinemodel.moc"
