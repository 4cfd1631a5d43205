// Books loads and unloads of the menu items of a database, one transaction each, for ever: the
// crash test kills it in the middle. Prints "booking" once the first booking is written.

#include "catalogue/mdlmagazzino.h"
#include "data/mdldatabase.h"
#include "support/childprogram.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    ChildProgram::fnUseTestDatabase(argv[1]);
    const int items = QString::fromLocal8Bit(argv[2]).toInt();
    QTextStream out(stdout);
    for (qint64 n = 0;; ++n) {
        const bool load = n % 3 != 2;
        const mdlMagazzino::Movement movement{.item = 1 + n % items,
                                              .warehouse = int(1 + n % mdlMagazzino::Warehouses),
                                              .direction = load ? mdlMagazzino::Direction::Load
                                                                : mdlMagazzino::Direction::Unload,
                                              .quantity = Quantity::fromUnits(1 + n % 4),
                                              .description = QStringLiteral("prova")};
        if (!mdlMagazzino::fnBook(movement, 1, 1))
            return 1;
        if (n == 0) {
            out << "booking" << Qt::endl;
        }
    }
}
