#include "imagebutton.h"

#include "mdlgraphic.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

ImageButton::ImageButton(const QString &name, QWidget *parent, const QString &pictureName)
    : QWidget(parent)
    , m_name(name)
    , m_pictureName(pictureName.isEmpty() ? name : pictureName)
    , m_face(new QLabel(this))
    , m_active(new QLabel(this))
{
    setObjectName(QStringLiteral("imgBtnBox") + name);
    m_face->setObjectName(QStringLiteral("imgBtnDis") + name);
    m_active->setObjectName(QStringLiteral("imgBtn") + name);
    m_active->setProperty(mdlGraphic::LinkPointerProperty, true);
    m_active->setCursor(Qt::PointingHandCursor);
    m_active->setAttribute(Qt::WA_Hover);
    m_active->installEventFilter(this);

    const QSize size = m_pictureName == QLatin1String("Combo") ? ComboSize : FaceSize;
    setFixedSize(size);
    m_face->setGeometry(QRect(QPoint(0, 0), size));
    m_active->setGeometry(QRect(QPoint(0, 0), size));
    m_active->raise();
    setButtonEnabled(true);
}

QString ImageButton::facePath(const QString &state) const
{
    return mdlGraphic::fnThemeFile(QStringLiteral("jpgBtn") + state + m_pictureName +
                                   QStringLiteral(".jpg"));
}

void ImageButton::setButtonEnabled(bool enabled)
{
    mdlGraphic::fnLoadPicture(m_face,
                              facePath(enabled ? QStringLiteral("En") : QStringLiteral("Dis")));
    m_active->setEnabled(enabled);
}

bool ImageButton::isButtonEnabled() const
{
    return m_active->isEnabled();
}

void ImageButton::setToolTip(const QString &text)
{
    m_active->setToolTip(text);
}

bool ImageButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_active)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        // A disabled button never lights up; a missing hover picture clears the active control
        // and the face stays visible.
        if (m_active->isEnabled())
            mdlGraphic::fnLoadPicture(m_active, facePath(QStringLiteral("On")));
        break;
    case QEvent::Leave:
        m_active->clear();
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
            m_active->isEnabled()) {
            emit clicked();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}
