/*
 * Builds a picture button from two labels of the same size stacked in one widget: a face showing
 * the enabled or disabled theme picture, and an active label on top, the only one watched for
 * hover and clicks. The caption is looked up once from the button-name section of the language
 * texts and drawn over whichever picture is loaded. Hovering loads the lit picture into the active
 * label and leaving clears it, so the face shows through again; the active label's enabled flag is
 * the button's enabled state.
 */
#include "imagebutton.h"

#include "builtintexts.h"
#include "mdlgraphic.h"
#include "mdllanguage.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Where the caption goes on a bar button face: the band under the glyph.
const QRect CaptionArea(1, 32, 62, 19);

// Caption colours of the enabled, disabled and lit faces.
QColor captionColour(const QString &state)
{
    // Any state other than "Dis" or "On", such as "En", gets the dark caption colour.
    if (state == QLatin1String("Dis"))
        return QColor(150, 143, 136);
    if (state == QLatin1String("On"))
        return QColor(128, 30, 46);
    return QColor(52, 46, 43);
}

} // namespace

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

    // Only faces named "Combo" make a small, captionless button, whatever the button's own name.
    const bool small = m_pictureName == QLatin1String("Combo");
    if (!small) {
        const QString key = fnCaptionKey(m_pictureName);
        m_caption = mdlLanguage::fnButton(key);
        // When mdlLanguage::fnButton gives an empty text, the built-in text of the same key is
        // used.
        if (m_caption.isEmpty())
            m_caption = mdlLanguage::fnBuiltinText(mdlLanguage::SectionButtons, key);
    }
    const QSize size = small ? ComboSize : FaceSize;
    setFixedSize(size);
    m_face->setGeometry(QRect(QPoint(0, 0), size));
    m_active->setGeometry(QRect(QPoint(0, 0), size));
    m_active->raise();
    setButtonEnabled(true);
}

QString ImageButton::fnCaptionKey(const QString &name)
{
    // The section's keys are the button names with their blanks.
    for (const BuiltinSection &section : mdlLanguage::fnBuiltinSections()) {
        if (section.name != mdlLanguage::SectionButtons)
            continue;
        for (const BuiltinText &text : section.texts) {
            // The key loses its blanks and is compared without case, so "documentifiscali" finds
            // "Documenti Fiscali", which is returned with its blanks.
            if (QString(text.key).remove(QLatin1Char(' ')).compare(name, Qt::CaseInsensitive) == 0)
                return text.key;
        }
    }
    return QString();
}

QString ImageButton::facePath(const QString &state) const
{
    // For state "En" and picture name "Salva" the theme is asked for "jpgBtnEnSalva.jpg".
    return mdlGraphic::fnThemeFile(QStringLiteral("jpgBtn") + state + m_pictureName +
                                   QStringLiteral(".jpg"));
}

void ImageButton::loadFace(QLabel *control, const QString &state)
{
    mdlGraphic::fnLoadCaptionedPicture(control, facePath(state), m_caption,
                                       {CaptionArea, captionColour(state), 10, true});
}

void ImageButton::setButtonEnabled(bool enabled)
{
    loadFace(m_face, enabled ? QStringLiteral("En") : QStringLiteral("Dis"));
    m_active->setEnabled(enabled);
}

void ImageButton::setCaption(const QString &caption)
{
    m_caption = caption;
    // Reloading through setButtonEnabled redraws the face with the new caption; the active label
    // is redrawn only while it shows the lit picture.
    setButtonEnabled(isButtonEnabled());
    if (!m_active->pixmap().isNull())
        loadFace(m_active, QStringLiteral("On"));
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
            loadFace(m_active, QStringLiteral("On"));
        break;
    case QEvent::Leave:
        m_active->clear();
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
            m_active->isEnabled()) {
            emit clicked();
            // Returning true consumes the press; a right click, or any click on a disabled button,
            // goes on to the label.
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}
