#include "databasetemplate.h"

#include "testfiles.h"

#include "data/databasebuilder.h"
#include "settings/mdlpreferences.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

// SQLite's side files of a database: a journal or write-ahead log left beside a closed file
// belongs to it, so it travels with it. The shared-memory index is rebuilt by SQLite.
const QStringList SideFileSuffixes = {QStringLiteral("-journal"), QStringLiteral("-wal")};

bool copyIfMissing(const QString &from, const QString &to, QString *error)
{
    if (QFileInfo::exists(to))
        return true;
    if (TestFiles::copyFile(from, to))
        return true;
    *error = QStringLiteral("cannot copy ") + from + QStringLiteral(" to ") + to;
    return false;
}

} // namespace

DatabaseTemplate::DatabaseTemplate(bool demo)
    : m_day(QDate::currentDate())
{
    QString error;
    if (!m_dir.isValid() ||
        !mdlDatabaseBuilder::fnCreateDatabases(dataFolder(), mainPath(), demo, &error))
        qFatal("cannot create the template database: %s", qPrintable(error));
}

const DatabaseTemplate &DatabaseTemplate::fnFor(bool demo)
{
    static std::unique_ptr<DatabaseTemplate> templates[2];
    std::unique_ptr<DatabaseTemplate> &stored = templates[demo ? 1 : 0];
    if (!stored || stored->m_day != QDate::currentDate())
        stored.reset(new DatabaseTemplate(demo));
    return *stored;
}

QString DatabaseTemplate::mainPath() const
{
    return m_dir.filePath(QStringLiteral("main/") + mdlPreferences::DatabaseFileName);
}

QString DatabaseTemplate::dataFolder() const
{
    return m_dir.filePath(QStringLiteral("data/"));
}

bool DatabaseTemplate::copyTo(const QString &dataFolder, const QString &databasePath,
                              QString *error) const
{
    for (const QString &folder : {dataFolder, QFileInfo(databasePath).absolutePath()}) {
        if (!QDir().mkpath(folder)) {
            *error = QStringLiteral("cannot make the folder ") + folder;
            return false;
        }
    }
    if (!QFileInfo::exists(databasePath)) {
        if (!copyIfMissing(mainPath(), databasePath, error))
            return false;
        for (const QString &suffix : SideFileSuffixes) {
            if (QFileInfo::exists(mainPath() + suffix) &&
                !copyIfMissing(mainPath() + suffix, databasePath + suffix, error))
                return false;
        }
    }
    // The data folder: the print database and whatever else the builder puts there.
    const QDir made(this->dataFolder());
    for (const QString &name : made.entryList(QDir::Files)) {
        if (name.endsWith(QStringLiteral("-shm")))
            continue;
        if (!copyIfMissing(made.filePath(name), QDir(dataFolder).filePath(name), error))
            return false;
    }
    return true;
}
