// Another terminal on the test's database server, as a process of its own. Arguments: the
// server's URI, the terminal's name, what to do and a table's key.
//   hold  : holds the table, prints "held" (or "refused <holder>"), then waits for its input to
//           end (the test kills it or closes its input).
//   write : changes the table's covers in a transaction of the program, prints "written" and
//           ends.

#include "data/changenotifier.h"
#include "data/mdldatabase.h"
#include "data/tablehold.h"
#include "settings/appstate.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5)
        return 2;
    AppState &state = AppState::instance();
    state.serverUrl = QString::fromLocal8Bit(argv[1]);
    state.terminalName = QString::fromLocal8Bit(argv[2]);
    const QString action = QString::fromLocal8Bit(argv[3]);
    const qint64 table = QString::fromLocal8Bit(argv[4]).toLongLong();
    QTextStream out(stdout);
    if (!mdlDatabase::fnMainDatabase().isOpen())
        return 3;
    if (action == QLatin1String("hold")) {
        const TableHold hold(table);
        out << (hold.held() ? QStringLiteral("held") : QStringLiteral("refused ") + hold.holder())
            << Qt::endl;
        QFile input;
        if (input.open(stdin, QIODevice::ReadOnly))
            input.readAll();
        return 0;
    }
    const bool written = mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [&] {
        ChangeNotifier::fnNote(mdlDatabase::fnMainDatabase(), QStringLiteral("tblTavoli"), table);
        return mdlDatabase::fnExec(
            QStringLiteral("UPDATE tblTavoli SET iCopertiOccupato = 4 WHERE IDTavolo = ?"),
            {table});
    });
    out << (written ? "written" : "failed") << Qt::endl;
    return written ? 0 : 1;
}
