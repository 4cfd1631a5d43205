/*
 * Opens, finds and closes the program's screens inside the main window's MDI area, which fnSetHost
 * records. fnShowForm is the one way in. It brings an open child forward; otherwise it closes the
 * current archive screen once fnConfirmClose allows, builds the screen through the factory, names
 * it and runs its fnInit. It then frames the screen as a maximised subwindow, shows it as a window
 * or runs it as a centred dialog. The shared state is two guarded pointers, host and
 * currentArchive, which QPointer sets to null when their widgets are destroyed; frmSala and
 * frmLeft never become the archive screen.
 */
#include "mdlide.h"

#include "settings/dialogrunner.h"
#include "settings/mdllanguage.h"
#include "settings/messagepresenter.h"
#include "settings/screen.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>

namespace mdlIDE {

namespace {

// Null until fnSetHost is called, and again once the area is destroyed. fnFindChild and
// fnUnloadAll then do nothing, and fnShowForm deletes any child it has just built.
QPointer<QMdiArea> host;
// Screens are deleted on close, so this turns null by itself and fnShowForm never closes a screen
// that is gone.
QPointer<QWidget> currentArchive;

// The screens that stay open beside the one archive screen.
bool isPermanent(const QString &screenName)
{
    // These screens never become currentArchive, and opening them never closes it.
    return screenName == QLatin1String("frmSala") || screenName == QLatin1String("frmLeft");
}

// After addSubWindow a child's parent is its QMdiSubWindow; a screen shown as a window or dialog
// gives nullptr.
QMdiSubWindow *subWindowOf(const QWidget *screen)
{
    return screen ? qobject_cast<QMdiSubWindow *>(screen->parentWidget()) : nullptr;
}

void showChild(QWidget *screen)
{
    QMdiSubWindow *window = subWindowOf(screen);
    if (!window)
        return;
    window->showMaximized();
    host->setActiveSubWindow(window);
    window->raise();
}

} // namespace

void fnSetHost(QMdiArea *area)
{
    host = area;
}

QMdiArea *fnHost()
{
    return host;
}

QWidget *fnFindChild(const QString &screenName)
{
    if (!host)
        return nullptr;
    const QList<QMdiSubWindow *> windows = host->subWindowList();
    for (QMdiSubWindow *window : windows) {
        // Matched on objectName, which fnShowForm sets to the name it was asked to open.
        if (window->widget() && window->widget()->objectName() == screenName)
            return window->widget();
    }
    return nullptr;
}

bool fnIsLoaded(const QString &screenName)
{
    if (fnFindChild(screenName))
        return true;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // A hidden top-level window of that name is not counted.
        if (window->objectName() == screenName && window->isVisible())
            return true;
    }
    return false;
}

QWidget *fnCurrentArchive()
{
    return currentArchive;
}

namespace {
DatePicker &datePicker()
{
    // One picker for the whole program, empty until fnSetDatePicker.
    static DatePicker picker;
    return picker;
}
} // namespace

void fnSetDatePicker(const DatePicker &picker)
{
    datePicker() = picker;
}

void fnPickDate(QWidget *owner, QLineEdit *box)
{
    // An empty std::function tests false, so the date button does nothing until the shell installs
    // a picker.
    if (datePicker())
        datePicker()(owner, box);
}

bool fnConfirmClose(QWidget *screen)
{
    auto *editing = dynamic_cast<Screen *>(screen);
    // A widget that is not a Screen, has no operation, or reports operation 0 closes without a
    // question.
    if (!editing || !editing->hasOperation() || editing->operation() == 0)
        return true;
    if (mdlLanguage::fnConfirm(QStringLiteral("Annulla"), screen->windowTitle()) !=
        mdlLanguage::Answer::Yes)
        return false;
    editing->fnCancelUpdate();
    return true;
}

