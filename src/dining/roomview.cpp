#include "roomview.h"

#include "tableicon.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Wine accent of the selection frame, a light halo under the selected table, and the cream
// shown where a room has no picture.
const QColor SelectionColor(128, 30, 46);
const QColor HaloColor(255, 252, 245, 170);
const QColor EmptyRoomColor(244, 238, 228);
const QColor RoomEdgeColor(52, 46, 43, 90);

// The frame lies outside the icon, so that it never covers the picture.
constexpr int FrameGap = 3;

} // namespace

RoomView::RoomView(int room, QWidget *parent)
    : QWidget(parent)
    , m_room(room)
{
    setObjectName(QStringLiteral("picSala") + QString::number(room));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void RoomView::setBackgroundPicture(const QPixmap &picture)
{
    m_background = picture;
    update();
}

void RoomView::watch(TableIcon *icon)
{
    icon->installEventFilter(this);
}

void RoomView::setSelectedIcon(TableIcon *icon)
{
    if (m_selected == icon)
        return;
    updateAround(m_selected);
    m_selected = icon;
    updateAround(icon);
}

void RoomView::updateAround(const TableIcon *icon)
{
    // Only the icon and its frame are painted again, not the whole room.
    if (icon)
        update(icon->geometry().adjusted(-FrameGap - 2, -FrameGap - 2, FrameGap + 2, FrameGap + 2));
}

void RoomView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), EmptyRoomColor);
    if (!m_background.isNull())
        painter.drawPixmap(0, 0, m_background);
    painter.setPen(RoomEdgeColor);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    if (m_selected && m_selected->isVisible()) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = QRectF(m_selected->geometry())
                                 .adjusted(-FrameGap, -FrameGap, FrameGap, FrameGap)
                                 .adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(frame, 6, 6);
        painter.fillPath(path, HaloColor);
        painter.setPen(QPen(SelectionColor, 2));
        painter.drawPath(path);
    }
}

bool RoomView::eventFilter(QObject *watched, QEvent *event)
{
    auto *icon = qobject_cast<TableIcon *>(watched);
    if (!icon)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return true; // only the left button selects
        m_pressPoint = mouse->position().toPoint();
        m_dragIcon = icon;
        m_startPos = icon->pos();
        m_dragging = false;
        emit iconPressed(icon);
        return true;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_dragIcon != icon || !(mouse->buttons() & Qt::LeftButton))
            return false;
        // The press point stays under the mouse while the table follows it.
        const QPoint inRoom = icon->mapTo(this, mouse->position().toPoint());
        if (!m_dragging) {
            m_dragging = true;
            icon->setCursor(Qt::ClosedHandCursor);
        }
        updateAround(icon);
        icon->moveTo(inRoom - m_pressPoint);
        updateAround(icon);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || m_dragIcon != icon)
            return true;
        if (m_dragging) {
            updateAround(icon);
            const QPoint inRoom = icon->mapTo(this, mouse->position().toPoint());
            if (dropArea().contains(inRoom)) {
                icon->moveTo(placedInside(icon, inRoom - m_pressPoint));
                if (TableIcon *target = tableAt(inRoom, icon))
                    emit iconDroppedOnTable(icon, target, icon->pos(), m_startPos);
                else
                    emit iconDropped(icon, icon->pos());
            } else {
                // Dropped outside the room: the table goes back where it was.
                icon->moveTo(m_startPos);
            }
            updateAround(icon);
        }
        endDrag();
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            emit iconDoubleClicked(icon);
        return true;
    }
    default:
        return false;
    }
}

QRect RoomView::dropArea() const
{
    // On screen only the part of the room inside the scrolling window can take a table.
    const QWidget *viewport = parentWidget();
    if (!viewport || !isVisible())
        return rect();
    return rect() & QRect(mapFrom(viewport, QPoint(0, 0)), viewport->size());
}

QPoint RoomView::placedInside(const TableIcon *icon, const QPoint &topLeft) const
{
    const QRect area = dropArea();
    // An icon larger than the area keeps its top-left corner inside it.
    const int right = qMax(area.left(), area.right() + 1 - icon->width());
    const int bottom = qMax(area.top(), area.bottom() + 1 - icon->height());
    return {qBound(area.left(), topLeft.x(), right), qBound(area.top(), topLeft.y(), bottom)};
}

TableIcon *RoomView::tableAt(const QPoint &inRoom, const TableIcon *except) const
{
    const QList<TableIcon *> icons = findChildren<TableIcon *>(Qt::FindDirectChildrenOnly);
    // The one drawn in front first.
    for (auto it = icons.crbegin(); it != icons.crend(); ++it) {
        if (*it != except && (*it)->isVisible() && (*it)->geometry().contains(inRoom))
            return *it;
    }
    return nullptr;
}

void RoomView::endDrag()
{
    if (m_dragIcon)
        m_dragIcon->setCursor(Qt::OpenHandCursor);
    m_dragIcon = nullptr;
    m_dragging = false;
}
