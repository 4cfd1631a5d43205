#include "frmsplashscreen.h"

#include "editors/mdlide.h"
#include "settings/appstate.h"
#include "settings/mdlgraphic.h"
#include "settings/screentexts.h"

#include <QCoreApplication>
#include <QTimer>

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

void frmSplashScreen::fnShowWhileStarting()
{
    mdlIDE::fnCenterForm(this);
    show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_shown.start();
}

void frmSplashScreen::fnStartUpDone(int readingMilliseconds)
{
    const qint64 left = m_shown.isValid() ? readingMilliseconds - m_shown.elapsed() : 0;
    if (left <= 0) {
        close();
        return;
    }
    raise(); // above the main window that has just been shown, whatever the window manager
    QTimer::singleShot(int(left), this, &QWidget::close);
}
