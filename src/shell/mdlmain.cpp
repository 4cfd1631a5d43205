#include "mdlmain.h"

#include "settings/appstate.h"
#include "settings/keyfilter.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/mdlpreferences.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QMainWindow>

namespace mdlMain {

namespace {

// One copy of the program per user: a second start finds the lock held and ends silently.
QString instanceLockPath()
{
    return QDir::temp().filePath(QStringLiteral("Ormella3.lock"));
}

} // namespace

int Main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(mdlLanguage::ProgramTitle);
    QLocale::setDefault(mdlNumber::fnLocale());

    QLockFile instanceLock(instanceLockPath());
    instanceLock.setStaleLockTime(0);
    if (!instanceLock.tryLock(0))
        return 0;

    mdlPreferences::fnLoadPreferences();
    mdlLanguage::fnLoadMessages(AppState::instance().languageFile);
    app.installEventFilter(new KeyFilter(&app));

    QMainWindow window;
    window.setWindowTitle(mdlLanguage::ProgramTitle);
    window.setMinimumSize(800, 600);
    window.show();
    return app.exec();
}

} // namespace mdlMain
