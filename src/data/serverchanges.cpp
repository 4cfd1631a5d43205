/*
 * Carries a ChangeList between terminals as a PostgreSQL notification. The list is encoded as
 * "table:key,key;..." text and sent with pg_notify on the shared channel. Each listening
 * connection's driver hands payloads from other sessions, decoded again, to ChangeNotifier. A
 * payload of MaxPayload UTF-8 bytes or more falls back to table names alone, which fnParse reads
 * as tables with no keys.
 */
#include "serverchanges.h"

#include <QSqlDriver>
#include <QSqlQuery>

namespace mdlServerChanges {

namespace {

// The server refuses notifications of 8000 bytes or more.
constexpr qsizetype MaxPayload = 7900;

// The trailing ':' keeps each part parseable as a table with an empty key list.
QString tablesOnly(const ChangeList &changes)
{
    QStringList parts;
    for (const TableChange &change : changes)
        parts << change.table + QLatin1Char(':');
    return parts.join(QLatin1Char(';'));
}

} // namespace

QString fnPayload(const ChangeList &changes)
{
    QStringList parts;
    for (const TableChange &change : changes) {
        QStringList keys;
        for (const qint64 key : change.keys)
            keys << QString::number(key);
        parts << change.table + QLatin1Char(':') + keys.join(QLatin1Char(','));
    }
    const QString payload = parts.join(QLatin1Char(';'));
    // The limit is in bytes, so the UTF-8 size is measured rather than the character count.
    return payload.toUtf8().size() < MaxPayload ? payload : tablesOnly(changes);
}

ChangeList fnParse(const QString &payload)
{
    ChangeList changes;
    for (const QString &part : payload.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Text before the first ':' is the table; a part such as ":1,2" has none and is skipped.
        TableChange change{part.section(QLatin1Char(':'), 0, 0), {}};
        if (change.table.isEmpty())
            continue;
        const QString keys = part.section(QLatin1Char(':'), 1);
        // "orders:" yields no keys, the same as a payload cut to tables.
        for (const QString &key : keys.split(QLatin1Char(','), Qt::SkipEmptyParts))
            change.keys << key.toLongLong();
        changes << change;
    }
    return changes;
}

bool fnSend(QSqlDatabase &db, const ChangeList &changes)
{
    if (changes.isEmpty())
        return true;
    QSqlQuery query(db);
    // pg_notify is called as a function because a NOTIFY statement cannot take bound values.
    query.prepare(QStringLiteral("SELECT pg_notify(?, ?)"));
    query.addBindValue(Channel);
    query.addBindValue(fnPayload(changes));
    return query.exec();
}

void fnListen(QSqlDatabase &db)
{
    QSqlDriver *driver = db.driver();
    // A second connect on an already subscribed driver would announce each notification twice.
    if (!driver || driver->subscribedToNotifications().contains(Channel))
        return;
    // This terminal's own changes were announced when it committed them.
    QObject::connect(
        driver, &QSqlDriver::notification, driver,
        [](const QString &name, QSqlDriver::NotificationSource source, const QVariant &payload) {
            if (name == Channel && source == QSqlDriver::OtherSource)
                ChangeNotifier::instance().announce(fnParse(payload.toString()));
        });
    driver->subscribeToNotification(Channel);
}

} // namespace mdlServerChanges
