/*
 * Keeps the ticket outbox in tblComande. fnQueue inserts a pending ticket with its stored content
 * and printer options. Terminals then take tickets with fnClaimNext and settle them with
 * fnMarkSent or fnMarkFailed. A claim is a claimer name and time written into the row; it lapses
 * after the caller's expiry, so a ticket held by a terminal that stopped becomes claimable again.
 * The statements here set iStato to 0 while pending, 1 once sent and 2 when cancelled; iTentativi
 * above 0 on a pending row marks a failure. Every successful single-row change is announced
 * through ChangeNotifier with the ticket's id.
 */
#include "mdlcomande.h"

#include "data/changenotifier.h"
#include "data/mdldatabase.h"

#include <QSqlError>
#include <QSqlQuery>

namespace mdlComande {

namespace {

// entryOf reads these columns by position, so the two change together. The last column is the
// table's number, looked up by a subquery.
const QString Columns = QStringLiteral(
    "IDComanda, IDTavolo, IDReparto, sReparto, sDestinazione, sContenuto, sOpzioni, tmCreata, "
    "iStato, iTentativi, iErrore, sErrore, tmStampata, (SELECT t.iNumero FROM tblTavoli t WHERE "
    "t.IDTavolo = tblComande.IDTavolo)");
// At most this many due tickets are tried per call. If other terminals take all of them first,
// fnClaimNext returns nothing even when more are due.
constexpr int ClaimCandidates = 8;

// The options as a short text: width, code page, cut, buzzer, status answer.
QString optionsText(const PrinterOptions &options)
{
    // Example: default options give "42;19;1;0;1".
    return QStringLiteral("%1;%2;%3;%4;%5")
        .arg(options.width)
        .arg(int(options.codePage))
        .arg(int(options.cut))
        .arg(int(options.buzzer))
        .arg(int(options.askStatus));
}

PrinterOptions optionsOf(const QString &text)
{
    // Text without exactly five fields yields the default options. A width of 0 or a non-number
    // falls back to the default width. Any code page number other than Wpc1252's reads as Pc858.
    const QStringList parts = text.split(QLatin1Char(';'));
    PrinterOptions options;
    if (parts.size() != 5)
        return options;
    options.width = parts.at(0).toInt() > 0 ? parts.at(0).toInt() : PrinterOptions::DefaultWidth;
    options.codePage = parts.at(1).toInt() == int(PrinterOptions::CodePage::Wpc1252)
                           ? PrinterOptions::CodePage::Wpc1252
                           : PrinterOptions::CodePage::Pc858;
    options.cut = parts.at(2).toInt() != 0;
    options.buzzer = parts.at(3).toInt() != 0;
    options.askStatus = parts.at(4).toInt() != 0;
    return options;
}

QDateTime timeOf(const QVariant &value)
{
    // Stored times are UTC text without a zone, so the parsed time is marked UTC before being
    // converted to local time. Empty text, such as the '' written for an unset time, gives a null
    // QDateTime.
    QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    time.setTimeSpec(Qt::UTC);
    return time.isValid() ? time.toLocalTime() : QDateTime();
}

Entry entryOf(const QSqlQuery &row)
{
    Entry entry;
    entry.id = row.value(0).toLongLong();
    entry.table = row.value(1).toLongLong();
    entry.department = row.value(2).toLongLong();
    entry.departmentName = row.value(3).toString();
    entry.job.destination = row.value(4).toString();
    entry.job.ticket = PrintTicket::fromStored(row.value(5).toString().toUtf8());
    entry.job.options = optionsOf(row.value(6).toString());
    entry.created = timeOf(row.value(7));
    entry.state = State(row.value(8).toInt());
    entry.attempts = row.value(9).toInt();
    entry.failure = TicketSender::Failure(row.value(10).toInt());
    entry.detail = row.value(11).toString();
    entry.printed = timeOf(row.value(12));
    entry.tableNumber = row.value(13).toInt();
    return entry;
}

// Runs one statement with its values; false, noted, when it failed.
bool execute(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    // Values are bound by position, so their order must match the ? marks.
    if (!query.prepare(sql)) {
        mdlDatabase::fnNoteFailure(query.lastError(), sql);
        return false;
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        mdlDatabase::fnNoteFailure(query.lastError(), sql);
        return false;
    }
    return true;
}

// Runs a write of one row: true when it changed exactly one.
bool executeOne(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    // Zero affected rows means the WHERE matched nothing, for example because another terminal
    // claimed the ticket first.
    return execute(query, sql, values) && query.numRowsAffected() == 1;
}

// A change of one ticket, announced at once (the outbox's own writes are single statements).
bool changeOne(qint64 id, const QString &sql, const QVariantList &values)
{
    // Uses the main connection, and notes the change only after exactly one row changed.
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    QSqlQuery query(db);
    if (!executeOne(query, sql, values))
        return false;
    ChangeNotifier::fnNote(db, Table, id);
    return true;
}

} // namespace

QString fnTimeText(const QDateTime &time)
{
    // Fixed-width UTC text with milliseconds, so text order matches time order and the SQL can
    // compare tmProssimo and tmPresa as strings. An empty tmProssimo sorts before any time, so it
    // is due at once.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

bool fnQueue(QSqlDatabase db, qint64 table, qint64 department, const QString &departmentName,
             const PrintJob &job)
{
    // Returns false when no free id came back. The new row starts pending with no tries, no claim
    // and an empty next time, so it is due at once. The insert runs on the caller's db, not the
    // main connection.
    const QList<qint64> keys = mdlDatabase::fnGetFreeIDs(Table, 1);
    if (keys.size() != 1)
        return false;
    QSqlQuery query(db);
    if (!executeOne(
            query,
            QStringLiteral("INSERT INTO tblComande (IDComanda, IDTavolo, IDReparto, sReparto, "
                           "sDestinazione, sContenuto, sOpzioni, tmCreata, iStato, "
                           "iTentativi, iErrore, sErrore, tmProssimo, sPresaDa, tmPresa, "
                           "tmStampata) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, '', '', '', "
                           "'', '')"),
            {keys.first(), table, department, departmentName, job.destination,
             QString::fromUtf8(job.ticket.toStored()), optionsText(job.options),
             fnTimeText(QDateTime::currentDateTimeUtc())}))
        return false;
    ChangeNotifier::fnNote(db, Table, keys.first());
    return true;
}

std::optional<Entry> fnClaimNext(const QString &claimer, const QDateTime &now,
                                 int claimExpirySeconds)
{
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    const QString nowText = fnTimeText(now);
    // Claims made before this time have expired. For example, with expiry 60 and now 12:00:00, a
    // claim from 11:58:30 is older than 11:59:00 and can be taken over.
    const QString expired = fnTimeText(now.addSecs(-claimExpirySeconds));
    QSqlQuery due(db);
    mdlDatabase::fnReadForwardOnly(due);
    // Candidates are read oldest next-try first, then by id. The UPDATE below repeats the
    // conditions, so only a ticket still free at that moment is taken.
    if (!execute(due,
                 QStringLiteral("SELECT IDComanda FROM tblComande WHERE iStato = 0 AND tmProssimo "
                                "<= ? AND (sPresaDa = '' OR tmPresa < ?) ORDER BY tmProssimo, "
                                "IDComanda LIMIT %1")
                     .arg(ClaimCandidates),
                 {nowText, expired}))
        return std::nullopt;
    QList<qint64> candidates;
    while (due.next())
        candidates << due.value(0).toLongLong();
    // Releases the read before the updates run on the same connection.
    due.finish();
    for (const qint64 id : candidates) {
        // Only one terminal's UPDATE finds the ticket still free.
        QSqlQuery claim(db);
        if (!executeOne(claim,
                        QStringLiteral("UPDATE tblComande SET sPresaDa = ?, tmPresa = ? WHERE "
                                       "IDComanda = ? AND iStato = 0 AND (sPresaDa = '' OR tmPresa "
                                       "< ?)"),
                        {claimer, nowText, id, expired}))
            continue;
        // The first claim that changes one row decides the result. If that row then cannot be
        // read, nothing is returned and the claim holds until it expires.
        QSqlQuery row(db);
        if (!execute(row,
                     QStringLiteral("SELECT ") + Columns +
                         QStringLiteral(" FROM tblComande WHERE IDComanda = ?"),
                     {id}) ||
            !row.next())
            return std::nullopt;
        return entryOf(row);
    }
    return std::nullopt;
}

bool fnMarkSent(qint64 id, const QString &claimer, const QDateTime &now)
{
    // Only the claimer's own row changes. If its claim expired and another terminal took the
    // ticket, sPresaDa differs and the call returns false.
    return changeOne(id,
                     QStringLiteral("UPDATE tblComande SET iStato = 1, tmStampata = ?, iErrore = "
                                    "0, sErrore = '', sPresaDa = '', tmPresa = '' WHERE "
                                    "IDComanda = ? AND sPresaDa = ?"),
                     {fnTimeText(now), id, claimer});
}

bool fnMarkFailed(qint64 id, const QString &claimer, TicketSender::Failure failure,
                  const QString &detail, const QDateTime &nextTry)
{
    // Counts the try, records the failure and the next time, and frees the claim. The ticket stays
    // pending and is due again at nextTry.
    return changeOne(id,
                     QStringLiteral("UPDATE tblComande SET iTentativi = iTentativi + 1, iErrore = "
                                    "?, sErrore = ?, tmProssimo = ?, sPresaDa = '', tmPresa = '' "
                                    "WHERE IDComanda = ? AND sPresaDa = ?"),
                     {int(failure), detail, fnTimeText(nextTry), id, claimer});
}

bool fnReprint(qint64 id)
{
    // Puts any ticket, whether sent, cancelled or failed, back to pending with its counters
    // cleared and due at once. The claim columns are left unchanged.
    return changeOne(id,
                     QStringLiteral("UPDATE tblComande SET iStato = 0, iTentativi = 0, iErrore = "
                                    "0, sErrore = '', tmProssimo = '' WHERE IDComanda = ?"),
                     {id});
}

bool fnCancel(qint64 id)
{
    // Only a pending ticket can be cancelled; for any other, no row changes and the call returns
    // false.
    return changeOne(id,
                     QStringLiteral("UPDATE tblComande SET iStato = 2, sPresaDa = '', tmPresa = '' "
                                    "WHERE IDComanda = ? AND iStato = 0"),
                     {id});
}

QSet<qint64> fnTablesWithFailures()
{
    QSet<qint64> tables;
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    mdlDatabase::fnReadForwardOnly(query);
    // A pending ticket with iTentativi above 0 counts as failed; fnFailedCount uses the same rule.
    if (!execute(query,
                 QStringLiteral("SELECT DISTINCT IDTavolo FROM tblComande WHERE iStato = 0 AND "
                                "iTentativi > 0"),
                 {}))
        return tables;
    while (query.next())
        tables.insert(query.value(0).toLongLong());
    return tables;
}

int fnFailedCount()
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    // A failed query or a missing row counts as zero.
    if (!execute(query,
                 QStringLiteral("SELECT COUNT(*) FROM tblComande WHERE iStato = 0 AND iTentativi "
                                "> 0"),
                 {}) ||
        !query.next())
        return 0;
    return query.value(0).toInt();
}

QList<Entry> fnList(int recent)
{
    QList<Entry> entries;
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    mdlDatabase::fnReadForwardOnly(query);
    const QString select =
        QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM tblComande ");
    // Pending tickets come first, newest id first, then at most recent settled ones by creation
    // time. A failing query just leaves its part out of the list.
    if (execute(query, select + QStringLiteral("WHERE iStato = 0 ORDER BY IDComanda DESC"), {})) {
        while (query.next())
            entries << entryOf(query);
    }
    if (execute(query,
                select + QStringLiteral("WHERE iStato <> 0 ORDER BY tmCreata DESC, IDComanda "
                                        "DESC LIMIT %1")
                             .arg(recent),
                {})) {
        while (query.next())
            entries << entryOf(query);
    }
    return entries;
}

} // namespace mdlComande
