/*
 * Runs the SMTP server script as a child process for as long as the object lives, with --out
 * pointing at a temporary folder where the script leaves the messages it takes. The constructor
 * learns the port from the script's first output line, and received() reads the stored messages
 * back from that folder. The destructor stops the process. fnMakeCertificate is a separate helper
 * that makes a certificate and key with openssl.
 */
#include "smtptestserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace {

// Debian's Python sees python3-aiosmtpd; the first python3 on PATH may not.
const QString Python = QStringLiteral("/usr/bin/python3");

} // namespace

SmtpTestServer::SmtpTestServer(const QStringList &arguments)
{
    // The extra arguments come after the output folder.
    m_process.start(Python, QStringList{QStringLiteral(SMTP_TEST_SERVER_SCRIPT),
                                        QStringLiteral("--out"), m_folder.path()} +
                                arguments);
    // Waits up to 15 seconds for a full first line, polling every 200 ms, and stops early if the
    // process has already exited.
    const QDeadlineTimer deadline(15000);
    QByteArray output;
    while (!deadline.hasExpired() && !output.contains('\n') &&
           m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(200);
        output += m_process.readAllStandardOutput();
    }
    // An output of "PORT 2525\n" gives 2525. Any other output leaves m_port at 0, so isListening
    // is false and m_errors keeps stdout plus stderr.
    if (output.startsWith("PORT "))
        m_port = quint16(output.mid(5).trimmed().toUInt());
    if (m_port == 0)
        m_errors = QString::fromUtf8(output + m_process.readAllStandardError());
}

SmtpTestServer::~SmtpTestServer()
{
    // Asks the process to end and waits 3 seconds; if it is still running, kills it and waits
    // again.
    m_process.terminate();
    if (!m_process.waitForFinished(3000))
        m_process.kill();
    m_process.waitForFinished(3000);
}

QList<SmtpTestServer::Received> SmtpTestServer::received() const
{
    QList<Received> messages;
    const QDir folder(m_folder.path());
    // The messages come back in the order of their file names. Each .json file is paired with the
    // .eml file of the same name, and the pair is skipped if either file cannot be opened. An
    // unparsable .json file gives an empty envelope.
    const QStringList names = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QFile description(folder.filePath(name));
        QFile content(folder.filePath(
            QString(name).replace(QStringLiteral(".json"), QStringLiteral(".eml"))));
        if (!description.open(QIODevice::ReadOnly) || !content.open(QIODevice::ReadOnly))
            continue;
        messages << Received{QJsonDocument::fromJson(description.readAll()).object(),
                             content.readAll()};
    }
    return messages;
}

bool SmtpTestServer::fnMakeCertificate(const QString &folder, QString &certificate, QString &key)
{
    // Both paths are filled in even when openssl fails.
    certificate = folder + QStringLiteral("/server.pem");
    key = folder + QStringLiteral("/server.key");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate});
    // True only if openssl finished within 60 seconds, exited normally and returned 0.
    return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}
