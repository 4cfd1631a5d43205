#include "testprogramfolder.h"

#include "settings/appstate.h"
#include "settings/mdlapi.h"
#include "settings/mdllanguage.h"
#include "settings/mdlpreferences.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(source, target);
    }
}

} // namespace

TestProgramFolder::TestProgramFolder(bool withAssets)
{
    if (withAssets)
        copyTree(assetsDir(), m_dir.path());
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
    mdlAPI::fnWriteINI(section, key, value, settingsFile());
}

void TestProgramFolder::load() const
{
    mdlPreferences::fnLoadPreferences(path());
    mdlLanguage::fnLoadMessages(AppState::instance().languageFile);
}
