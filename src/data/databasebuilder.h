#pragma once

#include <QSqlDatabase>
#include <QString>

struct ServerAddress;

// Creation of the program's database files by the set-up: the main database with every table,
// index and fixed row (and, when asked, the sample restaurant), and the print database with the
// print tables. A file that already exists is never touched; a file whose creation fails is
// removed, so that there is either a complete database or none.
namespace mdlDatabaseBuilder {

// The main database's tables, indexes, triggers and text rules, on an open connection inside the
// caller's transaction; and the record of the layout version. False with *error on a failure.
bool fnCreateSchema(QSqlDatabase &db, QString *error);
bool fnRecordVersion(QSqlDatabase &db, QString *error);

// Creates the main database at path when no file is there. True when the file existed or was
// created; false with *error set when the creation failed (nothing is left at path then).
bool fnCreateMainDatabase(const QString &path, bool demo, QString *error);

// Creates the main database's tables, fixed rows (and the demo restaurant) in the empty database
// of a server, in one transaction. A database that already holds tables is left alone (true).
// False with *error when the server cannot be reached or refuses.
bool fnCreateServerDatabase(const ServerAddress &address, bool demo, QString *error);

// The same as fnCreateMainDatabase for the print database.
bool fnCreatePrintDatabase(const QString &path, QString *error);

// Makes the folders and both files: the main database at databasePath, the print database in
// dataFolder (a folder path, with or without the trailing "/").
bool fnCreateDatabases(const QString &dataFolder, const QString &databasePath, bool demo,
                       QString *error);

} // namespace mdlDatabaseBuilder
