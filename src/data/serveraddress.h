#pragma once

#include <QSqlDatabase>
#include <QString>

// Where the database server is, from a libpq connection URI
// ("postgresql://user@host:5432/ormella?sslmode=require"). The host may be a Unix socket
// folder, written percent-encoded ("postgresql://user@%2Ftmp%2Fsock/ormella") or as the query
// option host=/tmp/sock. A password in the URI is never used: it comes from libpq's password
// file (~/.pgpass or PGPASSFILE).
struct ServerAddress
{
    QString host;
    int port = 0; // 0: libpq's default
    QString database;
    QString user;
    QString options; // the other query options, as libpq's "key=value" words

    bool isValid() const { return !database.isEmpty(); }
    // "host:port/database" or "socket folder/database", for messages and logs.
    QString displayName() const;
    // Sets the connection up to reach the server; the session is named after the terminal.
    void applyTo(QSqlDatabase &db, const QString &terminalName) const;

    // An invalid address when the text is not a postgresql:// URI naming a database.
    static ServerAddress fnParse(const QString &uri);
};
