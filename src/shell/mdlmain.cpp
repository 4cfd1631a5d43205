#include "mdlmain.h"

#include "data/mdldatabase.h"
#include "editors/mdlide.h"
#include "frmsplashscreen.h"
#include "mdimain.h"
#include "preferences/mdlsecurities.h"
#include "settings/appstate.h"
#include "settings/keyfilter.h"
#include "settings/mdlapi.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/mdlpreferences.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace mdlMain {

ScreenFit fnScreenFit(int width)
{
    if (width < MinimumScreenWidth)
        return ScreenFit::TooNarrow;
    return width == MinimumScreenWidth ? ScreenFit::KeepPlace : ScreenFit::Centre;
}

namespace {

// What names the database file itself, whatever path reaches it: its device and inode on Unix,
// so that another folder name, a symbolic link or a hard link all give the same. Its canonical
// path where the file cannot be looked at (or on systems without inodes).
QString databaseIdentity(const QString &databasePath)
{
#ifdef Q_OS_UNIX
    struct stat info = {};
    if (::stat(QFile::encodeName(databasePath).constData(), &info) == 0)
        return QStringLiteral("file %1:%2").arg(quint64(info.st_dev)).arg(quint64(info.st_ino));
#endif
    const QFileInfo file(databasePath);
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
}

} // namespace

QString fnInstanceLockPath(const QString &databasePath)
{
    const QByteArray key =
        QCryptographicHash::hash(databaseIdentity(databasePath).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return QDir::temp().filePath(QStringLiteral("Ormella3-") + QString::fromLatin1(key) +
                                 QStringLiteral(".lock"));
}

int Main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(mdlLanguage::ProgramTitle);
    // Comma decimals and dd/mm/yyyy whatever the machine's language.
    QLocale::setDefault(mdlNumber::fnLocale());

    // The settings say which database this copy works on.
    mdlPreferences::fnLoadPreferences();

    // One copy at a time on a database, whichever program folder it was started from: a second
    // start ends silently and leaves the first alone.
    QLockFile instanceLock(fnInstanceLockPath(AppState::instance().databasePath));
    if (!instanceLock.tryLock(0))
        return 0;

    // Failures of the database are logged beside it.
    mdlDatabase::fnInstallLog();

    // The messages, then the database: it must be there, and be ours.
    mdlLanguage::fnLoadMessages(AppState::instance().languageFile);
    mdlLanguage::fnInstallQtTranslations(&app);
    app.installEventFilter(new KeyFilter(&app));
    if (!mdlDatabase::fnCheckDatabase())
        return 1;

    // The screen must be wide enough.
    const ScreenFit fit = fnScreenFit(mdlAPI::fnScreenWidth());
    if (fit == ScreenFit::TooNarrow) {
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Risoluzione Video")));
        return 1;
    }

    // Log in.
    if (!mdlSecurities::fnLogin())
        return 0;

    // The splash shows while the main window is set up (unless the settings turn it off), and
    // stays until it has been there long enough to read.
    frmSplashScreen splash;
    if (AppState::instance().showSplash)
        splash.fnShowWhileStarting();
    QApplication::restoreOverrideCursor();

    // The main window: centred on a wide screen, then set up and shown.
    mdiMain window;
    if (fit == ScreenFit::Centre)
        mdlIDE::fnCenterForm(&window);
    window.fnInit();
    window.show();
    window.activateWindow();
    if (AppState::instance().showSplash)
        splash.fnStartUpDone();
    return app.exec();
}

} // namespace mdlMain
