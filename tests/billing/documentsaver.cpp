// Saves definitive receipts through the fiscal documents screen, one after the other, each
// with the number the screen proposes. Without a count: for ever, printing "saving" once the
// first receipt is stored (the crash test kills it in the middle). With a count: prints "ready",
// waits for a line on its input (so that several savers start at once), saves that many, each
// a few milliseconds after its number was proposed (as a cashier looks at the screen), prints
// "moved " and how many saves took another number than the one proposed, and ends with 0; 1
// when a save was refused, 3 when the user would have seen any message besides the
// confirmation of the save.

#include "billing/frmdocumentifiscali.h"
#include "catalogue/frmriga.h"
#include "data/fixedrows.h"
#include "settings/appstate.h"
#include "support/recordingpresenter.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <QThread>

namespace {

// A row of the row dialog: item, quantity 1 at 2,50 and 10 % VAT.
QVariantList row(qint64 item)
{
    QVariantList values;
    for (int slot = 0; slot <= frmRiga::Vat; ++slot)
        values << QString();
    values[frmRiga::Item] = item;
    values[frmRiga::Description] = QString(QStringLiteral("Voce ") + QString::number(item));
    values[frmRiga::Price] = 2.5;
    values[frmRiga::Quantity] = 1;
    values[frmRiga::Vat] = QStringLiteral("2");
    return values;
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
    const qint64 count = argc > 4 ? QString::fromLocal8Bit(argv[4]).toLongLong() : -1;
    RecordingPresenter presenter; // answers every confirmation with Yes
    frmDocumentiFiscali screen;
    screen.fnInit();
    QTextStream out(stdout);
    if (count >= 0) {
        out << "ready" << Qt::endl;
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly) || input.readLine().isEmpty())
            return 2;
    }
    qint64 moved = 0;
    for (qint64 n = 0; n != count; ++n) {
        screen.onNuovo();
        screen.fnSetValue(QStringLiteral("IDTipoDocumento"), mdlFixedRows::DocumentoScontrino);
        screen.fnSetValue(QStringLiteral("IDTipoPagamento"), 1);
        screen.fnProposeNumber();
        const qint64 proposed = screen.dcMain()->value(QStringLiteral("lNumero")).toLongLong();
        screen.fnSetValue(QStringLiteral("bDefinitivo"), true);
        for (int item = 1; item <= items; ++item)
            screen.fnAddItem(row(item));
        if (count >= 0)
            QThread::msleep(5);
        screen.onSalva();
        if (screen.Operation() != EditState::Idle)
            return 1; // refused: the test sees no progress
        if (screen.dcMain()->value(QStringLiteral("lNumero")).toLongLong() != proposed)
            ++moved;
        for (const RecordingPresenter::Box &box : std::as_const(presenter.boxes)) {
            if (box.buttons == MessagePresenter::Buttons::Ok)
                return 3;
        }
        presenter.boxes.clear();
        if (n == 0 && count < 0)
            out << "saving" << Qt::endl;
    }
    out << "moved " << moved << Qt::endl;
    return 0;
}
