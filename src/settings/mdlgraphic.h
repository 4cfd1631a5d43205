#pragma once

#include <QString>

class QLabel;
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

// The picture of a theme file name ("jpgChild.jpg") as a full path.
QString fnThemeFile(const QString &fileName);
QString fnIconFile(const QString &fileName);

} // namespace mdlGraphic
