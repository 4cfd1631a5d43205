#pragma once

#include <QString>
#include <QTemporaryDir>

// A program folder of its own for one test: the shipped files of assets/ copied into a
// temporary directory, with the settings and messages loaded from it.
class TestProgramFolder
{
public:
    // withAssets false leaves the folder empty (no language file, no pictures).
    explicit TestProgramFolder(bool withAssets = true);

    QString path() const; // without a trailing "/"
    QString filePath(const QString &relative) const;
    QString settingsFile() const;

    // Writes one key of the folder's settings file.
    void writeSetting(const QString &section, const QString &key, const QString &value) const;
    // Loads the settings and the messages as the start-up does.
    void load() const;

    static QString assetsDir();

private:
    QTemporaryDir m_dir;
};
