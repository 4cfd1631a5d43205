// Closes one day after the other from the first day given up to the day before today, each
// with its cash counted by note and coin, skipping the days already closed; prints "closing"
// once the first close is stored (the crash test kills it in the middle) and "done" at the end.
// Ends with 1 when a close fails.

#include "billing/mdlchiusure.h"
#include "support/childprogram.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    ChildProgram::fnUseTestDatabase(argv[1], argv[2]);
    const QDate first = QDate::fromString(QString::fromLocal8Bit(argv[3]), Qt::ISODate);
    const QList<CloseFigures::Pieces> pieces = {
        {Money::fromCents(5000), 2}, {Money::fromCents(200), 7}, {Money::fromCents(10), 3}};
    QTextStream out(stdout);
    bool announced = false;
    for (QDate day = first; day < QDate::currentDate(); day = day.addDays(1)) {
        const mdlChiusure::CloseResult result =
            mdlChiusure::fnClose({day, day}, std::nullopt, pieces);
        if (result.refusal == mdlChiusure::Refusal::Closed)
            continue;
        if (!result.closed())
            return 1;
        if (!announced)
            out << "closing" << Qt::endl;
        announced = true;
    }
    out << "done" << Qt::endl;
    return 0;
}
