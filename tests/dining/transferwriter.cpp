// Moves or joins tables for ever, each in its own transaction, for the crash test to kill in the
// middle. "move": the party of table 1 or 2 (40 order rows) goes to the other table and back.
// "join": table 2 is seated with 20 rows of one piece each (items 1 .. 20) and one cover, then
// joined into table 1. Prints "writing" once the first transfer is written.

#include "data/mdldatabase.h"
#include "dining/tablemoves.h"
#include "support/childprogram.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTextStream>

namespace {

bool transfer(const std::function<mdlTavoli::TransferResult(const mdlTavoli::TableState &,
                                                            const mdlTavoli::TableState &)> &make,
              qint64 first, qint64 second)
{
    const std::optional<mdlTavoli::TableState> a = mdlTavoli::fnReadState(first);
    const std::optional<mdlTavoli::TableState> b = mdlTavoli::fnReadState(second);
    return a && b && mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [&] {
               return make(*a, *b).done();
           });
}

bool seatTableTwo()
{
    return mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [] {
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        if (!query.exec(QStringLiteral("UPDATE tblTavoli SET IDSituazione = 2, IDOccupato = 7, "
                                       "iCopertiOccupato = 1 WHERE IDTavolo = 2")))
            return false;
        const QList<qint64> keys = mdlDatabase::fnGetFreeIDs(QStringLiteral("tblOrdinazioni"), 20);
        if (keys.size() != 20)
            return false;
        query.prepare(QStringLiteral("INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, "
                                     "IDVoceDiMenu, sDescrizione, dPrezzo, dQuantita, dTotale) "
                                     "VALUES (?, 2, ?, 'Voce', 1, 1, 1)"));
        for (int i = 0; i < 20; ++i) {
            query.addBindValue(keys.at(i));
            query.addBindValue(i + 1);
            if (!query.exec())
                return false;
        }
        return true;
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    ChildProgram::fnUseTestDatabase(argv[1]);
    const bool join = QString::fromLocal8Bit(argv[2]) == QLatin1String("join");
    QTextStream out(stdout);
    for (qint64 n = 0;; ++n) {
        bool written = false;
        if (join) {
            written = seatTableTwo() && transfer(
                                            [](const auto &into, const auto &from) {
                                                return mdlTavoli::fnJoinTables(1, into, 2, from);
                                            },
                                            1, 2);
        } else {
            const qint64 from = n % 2 == 0 ? 1 : 2;
            const qint64 to = 3 - from;
            written = transfer(
                [from, to](const auto &a, const auto &b) {
                    return mdlTavoli::fnMoveTable(from, a, to, b);
                },
                from, to);
        }
        if (!written)
            return 1;
        if (n == 0)
            out << "writing" << Qt::endl;
    }
}
