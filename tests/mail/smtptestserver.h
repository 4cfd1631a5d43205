#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A real SMTP server (aiosmtpd through Debian's Python) on a free port of 127.0.0.1, for as
// long as the object lives, with the messages it took.
class SmtpTestServer
{
public:
    struct Received
    {
        QJsonObject envelope; // mail_from, rcpt_tos, login, tls
        QByteArray content;   // the message as the server stored it
    };

    // arguments: those of smtpserver.py beyond the output folder ("--mode", "silent" ...).
    explicit SmtpTestServer(const QStringList &arguments = {});
    ~SmtpTestServer();

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString errors() const { return m_errors; }
    QList<Received> received() const;

    // A self-signed certificate for 127.0.0.1 made with openssl in folder; false on failure.
    static bool fnMakeCertificate(const QString &folder, QString &certificate, QString &key);

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_errors;
};
