#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class TableIcon;

// One dining room of the floor plan (picSala0 .. picSala3): its background picture drawn at
// natural size from the top-left corner, the table icons inside it, the frame around the
// selected table, and the dragging of a table with the press point kept under the mouse.
class RoomView : public QWidget
{
    Q_OBJECT

public:
    RoomView(int room, QWidget *parent);

    int room() const { return m_room; }

    void setBackgroundPicture(const QPixmap &picture);
    QPixmap backgroundPicture() const { return m_background; }

    // Takes an icon's mouse events: selecting, double click and dragging.
    void watch(TableIcon *icon);

    // The icon drawn with the selection frame, or none.
    void setSelectedIcon(TableIcon *icon);
    TableIcon *selectedIcon() const { return m_selected; }

    // Paints the icon's place again, frame included.
    void updateAround(const TableIcon *icon);

    // True while the user drags this icon.
    bool isDragging(const TableIcon *icon) const { return m_dragging && m_dragIcon == icon; }

    // The press point inside the icon last pressed.
    QPoint pressPoint() const { return m_pressPoint; }

signals:
    // The left button went down on an icon.
    void iconPressed(TableIcon *icon);
    void iconDoubleClicked(TableIcon *icon);
    // An icon was dragged and dropped inside the room; topLeft is its new place in pixels,
    // wholly inside the room even when the icon was dropped partly outside it.
    void iconDropped(TableIcon *icon, const QPoint &topLeft);
    // An icon was dropped onto another table's icon: the listener either keeps it at topLeft
    // (as iconDropped) or puts it back at `from`, where the drag began.
    void iconDroppedOnTable(TableIcon *icon, TableIcon *target, const QPoint &topLeft,
                            const QPoint &from);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Where a dragged table may be dropped: the room as far as it can be seen.
    QRect dropArea() const;
    // The icon's place moved inside the drop area, as far as it fits.
    QPoint placedInside(const TableIcon *icon, const QPoint &topLeft) const;
    // Another table's icon under the point, if any.
    TableIcon *tableAt(const QPoint &inRoom, const TableIcon *except) const;
    void endDrag();

    int m_room;
    QPixmap m_background;
    QPointer<TableIcon> m_selected;
    QPointer<TableIcon> m_dragIcon;
    QPoint m_pressPoint;
    QPoint m_startPos;
    bool m_dragging = false;
};
