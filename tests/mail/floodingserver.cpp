/*
 * Listens on a free localhost port and, for the single most recent connection, writes an optional
 * greeting and then keeps writing the same large chunk. The flood starts either at once or when
 * the client's data begins with EHLO. Each time the socket's write buffer drains, the next chunk
 * is written. flood sets m_flooding before its checks, so an EHLO that arrives after the flood has
 * started does not start it again.
 */
#include "floodingserver.h"

FloodingServer::FloodingServer(const QByteArray &greeting, const QByteArray &chunk, bool afterEhlo)
    : m_greeting(greeting)
    , m_afterEhlo(afterEhlo)
{
    // Large writes, so that the client gets far more than it may keep in a few reads.
    while (m_chunk.size() < 64 * 1024)
        m_chunk += chunk;
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { onConnection(); });
    m_server.listen(QHostAddress::LocalHost);
}

void FloodingServer::onConnection()
{
    m_client = m_server.nextPendingConnection();
    if (!m_client)
        return;
    QObject::connect(m_client, &QTcpSocket::disconnected, m_client, [this] { m_hungUp = true; });
    QObject::connect(m_client, &QTcpSocket::bytesWritten, m_client, [this] {
        // Refilling only when nothing is left to write keeps at most one chunk queued, so the pace
        // follows the client's reads.
        if (m_flooding && m_client->bytesToWrite() == 0)
            flood();
    });
    QObject::connect(m_client, &QTcpSocket::readyRead, m_client, [this] {
        const QByteArray said = m_client->readAll();
        if (!m_flooding && said.startsWith("EHLO"))
            flood();
    });
    if (!m_greeting.isEmpty())
        m_client->write(m_greeting);
    if (!m_afterEhlo)
        flood();
}

void FloodingServer::flood()
{
    m_flooding = true;
    // The cap is checked before each write, so m_sent can pass Cap by up to one chunk.
    if (!m_client || m_client->state() != QAbstractSocket::ConnectedState || m_sent >= Cap)
        return;
    m_sent += m_client->write(m_chunk);
}
