/*
 * Delivers one print job, either as ESC/POS bytes over a TCP connection or as a QTextDocument
 * printed through QPrinter to a PDF file or a system printer. send parses the destination and
 * branches on its kind. The network path is driven by socket signals, with one single-shot timer
 * restarted at each stage. The document path runs to its end inside send. Every path ends in
 * finish, which stops the timer, tears the socket down and emits finished. The document path and
 * early errors go through finishLater, so the signal comes after send returns.
 */
#include "ticketsender.h"

#include "settings/appstate.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <QScreen>
#include <QTcpSocket>
#include <QTextDocument>
#include <QTimer>

namespace {

// Shared by every TicketSender; a change made through fnSetTimeouts applies to timers started
// after it.
TicketSender::Timeouts g_timeouts;

// Receipt paper: 80 mm wide, as long as the ticket.
constexpr double TicketWidthMm = 80;
constexpr double TicketMarginMm = 4;

// Lays the document out at the printable width in screen pixels and returns a page as tall as the
// content. At 96 dpi, mmPerPixel is 0.2646 and the width is (80-8)/0.2646 ≈ 272 px; 1000 px of
// content gives a page of 80 by about 265.1+8 = 273.1 mm.
QPageSize ticketPage(QTextDocument &document)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, 96 dpi is assumed.
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96;
    const double mmPerPixel = 25.4 / dpi;
    // The whole ticket is one page of the document, which the printer scales onto the paper.
    const double width = (TicketWidthMm - 2 * TicketMarginMm) / mmPerPixel;
    document.setTextWidth(width);
    // Two extra pixels give the page a little room beyond the measured content height.
    const double height = document.size().height() + 2;
    document.setPageSize(QSizeF(width, height));
    return QPageSize(QSizeF(TicketWidthMm, height * mmPerPixel + 2 * TicketMarginMm),
                     QPageSize::Millimeter, QStringLiteral("Ticket"));
}

// A file name of the ticket's name and the time; the milliseconds keep two quick tickets apart.
QString pdfFileName(const PrintTicket &ticket)
{
    QString base = ticket.name;
    // Any character that is not a letter or digit becomes an underscore, so "Tavolo 3/A" gives
    // "Tavolo_3_A".
    for (QChar &c : base) {
        if (!c.isLetterOrNumber())
            c = u'_';
    }
    if (base.isEmpty())
        base = QStringLiteral("Ticket");
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString file = TicketSender::fnPdfFolder() + base + QLatin1Char('_') + stamp;
    QString candidate = file + QStringLiteral(".pdf");
    // If a file with the same stamp exists, -2, -3 and so on are appended until the name is free.
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = file + QLatin1Char('-') + QString::number(n) + QStringLiteral(".pdf");
    return candidate;
}

} // namespace

TicketSender::TicketSender(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    // Single-shot and restarted at each stage, so it measures the time since the last progress,
    // not the whole send.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this,
            [this] { fail(Failure::Timeout, QStringLiteral("timed out")); });
}

TicketSender::~TicketSender()
{
    // abort closes at once and discards any bytes not yet sent.
    if (m_socket)
        m_socket->abort();
}

void TicketSender::fnSetTimeouts(const Timeouts &timeouts)
{
    g_timeouts = timeouts;
}

TicketSender::Timeouts TicketSender::fnTimeouts()
{
    return g_timeouts;
}

QString TicketSender::fnMessageKey(Failure failure)
{
    // The three network failures share one message, and File falls through to "Non Riuscita".
    switch (failure) {
    case Failure::None:
        return QStringLiteral("Riuscita");
    case Failure::NoDestination:
        return QStringLiteral("Stampante Assente");
    case Failure::Unreachable:
    case Failure::Timeout:
    case Failure::Closed:
        return QStringLiteral("Stampante Non Raggiungibile");
    case Failure::NoPrinter:
        return QStringLiteral("Stampante Sconosciuta");
    case Failure::File:
        break;
    }
    return QStringLiteral("Non Riuscita");
}

QString TicketSender::fnPdfFolder()
{
    // Beside the database, where the restaurant's data is looked after and backed up.
    const AppState &state = AppState::instance();
    // The first folder that is set wins, in the order database, data, program. With none set, the
    // relative "Comande/" resolves against the current directory.
    for (const QString &folder : {state.databaseFolder, state.dataFolder, state.programFolder}) {
        if (!folder.isEmpty())
            return folder + QStringLiteral("Comande/");
    }
    return QStringLiteral("Comande/");
}

void TicketSender::send(const PrintJob &job)
{
    // m_busy stays true until finish, and fail ignores signals once it is false. m_written is
    // cleared so that a failed job reports no file.
    m_busy = true;
    m_written.clear();
    const PrintDestination destination = PrintDestination::fnParse(job.destination);
    switch (destination.kind) {
    case PrintDestination::Kind::None:
        finishLater(Failure::NoDestination, job.destination);
        return;
    case PrintDestination::Kind::Network:
        // A network destination without a host name cannot be connected to.
        if (destination.name.isEmpty()) {
            finishLater(Failure::NoDestination, job.destination);
            return;
        }
        sendToNetwork(job, destination);
        return;
    case PrintDestination::Kind::Pdf:
    case PrintDestination::Kind::System:
        sendToDocument(job, destination);
        return;
    }
}

