#pragma once

#include <QString>

class QSqlError;
struct ServerAddress;

// The database server's password, never in the settings file: in the system keyring, or in
// libpq's password file (PGPASSFILE, or ~/.pgpass), which libpq reads by itself. The keyring is
// asked only when the server wants a password that libpq could not find.
namespace mdlServerPassword {

// Where fnKeep put the password.
enum class Kept { Keyring, PasswordFile, Nowhere };

// The keyring entry of the server's user.
QString fnEntry(const ServerAddress &address);
// libpq's password file for this user.
QString fnPasswordFile();

// Keeps the password in the keyring, or, when no keyring answers, in the password file (readable
// by its owner only); Nowhere when neither could be written, with the reasons in reason.
Kept fnKeep(const ServerAddress &address, const QString &password, QString *reason);
// Writes the server's line of the password file, replacing the line of the same server,
// database and user and keeping every other line.
bool fnWritePasswordFile(const ServerAddress &address, const QString &password, QString *error);
// The password the keyring keeps for the server; false when it keeps none or cannot be reached.
bool fnFromKeyring(const ServerAddress &address, QString &password);
// True when the connection failed because the server wants a password it was not given.
bool fnWantsPassword(const QSqlError &error);

} // namespace mdlServerPassword
