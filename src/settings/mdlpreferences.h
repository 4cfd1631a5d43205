#pragma once

#include <QString>

// The settings file "dbPOrmella3.ini" of the program folder.
namespace mdlPreferences {

inline const QString SettingsFileName = QStringLiteral("dbPOrmella3.ini");
inline const QString DatabaseFileName = QStringLiteral("dbPOrmella3.db");
inline const QString PrintDatabaseFileName = QStringLiteral("dbPrint.db");
// The key of section PERCORSI naming the folder of the electronic invoices.
inline const QString InvoiceFolderKey = QStringLiteral("Fatture Elettroniche");

// Builds every path and reads the start-up keys into AppState. Each folder's default is built
// from the folder above it, so moving "Images Path" moves every picture folder below it.
// programFolder defaults to the executable's folder.
void fnLoadPreferences(const QString &programFolder = QString());

// Reads the mail settings (section EMAIL) into AppState: at start-up and again whenever the
// preferences write them, so that the next send uses them.
void fnLoadMailSettings();

// The settings key (section PERCORSI) of a room's background picture: the room letter (room 0
// is "A"), a blank and the floor plan's word for a room ("A Sala").
QString fnRoomPictureKey(const QString &roomWord, int room);
// The background picture of a room: the file under its key, else under the key written the
// other way round ("Sala A", as people write it by hand), else the theme's "jpgSala.jpg"; a
// file that is not there counts as none.
QString fnRoomPicture(const QString &roomWord, int room);

// The longest value the settings file keeps whole.
inline constexpr int LongestValue = 254;

// The modem port when the settings name none.
QString fnDefaultModemPort();

} // namespace mdlPreferences