QWidget *fnShowForm(const QString &screenName, int modal, const ScreenFactory &create,
                    const QVariant &argument)
{
    // A screen already open is only brought forward: it is not built again, and argument does not
    // reach it.
    if (QWidget *open = fnFindChild(screenName)) {
        showChild(open);
        return open;
    }
    // Only children replace the archive screen; a dialog opens over it and leaves it as it is.
    if (modal == ModeChild && !isPermanent(screenName)) {
        if (currentArchive) {
            if (!fnConfirmClose(currentArchive))
                return nullptr;
            // The subwindow closes, and because it is deleted on close, currentArchive clears.
            fnUnloadForm(currentArchive);
        }
    }

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets pending events run, such as the repaint that shows the wait cursor, while clicks and
    // keys stay queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A child gets no parent here because addSubWindow reparents it; a window or dialog is owned
    // by the active window.
    QWidget *parent = modal == ModeChild ? nullptr : QApplication::activeWindow();
    QWidget *screen = create(parent);
    if (!screen) {
        QGuiApplication::restoreOverrideCursor();
        return nullptr;
    }
    // Set after building, so fnFindChild and fnIsLoaded look for the name that was asked for,
    // whatever name the factory chose.
    screen->setObjectName(screenName);
    if (auto *setup = dynamic_cast<Screen *>(screen))
        setup->fnInit(argument);
    QGuiApplication::restoreOverrideCursor();

    if (modal == ModeChild) {
        // Without a host, the screen just built is deleted and nothing is shown; an archive screen
        // closed above stays closed.
        if (!host) {
            delete screen;
            return nullptr;
        }
        QMdiSubWindow *window = host->addSubWindow(screen);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Child screens close through their own Chiudi button, not a close box.
        window->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
        window->setWindowTitle(screen->windowTitle());
        window->setWindowIcon(screen->windowIcon());
        // Both the frame and the screen are deleted on close, so fnUnloadForm's close ends the
        // screen too.
        screen->setAttribute(Qt::WA_DeleteOnClose);
        if (!isPermanent(screenName))
            currentArchive = screen;
        showChild(screen);
        return screen;
    }

    auto *dialog = qobject_cast<QDialog *>(screen);
    if (!dialog) {
        screen->show();
        return screen;
    }
    fnCenterForm(dialog);
    // The dialog runs here, and its pointer is returned once this call comes back.
    DialogRunner::fnRun(dialog);
    return dialog;
}

void fnUnloadForm(QWidget *screen)
{
    if (!screen)
        return;
    // A child is closed through its subwindow, so frame and screen go together.
    if (QMdiSubWindow *window = subWindowOf(screen)) {
        window->close();
        return;
    }
    screen->close();
}

void fnUnloadAll(QWidget *keep)
{
    if (!host)
        return;
    const QList<QMdiSubWindow *> windows = host->subWindowList();
    for (QMdiSubWindow *window : windows) {
        QWidget *screen = window->widget();
        // keep may be given as the screen or as its subwindow; either way it is spared.
        if (screen == keep || window == keep)
            continue;
        // Edits are abandoned without asking.
        if (auto *editing = dynamic_cast<Screen *>(screen))
            editing->fnCancelUpdate();
        window->close();
    }
}

void fnShowWriteFailure(mdlDatabase::ErrorKind kind, const QString &title)
{
    using mdlDatabase::ErrorKind;
    if (kind == ErrorKind::None) {
        // A step failed without a database error to name: the log still hears of it.
        qCWarning(lcOrmellaDatabase).noquote()
            << (title.isEmpty() ? mdlLanguage::ProgramTitle : title)
            << "- a write failed with no error from the database";
        // Shown as Other, which gets the error icon; every other kind gets the exclamation mark.
        kind = ErrorKind::Other;
    }
    // Busy, disk full, read-only: the user can wait, free the disk, fix the permissions; an
    // unexpected error points at the log that holds the database's own words.
    MessagePresenter::current().present(
        kind == ErrorKind::Other ? MessagePresenter::Icon::Error
                                 : MessagePresenter::Icon::Exclamation,
        MessagePresenter::Buttons::Ok, title.isEmpty() ? mdlLanguage::ProgramTitle : title,
        mdlDatabase::fnErrorMessage(kind));
}

void fnCenterForm(QWidget *window)
{
    if (!window)
        return;
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size();
    // For example, an 800×600 frame on a 1920×1080 screen at the origin moves to (560, 240).
    window->move(area.x() + (area.width() - size.width()) / 2,
                 area.y() + (area.height() - size.height()) / 2);
}

void fnMinSize(QWidget *window, int minWidth, int minHeight)
{
    if (!window || window->isMaximized() || window->isMinimized() || window->isFullScreen())
        return;
    const QSize size = window->size();
    // For example, 500×700 with minimums of 640×480 becomes 640×700; each side only grows.
    if (size.width() < minWidth || size.height() < minHeight)
        window->resize(qMax(size.width(), minWidth), qMax(size.height(), minHeight));
}

} // namespace mdlIDE
