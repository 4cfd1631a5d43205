#pragma once

#include <QHash>
#include <QString>

// The texts of the shared messages and buttons, read once at start-up from the language file.
struct MessageTexts
{
    // "MSG ERRORI", "MSG INFORMAZIONI" and "MSG RICHIESTE" texts by key ("Campo Omesso" ...).
    QHash<QString, QString> messages;
    // "PULSANTI" texts by key ("Nuovo", "Salva" ...).
    QHash<QString, QString> buttons;
    // The locale of the language file's language ("it", "en" ...): the names of months and days
    // and Qt's own dialogs speak it. Numbers and dates keep their Italian form whatever it is.
    QString locale;

    QString message(const QString &key) const { return messages.value(key); }
    QString button(const QString &key) const { return buttons.value(key); }
};

// Who is logged in.
struct LoginState
{
    bool loggedIn = false;
    int userId = 0;
    QString userName;
    QString displayName;
};

// Process-wide state: set once at start-up, read by every screen for the rest of the run.
class AppState
{
public:
    static AppState &instance();

    // Folders end with "/" so that file names are glued on directly.
    QString programFolder;
    QString settingsFile;
    QString dataFolder;
    QString imagesPath;
    QString creditsPath;
    QString iconsPath;
    QString tablesPath;
    QString themesPath;
    QString themePath;
    QString languageFolder;
    QString languageFile;
    QString databaseFolder;
    QString databasePath;
    QString printDatabasePath;
    // Where the electronic invoices are written.
    QString invoiceFolder;
    QString databasePassword;
    // The database server the terminals share (a postgresql:// URI); empty: the SQLite file at
    // databasePath.
    QString serverUrl;
    // How this terminal names itself to the others (who holds a table): the machine's name
    // unless the settings give one.
    QString terminalName;
    QString connectString;
    QString mailHeader;
    QString mailAddress;
    QString smtpServer; // "host" or "host:port"
    QString mailUser;   // signs in to the mail server when not empty
    QString modemPort;
    // Whether start-up shows the splash (AVVIO/Splash of the settings file; 0 turns it off).
    bool showSplash = true;

    MessageTexts texts;
    LoginState login;

private:
    AppState() = default;
};
