#pragma once

#include <QString>

// Creation of the program's database files by the set-up: the main database with every table,
// index and fixed row (and, when asked, the sample restaurant), and the print database with the
// print tables. A file that already exists is never touched; a file whose creation fails is
// removed, so that there is either a complete database or none.
namespace mdlDatabaseBuilder {

// Creates the main database at path when no file is there. True when the file existed or was
// created; false with *error set when the creation failed (nothing is left at path then).
bool fnCreateMainDatabase(const QString &path, bool demo, QString *error);

// The same for the print database.
bool fnCreatePrintDatabase(const QString &path, QString *error);

// Makes the folders and both files: the main database at databasePath, the print database in
// dataFolder (a folder path, with or without the trailing "/").
bool fnCreateDatabases(const QString &dataFolder, const QString &databasePath, bool demo,
                       QString *error);

} // namespace mdlDatabaseBuilder
