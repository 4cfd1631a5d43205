#pragma once

#include <QByteArray>
#include <QString>

// File copies for the test fixtures. QFile::copy syncs every file it writes to the disk, which
// made laying out a program folder (about two hundred files) take most of a second; a test's
// folder is thrown away at its end, so these write without syncing.
namespace TestFiles {

// Writes contents to path, making its folder first. False when the file cannot be written.
bool writeFile(const QString &path, const QByteArray &contents);
// Copies one file the same way. False when the source cannot be read or the target written.
bool copyFile(const QString &from, const QString &to);

} // namespace TestFiles
