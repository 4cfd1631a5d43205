/*
 * Builds the set-up's database files once with the program's own builder into a temporary folder,
 * then hands out file copies of them. fnFor keeps one template for plain databases and one for
 * demo databases, and rebuilds either when the calendar day changes. copyTo lists what the builder
 * made, then either copies it across or, when any destination file already exists, lets the
 * builder run there itself.
 */
#include "databasetemplate.h"

#include "testfiles.h"

#include "data/databasebuilder.h"
#include "settings/mdlpreferences.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace {

// SQLite's side files of a database: a journal or write-ahead log left beside a closed file
// belongs to it, so it travels with it. The shared-memory index is rebuilt by SQLite.
const QStringList SideFileSuffixes = {QStringLiteral("-journal"), QStringLiteral("-wal")};

} // namespace

DatabaseTemplate::DatabaseTemplate(bool demo)
    : m_demo(demo)
    , m_day(QDate::currentDate())
{
    QString error;
    // If the temporary folder is invalid, the builder is never called and qFatal ends the process;
    // error may then be empty.
    if (!m_dir.isValid() ||
        !mdlDatabaseBuilder::fnCreateDatabases(dataFolder(), mainPath(), demo, &error))
        qFatal("cannot create the template database: %s", qPrintable(error));
}

const DatabaseTemplate &DatabaseTemplate::fnFor(bool demo)
{
    // Two slots, indexed by the demo flag. reset destroys the old template and with it its
    // temporary folder.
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

QList<DatabaseTemplate::Copy> DatabaseTemplate::copies(const QString &dataFolder,
                                                       const QString &databasePath) const
{
    QList<Copy> files;
    // The main file is always listed, plus its -journal and -wal only when they exist beside it.
    for (const QString &suffix : QStringList{QString()} + SideFileSuffixes) {
        if (QFileInfo::exists(mainPath() + suffix))
            files << Copy{mainPath() + suffix, databasePath + suffix};
    }
    // The data folder: the print database and whatever else the builder puts there.
    const QDir made(this->dataFolder());
    for (const QString &name : made.entryList(QDir::Files)) {
        // -shm files are skipped in the data folder too.
        if (!name.endsWith(QStringLiteral("-shm")))
            files << Copy{made.filePath(name), QDir(dataFolder).filePath(name)};
    }
    return files;
}

bool DatabaseTemplate::copyTo(const QString &dataFolder, const QString &databasePath,
                              QString *error) const
{
    const QList<Copy> files = copies(dataFolder, databasePath);
    if (std::any_of(files.cbegin(), files.cend(),
                    [](const Copy &file) { return QFileInfo::exists(file.to); }))
        return mdlDatabaseBuilder::fnCreateDatabases(dataFolder, databasePath, m_demo, error);

    for (const Copy &file : files) {
        // Copying stops at the first failure; files already copied stay in place.
        if (!TestFiles::copyFile(file.from, file.to)) {
            *error = QStringLiteral("cannot copy ") + file.from + QStringLiteral(" to ") + file.to;
            return false;
        }
    }
    return true;
}
