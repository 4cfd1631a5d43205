#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QLabel;
class QPixmap;
class QToolBar;
class QWidget;

// Pictures of the theme, icon and credits folders. A missing picture never stops a screen: the
// control simply shows nothing.
namespace mdlGraphic {

// The dynamic property that asks for the hand pointer over a clickable control.
inline constexpr const char *LinkPointerProperty = "linkPointer";

// Loads the picture at path into a label, or as the background of any other widget. An empty
// path or a missing file clears the picture instead.
void fnLoadPicture(QWidget *control, const QString &path);

// The same for the main window's tool bar background.
void fnLoadBarPicture(QToolBar *bar, const QString &path);

// Gives the screen the program's icon, and the hand pointer "icoLink.ico" of the icon folder to
// every control that asks for it (LinkPointerProperty). Without the file the controls keep the
// system pointer.
void fnSetPointers(QWidget *screen);

// Takes the hover look off last, unless last is empty or is current: an image loses its
// picture (the face below shows through), a label goes back to normal weight, no underline.
void fnResetHover(QWidget *current, QWidget *last);

// Copies the part of the screen's background under the box into the box, so that the box looks
// transparent over the background.
void fnCopyBackground(QWidget *screen, QLabel *box);

// How a caption is written over a picture: the box it is centred in, its colour, and the font
// with the largest pixel size; a longer caption gets a smaller size, down to a legible minimum,
// then two lines broken at a blank, then an ellipsis.
struct CaptionStyle
{
    QRect area;
    QColor colour;
    int pixelSize = 10;
    bool condensed = false;
    // The sans serif bold of the buttons, or the serif italic of the credits.
    bool serifItalic = false;
};

// Writes caption over picture in style. Pictures carry no text of their own: the captions come
// from the language file, so that a translation reaches every button.
void fnDrawCaption(QPixmap &picture, const QString &caption, const CaptionStyle &style);

// fnLoadPicture with caption written over the picture. A missing picture clears the control as
// before, caption and all: without its face a button shows nothing.
void fnLoadCaptionedPicture(QWidget *control, const QString &path, const QString &caption,
                            const CaptionStyle &style);

// The picture of a theme file name ("jpgChild.jpg") as a full path.
QString fnThemeFile(const QString &fileName);
QString fnIconFile(const QString &fileName);

} // namespace mdlGraphic
