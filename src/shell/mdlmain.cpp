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
#include <QFileInfo>
#include <QLockFile>

namespace mdlMain {

ScreenFit fnScreenFit(int width)
{
    if (width < MinimumScreenWidth)
        return ScreenFit::TooNarrow;
    return width == MinimumScreenWidth ? ScreenFit::KeepPlace : ScreenFit::Centre;
}

QString fnInstanceLockPath(const QString &databasePath)
{
    // The same file reached through another folder name or a link is the same database.
    const QFileInfo file(databasePath);
    const QString canonical = file.canonicalFilePath();
    const QString path = canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
    const QByteArray key =
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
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

    // The splash, shown for a moment while nothing else runs.
    {
        frmSplashScreen splash;
        splash.fnShowFor(frmSplashScreen::ShowMilliseconds);
    }
    QApplication::restoreOverrideCursor();

    // The main window: centred on a wide screen, then set up and shown.
    mdiMain window;
    if (fit == ScreenFit::Centre)
        mdlIDE::fnCenterForm(&window);
    window.fnInit();
    window.show();
    window.activateWindow();
    return app.exec();
}

} // namespace mdlMain
