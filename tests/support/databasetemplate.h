#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// The database files the set-up makes, built once per test process by the program's own builder
// into a folder of their own and then copied into each test's program folder. Building a
// database from nothing runs every CREATE and fixed row in a transaction that the disk must
// sync; a copy is one file write, so a test program with many cases no longer pays the build
// for each. Whatever files the builder makes are copied, so the copies follow its changes.
class DatabaseTemplate
{
public:
    // The template of the fixed rows only, or of the demo restaurant; built on first use (and
    // again on a new day, since the demo restaurant's dates follow the calendar).
    static const DatabaseTemplate &fnFor(bool demo);

    // Puts the files where fnCreateDatabases(dataFolder, databasePath, demo) would make them.
    // When a file is already in one of those places the builder itself runs instead, as what it
    // does then is its own business. False with *error on a failure.
    bool copyTo(const QString &dataFolder, const QString &databasePath, QString *error) const;

private:
    // One file the builder made: where it is here, where it goes in a program folder.
    struct Copy
    {
        QString from;
        QString to;
    };

    explicit DatabaseTemplate(bool demo);

    QString mainPath() const;
    QString dataFolder() const;
    QList<Copy> copies(const QString &dataFolder, const QString &databasePath) const;

    bool m_demo;
    QTemporaryDir m_dir;
    QDate m_day;
};
