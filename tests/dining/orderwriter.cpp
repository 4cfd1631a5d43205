// Writes the orders of table 1 for ever, through the orders dialog's own writer, alternating a
// short list of 3 rows and a long one of 40 fully served rows: the crash test kills it in the
// middle. Prints "writing" once the first list is written.

#include "data/mdldatabase.h"
#include "dining/mdlordinazioni.h"
#include "settings/appstate.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

OrderList ordersOf(int count, const QString &prefix, bool served)
{
    OrderList orders;
    for (int i = 1; i <= count; ++i) {
        OrderRow row;
        row.item = i;
        row.description = prefix + QString::number(i);
        row.price = Money::fromCents(150 * i);
        row.quantity = Quantity::fromUnits(2);
        row.served = served ? Quantity::fromUnits(2) : Quantity();
        orders.append(row);
    }
    return orders;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    AppState::instance().databasePath = QString::fromLocal8Bit(argv[1]);
    const OrderList shortList = ordersOf(3, QStringLiteral("Breve "), false);
    const OrderList longList = ordersOf(40, QStringLiteral("Lunga "), true);
    QTextStream out(stdout);
    for (qint64 n = 0;; ++n) {
        const bool isLong = n % 2 == 1;
        const std::optional<mdlTavoli::TableState> read = mdlTavoli::fnReadState(1);
        if (!read || !mdlOrdinazioni::fnWriteOrders(1, *read, isLong ? longList : shortList, 0,
                                                    isLong ? 4 : 2))
            return 1;
        if (n == 0)
            out << "writing" << Qt::endl;
    }
}