void TicketSender::sendToNetwork(const PrintJob &job, const PrintDestination &destination)
{
    // The whole ticket is encoded up front, and the status request is appended after it so the
    // printer answers only once it has read the ticket.
    m_bytes = EscPosEncoder(job.options).encode(job.ticket);
    m_waitsForStatus = job.options.askStatus;
    if (m_waitsForStatus)
        m_bytes += StatusRequest;
    m_sentBytes = 0;
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &TicketSender::onConnected);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &TicketSender::onBytesWritten);
    connect(m_socket, &QTcpSocket::readyRead, this, &TicketSender::onReadyRead);
    // A remote close and a socket timeout get their own failures; every other socket error counts
    // as unreachable.
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        const bool closed = error == QAbstractSocket::RemoteHostClosedError;
        const bool timeout = error == QAbstractSocket::SocketTimeoutError;
        fail(closed    ? Failure::Closed
             : timeout ? Failure::Timeout
                       : Failure::Unreachable,
             m_socket ? m_socket->errorString() : QString());
    });
    // The connect timeout covers the host lookup and the handshake; when the timer fires, the job
    // ends as Timeout.
    m_timer->start(g_timeouts.connectMs);
    m_socket->connectToHost(destination.name, destination.port);
}

void TicketSender::onConnected()
{
    // From here the write timeout applies to each stretch without progress.
    m_timer->start(g_timeouts.writeMs);
    m_socket->write(m_bytes);
}

void TicketSender::onBytesWritten()
{
    if (!m_socket)
        return;
    // Progress: the printer is reading.
    m_timer->start(g_timeouts.writeMs);
    // Bytes still queued mean more bytesWritten signals will follow.
    if (m_socket->bytesToWrite() > 0)
        return;
    // When a status answer is expected, the job stays open until onReadyRead sees it or the timer
    // fires.
    if (!m_waitsForStatus)
        finish(Failure::None, QString());
}

void TicketSender::onReadyRead()
{
    if (!m_socket)
        return;
    const QByteArray answer = m_socket->readAll();
    // readAll has already consumed the bytes, so an answer that arrives while the ticket is still
    // being written is dropped.
    if (!m_waitsForStatus || m_socket->bytesToWrite() > 0)
        return;
    for (const char byte : answer) {
        // A status byte must show the fixed pattern 0x12 under mask 0x93: 0x12 and 0x16 match,
        // while 0x00 and 0xFF do not, so stray bytes do not end the job.
        if ((static_cast<unsigned char>(byte) & StatusFixedMask) == StatusFixedBits) {
            finish(Failure::None, QString());
            return;
        }
    }
}

// Renders the ticket synchronously, but every outcome goes through finishLater so that finished
// still follows send's return.
void TicketSender::sendToDocument(const PrintJob &job, const PrintDestination &destination)
{
    QTextDocument document;
    document.setHtml(job.ticket.html());
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job.ticket.name);
    // ticketPage also sets the document's text width and page size, so it runs after setHtml and
    // before print.
    printer.setPageSize(ticketPage(document));
    printer.setPageMargins(
        QMarginsF(TicketMarginMm, TicketMarginMm, TicketMarginMm, TicketMarginMm),
        QPageLayout::Millimeter);
    QString file;
    if (destination.kind == PrintDestination::Kind::Pdf) {
        if (!QDir().mkpath(fnPdfFolder())) {
            finishLater(Failure::File, fnPdfFolder());
            return;
        }
        file = pdfFileName(job.ticket);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    } else {
        printer.setPrinterName(destination.name);
        // The name read back is compared too, so a printer other than the one asked for is
        // refused.
        if (!printer.isValid() || printer.printerName() != destination.name) {
            finishLater(Failure::NoPrinter, destination.name);
            return;
        }
    }
    document.print(&printer);
    if (printer.printerState() == QPrinter::Error) {
        // Without a file the error is put on the system printer; the detail is the printer name
        // followed by the file path.
        finishLater(file.isEmpty() ? Failure::NoPrinter : Failure::File, destination.name + file);
        return;
    }
    // A PDF that is missing or empty after printing counts as a failed write.
    if (!file.isEmpty() && (!QFileInfo(file).isFile() || QFileInfo(file).size() == 0)) {
        finishLater(Failure::File, file);
        return;
    }
    m_written = file;
    finishLater(Failure::None, QString());
}

// Guards the timer and socket callbacks, so a signal that arrives after finish does not report a
// second time.
void TicketSender::fail(Failure failure, const QString &detail)
{
    if (m_busy)
        finish(failure, detail);
}

void TicketSender::finish(Failure failure, const QString &detail)
{
    m_timer->stop();
    if (m_socket) {
        // m_socket is cleared before teardown, so handlers reached during disconnect or abort see
        // no socket and return.
        QTcpSocket *socket = m_socket;
        m_socket = nullptr;
        // Cutting every connection from the socket to this sender keeps abort's error signal from
        // reaching fail.
        socket->disconnect(this);
        // On success disconnectFromHost lets queued bytes go out first; on failure abort drops
        // them.
        if (failure == Failure::None)
            socket->disconnectFromHost();
        else
            socket->abort();
        // deleteLater is used because finish may be running inside one of this socket's own
        // signals.
        socket->deleteLater();
    }
    m_busy = false;
    emit finished(failure, detail);
}

void TicketSender::finishLater(Failure failure, const QString &detail)
{
    // A zero-delay single shot runs finish on a later turn of the event loop. Because this is the
    // context object, the call is dropped if the sender is destroyed first.
    QTimer::singleShot(0, this, [this, failure, detail] { finish(failure, detail); });
}
