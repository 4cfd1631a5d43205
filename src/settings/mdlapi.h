#pragma once

#include "inifile.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// Operating-system services shared by every screen: profile files, files, dialogs and the modem.
namespace mdlAPI {

// One key of a settings or language file; the fallback when the file, section or key is missing.
// Values are cut to 254 characters.
QString fnReadINI(const QString &section, const QString &key, const QString &fallback,
                  const QString &file);

// Writes one key, creating file and section when absent. False when the file could not be
// written; the caller tells the user.
bool fnWriteINI(const QString &section, const QString &key, const QString &value,
                const QString &file);
// Writes several keys at once: all of them, or (false) none when the file cannot be written.
bool fnWriteINIKeys(const QList<IniFile::Entry> &entries, const QString &file);

// True when a file of that path can be opened for reading; false for an empty path.
bool fnFileExists(const QString &path);

// "Pictures|*.jpg;*.gif|All files|*.*" -> "Pictures (*.jpg *.gif);;All files (*)".
QString fnQtFileFilter(const QString &pipeFilter);

// The system's file-open dialog over the program folder, for an existing file; "" on cancel.
QString fnOpenFileDialog(QWidget *parent, const QString &pipeFilter);

// The number as the modem dials it: digits, blanks, "*" and "#" only; every other character
// ("/", "-", ".", "(", ")", "+", letters) is left out. ModemLine dials it.
QString fnDialString(const QString &number);

// What the shell is asked to open: target with prefix ("http://", "mailto:") put in front
// unless the target already contains it; a local file when the target names one.
QUrl fnShellTarget(const QString &target, const QString &prefix);

// Opens a document, web address or mail address with the desktop's program for it; a local HTML
// page (the help) is shown in the program's own help window over owner. An empty target does
// nothing; what cannot be opened is silently left.
void fnShellOpen(QWidget *owner, const QString &target, const QString &prefix);

// Replaces the desktop's opener (tests record what would be opened); empty puts it back.
void fnSetShellOpener(const std::function<bool(const QUrl &)> &opener);

// The width of the desktop in pixels.
int fnScreenWidth();

} // namespace mdlAPI
