#pragma once

#include <QString>

// The settings file "dbPOrmella3.ini" of the program folder.
namespace mdlPreferences {

inline const QString SettingsFileName = QStringLiteral("dbPOrmella3.ini");
inline const QString DatabaseFileName = QStringLiteral("dbPOrmella3.db");
inline const QString PrintDatabaseFileName = QStringLiteral("dbPrint.db");

// Builds every path and reads the start-up keys into AppState. Each folder's default is built
// from the folder above it, so moving "Images Path" moves every picture folder below it.
// programFolder defaults to the executable's folder.
void fnLoadPreferences(const QString &programFolder = QString());

// The modem port when the settings name none.
QString fnDefaultModemPort();

} // namespace mdlPreferences
