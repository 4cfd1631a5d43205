/*
 * Shows one table on the room view as a label that takes its picture's size. It keeps the table id
 * both as a number and as the Tag text. A separate number label is positioned in the same parent
 * coordinates and centred over the icon, and every change of picture, position or number centres
 * it again. An optional red band, a child of the icon, marks a ticket that did not print, and
 * tooltips are built when asked from the table's current state.
 */
#include "tableicon.h"

#include "mdltavoli.h"

#include <QHelpEvent>
#include <QToolTip>

TableIcon::TableIcon(int index, int room, QWidget *roomView)
    : QLabel(roomView)
    , m_index(index)
    , m_room(room)
{
    // Named after its index; index 3 gives "imgTavolo3".
    setObjectName(QStringLiteral("imgTavolo") + QString::number(index));
    setAttribute(Qt::WA_TranslucentBackground);
    resize(DefaultSize);
    setCursor(Qt::OpenHandCursor);
}

void TableIcon::setTableId(qint64 idTavolo)
{
    m_tableId = idTavolo;
    // Kept twice: 42 in m_tableId and "42" in Tag.
    setProperty("Tag", QString::number(idTavolo));
}

void TableIcon::setPicture(const QPixmap &picture)
{
    // A null picture falls back to DefaultSize. Either way the label is re-centred, because the
    // icon's size changed.
    if (picture.isNull()) {
        clear();
        resize(DefaultSize);
    } else {
        setPixmap(picture);
        resize(picture.size());
    }
    centreLabel();
}

void TableIcon::setNumberLabel(QLabel *label)
{
    m_label = label;
    centreLabel();
}

int TableIcon::number() const
{
    // A missing label, or text that is not a number, gives 0.
    return m_label ? m_label->text().toInt() : 0;
}

void TableIcon::setNumber(int number)
{
    if (!m_label)
        return;
    m_label->setText(QString::number(number));
    // adjustSize runs first so centreLabel uses the width of the new text. A label 20 wide on a
    // 64-wide icon at x 100 goes to x 100 + (64 - 20) / 2 = 122.
    m_label->adjustSize();
    centreLabel();
}

void TableIcon::moveTo(const QPoint &topLeft)
{
    move(topLeft);
    centreLabel();
}

void TableIcon::setUnprinted(const QString &text)
{
    if (text.isEmpty()) {
        // The band is a child of the icon, so deleting it removes it from view; isUnprinted then
        // reports false.
        delete m_unprinted;
        m_unprinted = nullptr;
        return;
    }
    if (!m_unprinted) {
        m_unprinted = new QLabel(this);
        m_unprinted->setObjectName(QStringLiteral("lblNonStampata"));
        m_unprinted->setAlignment(Qt::AlignCenter);
        m_unprinted->setWordWrap(true);
        m_unprinted->setStyleSheet(QStringLiteral(
            "QLabel { background: #c62828; color: white; font-size: 7pt; font-weight: bold; "
            "border-radius: 3px; }"));
    }
    m_unprinted->setText(text);
    // The band is at least 48 wide, even on a narrower icon.
    m_unprinted->setFixedWidth(qMax(width(), 48));
    m_unprinted->adjustSize();
    // The band sits at the foot: a 64-high icon with a 20-high band puts it at y 44, and a band
    // taller than the icon stays at y 0.
    m_unprinted->move(0, qMax(0, height() - m_unprinted->height()));
    m_unprinted->show();
}

void TableIcon::centreLabel()
{
    if (!m_label)
        return;
    // x() and y() are the icon's place in its parent, so the label lands on the icon only while it
    // shares that parent.
    m_label->move(x() + (width() - m_label->width()) / 2, y() + (height() - m_label->height()) / 2);
}

void TableIcon::bringToFront()
{
    raise();
    if (m_label)
        m_label->raise();
}

bool TableIcon::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // Read when asked, so that the tip always tells the table's state of this moment.
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = mdlTavoli::fnTableToolTip(m_tableId);
        // An empty tip hides any tip already showing. The event is taken either way, so QLabel's
        // own tooltip handling never runs.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QLabel::event(event);
}
