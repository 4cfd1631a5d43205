/*
 * Checks how AppState's paths and options come from a settings file in a throwaway program folder.
 * Each test builds a TestProgramFolder and, when it needs keys, writes them with writeSetting and
 * calls load before reading the AppState singleton, so the values asserted reflect those writes.
 * Paths hang off one another: the picture folder feeds Credits, Icons, Tables and Themes, and the
 * theme folder defaults to Themes plus Default/. An own key for a link of that chain overrides
 * what it would inherit. Data-driven cases pair a _data function with rows read back through
 * QFETCH.
 */
#include "settings/appstate.h"
#include "settings/mdlpreferences.h"
#include "support/testprogramfolder.h"

#include <QTest>

class tst_Preferences : public QObject
{
    Q_OBJECT

private slots:
    void defaultsWithoutSettingsFile();
    void imagesPathMovesEveryPictureFolder();
    void ownKeyBeatsTheChainedDefault();
    void themeIsACompleteFolder();
    void databaseFolderSetting_data();
    void databaseFolderSetting();
    void windowsSeparatorsBecomeSlashes();
    void mailAndModemSettings();
    void splashSetting_data();
    void splashSetting();
};

// With no key written and no load call, each path checked is the program folder with a trailing
// slash plus a fixed relative part; for a folder /tmp/x the database becomes
// /tmp/x/Data/dbPOrmella3.db.
void tst_Preferences::defaultsWithoutSettingsFile()
{
    TestProgramFolder folder(false);
    const AppState &s = AppState::instance();
    const QString p = folder.path();
    QCOMPARE(s.programFolder, p + QStringLiteral("/"));
    QCOMPARE(s.settingsFile, p + QStringLiteral("/dbPOrmella3.ini"));
    QCOMPARE(s.dataFolder, p + QStringLiteral("/Data/"));
    QCOMPARE(s.databasePath, p + QStringLiteral("/Data/dbPOrmella3.db"));
    QCOMPARE(s.printDatabasePath, p + QStringLiteral("/Data/dbPrint.db"));
    QCOMPARE(s.imagesPath, p + QStringLiteral("/Images/"));
    QCOMPARE(s.creditsPath, p + QStringLiteral("/Images/Credits/"));
    QCOMPARE(s.iconsPath, p + QStringLiteral("/Images/Icons/"));
    QCOMPARE(s.tablesPath, p + QStringLiteral("/Images/Tables/"));
    QCOMPARE(s.themesPath, p + QStringLiteral("/Images/Themes/"));
    QCOMPARE(s.themePath, p + QStringLiteral("/Images/Themes/Default/"));
    QCOMPARE(s.languageFolder, p + QStringLiteral("/Language/"));
    QCOMPARE(s.languageFile, p + QStringLiteral("/Language/Strings.lng"));
    // The default connect string is compared as written.
    QCOMPARE(s.connectString, QStringLiteral(";PWD="));
    QVERIFY(s.mailHeader.isEmpty() && s.mailAddress.isEmpty() && s.smtpServer.isEmpty());
    // Reading the settings never creates the file.
    QVERIFY(!QFile::exists(folder.settingsFile()));
}

// One Images Path key moves the four picture subfolders and the default theme, because each is
// built by appending its own name to the picture folder: /srv/pictures/ gives
// /srv/pictures/Themes/Default/.
void tst_Preferences::imagesPathMovesEveryPictureFolder()
{
    TestProgramFolder folder(false);
    folder.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Images Path"),
                        QStringLiteral("/srv/pictures/"));
    folder.load();
    const AppState &s = AppState::instance();
    QCOMPARE(s.creditsPath, QStringLiteral("/srv/pictures/Credits/"));
    QCOMPARE(s.iconsPath, QStringLiteral("/srv/pictures/Icons/"));
    QCOMPARE(s.tablesPath, QStringLiteral("/srv/pictures/Tables/"));
    QCOMPARE(s.themesPath, QStringLiteral("/srv/pictures/Themes/"));
    QCOMPARE(s.themePath, QStringLiteral("/srv/pictures/Themes/Default/"));
    // Folders outside the picture tree stay in the program folder.
    QCOMPARE(s.languageFile, folder.path() + QStringLiteral("/Language/Strings.lng"));
    QCOMPARE(s.databasePath, folder.path() + QStringLiteral("/Data/dbPOrmella3.db"));
}

// Themes Path wins over the value chained from Images Path, so the theme becomes
// /srv/themes/Default/ rather than /srv/pictures/Themes/Default/, while Icons still follows Images
// Path.
void tst_Preferences::ownKeyBeatsTheChainedDefault()
{
    TestProgramFolder folder(false);
    folder.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Images Path"),
                        QStringLiteral("/srv/pictures/"));
    folder.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Themes Path"),
                        QStringLiteral("/srv/themes/"));
    folder.load();
    QCOMPARE(AppState::instance().iconsPath, QStringLiteral("/srv/pictures/Icons/"));
    QCOMPARE(AppState::instance().themePath, QStringLiteral("/srv/themes/Default/"));
}

