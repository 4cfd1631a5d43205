// Writes the orders of table 1 for ever, through the orders dialog's own writer, alternating a
// short list of 3 rows and a long one of 40 fully served rows: the crash test kills it in the
// middle. Each list is made from the rows as stored, as the dialog makes it: the first three rows
// are changed in place, the others added or removed. Prints "writing" once the first list is
// written. With "--once" it writes the short list once, prints "written" and waits to be killed
// before any spooler could print its kitchen ticket.

#include "data/mdldatabase.h"
#include "dining/mdlordinazioni.h"
#include "support/childprogram.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

namespace {

// The stored rows turned into count rows: the first ones edited, the rest added or removed.
OrderList reshaped(OrderList orders, int count, const QString &prefix, bool served)
{
    while (orders.size() > count)
        orders.remove(orders.size() - 1);
    for (int i = 1; i <= count; ++i) {
        OrderRow row;
        row.item = i;
        row.description = prefix + QString::number(i);
        row.price = Money::fromCents(150 * i);
        row.quantity = Quantity::fromUnits(2);
        row.served = served ? Quantity::fromUnits(2) : Quantity();
        const bool stored = i <= orders.size();
        if (!orders.add(row, stored ? orders.rows().at(i - 1).key : QString()))
            return OrderList();
    }
    return orders;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    ChildProgram::fnUseTestDatabase(argv[1]);
    QTextStream out(stdout);
    if (argc > 2 && QByteArray(argv[2]) == "--once") {
        const std::optional<mdlTavoli::TableState> read = mdlTavoli::fnReadState(1);
        const std::optional<OrderList> stored = mdlOrdinazioni::fnReadOrders(1);
        if (!read || !stored ||
            !mdlOrdinazioni::fnWriteOrders(
                1, *read, reshaped(*stored, 3, QStringLiteral("Breve "), false), 0, 2))
            return 1;
        out << "written" << Qt::endl;
        for (;;)
            QThread::sleep(1);
    }
    for (qint64 n = 0;; ++n) {
        const bool isLong = n % 2 == 1;
        const std::optional<mdlTavoli::TableState> read = mdlTavoli::fnReadState(1);
        const std::optional<OrderList> stored = mdlOrdinazioni::fnReadOrders(1);
        if (!read || !stored)
            return 1;
        const OrderList orders = isLong ? reshaped(*stored, 40, QStringLiteral("Lunga "), true)
                                        : reshaped(*stored, 3, QStringLiteral("Breve "), false);
        if (!mdlOrdinazioni::fnWriteOrders(1, *read, orders, 0, isLong ? 4 : 2))
            return 1;
        if (n == 0)
            out << "writing" << Qt::endl;
    }
}
