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
#include <QLockFile>

namespace mdlMain {

ScreenFit fnScreenFit(int width)
{
    if (width < MinimumScreenWidth)
        return ScreenFit::TooNarrow;
    return width == MinimumScreenWidth ? ScreenFit::KeepPlace : ScreenFit::Centre;
}

QString fnInstanceLockPath(const QString &programFolder)
{
    const QByteArray folder =
        QCryptographicHash::hash(QDir::cleanPath(programFolder).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(12);
    return QDir::temp().filePath(QStringLiteral("Ormella3-") + QString::fromLatin1(folder) +
                                 QStringLiteral(".lock"));
}

int Main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(mdlLanguage::ProgramTitle);
    // Comma decimals and dd/mm/yyyy whatever the machine's language.
    QLocale::setDefault(mdlNumber::fnLocale());

    // 1. One copy at a time: a second start ends silently and leaves the first alone.
    QLockFile instanceLock(fnInstanceLockPath(QApplication::applicationDirPath()));
    if (!instanceLock.tryLock(0))
        return 0;

    // 2-4. Settings, messages, the database.
    mdlPreferences::fnLoadPreferences();
    mdlLanguage::fnLoadMessages(AppState::instance().languageFile);
    app.installEventFilter(new KeyFilter(&app));
    if (!mdlDatabase::fnCheckDatabase())
        return 1;

    // 5. The screen must be wide enough.
    const ScreenFit fit = fnScreenFit(mdlAPI::fnScreenWidth());
    if (fit == ScreenFit::TooNarrow) {
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Risoluzione Video")));
        return 1;
    }

    // 6. Log in.
    if (!mdlSecurities::fnLogin())
        return 0;

    // 7-8. The splash.
    {
        frmSplashScreen splash;
        splash.fnShowFor(frmSplashScreen::ShowMilliseconds);
    }
    QApplication::restoreOverrideCursor();

    // 9-11. The main window.
    mdiMain window;
    if (fit == ScreenFit::Centre)
        mdlIDE::fnCenterForm(&window);
    window.fnInit();
    window.show();
    window.activateWindow();
    return app.exec();
}

} // namespace mdlMain
