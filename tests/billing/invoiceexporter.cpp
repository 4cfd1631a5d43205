// Saves a definitive invoice and writes its electronic invoice, one after the other, for ever;
// prints "exporting" once the first file is written (the crash test kills it in the middle).
// Arguments: the database, the settings file, the folder of the files.

#include "billing/documentservice.h"
#include "billing/mdlfatturaelettronica.h"
#include "billing/mdlprogressivi.h"
#include "data/fixedrows.h"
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
    const QString folder = QString::fromLocal8Bit(argv[3]);
    const QList<mdlDocumenti::Line> lines = {{.description = QStringLiteral("Pranzo di lavoro"),
                                              .price = Money::fromCents(2500),
                                              .quantity = Quantity::fromUnits(2),
                                              .vat = 2}};
    QTextStream out(stdout);
    for (qint64 n = 1;; ++n) {
        const qint64 number =
            mdlProgressivi::fnProposedNumber(mdlFixedRows::DocumentoFattura, QDate::currentDate());
        const mdlDocumenti::SaveResult saved =
            mdlDocumenti::fnSave({.type = mdlFixedRows::DocumentoFattura,
                                  .number = number,
                                  .numberProposed = true,
                                  .date = QDate::currentDate(),
                                  .holder = 5,
                                  .payment = mdlFixedRows::PagamentoContanti,
                                  .definitive = true},
                                 lines);
        if (!saved.saved() || !mdlFatturaElettronica::fnExport(saved.key, folder).exported())
            return 1; // refused: the test sees no progress
        if (n == 1)
            out << "exporting" << Qt::endl;
    }
}
