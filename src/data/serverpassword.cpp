/*
 * Keeps and finds the database server's password. fnKeep tries the keyring under an entry built
 * from user and displayName. If that fails, it rewrites libpq's password file, keeping the
 * keyring's failure reason. The file is rewritten whole: other lines are kept, lines starting with
 * this server's prefix are replaced by one new line, and access is owner-only. fnWantsPassword
 * reads a failed connection's error to tell when a password is needed.
 */
#include "serverpassword.h"

#include "mail/mailpassword.h"
#include "serveraddress.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlError>

namespace mdlServerPassword {

namespace {

// A field of the password file: its separator and the escape itself are escaped.
QString escaped(QString field)
{
    // Backslashes are doubled first so the escapes added for ':' are not doubled: "a:b" becomes
    // "a\:b".
    field.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    field.replace(QLatin1Char(':'), QStringLiteral("\\:"));
    return field;
}

// "host:port:database:user:" as the password file matches it; a socket folder is its host.
QString linePrefix(const ServerAddress &address)
{
    const QString host = address.host.isEmpty() ? QStringLiteral("localhost") : address.host;
    // Port 0 is written "*", which matches any port, and an empty host is written as localhost.
    const QString port = address.port == 0 ? QStringLiteral("*") : QString::number(address.port);
    return escaped(host) + QLatin1Char(':') + port + QLatin1Char(':') + escaped(address.database) +
           QLatin1Char(':') + escaped(address.user) + QLatin1Char(':');
}

} // namespace

QString fnEntry(const ServerAddress &address)
{
    // Built from displayName, so an empty host and port 0 give "postgresql:user@localhost/db".
    return QStringLiteral("postgresql:") + address.user + QLatin1Char('@') + address.displayName();
}

QString fnPasswordFile()
{
    const QString named = qEnvironmentVariable("PGPASSFILE");
    return named.isEmpty() ? QDir::homePath() + QStringLiteral("/.pgpass") : named;
}

Kept fnKeep(const ServerAddress &address, const QString &password, QString *reason)
{
    QString keyring;
    if (mdlMailPassword::fnStore(fnEntry(address), password, keyring))
        return Kept::Keyring;
    QString file;
    if (fnWritePasswordFile(address, password, &file)) {
        // The keyring's failure is still reported when the file took the password.
        if (reason)
            *reason = keyring;
        return Kept::PasswordFile;
    }
    if (reason)
        *reason = keyring + QStringLiteral("; ") + file;
    return Kept::Nowhere;
}

bool fnWritePasswordFile(const ServerAddress &address, const QString &password, QString *error)
{
    const QString path = fnPasswordFile();
    const QString prefix = linePrefix(address);
    QStringList lines;
    QFile existing(path);
    // A missing or unreadable file starts an empty list rather than failing.
    if (existing.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString &line : QString::fromUtf8(existing.readAll()).split(QLatin1Char('\n'))) {
            // The prefix ends in ':', so user "bob" never removes the line of user "bobby". Empty
            // lines are dropped, and comments and other servers are kept.
            if (!line.isEmpty() && !line.startsWith(prefix))
                lines << line;
        }
        existing.close();
    }
    lines << prefix + escaped(password);
    // QSaveFile replaces the file only on commit, so any failed step in the chain below leaves the
    // old file as it was.
    QSaveFile file(path);
    // libpq ignores a password file that others can read.
    const bool written =
        file.open(QIODevice::WriteOnly | QIODevice::Text) &&
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
        file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) >= 0 &&
        file.commit();
    if (!written && error)
        *error = path + QStringLiteral(": ") + file.errorString();
    return written;
}

bool fnFromKeyring(const ServerAddress &address, QString &password)
{
    QString reason;
    // An empty password in the keyring counts as none.
    return mdlMailPassword::fnRead(fnEntry(address), password, reason) && !password.isEmpty();
}

bool fnWantsPassword(const QSqlError &error)
{
    // libpq's own words when it had no password to send; the server's code when it was wrong.
    return error.nativeErrorCode() == QLatin1String("28P01") ||
           error.databaseText().contains(QLatin1String("no password supplied")) ||
           error.driverText().contains(QLatin1String("no password supplied"));
}

} // namespace mdlServerPassword
