/*
 * Stands in for a serial modem: start runs socat, which links a pseudo-terminal at device() and
 * writes whatever arrives there into a file in the same temporary folder. received reads that file
 * back, and the destructor stops socat.
 */
#include "fakemodem.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace {

QString socatPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("socat"));
}

} // namespace

FakeModem::FakeModem() = default;

FakeModem::~FakeModem()
{
    if (m_peer.state() != QProcess::NotRunning) {
        m_peer.terminate();
        m_peer.waitForFinished();
    }
}

bool FakeModem::available()
{
    return !socatPath().isEmpty();
}

bool FakeModem::start()
{
    if (!available() || !m_dir.isValid())
        return false;
    // -u copies in one direction only, from the pseudo-terminal into the capture file.
    m_peer.start(socatPath(),
                 {QStringLiteral("-u"), QStringLiteral("pty,raw,echo=0,link=") + device(),
                  QStringLiteral("create:") + m_dir.filePath(QStringLiteral("captured"))});
    if (!m_peer.waitForStarted())
        return false;
    const QDeadlineTimer deadline(5000);
    // socat makes the link after it has started, so its appearance is polled every 20 ms for up to
    // 5 s.
    while (!QFile::exists(device()) && !deadline.hasExpired())
        QThread::msleep(20);
    return QFile::exists(device());
}

QString FakeModem::device() const
{
    return m_dir.filePath(QStringLiteral("modem"));
}

QByteArray FakeModem::received() const
{
    QFile file(m_dir.filePath(QStringLiteral("captured")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
