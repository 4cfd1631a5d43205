#pragma once

#include "smtpreplyreader.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>

#include <optional>

class QSslSocket;
class QTimer;

// Where the mail goes and who signs in.
struct SmtpServer
{
    QString host;
    quint16 port = 25;
    QString user; // empty: no sign-in
    QString password;
    int timeoutMs = 30000; // the longest wait for any reply
    // Certificates trusted beyond the system's (a server of one's own, a test).
    QList<QSslCertificate> trustedCertificates;

    // "host" or "host:port"; false when the port is not a number from 1 to 65535.
    static bool fnParse(const QString &setting, SmtpServer &server);
};

// One message for one recipient: the envelope's recipient and the message as composed.
struct SmtpDelivery
{
    QString recipient;
    QByteArray message;
};

// Sends messages to a mail server over one connection, one transaction per recipient, waiting
// for each reply and checking its code. STARTTLS is used whenever the server offers it; a user
// name signs in (AUTH PLAIN or LOGIN) only over TLS. A recipient the server refuses is
// reported and the others still get their message. An address beyond ASCII goes only to a
// server that offers SMTPUTF8; a server's reply past the reader's bounds ends the dialogue.
// Runs on the events of the calling thread.
class SmtpClient : public QObject
{
    Q_OBJECT

public:
    // Why a dialogue ended before it was through.
    enum class Failure {
        None,
        Timeout,     // no reply in time
        Closed,      // the server closed the connection
        Socket,      // the connection failed (detail: the system's text)
        Refused,     // an answer that stops the dialogue (detail: the reply)
        NoTls,       // a user name is set and the server offers no STARTTLS
        NoAuth,      // the server offers neither AUTH PLAIN nor LOGIN
        AuthRefused, // the user name or the password is wrong (detail: the reply)
        BadSender,   // the sender's address cannot be sent (to this server)
        Busy,        // a dialogue is still running
        TooLong,     // a reply went past every sane length: the server is broken or hostile
    };
    Q_ENUM(Failure)

    // Why a recipient did not get the message.
    enum class Refusal {
        Server,     // the server said no (detail: its reply)
        BadAddress, // the address cannot go into a command
        NoUtf8,     // an address beyond ASCII, and the server does not offer SMTPUTF8
    };
    Q_ENUM(Refusal)

    // True for an address that only a server offering SMTPUTF8 takes.
    static bool fnNeedsUtf8(const QString &address);

    explicit SmtpClient(QObject *parent = nullptr);
    ~SmtpClient() override;

    // Starts the dialogue; false (and finished with Busy) while another one runs.
    bool send(const SmtpServer &server, const QString &sender,
              const QList<SmtpDelivery> &deliveries);
    bool isBusy() const { return m_step != Step::Idle; }

signals:
    // A command sent (a password never shows) or a reply received.
    void logLine(const QString &line);
    void delivered(const QString &recipient);
    // This recipient's message was not taken; detail is the server's reply, if any.
    void refused(const QString &recipient, SmtpClient::Refusal why, const QString &detail);
    // The dialogue is over: failure None when every recipient was tried to the end.
    void finished(SmtpClient::Failure failure, const QString &detail);

private:
    enum class Step {
        Idle,
        Connecting,
        Greeting,
        Ehlo,
        Helo,
        StartTls,
        AuthPlain,
        AuthLoginUser,
        AuthLoginPassword,
        MailFrom,
        RcptTo,
        Data,
        Content,
        Reset,
        Quit,
    };

    void onReadyRead();
    void onEncrypted();
    void onDisconnected();
    void onSocketError();
    void handleReply(const SmtpReply &reply);
    void afterEhlo(const SmtpReply &reply);
    void sendEhlo();
    void signIn();
    void startTransaction();
    void nextDelivery();
    void refuseCurrent(const SmtpReply &reply);
    // The recipient at m_current if it cannot be sent to this server, with why.
    std::optional<Refusal> unsendable() const;
    QByteArray mailFrom() const;
    void command(Step next, const QByteArray &line, const QString &shown = QString());
    // Ends the dialogue: the connection is dropped and finished is emitted once.
    void end(Failure failure, const QString &detail = QString());
    QByteArray clientName() const;

    QSslSocket *m_socket = nullptr;
    QTimer *m_timer = nullptr;
    SmtpReplyReader m_reader;
    Step m_step = Step::Idle;
    SmtpServer m_server;
    QString m_sender;
    QList<SmtpDelivery> m_deliveries;
    int m_current = 0;
    bool m_offersStartTls = false;
    bool m_offersPlain = false;
    bool m_offersLogin = false;
    bool m_offersUtf8 = false;
};
