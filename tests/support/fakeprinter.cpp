/*
 * A local TCP printer for tests. start listens on localhost, and each incoming connection gets its
 * own byte buffer, indexed by arrival order. The mode decides whether the printer reads and
 * answers status requests, keeps a connection from reading, or resets it after a byte limit. walk
 * splits the bytes into commands by their first two bytes and a known argument length. The static
 * decoders use walk to rebuild the printed lines through the program's encoder, or to list the
 * commands alone.
 */
#include "fakeprinter.h"

#include "printing/escposencoder.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {

constexpr char Esc = 0x1b;
constexpr char Gs = 0x1d;
constexpr char Dle = 0x10;

// How many bytes follow a command's first two, by its first two; -1 for an unknown one.
int argumentCount(char first, char second)
{
    if (first == Esc) {
        switch (second) {
        case '@':
            return 0;
        case 't':
        case 'E':
        case 'a':
        case 'd':
        case '!':
            return 1;
        case 'B':
            return 2;
        }
    } else if (first == Gs) {
        switch (second) {
        case '!':
            return 1;
        case 'V':
            return 2; // GS V 66 n (the only form the program sends)
        }
    } else if (first == Dle && second == 0x04) {
        return 1;
    }
    return -1;
}

// The bytes split into commands and text runs; each command is handed to onCommand, each text
// byte to onText.
template <typename Command, typename Text>
void walk(const QByteArray &bytes, Command onCommand, Text onText)
{
    for (qsizetype i = 0; i < bytes.size();) {
        const char c = bytes.at(i);
        // A lone prefix byte at the end, or an unknown pair, is passed on as text one byte at a
        // time.
        if ((c == Esc || c == Gs || c == Dle) && i + 1 < bytes.size()) {
            const int count = argumentCount(c, bytes.at(i + 1));
            if (count >= 0) {
                // mid stops at the end of the data, so a command cut short still reaches
                // onCommand, only shorter.
                onCommand(bytes.mid(i, 2 + count));
                i += 2 + count;
                continue;
            }
        }
        onText(c);
        ++i;
    }
}

} // namespace

FakePrinter::FakePrinter(QObject *parent)
    : QObject(parent)
{}

FakePrinter::~FakePrinter()
{
    stop();
}

bool FakePrinter::start(quint16 port)
{
    // A second start first drops the earlier server and its connections.
    stop();
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &FakePrinter::onConnection);
    if (!m_server->listen(QHostAddress::LocalHost, port))
        return false;
    // serverPort gives the port actually bound, so a port of 0 lets the system pick a free one.
    m_port = m_server->serverPort();
    return true;
}

void FakePrinter::stop()
{
    for (QTcpSocket *socket : std::as_const(m_sockets)) {
        if (socket) {
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        }
    }
    m_sockets.clear();
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
}

QString FakePrinter::destination() const
{
    return QStringLiteral("tcp://127.0.0.1:%1").arg(m_port);
}

QList<QByteArray> FakePrinter::received() const
{
    QList<QByteArray> received;
    // Connections that delivered nothing, such as those in hanging mode, are left out.
    for (const QByteArray &bytes : m_received) {
        if (!bytes.isEmpty())
            received << bytes;
    }
    return received;
}

void FakePrinter::onConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        ++m_connections;
        m_sockets << socket;
        // The buffer index is fixed per connection, so each socket's bytes stay apart.
        const int index = int(m_received.size());
        m_received << QByteArray();
        if (m_mode == Mode::Hanging) {
            // Takes nothing in: what is sent stays in the buffers, no answer ever comes.
            socket->setReadBufferSize(1);
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this,
                [this, socket, index] { onReadyRead(socket, index); });
    }
}

void FakePrinter::onReadyRead(QTcpSocket *socket, int index)
{
    const QByteArray bytes = socket->readAll();
    if (m_mode == Mode::ClosingMidTicket) {
        // Keeps bytes only up to m_closeAfter. Example: with a limit of 10, 6 bytes kept and 8
        // arriving, 4 are added, the limit is reached and the socket is reset.
        m_received[index] += bytes.left(qMax(0, m_closeAfter - int(m_received[index].size())));
        if (m_received[index].size() >= m_closeAfter) {
            socket->disconnect(this);
            socket->abort(); // a reset, as a printer that is switched off
        }
        return;
    }
    m_received[index] += bytes;
    // Answers each status request: online, no error.
    walk(
        bytes,
        [socket](const QByteArray &command) {
            // Answers only the DLE EOT status request, with one byte; every other command and all
            // text gets no reply.
            if (command.startsWith(QByteArray("\x10\x04", 2)))
                socket->write(QByteArray(1, char(0x12)));
        },
        [](char) {});
}

QStringList FakePrinter::fnPrintedLines(const QByteArray &bytes)
{
    QStringList lines;
    QByteArray line;
    // Until an ESC t command arrives, lines are read as Latin 1.
    auto codePage = PrinterOptions::CodePage::Pc858;
    bool selected = false;
    walk(
        bytes,
        [&](const QByteArray &command) {
            if (command.startsWith(QByteArray("\x1bt", 2))) {
                // The byte after ESC t selects the code page for the lines that follow.
                codePage = PrinterOptions::CodePage(int(command.at(2)));
                selected = true;
            }
        },
        [&](char c) {
            if (c != '\n') {
                line += c;
                return;
            }
            // Without ESC t the printer keeps its own table: read as Latin 1.
            lines << (selected ? EscPosEncoder::fnDecodeText(line, codePage)
                               : QString::fromLatin1(line));
            line.clear();
        });
    // Trailing text that has no newline still becomes a final line.
    if (!line.isEmpty())
        lines << EscPosEncoder::fnDecodeText(line, codePage);
    return lines;
}

// Returns only the commands, in order; text bytes are dropped.
QList<QByteArray> FakePrinter::fnCommands(const QByteArray &bytes)
{
    QList<QByteArray> commands;
    walk(
        bytes, [&commands](const QByteArray &command) { commands << command; }, [](char) {});
    return commands;
}
