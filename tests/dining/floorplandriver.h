#pragma once

#include "dining/frmsala.h"
#include "dining/tableicon.h"

#include <QApplication>
#include <QMouseEvent>

// The mouse on the floor plan, for the tests: presses, moves and drags of table icons.
namespace floorPlanDriver {

inline void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButton button,
                      Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Presses the left button at press inside the icon and lets it go at drop (room pixels).
inline void drag(TableIcon *icon, const QPoint &press, const QPoint &drop)
{
    QWidget *room = icon->parentWidget();
    sendMouse(icon, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    const QPoint halfway = (room->mapFromGlobal(icon->mapToGlobal(press)) + drop) / 2;
    sendMouse(icon, QEvent::MouseMove, icon->mapFrom(room, halfway), Qt::NoButton, Qt::LeftButton);
    sendMouse(icon, QEvent::MouseMove, icon->mapFrom(room, drop), Qt::NoButton, Qt::LeftButton);
    sendMouse(icon, QEvent::MouseButtonRelease, icon->mapFrom(room, drop), Qt::LeftButton,
              Qt::NoButton);
}

inline TableIcon *iconOf(const frmSala &sala, qint64 table)
{
    return sala.tableIcon(sala.fnGetTableIndex(table));
}

} // namespace floorPlanDriver
