/*
 * Reads the printing departments from tblReparti and works out where a ticket goes. fnAll loads
 * every row through departmentOf into a hash by key. It copies the first row flagged as default
 * under key 0, or else puts a department built from the settings file there; fnDefault and fnFind
 * read that hash. fnTill builds the till's department from the settings file only when it names a
 * network printer, and borrows the options of the first department in key order that prints on the
 * same host and port. fnTestTicket composes the sample printout for a department.
 */
#include "mdlreparti.h"

#include "data/mdldatabase.h"
#include "printdestination.h"
#include "settings/appstate.h"
#include "settings/mdlapi.h"
#include "settings/screentexts.h"

#include <QDateTime>
#include <QList>
#include <QSqlQuery>

#include <algorithm>

namespace mdlReparti {

namespace {

// Columns are read by position, so they must follow the order of the SELECT in fnAll. The cut and
// askStatus options are the inverse of their stored flags, while the buzzer flag is taken as
// stored.
Department departmentOf(const QSqlQuery &row)
{
    Department department;
    department.id = row.value(0).toLongLong();
    department.name = row.value(1).toString();
    department.destination = row.value(2).toString().trimmed();
    const int width = row.value(3).toInt();
    // A stored width of zero, a negative one or NULL (which toInt reads as 0) falls back to
    // PrinterOptions::DefaultWidth.
    department.options.width = width > 0 ? width : PrinterOptions::DefaultWidth;
    // Only the exact Wpc1252 value selects that code page; any other stored number, NULL included,
    // means Pc858.
    department.options.codePage = row.value(4).toInt() == int(PrinterOptions::CodePage::Wpc1252)
                                      ? PrinterOptions::CodePage::Wpc1252
                                      : PrinterOptions::CodePage::Pc858;
    department.options.cut = !row.value(5).toBool();
    department.options.buzzer = row.value(6).toBool();
    department.options.askStatus = !row.value(7).toBool();
    return department;
}

// Key 0 with the settings file's kitchen printer and default PrinterOptions, named from the screen
// texts; fnAll uses it when no row is flagged as default.
Department machineDepartment()
{
    return {0, ScreenTexts(ScreenName).text(QStringLiteral("Reparto Predefinito")),
            fnSettingsDestination(), PrinterOptions()};
}

} // namespace

QString fnSettingsDestination()
{
    return mdlAPI::fnReadINI(SettingsSection, SettingsKey, QStringLiteral("PDF"),
                             AppState::instance().settingsFile)
        .trimmed();
}

QString fnTillDestination()
{
    return mdlAPI::fnReadINI(SettingsSection, TillKey, QString(), AppState::instance().settingsFile)
        .trimmed();
}

std::optional<Department> fnTill()
{
    const QString destination = fnTillDestination();
    const PrintDestination till = PrintDestination::fnParse(destination);
    if (till.kind != PrintDestination::Kind::Network || till.name.isEmpty())
        return std::nullopt;
    // The id stays 0, and the options keep their defaults when no department of the archive prints
    // on the same printer.
    Department department;
    department.name = ScreenTexts(ScreenName).text(QStringLiteral("Reparto Cassa"));
    department.destination = destination;
    // Of several departments on the same printer, the one of the lowest key.
    const QHash<qint64, Department> all = fnAll();
    // Sorting makes the choice independent of QHash's arbitrary order, and key 0, the default
    // department, is compared before any positive key.
    QList<qint64> keys = all.keys();
    std::sort(keys.begin(), keys.end());
    for (const qint64 key : std::as_const(keys)) {
        const Department known = all.value(key);
        const PrintDestination printer = PrintDestination::fnParse(known.destination);
        if (printer.kind == till.kind && printer.name == till.name && printer.port == till.port) {
            department.options = known.options;
            break;
        }
    }
    return department;
}

QHash<qint64, Department> fnAll()
{
    QHash<qint64, Department> all;
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    mdlDatabase::fnReadForwardOnly(query);
    bool hasDefault = false;
    if (query.exec(QStringLiteral(
            "SELECT IDReparto, sDescrizione, sDestinazione, iLarghezza, iCodePage, bSenzaTaglio, "
            "bCicalino, bSenzaStato, bPredefinito FROM tblReparti ORDER BY IDReparto"))) {
        while (query.next()) {
            const Department department = departmentOf(query);
            all.insert(department.id, department);
            // Only the first flagged row in key order becomes key 0; any later flagged row stays
            // only under its own key.
            if (!hasDefault && query.value(8).toBool()) {
                all.insert(0, department);
                hasDefault = true;
            }
        }
    }
    // Also reached when the query fails, and the hash then holds only the machine department under
    // key 0.
    if (!hasDefault)
        all.insert(0, machineDepartment());
    return all;
}

Department fnDefault()
{
    // Each call runs the full query of fnAll and keeps only key 0.
    return fnAll().value(0);
}

Department fnFind(const QHash<qint64, Department> &all, qint64 id)
{
    // A hash from fnAll always holds key 0, so an unknown id such as 42 yields the default
    // department; a hash without key 0 yields a default-constructed Department.
    return all.value(id, all.value(0));
}

PrintTicket fnTestTicket(const Department &department)
{
    const ScreenTexts texts(ScreenName);
    PrintTicket ticket;
    ticket.name = texts.text(QStringLiteral("Prova")) + QLatin1Char(' ') + department.name;
    ticket.add(texts.text(QStringLiteral("Prova di Stampa")),
               PrintTicket::Bold | PrintTicket::DoubleSize | PrintTicket::Centred);
    ticket.add(department.name, PrintTicket::Bold | PrintTicket::Centred);
    ticket.addRule();
    ticket.add(department.destination);
    ticket.add(texts.text(QStringLiteral("Larghezza")) + QStringLiteral(": ") +
               QString::number(department.options.width));
    // The last column of the line is the width's last digit: a cut-off line shows at once.
    QString ruler;
    // For width 42 the line reads 1234567890 four times, then 12.
    for (int column = 1; column <= department.options.width; ++column)
        ruler += QChar(u'0' + column % 10);
    ticket.add(ruler);
    // The euro sign and the accented letters show whether the department's code page prints them.
    ticket.add(QStringLiteral("€ à è é ì ò ù À È É Ì Ò Ù"), PrintTicket::Bold);
    ticket.add(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    return ticket;
}

} // namespace mdlReparti
