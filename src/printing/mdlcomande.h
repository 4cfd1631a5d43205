#pragma once

#include "ticketsender.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The outbox of the tickets: what must be printed because of a write is queued in the same
// transaction and sent afterwards (PrintSpooler). Several terminals may share the database:
// a terminal claims a ticket before sending it, with an UPDATE that succeeds for one of them
// only, and a claim left by a terminal that stopped expires. Every change is announced through
// the change notifier.
namespace mdlComande {

inline const QString Table = QStringLiteral("tblComande");

enum class State : int { Waiting = 0, Sent = 1, Cancelled = 2 };

struct Entry
{
    qint64 id = 0;
    qint64 table = 0; // the dining table the ticket is for; 0 for none
    int tableNumber = 0;
    qint64 department = 0;
    QString departmentName;
    PrintJob job;
    State state = State::Waiting;
    int attempts = 0; // failed attempts since it was queued or put back
    TicketSender::Failure failure = TicketSender::Failure::None;
    QString detail;
    QDateTime created;
    QDateTime printed;
};

// Times as stored: UTC ISO text with milliseconds, of one length, so that text order is time
// order on every database.
QString fnTimeText(const QDateTime &time);

// Queues a ticket on db (call it inside the transaction of the write it belongs to).
bool fnQueue(QSqlDatabase db, qint64 table, qint64 department, const QString &departmentName,
             const PrintJob &job);

// Claims the oldest waiting ticket that is due at now and not claimed by a terminal (or
// whose claim is older than claimExpirySeconds) for claimer; nullopt when there is none or
// another terminal was quicker.
std::optional<Entry> fnClaimNext(const QString &claimer, const QDateTime &now,
                                 int claimExpirySeconds);
// The claimed ticket was taken by its printer.
bool fnMarkSent(qint64 id, const QString &claimer, const QDateTime &now);
// The claimed ticket failed: it is released and tried again from nextTry on.
bool fnMarkFailed(qint64 id, const QString &claimer, TicketSender::Failure failure,
                  const QString &detail, const QDateTime &nextTry);
// By hand: a ticket is sent again at once (a sent one printed once more), or cancelled.
bool fnReprint(qint64 id);
bool fnCancel(qint64 id);

// The tables with a ticket that failed and waits.
QSet<qint64> fnTablesWithFailures();
// The waiting tickets that failed at least once.
int fnFailedCount();
// The waiting tickets, then the latest others (at most recent of them), newest first.
QList<Entry> fnList(int recent = 50);

} // namespace mdlComande
