#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// A receipt printer on 127.0.0.1 for the tests: records the bytes of each connection and answers
// the status request as a printer that is online. It can also be switched off (connections are
// refused), hang (it takes connections but never reads nor answers) or break off a ticket (it
// closes the connection after some bytes).
class FakePrinter : public QObject
{
    Q_OBJECT

public:
    enum class Mode { Working, Hanging, ClosingMidTicket };

    explicit FakePrinter(QObject *parent = nullptr);
    ~FakePrinter() override;

    // Listens on port (0: any free one; a port used before, to switch the printer on again).
    bool start(quint16 port = 0);
    // Switched off: listens no more and drops its connections.
    void stop();
    quint16 port() const { return m_port; }
    // "tcp://127.0.0.1:port"
    QString destination() const;

    void setMode(Mode mode) { m_mode = mode; }
    void setCloseAfter(int bytes) { m_closeAfter = bytes; }

    // The bytes of every connection that sent any, in the order they came.
    QList<QByteArray> received() const;
    int connectionCount() const { return m_connections; }

    // The printed text of ESC/POS bytes, one entry per line, the commands taken out and the
    // characters read in the code page selected with ESC t.
    static QStringList fnPrintedLines(const QByteArray &bytes);
    // The commands of ESC/POS bytes in order, each as its bytes ("ESC t 19" as "\x1bt\x13").
    static QList<QByteArray> fnCommands(const QByteArray &bytes);

private:
    void onConnection();
    void onReadyRead(QTcpSocket *socket, int index);

    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    Mode m_mode = Mode::Working;
    int m_closeAfter = 16;
    int m_connections = 0;
    QList<QByteArray> m_received;
    QList<QTcpSocket *> m_sockets;
};
