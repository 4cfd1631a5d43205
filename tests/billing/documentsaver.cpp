// Saves definitive receipts through the documents' save, one after the other, each with the
// number the program proposes. Without a count: for ever, printing "saving" once the first
// receipt is stored (the crash test kills it in the middle). With a count: prints "ready",
// waits for a line on its input (so that several savers start at once), saves that many, each
// a few milliseconds after its number was proposed (as a cashier looks at the screen), prints
// "moved " and how many saves took another number than the one proposed, and ends with 0; 1
// when a save was refused.

#include "billing/documentservice.h"
#include "billing/mdlprogressivi.h"
#include "data/fixedrows.h"
#include "support/childprogram.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <QThread>

namespace {

// A row: item, quantity 1 at 2,50 and 10 % VAT.
mdlDocumenti::Line row(qint64 item)
{
    return {.item = item,
            .description = QStringLiteral("Voce ") + QString::number(item),
            .price = Money::fromCents(250),
            .quantity = Quantity::fromUnits(1),
            .vat = 2};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    ChildProgram::fnUseTestDatabase(argv[1], argv[2]);
    const int items = QString::fromLocal8Bit(argv[3]).toInt();
    const qint64 count = argc > 4 ? QString::fromLocal8Bit(argv[4]).toLongLong() : -1;
    QList<mdlDocumenti::Line> lines;
    for (int item = 1; item <= items; ++item)
        lines << row(item);
    QTextStream out(stdout);
    if (count >= 0) {
        out << "ready" << Qt::endl;
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly) || input.readLine().isEmpty())
            return 2;
    }
    qint64 moved = 0;
    for (qint64 n = 0; n != count; ++n) {
        const QDate today = QDate::currentDate();
        const qint64 proposed =
            mdlProgressivi::fnProposedNumber(mdlFixedRows::DocumentoScontrino, today);
        const mdlDocumenti::FiscalDocument receipt{.type = mdlFixedRows::DocumentoScontrino,
                                                   .number = proposed,
                                                   .numberProposed = true,
                                                   .date = today,
                                                   .payment = 1,
                                                   .definitive = true};
        if (count >= 0)
            QThread::msleep(5);
        const mdlDocumenti::SaveResult saved = mdlDocumenti::fnSave(receipt, lines);
        if (!saved.saved())
            return 1; // refused: the test sees no progress
        if (saved.number != proposed)
            ++moved;
        if (n == 0 && count < 0)
            out << "saving" << Qt::endl;
    }
    out << "moved " << moved << Qt::endl;
    return 0;
}
