/*
 * Drains the outbox one ticket at a time. sendNext claims the next entry under this spooler's
 * claimer name and hands its job to the TicketSender, and onSent records the outcome and schedules
 * the next claim. m_current acts as the busy flag: while it is non-zero no further claim is made
 * until finished arrives. The poll timer and the change notifications only trigger sendNext, which
 * does nothing unless start has run and no send is pending.
 */
#include "printspooler.h"

#include "data/changenotifier.h"
#include "data/mdldatabase.h"
#include "mdlreparti.h"
#include "ticketsender.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

PrintSpooler::PrintSpooler(QObject *parent)
    : QObject(parent)
    , m_claimer(QStringLiteral("%1:%2:%3")
                    .arg(QSysInfo::machineHostName())
                    .arg(QCoreApplication::applicationPid())
                    .arg(QUuid::createUuid().toString(QUuid::Id128).left(8)))
    , m_poll(new QTimer(this))
    , m_sender(new TicketSender(this))
{
    connect(m_poll, &QTimer::timeout, this, &PrintSpooler::sendNext);
    connect(m_sender, &TicketSender::finished, this, &PrintSpooler::onSent);
    // A ticket queued here or by another terminal goes out at once rather than at the next look.
    // Another terminal's failures and successes count in the status bar too.
    ChangeNotifier::fnListen(this, [this](const ChangeList &changes) {
        // Changes to other tables are skipped, and so are all changes while stopped.
        if (!m_running || !fnConcerns(changes, mdlComande::Table))
            return;
        updateFailures();
        if (m_current == 0)
            sendNext();
    });
}

void PrintSpooler::setTiming(const Timing &timing)
{
    m_timing = timing;
    // A new poll interval applies at once only while polling; otherwise the next start picks it
    // up.
    if (m_poll->isActive())
        m_poll->start(m_timing.pollMs);
}

void PrintSpooler::start()
{
    m_running = true;
    m_poll->start(m_timing.pollMs);
    updateFailures();
    // Deferred to the event loop, so the first claim happens after start returns.
    QTimer::singleShot(0, this, &PrintSpooler::sendNext);
}

void PrintSpooler::stop()
{
    m_running = false;
    m_poll->stop();
}

void PrintSpooler::sendNext()
{
    if (!m_running || m_current != 0)
        return;
    const std::optional<mdlComande::Entry> entry = mdlComande::fnClaimNext(
        m_claimer, QDateTime::currentDateTimeUtc(), m_timing.claimExpirySeconds);
    if (!entry)
        return;
    m_current = entry->id;
    m_sender->send(entry->job);
}

void PrintSpooler::onSent(TicketSender::Failure failure, const QString &detail)
{
    const qint64 id = m_current;
    // Cleared before the database writes, so the spooler is idle again whatever they report.
    m_current = 0;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (failure == TicketSender::Failure::None)
        mdlComande::fnMarkSent(id, m_claimer, now);
    else
        mdlComande::fnMarkFailed(id, m_claimer, failure, detail,
                                 now.addSecs(m_timing.retrySeconds));
    updateFailures();
    emit ticketFinished(id, failure);
    // The next one right away: a printer that works empties its queue quickly.
    if (m_running)
        QTimer::singleShot(0, this, &PrintSpooler::sendNext);
}

void PrintSpooler::updateFailures()
{
    const int failed = mdlComande::fnFailedCount();
    if (failed == m_failed)
        return;
    m_failed = failed;
    emit failuresChanged(failed);
}

bool PrintSpooler::fnQueueReceipt(const PrintTicket &ticket, qint64 department, qint64 table)
{
    // Reads all departments on each call; an unknown key falls back to the default department, key
    // 0.
    return fnQueueReceipt(ticket, mdlReparti::fnFind(mdlReparti::fnAll(), department), table);
}

bool PrintSpooler::fnQueueReceipt(const PrintTicket &ticket, const mdlReparti::Department &target,
                                  qint64 table)
{
    // Without a destination nothing is queued and the caller gets false.
    if (target.destination.isEmpty())
        return false;
    const PrintJob job{target.destination, target.options, ticket};
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    // The entry is queued inside fnInTransaction on the main database, and its result is returned.
    return mdlDatabase::fnInTransaction(
        db, [&] { return mdlComande::fnQueue(db, table, target.id, target.name, job); });
}
