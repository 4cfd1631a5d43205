#pragma once

#include "data/databaseerror.h"

#include <QString>
#include <QVariant>

#include <functional>

class QLineEdit;
class QMdiArea;
class QWidget;

// The screen opener and the window helpers every screen uses.
namespace mdlIDE {

inline constexpr int ModeChild = 0;
inline constexpr int ModeModal = 1;

// The main window's area that holds the child screens; set once by the main window.
void fnSetHost(QMdiArea *area);
QMdiArea *fnHost();

using ScreenFactory = std::function<QWidget *(QWidget *parent)>;

// Opens the screen named screenName. An open child is only brought to the front. A new child
// other than the floor plan and the table panel first closes the current archive screen, after
// fnConfirmClose, and becomes the current one; when the old one may not close, nothing opens.
// The screen is built by create, set up with fnInit(argument) and shown maximised (child) or
// modal and centred (dialog, which returns when it closes). Returns the screen, or nullptr.
QWidget *fnShowForm(const QString &screenName, int modal, const ScreenFactory &create,
                    const QVariant &argument = QVariant());

// True when the screen may close: it edits nothing, or the user agreed to abandon the edit
// (which is then abandoned).
bool fnConfirmClose(QWidget *screen);

// The date picker, which lives above this layer: the shell hands it over at start-up. It opens
// on the box's date and writes the date chosen into the box.
using DatePicker = std::function<void(QWidget *owner, QLineEdit *box)>;
void fnSetDatePicker(const DatePicker &picker);
void fnPickDate(QWidget *owner, QLineEdit *box);

// The child screen opened last through the opener, or nullptr.
QWidget *fnCurrentArchive();

// True when a screen of that name is open as a child or as a window.
bool fnIsLoaded(const QString &screenName);
// The open child screen of that name, or nullptr.
QWidget *fnFindChild(const QString &screenName);

// Closes a screen (its child window too).
void fnUnloadForm(QWidget *screen);
// Abandons the edit of, and closes, every child screen but keep.
void fnUnloadAll(QWidget *keep);

// Tells the user why a write failed, in the message of its kind, titled with the action (a
// button's caption; empty: the program title). The edit under way is the caller's to keep.
void fnShowWriteFailure(mdlDatabase::ErrorKind kind, const QString &title = QString());

void fnCenterForm(QWidget *window);
// Widens and heightens a window in normal state up to the minimum; never shrinks it.
void fnMinSize(QWidget *window, int minWidth, int minHeight);

} // namespace mdlIDE
