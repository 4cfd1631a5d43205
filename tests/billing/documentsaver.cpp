// Saves definitive receipts of five rows through the documents' save, one after the other, for
// ever: the crash test kills it in the middle. Prints "saving" once the first receipt is stored.

#include "billing/documentservice.h"
#include "billing/mdlprogressivi.h"
#include "data/fixedrows.h"
#include "settings/appstate.h"

#include <QApplication>
#include <QTextStream>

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
    AppState &state = AppState::instance();
    state.databasePath = QString::fromLocal8Bit(argv[1]);
    state.settingsFile = QString::fromLocal8Bit(argv[2]);
    const int items = QString::fromLocal8Bit(argv[3]).toInt();
    QList<mdlDocumenti::Line> lines;
    for (int item = 1; item <= items; ++item)
        lines << row(item);
    QTextStream out(stdout);
    for (qint64 n = 0;; ++n) {
        const QDate today = QDate::currentDate();
        const mdlDocumenti::FiscalDocument receipt{
            .type = mdlFixedRows::DocumentoScontrino,
            .number = mdlProgressivi::fnProposedNumber(mdlFixedRows::DocumentoScontrino, today),
            .date = today,
            .payment = 1,
            .definitive = true};
        if (!mdlDocumenti::fnSave(receipt, lines).saved())
            return 1; // refused: the test sees no progress
        if (n == 0)
            out << "saving" << Qt::endl;
    }
}
