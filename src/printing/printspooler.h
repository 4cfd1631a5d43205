#pragma once

#include "mdlcomande.h"
#include "mdlreparti.h"

#include <QObject>
#include <QString>

class QTimer;
class TicketSender;

// Sends the outbox's tickets in the background, one at a time, without ever blocking the thread
// it lives in (the main window's). A ticket is claimed first, so that of several terminals
// sharing the database exactly one sends it; marked sent only once its printer took it; a failed
// one is released and tried again after a few seconds, so a printer that was off prints what
// waited when it comes back. Its writes are announced through the change notifier, so the floor
// plan shows the tables whose ticket did not print.
class PrintSpooler : public QObject
{
    Q_OBJECT

public:
    struct Timing
    {
        int pollMs = 1000;            // how often the outbox is looked at when idle
        int retrySeconds = 5;         // after a failure
        int claimExpirySeconds = 120; // a claim older than this was left by a stopped terminal
    };

    explicit PrintSpooler(QObject *parent = nullptr);

    void setTiming(const Timing &timing);
    void start();
    void stop();
    // The name this spooler claims tickets with: machine, process and a random part.
    QString claimer() const { return m_claimer; }
    int failedCount() const { return m_failed; }

    // Any narrow receipt (a pre-bill, a day's report) for a department's printer (0: the
    // default department's), queued in the outbox like a kitchen ticket and sent by whichever
    // spooler runs. On the caller's transaction when there is one.
    static bool fnQueueReceipt(const PrintTicket &ticket, qint64 department = 0, qint64 table = 0);
    // The same for a printer that need not be a department of the archive (the till's).
    static bool fnQueueReceipt(const PrintTicket &ticket, const mdlReparti::Department &target,
                               qint64 table = 0);

signals:
    // The count of waiting tickets that failed at least once changed.
    void failuresChanged(int count);
    void ticketFinished(qint64 id, TicketSender::Failure failure);

private:
    void sendNext();
    void onSent(TicketSender::Failure failure, const QString &detail);
    void updateFailures();

    Timing m_timing;
    QString m_claimer;
    QTimer *m_poll = nullptr;
    TicketSender *m_sender = nullptr;
    qint64 m_current = 0; // the ticket being sent, 0 when idle
    int m_failed = -1;
    bool m_running = false;
};
