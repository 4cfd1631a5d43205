#pragma once

#include <QByteArray>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A broken mail server on a free port of 127.0.0.1: it greets (or not) and then sends the same
// chunk again and again, as fast as the client reads, until the client hangs up or the cap is
// reached. Stands in for a server whose reply never ends.
class FloodingServer
{
public:
    // greeting: sent first, may be empty; after EHLO: the flood starts when the client says
    // EHLO (otherwise at once).
    FloodingServer(const QByteArray &greeting, const QByteArray &chunk, bool afterEhlo);

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // How many bytes of the flood went out, and whether the client hung up before the cap.
    qint64 sent() const { return m_sent; }
    bool clientHungUp() const { return m_hungUp; }

    static constexpr qint64 Cap = 256LL * 1024 * 1024;

private:
    void onConnection();
    void flood();

    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    QByteArray m_greeting;
    QByteArray m_chunk;
    bool m_afterEhlo;
    bool m_flooding = false;
    bool m_hungUp = false;
    qint64 m_sent = 0;
};
