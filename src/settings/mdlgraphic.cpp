#include "mdlgraphic.h"

#include "appstate.h"
#include "mdlapi.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QToolBar>

namespace mdlGraphic {

namespace {

QPixmap pictureAt(const QString &path)
{
    if (!mdlAPI::fnFileExists(path))
        return QPixmap();
    return QPixmap(path);
}

void setBackground(QWidget *widget, const QPixmap &picture)
{
    QPalette palette = widget->palette();
    if (picture.isNull())
        palette.setBrush(widget->backgroundRole(),
                         QApplication::palette().brush(widget->backgroundRole()));
    else
        palette.setBrush(widget->backgroundRole(), QBrush(picture));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    widget->setProperty("backgroundPicture", picture);
}

} // namespace

QString fnThemeFile(const QString &fileName)
{
    return AppState::instance().themePath + fileName;
}

QString fnIconFile(const QString &fileName)
{
    return AppState::instance().iconsPath + fileName;
}

void fnLoadPicture(QWidget *control, const QString &path)
{
    if (!control)
        return;
    const QPixmap picture = pictureAt(path);
    if (auto *label = qobject_cast<QLabel *>(control)) {
        if (picture.isNull())
            label->clear();
        else
            label->setPixmap(picture);
        return;
    }
    setBackground(control, picture);
}

void fnLoadBarPicture(QToolBar *bar, const QString &path)
{
    if (bar)
        setBackground(bar, pictureAt(path));
}

void fnSetPointers(QWidget *screen)
{
    if (!screen)
        return;
    if (QWidget *main = QApplication::activeWindow(); main && main != screen)
        screen->setWindowIcon(main->windowIcon());
    const QPixmap hand = pictureAt(fnIconFile(QStringLiteral("icoLink.ico")));
    if (hand.isNull())
        return;
    // The hot spot is the tip of the index finger (an .ico file cannot say where it is).
    const QCursor pointer(hand, 12, 0);
    const QList<QWidget *> controls = screen->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (control->property(LinkPointerProperty).toBool())
            control->setCursor(pointer);
    }
}

void fnResetHover(QWidget *current, QWidget *last)
{
    if (!last || last == current)
        return;
    if (auto *label = qobject_cast<QLabel *>(last)) {
        if (label->pixmap().isNull() && !label->text().isEmpty()) {
            QFont font = label->font();
            font.setBold(false);
            font.setUnderline(false);
            label->setFont(font);
        } else {
            label->clear();
        }
    }
}

void fnCopyBackground(QWidget *screen, QLabel *box)
{
    if (!screen || !box)
        return;
    const QPixmap background = screen->property("backgroundPicture").value<QPixmap>();
    if (background.isNull())
        return;
    const QPoint at = box->mapTo(screen, QPoint(0, 0));
    box->setPixmap(background.copy(QRect(at, box->size())));
    box->update();
}

} // namespace mdlGraphic
