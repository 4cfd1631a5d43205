/*
 * Lays out a frame as an icon followed by a stretching title. A dialog band gets a rounded tinted
 * background from a style sheet scoped to its own object name, so child widgets keep their look. A
 * screen band drops its margins and enlarges its title more than a dialog band does.
 */
#include "titleband.h"

#include <QHBoxLayout>
#include <QLabel>

TitleBand::TitleBand(QWidget *parent, Kind kind)
    : QFrame(parent)
    , m_layout(new QHBoxLayout(this))
    , m_icon(new QLabel(this))
    , m_title(new QLabel(this))
{
    setObjectName(QStringLiteral("fraTitolo"));
    if (kind == Kind::Dialog) {
        setStyleSheet(QStringLiteral("#fraTitolo { background: rgba(120, 112, 104, 60); "
                                     "border-radius: 4px; }"));
    } else {
        m_layout->setContentsMargins(0, 0, 0, 0);
    }
    m_icon->setObjectName(QStringLiteral("imgIcona"));
    m_icon->setFixedSize(24, 24);
    m_title->setObjectName(QStringLiteral("lblFrmTitle"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * (kind == Kind::Dialog ? 1.3 : 1.5));
    m_title->setFont(titleFont);
    m_layout->addWidget(m_icon);
    // Stretch 1 lets the title take the spare width, which pushes anything addTrailing adds to the
    // right end.
    m_layout->addWidget(m_title, 1);
}

void TitleBand::addTrailing(QWidget *widget)
{
    m_layout->addWidget(widget);
}
