#include "mdlgraphic.h"

#include "appstate.h"
#include "mdlapi.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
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

// A label shows the picture, any other widget takes it as background; a null picture clears.
void showPicture(QWidget *control, const QPixmap &picture)
{
    if (auto *label = qobject_cast<QLabel *>(control)) {
        if (picture.isNull())
            label->clear();
        else
            label->setPixmap(picture);
        return;
    }
    setBackground(control, picture);
}

// The smallest pixel size a caption is written in before it is broken or cut.
constexpr int MinCaptionPixelSize = 7;

QFont captionFont(const CaptionStyle &style, int pixelSize)
{
    QFont font(style.serifItalic ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
    font.setBold(!style.serifItalic);
    font.setItalic(style.serifItalic);
    font.setPixelSize(pixelSize);
    if (style.condensed)
        font.setStretch(QFont::SemiCondensed);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// The caption on one line at a pixel size, or on two lines broken at the blank that balances
// them best; empty when it does not fit the area that way.
QStringList linesAt(const QString &caption, const CaptionStyle &style, int pixelSize, bool twoLines)
{
    const QFontMetrics metrics(captionFont(style, pixelSize));
    const int width = style.area.width();
    if (!twoLines)
        return metrics.horizontalAdvance(caption) <= width ? QStringList{caption} : QStringList();
    if (2 * metrics.height() > style.area.height() + 2)
        return {};
    const QStringList words = caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList best;
    int bestWidth = width + 1;
    for (int cut = 1; cut < words.size(); ++cut) {
        const QString first = words.mid(0, cut).join(QLatin1Char(' '));
        const QString second = words.mid(cut).join(QLatin1Char(' '));
        const int wider = qMax(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
        if (wider < bestWidth) {
            bestWidth = wider;
            best = {first, second};
        }
    }
    return best;
}

// The caption's lines and font. One line in the largest size down to two sizes smaller; then
// two lines, which read better than one line in tiny letters; then smaller sizes down to the
// minimum, one line before two; at last one line cut with an ellipsis.
QStringList fitCaption(const QString &caption, const CaptionStyle &style, QFont *font)
{
    const int comfortable = qMax(MinCaptionPixelSize, style.pixelSize - 2);
    QList<QPair<int, bool>> tries; // pixel size, two lines
    for (int size = style.pixelSize; size >= comfortable; --size)
        tries.append({size, false});
    for (int size = style.pixelSize - 1; size >= comfortable; --size)
        tries.append({size, true});
    for (int size = comfortable - 1; size >= MinCaptionPixelSize; --size)
        tries << qMakePair(size, false) << qMakePair(size, true);
    for (const auto &[size, twoLines] : std::as_const(tries)) {
        const QStringList lines = linesAt(caption, style, size, twoLines);
        if (!lines.isEmpty()) {
            *font = captionFont(style, size);
            return lines;
        }
    }
    *font = captionFont(style, MinCaptionPixelSize);
    return {QFontMetrics(*font).elidedText(caption, Qt::ElideRight, style.area.width())};
}

} // namespace

void fnDrawCaption(QPixmap &picture, const QString &caption, const CaptionStyle &style)
{
    if (picture.isNull() || caption.isEmpty())
        return;
    QFont font;
    const QStringList lines = fitCaption(caption, style, &font);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(style.colour);
    painter.drawText(style.area, Qt::AlignCenter, lines.join(QLatin1Char('\n')));
}

void fnLoadCaptionedPicture(QWidget *control, const QString &path, const QString &caption,
                            const CaptionStyle &style)
{
    if (!control)
        return;
    QPixmap picture = pictureAt(path);
    fnDrawCaption(picture, caption, style);
    showPicture(control, picture);
}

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
    if (control)
        showPicture(control, pictureAt(path));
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