// A Theme key is taken as the whole theme folder, with no Default/ appended to it.
void tst_Preferences::themeIsACompleteFolder()
{
    TestProgramFolder folder(false);
    folder.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Theme"),
                        QStringLiteral("/srv/Notte/"));
    folder.load();
    QCOMPARE(AppState::instance().themePath, QStringLiteral("/srv/Notte/"));

    // Without its trailing separator the folder is kept as written: picture names are glued
    // onto it and so name no existing file.
    folder.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Theme"),
                        QStringLiteral("/srv/Notte"));
    // Writing the same key again and loading again replaces the earlier theme held by the
    // singleton.
    folder.load();
    QCOMPARE(AppState::instance().themePath + QStringLiteral("jpgChild.jpg"),
             QStringLiteral("/srv/NottejpgChild.jpg"));
}

// Each row pairs the Database key as written with the database path expected. A missing final
// separator is added and backslashes become slashes, so D:\Ormella\Dati gives
// D:/Ormella/Dati/dbPOrmella3.db, while an empty key falls back to the Data folder.
void tst_Preferences::databaseFolderSetting_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected"); // "<p>" stands for the program folder
    QTest::newRow("folder") << QStringLiteral("/srv/dati/")
                            << QStringLiteral("/srv/dati/dbPOrmella3.db");
    QTest::newRow("without its final slash")
        << QStringLiteral("/srv/dati") << QStringLiteral("/srv/dati/dbPOrmella3.db");
    QTest::newRow("Windows folder without its final separator")
        << QStringLiteral("D:\\Ormella\\Dati") << QStringLiteral("D:/Ormella/Dati/dbPOrmella3.db");
    QTest::newRow("blank") << QString() << QStringLiteral("<p>/Data/dbPOrmella3.db");
}

void tst_Preferences::databaseFolderSetting()
{
    QFETCH(QString, written);
    QFETCH(QString, expected);
    TestProgramFolder folder(false);
    folder.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Database"), written);
    folder.load();
    const AppState &s = AppState::instance();
    // The <p> placeholder can only be replaced here, once the temporary folder's path is known.
    QCOMPARE(s.databasePath, QString(expected).replace(QStringLiteral("<p>"), folder.path()));
    // The print database stays in the program's Data folder whatever the database folder.
    QCOMPARE(s.printDatabasePath, folder.path() + QStringLiteral("/Data/dbPrint.db"));
}

// Backslashes, the final one included, become slashes before the picture subfolders are appended,
// so Icons lands at D:/Ormella/Immagini/Icons/.
void tst_Preferences::windowsSeparatorsBecomeSlashes()
{
    TestProgramFolder folder(false);
    folder.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Images Path"),
                        QStringLiteral("D:\\Ormella\\Immagini\\"));
    folder.load();
    QCOMPARE(AppState::instance().imagesPath, QStringLiteral("D:/Ormella/Immagini/"));
    QCOMPARE(AppState::instance().iconsPath, QStringLiteral("D:/Ormella/Immagini/Icons/"));
}

void tst_Preferences::mailAndModemSettings()
{
    TestProgramFolder folder(false);
    // Read before any key is written or load is called, the modem port already holds the default
    // that mdlPreferences reports.
    QCOMPARE(AppState::instance().modemPort, mdlPreferences::fnDefaultModemPort());
    folder.writeSetting(QStringLiteral("EMAIL"), QStringLiteral("Intestazione"),
                        QStringLiteral("Trattoria da Gino"));
    folder.writeSetting(QStringLiteral("EMAIL"), QStringLiteral("E-Mail"),
                        QStringLiteral("gino@example.org"));
    folder.writeSetting(QStringLiteral("EMAIL"), QStringLiteral("SMTP"),
                        QStringLiteral("127.0.0.1"));
    folder.writeSetting(QStringLiteral("MODEM"), QStringLiteral("Porta"),
                        QStringLiteral("/dev/ttyUSB0"));
    // Keys in two sections, EMAIL and MODEM, are picked up by the same load.
    folder.load();
    const AppState &s = AppState::instance();
    QCOMPARE(s.mailHeader, QStringLiteral("Trattoria da Gino"));
    QCOMPARE(s.mailAddress, QStringLiteral("gino@example.org"));
    QCOMPARE(s.smtpServer, QStringLiteral("127.0.0.1"));
    QCOMPARE(s.modemPort, QStringLiteral("/dev/ttyUSB0"));
}

// The value - means the key is left out entirely. A missing key still shows the splash, and " 0 "
// turns it off just as 0 does, so blanks around the value do not change how it is read.
void tst_Preferences::splashSetting_data()
{
    QTest::addColumn<QString>("value"); // "-": no key at all
    QTest::addColumn<bool>("shown");
    QTest::newRow("no key") << QStringLiteral("-") << true;
    QTest::newRow("on") << QStringLiteral("1") << true;
    QTest::newRow("off") << QStringLiteral("0") << false;
    QTest::newRow("off, with spaces") << QStringLiteral(" 0 ") << false;
}

void tst_Preferences::splashSetting()
{
    QFETCH(QString, value);
    QFETCH(bool, shown);
    TestProgramFolder folder(false);
    if (value != QLatin1String("-"))
        folder.writeSetting(QStringLiteral("AVVIO"), QStringLiteral("Splash"), value);
    folder.load();
    QCOMPARE(AppState::instance().showSplash, shown);
}

// A QCoreApplication is enough here because only settings and strings are involved.
QTEST_GUILESS_MAIN(tst_Preferences)
#include "tst_preferences.moc"
