#pragma once

#include "escposencoder.h"

#include <QHash>
#include <QString>

#include <optional>

// The printing departments (kitchen, bar, pizza oven): each item class names the department
// whose printer gets its orders. A class without one goes to the default department: the one
// marked so in the archive, or else the machine's kitchen printer of the settings file.
namespace mdlReparti {

// Settings section and key of the machine's kitchen printer: a printer's name, "PDF" for files
// in the tickets folder, "tcp://host:9100" for a network receipt printer, or empty for none.
inline const QString SettingsSection = QStringLiteral("SALA");
inline const QString SettingsKey = QStringLiteral("Stampante Comande");
inline const QString ScreenName = QStringLiteral("frmReparti");

// Settings key (section SettingsSection) of the till's receipt printer of this machine, where
// the pre-bills and the day's report on the roll go when it is a network ESC/POS printer.
inline const QString TillKey = QStringLiteral("Stampante Cassa");

struct Department
{
    qint64 id = 0; // 0: the machine's kitchen printer
    QString name;
    QString destination;
    PrinterOptions options;
};

// The machine's kitchen printer from the settings file.
QString fnSettingsDestination();
// The till's receipt printer of the settings file; empty when none is set.
QString fnTillDestination();
// The till as a department, when its printer is a network ESC/POS one: the printer of the
// settings file with the options (width, code page, cut, buzzer) of the archive's department
// that prints on the same printer, if there is one. Nothing otherwise: the pre-bills and the
// day's report are then printed through the report layer as every printout.
std::optional<Department> fnTill();
// The default department.
Department fnDefault();
// Every department of the archive by key, with the default one under key 0.
QHash<qint64, Department> fnAll();
// The department of a key, the default one when the key names none.
Department fnFind(const QHash<qint64, Department> &all, qint64 id);

// The ticket "Prova" prints: the department, its line width, the euro sign and accented
// letters, bold and double-size lines.
PrintTicket fnTestTicket(const Department &department);

} // namespace mdlReparti
