/*
 * Lays out a test's program folder and loads the program's preferences and messages from it.
 * shippedFiles reads the files of assets/ into memory once per process. Each folder built with
 * assets gets them written at the same relative paths, so it mirrors assets/ file by file. The
 * constructor then loads that folder's preferences and the messages of the language file they set
 * in AppState.
 */
#include "testprogramfolder.h"

#include "testfiles.h"

#include "settings/appstate.h"
#include "settings/mdlapi.h"
#include "settings/mdllanguage.h"
#include "settings/mdlpreferences.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>

namespace {

struct ShippedFile
{
    QString relativePath;
    QByteArray contents;
};

// The shipped files of assets/, read once per test process: every program folder of the
// process is written from this one reading.
const QList<ShippedFile> &shippedFiles()
{
    // A function-local static, so the reading happens on first use and an unreadable asset ends
    // the whole process.
    static const QList<ShippedFile> files = [] {
        QList<ShippedFile> read;
        const QDir assets(TestProgramFolder::assetsDir());
        QDirIterator it(assets.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                qFatal("cannot read %s", qPrintable(file.fileName()));
            // Paths are kept relative to assets, so filePath can place them in any program folder.
            read << ShippedFile{assets.relativeFilePath(file.fileName()), file.readAll()};
        }
        return read;
    }();
    return files;
}

} // namespace

TestProgramFolder::TestProgramFolder(bool withAssets)
{
    if (withAssets) {
        for (const ShippedFile &file : shippedFiles()) {
            if (!TestFiles::writeFile(filePath(file.relativePath), file.contents))
                qFatal("cannot write %s", qPrintable(filePath(file.relativePath)));
        }
    }
    load();
}

QString TestProgramFolder::assetsDir()
{
    return QStringLiteral(ORMELLA_ASSETS_DIR);
}

QString TestProgramFolder::path() const
{
    return m_dir.path();
}

QString TestProgramFolder::filePath(const QString &relative) const
{
    return m_dir.filePath(relative);
}

QString TestProgramFolder::settingsFile() const
{
    return filePath(mdlPreferences::SettingsFileName);
}

void TestProgramFolder::writeSetting(const QString &section, const QString &key,
                                     const QString &value) const
{
    // Writes into this folder's settings file through the program's own INI writer.
    mdlAPI::fnWriteINI(section, key, value, settingsFile());
}

void TestProgramFolder::load() const
{
    // Preferences come first: the language file is taken from AppState only after they have
    // loaded.
    mdlPreferences::fnLoadPreferences(path());
    mdlLanguage::fnLoadMessages(AppState::instance().languageFile);
}
