/*
 * Writes and copies whole files through memory with plain QFile writes, making missing parent
 * folders first; a short write counts as failure, as does an open error.
 */
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TestFiles {

bool writeFile(const QString &path, const QByteArray &contents)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(contents) == contents.size();
}

bool copyFile(const QString &from, const QString &to)
{
    QFile source(from);
    return source.open(QIODevice::ReadOnly) && writeFile(to, source.readAll());
}

} // namespace TestFiles
