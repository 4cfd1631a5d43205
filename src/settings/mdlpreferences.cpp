/*
 * Fills AppState with folders, file paths and start-up options read through mdlAPI::fnReadINI from
 * the settings file's sections PERCORSI, EMAIL, MODEM and AVVIO. fnLoadPreferences must run first,
 * because it sets state.settingsFile, which fnLoadMailSettings and fnRoomPicture read. Each
 * folder's default is built from a folder already assigned in the same call, so the order of the
 * assignments matters. Every path read from the file passes through withSlashes.
 */
#include "mdlpreferences.h"

#include "appstate.h"
#include "mdlapi.h"
#include "mdlgraphic.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace mdlPreferences {

namespace {

const QString Percorsi = QStringLiteral("PERCORSI");

// Settings written on Windows carry backslashes; the program works with "/" everywhere.
QString withSlashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// "C:\Prog\\" gives "C:/Prog"; size > 1 keeps a lone "/" as it is.
QString withoutTrailingSlash(QString folder)
{
    folder = withSlashes(folder);
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// The fallback is normalised too, and a value present in the file replaces it whole.
QString readPath(const QString &key, const QString &fallback, const QString &file)
{
    return withSlashes(mdlAPI::fnReadINI(Percorsi, key, fallback, file));
}

} // namespace

QString fnRoomPictureKey(const QString &roomWord, int room)
{
    // Room 0 is 'A' and room 2 is 'C', so room 2 with "Sala" gives "C Sala".
    return QString(QChar(u'A' + room)) + QLatin1Char(' ') + roomWord;
}

QString fnRoomPicture(const QString &roomWord, int room)
{
    const QString &ini = AppState::instance().settingsFile;
    const QString byHand = roomWord + QLatin1Char(' ') + QChar(u'A' + room);
    // The letter-first key is tried before the word-first one; a key whose file fnFileExists
    // denies falls through to the next, and after both comes the theme picture.
    for (const QString &key : {fnRoomPictureKey(roomWord, room), byHand}) {
        const QString file = withSlashes(mdlAPI::fnReadINI(Percorsi, key, QString(), ini));
        if (mdlAPI::fnFileExists(file))
            return file;
    }
    return mdlGraphic::fnThemeFile(QStringLiteral("jpgSala.jpg"));
}

// The serial port used when section MODEM names none.
QString fnDefaultModemPort()
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM2");
#else
    return QStringLiteral("/dev/ttyS1");
#endif
}

void fnLoadMailSettings()
{
    // Reads state.settingsFile, so it needs fnLoadPreferences to have set it; missing keys leave
    // empty strings.
    AppState &state = AppState::instance();
    const QString &ini = state.settingsFile;
    const QString email = QStringLiteral("EMAIL");
    state.mailHeader = mdlAPI::fnReadINI(email, QStringLiteral("Intestazione"), QString(), ini);
    state.mailAddress = mdlAPI::fnReadINI(email, QStringLiteral("E-Mail"), QString(), ini);
    state.smtpServer = mdlAPI::fnReadINI(email, QStringLiteral("SMTP"), QString(), ini);
    // The password is not here: it lives in the system keyring.
    state.mailUser = mdlAPI::fnReadINI(email, QStringLiteral("Utente"), QString(), ini);
}

void fnLoadPreferences(const QString &programFolder)
{
    AppState &state = AppState::instance();
    // p never ends in "/": "/opt/orm/" becomes "/opt/orm", and every folder below appends "/" and
    // its name.
    const QString p = withoutTrailingSlash(
        programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder);

    state.programFolder = p + QLatin1Char('/');
    state.settingsFile = p + QLatin1Char('/') + SettingsFileName;
    const QString &ini = state.settingsFile;
    state.dataFolder = p + QLatin1String("/Data/");

    // SQLite files take no password; the value is kept for a database server.
    state.databasePassword =
        mdlAPI::fnReadINI(Percorsi, QStringLiteral("Password"), QString(), ini);
    // Only the password part of a connection string is kept here.
    state.connectString = QLatin1String(";PWD=") + state.databasePassword;

    state.imagesPath = readPath(QStringLiteral("Images Path"), p + QLatin1String("/Images/"), ini);
    // This and the next three defaults hang on imagesPath, and themePath hangs on themesPath, so
    // with no keys the theme is "/opt/orm/Images/Themes/Default/".
    state.creditsPath =
        readPath(QStringLiteral("Credits Path"), state.imagesPath + QLatin1String("Credits/"), ini);
    state.iconsPath =
        readPath(QStringLiteral("Icons Path"), state.imagesPath + QLatin1String("Icons/"), ini);
    state.tablesPath =
        readPath(QStringLiteral("Tables Path"), state.imagesPath + QLatin1String("Tables/"), ini);
    state.themesPath =
        readPath(QStringLiteral("Themes Path"), state.imagesPath + QLatin1String("Themes/"), ini);
    state.themePath =
        readPath(QStringLiteral("Theme"), state.themesPath + QLatin1String("Default/"), ini);

    state.languageFolder = p + QLatin1String("/Language/");
    state.languageFile = readPath(QStringLiteral("Language"),
                                  state.languageFolder + QLatin1String("Strings.lng"), ini);

    // The database file is glued onto its folder: a folder written without its final "/" (or
    // left blank) would name a file that is never there, and the program could not start.
    state.databaseFolder = readPath(QStringLiteral("Database"), state.dataFolder, ini);
    if (state.databaseFolder.isEmpty())
        state.databaseFolder = state.dataFolder;
    else if (!state.databaseFolder.endsWith(QLatin1Char('/')))
        state.databaseFolder += QLatin1Char('/');
    // A "Database" of "D:/db" gives "D:/db/dbPOrmella3.db".
    state.databasePath = state.databaseFolder + DatabaseFileName;
    state.serverUrl =
        mdlAPI::fnReadINI(Percorsi, QStringLiteral("Server"), QString(), ini).trimmed();
    state.terminalName =
        mdlAPI::fnReadINI(Percorsi, QStringLiteral("Postazione"), QString(), ini).trimmed();
    // A blank "Postazione" names the terminal after the machine's host name.
    if (state.terminalName.isEmpty())
        state.terminalName = QSysInfo::machineHostName();
    // The print database always sits in the data folder, never in the database folder.
    state.printDatabasePath = state.dataFolder + PrintDatabaseFileName;
    state.invoiceFolder =
        readPath(InvoiceFolderKey, state.databaseFolder + QLatin1String("FatturePA/"), ini);
    if (!state.invoiceFolder.isEmpty() && !state.invoiceFolder.endsWith(QLatin1Char('/')))
        state.invoiceFolder += QLatin1Char('/');

    // Must come after settingsFile is set, since it reads the file through AppState.
    fnLoadMailSettings();

    state.modemPort = mdlAPI::fnReadINI(QStringLiteral("MODEM"), QStringLiteral("Porta"),
                                        fnDefaultModemPort(), ini);
    // Only "0", after trimming, turns the splash off; a blank or missing value shows it.
    state.showSplash = mdlAPI::fnReadINI(QStringLiteral("AVVIO"), QStringLiteral("Splash"),
                                         QStringLiteral("1"), ini)
                           .trimmed() != QLatin1String("0");
}

} // namespace mdlPreferences
