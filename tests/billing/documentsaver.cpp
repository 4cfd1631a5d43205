// Saves definitive receipts of five rows through the fiscal documents screen, one after the
// other, for ever: the crash test kills it in the middle. Prints "saving" once the first
// receipt is stored.

#include "billing/frmdocumentifiscali.h"
#include "catalogue/frmriga.h"
#include "data/fixedrows.h"
#include "settings/appstate.h"
#include "support/recordingpresenter.h"

#include <QApplication>
#include <QTextStream>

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
    RecordingPresenter presenter; // answers every confirmation with Yes
    frmDocumentiFiscali screen;
    screen.fnInit();
    QTextStream out(stdout);
    for (qint64 n = 0;; ++n) {
        screen.onNuovo();
        screen.fnSetValue(QStringLiteral("IDTipoDocumento"), mdlFixedRows::DocumentoScontrino);
        screen.fnSetValue(QStringLiteral("IDTipoPagamento"), 1);
        screen.fnProposeNumber();
        screen.fnSetValue(QStringLiteral("bDefinitivo"), true);
        for (int item = 1; item <= items; ++item)
            screen.fnAddItem(row(item));
        screen.onSalva();
        if (screen.Operation() != EditState::Idle)
            return 1; // refused: the test sees no progress
        presenter.boxes.clear();
        if (n == 0)
            out << "saving" << Qt::endl;
    }
}
