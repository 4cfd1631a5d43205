#pragma once

#include "escposencoder.h"

#include <QHash>
#include <QString>

// The printing departments (kitchen, bar, pizza oven): each item class names the department
// whose printer gets its orders. A class without one goes to the default department: the one
// marked so in the archive, or else the machine's kitchen printer of the settings file.
namespace mdlReparti {

// Settings section and key of the machine's kitchen printer: a printer's name, "PDF" for files
// in the tickets folder, "tcp://host:9100" for a network receipt printer, or empty for none.
inline const QString SettingsSection = QStringLiteral("SALA");
inline const QString SettingsKey = QStringLiteral("Stampante Comande");
inline const QString ScreenName = QStringLiteral("frmReparti");

struct Department
{
    qint64 id = 0; // 0: the machine's kitchen printer
    QString name;
    QString destination;
    PrinterOptions options;
};

// The machine's kitchen printer from the settings file.
QString fnSettingsDestination();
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
