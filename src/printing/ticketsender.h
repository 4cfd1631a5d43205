#pragma once

#include "escposencoder.h"
#include "printdestination.h"
#include "printticket.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QTcpSocket;
class QTimer;

// One ticket with where and how it is printed.
struct PrintJob
{
    QString destination; // as PrintDestination reads it
    PrinterOptions options;
    PrintTicket ticket;
};

// Sends one job to its destination without blocking the thread it lives in, then reports how it
// went with finished(). A network printer counts as having taken the ticket only when every byte
// left and, when the options ask for it, the printer answered the status request sent after the
// ticket (it answers only once it has read all that came before). A connection that does not
// open, a write or an answer that does not come in time, and a printer that closes the
// connection before the end are failures. Files and system printers are written at once.
class TicketSender : public QObject
{
    Q_OBJECT

public:
    enum class Failure {
        None,
        NoDestination, // none set, or an address that cannot be read
        Unreachable,   // refused, unknown host, network down
        Timeout,       // no connection, no progress or no answer in time
        Closed,        // the printer closed the connection before taking the ticket
        NoPrinter,     // the system printer is unknown or refused the job
        File,          // the PDF file cannot be written
    };
    Q_ENUM(Failure)

    struct Timeouts
    {
        int connectMs = 3000;
        int writeMs = 5000; // without progress, and for the printer's answer
    };

    // The real-time status request sent after a ticket (DLE EOT 1) and the bits of its answer
    // that are always 0 and 1 (so that a stray byte is not taken for an answer).
    static inline const QByteArray StatusRequest = QByteArray("\x10\x04\x01", 3);
    static constexpr int StatusFixedMask = 0x93;
    static constexpr int StatusFixedBits = 0x12;

    explicit TicketSender(QObject *parent = nullptr);
    ~TicketSender() override;

    static void fnSetTimeouts(const Timeouts &timeouts);
    static Timeouts fnTimeouts();

    // Starts sending; finished() follows once, always after send() returned.
    void send(const PrintJob &job);
    bool isBusy() const { return m_busy; }

    // The catalogue message that tells the user how a sending went.
    static QString fnMessageKey(Failure failure);

    // The folder of the PDF tickets, beside the database.
    static QString fnPdfFolder();
    // The PDF file written by the last job sent to "PDF", if any.
    QString writtenFile() const { return m_written; }

signals:
    void finished(TicketSender::Failure failure, const QString &detail);

private:
    void sendToNetwork(const PrintJob &job, const PrintDestination &destination);
    void sendToDocument(const PrintJob &job, const PrintDestination &destination);
    void onConnected();
    void onBytesWritten();
    void onReadyRead();
    void fail(Failure failure, const QString &detail);
    void finish(Failure failure, const QString &detail);
    void finishLater(Failure failure, const QString &detail);

    QPointer<QTcpSocket> m_socket;
    QTimer *m_timer = nullptr;
    QByteArray m_bytes;
    qint64 m_sentBytes = 0;
    bool m_waitsForStatus = false;
    bool m_busy = false;
    QString m_written;
};
