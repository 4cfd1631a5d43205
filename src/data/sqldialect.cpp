#include "sqldialect.h"

#include "postgresdialect.h"
#include "sqlitedialect.h"

namespace mdlSqlDialect {

const SqlDialect &fnSqlite()
{
    static const SqliteDialect dialect;
    return dialect;
}

const SqlDialect &fnPostgres()
{
    static const PostgresDialect dialect;
    return dialect;
}

const SqlDialect &fnForDriver(const QString &driverName)
{
    return driverName == fnPostgres().driverName() ? fnPostgres() : fnSqlite();
}

const SqlDialect &fnForError(const QSqlError &error)
{
    // SQLite's codes, extended ones included, have at most four digits.
    return error.nativeErrorCode().size() == 5 ? fnPostgres() : fnSqlite();
}

} // namespace mdlSqlDialect
