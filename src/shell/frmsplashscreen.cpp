#include "frmsplashscreen.h"

#include "editors/mdlide.h"
#include "settings/appstate.h"
#include "settings/mdlgraphic.h"
#include "settings/screentexts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

frmSplashScreen::frmSplashScreen(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplashScreen"));
    setFixedSize(400, 263);
    // The subtitle under the program's name is the language file's, written over the picture.
    mdlGraphic::fnLoadCaptionedPicture(
        this, AppState::instance().creditsPath + QStringLiteral("jpgSplashScreen.jpg"),
        ScreenTexts(objectName()).text(QStringLiteral("Sottotitolo")),
        {QRect(210, 144, 184, 24), QColor(52, 46, 43), 16, false, true});
}

void frmSplashScreen::fnShowFor(int milliseconds)
{
    mdlIDE::fnCenterForm(this);
    show();
    QCoreApplication::processEvents();
    // Start-up waits here; painting goes on, the user's input waits.
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        QThread::msleep(10);
    }
    close();
}
