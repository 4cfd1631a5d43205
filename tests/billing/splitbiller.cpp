// Bills table 1 in parts for ever, for the crash test to kill in the middle: each round adds
// four rows of whole pieces to the table and asks for its bill (one transaction), bills two
// pieces on a receipt of their own, then the rest on a receipt paid in three equal parts. Prints
// "billing" once the first round is done.

#include "billing/billsplit.h"
#include "data/mdldatabase.h"
#include "dining/tablemoves.h"
#include "support/childprogram.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTextStream>

namespace {

bool addRows()
{
    return mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [] {
        const QList<qint64> keys = mdlDatabase::fnGetFreeIDs(QStringLiteral("tblOrdinazioni"), 4);
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        if (keys.size() != 4 ||
            !query.exec(QStringLiteral("UPDATE tblTavoli SET IDSituazione = 4 WHERE IDTavolo = 1")))
            return false;
        query.prepare(QStringLiteral(
            "INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, IDVoceDiMenu, sDescrizione, "
            "dPrezzo, dQuantita, dTotale, IDAliquotaIVA, dQuantitaFatturata) VALUES (?, 1, 0, "
            "'Voce', 3.33, 3, 9.99, ?, 0)"));
        for (int i = 0; i < 4; ++i) {
            query.addBindValue(keys.at(i));
            query.addBindValue(1 + i % 2);
            if (!query.exec())
                return false;
        }
        return true;
    });
}

bool bill(const QList<mdlDocumenti::Line> &lines, const QList<qint64> &payments)
{
    const std::optional<mdlTavoli::TableState> seen = mdlTavoli::fnReadState(1);
    return seen &&
           mdlDocumenti::fnSave(
               mdlDocumenti::fnTableReceipt(1, *seen, lines, payments, QDate::currentDate()), lines)
               .saved();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    ChildProgram::fnUseTestDatabase(argv[1], argv[2]);
    QTextStream out(stdout);
    for (qint64 n = 0;; ++n) {
        if (!addRows())
            return 1;
        const QList<mdlDocumenti::Line> left = mdlDocumenti::fnTableLines(1);
        const std::optional<QList<mdlDocumenti::Line>> two =
            mdlDocumenti::fnChosenLines(left, {{left.value(0).order, Quantity::fromUnits(2)}});
        if (!two || !bill(*two, {2}) || !bill(mdlDocumenti::fnTableLines(1), {1, 3, 1}))
            return 1;
        if (n == 0)
            out << "billing" << Qt::endl;
    }
}
