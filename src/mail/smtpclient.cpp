/*
 * Drives one SMTP dialogue as a state machine on the socket's signals: each command sets m_step to
 * the step whose reply it awaits, and handleReply picks the next command from that step and the
 * reply's code. The path runs greeting, EHLO (or HELO), an optional STARTTLS followed by a fresh
 * EHLO, sign-in, then MAIL FROM, RCPT TO, DATA and the content for each recipient, and finally
 * QUIT. One single-shot timer, restarted by every command, bounds each wait, and end() is the one
 * way back to Idle.
 */
#include "smtpclient.h"

#include "mailmessage.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

bool SmtpServer::fnParse(const QString &setting, SmtpServer &server)
{
    const QString text = setting.trimmed();
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    // "host:port"; an IPv6 address is written in brackets when a port follows it.
    const bool hasPort =
        colon > 0 && (text.count(QLatin1Char(':')) == 1 || text.at(colon - 1) == QLatin1Char(']'));
    QString host = hasPort ? text.left(colon) : text;
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    if (host.isEmpty())
        return false;
    server.host = host;
    server.port = 25;
    if (hasPort) {
        bool number = false;
        const uint port = text.mid(colon + 1).toUInt(&number);
        if (!number || port == 0 || port > 65535)
            return false;
        server.port = quint16(port);
    }
    return true;
}

bool SmtpClient::fnNeedsUtf8(const QString &address)
{
    for (const QChar c : address) {
        // Any UTF-16 unit above 0x7f, surrogates included, counts as beyond ASCII.
        if (c.unicode() > 0x7f)
            return true;
    }
    return false;
}

SmtpClient::SmtpClient(QObject *parent)
    : QObject(parent)
    , m_socket(new QSslSocket(this))
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    // Every wait, from connecting to the last reply, ends here when no answer comes in time.
    connect(m_timer, &QTimer::timeout, this, [this] { end(Failure::Timeout); });
    connect(m_socket, &QSslSocket::connected, this, [this] {
        m_step = Step::Greeting;
        // The greeting is the first reply, so the wait for it starts once the connection stands.
        m_timer->start(m_server.timeoutMs);
    });
    connect(m_socket, &QSslSocket::readyRead, this, &SmtpClient::onReadyRead);
    connect(m_socket, &QSslSocket::encrypted, this, &SmtpClient::onEncrypted);
    connect(m_socket, &QSslSocket::disconnected, this, &SmtpClient::onDisconnected);
    connect(m_socket, &QSslSocket::errorOccurred, this, &SmtpClient::onSocketError);
}

SmtpClient::~SmtpClient()
{
    // No signal reaches a half-destroyed owner.
    m_socket->disconnect(this);
    m_socket->abort();
}

bool SmtpClient::send(const SmtpServer &server, const QString &sender,
                      const QList<SmtpDelivery> &deliveries)
{
    if (isBusy()) {
        emit finished(Failure::Busy, QString());
        return false;
    }
    m_server = server;
    m_sender = sender;
    m_deliveries = deliveries;
    m_current = 0;
    // Nothing from an earlier dialogue carries over: offers, reader and position all start afresh.
    m_offersStartTls = m_offersPlain = m_offersLogin = m_offersUtf8 = false;
    m_reader.clear();
    // m_step is still Idle here, so finished goes out without any connection being made.
    if (!mdlMime::fnIsPlainAddress(sender)) {
        emit finished(Failure::BadSender, sender);
        return true;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(server.trustedCertificates);
    m_socket->setSslConfiguration(configuration);
    m_step = Step::Connecting;
    m_timer->start(server.timeoutMs);
    m_socket->connectToHost(server.host, server.port);
    return true;
}

void SmtpClient::onReadyRead()
{
    m_reader.feed(m_socket->readAll());
    // end() sets Idle, so no reply queued behind a final one is handled; clearing the reader after
    // STARTTLS also empties the queue and stops the loop.
    while (m_step != Step::Idle && m_reader.hasReply()) {
        const SmtpReply reply = m_reader.takeReply();
        emit logLine(reply.text());
        handleReply(reply);
    }
    // Replies completed before the bound was passed have still been handled above before the
    // dialogue ends.
    if (m_reader.overflowed())
        end(Failure::TooLong);
}

void SmtpClient::handleReply(const SmtpReply &reply)
{
    const int code = reply.code;
    switch (m_step) {
    case Step::Idle:
    // No reply is expected before the connected signal sets the Greeting step.
    case Step::Connecting:
        return;
    case Step::Greeting:
        if (code == 220)
            sendEhlo();
        else
            end(Failure::Refused, reply.text());
        return;
    case Step::Ehlo:
        afterEhlo(reply);
        return;
    case Step::Helo:
        if (code == 250)
            startTransaction();
        else
            end(Failure::Refused, reply.text());
        return;
    case Step::StartTls:
        if (code != 220) {
            end(Failure::Refused, reply.text());
            return;
        }
        // Whatever came with the answer was sent in the clear: it is not trusted.
        m_reader.clear();
        // The dialogue resumes in onEncrypted once the handshake is through.
        m_socket->startClientEncryption();
        return;
    case Step::AuthPlain:
        if (code == 235)
            startTransaction();
        else
            end(Failure::AuthRefused, reply.text());
        return;
    case Step::AuthLoginUser:
        if (code == 334)
            command(Step::AuthLoginPassword, m_server.user.toUtf8().toBase64(), m_server.user);
        else
            end(Failure::AuthRefused, reply.text());
        return;
    case Step::AuthLoginPassword:
        // The last answer of the sign-in comes as for AUTH PLAIN.
        if (code == 334)
            command(Step::AuthPlain, m_server.password.toUtf8().toBase64(), QStringLiteral("****"));
        else
            end(Failure::AuthRefused, reply.text());
        return;
    case Step::MailFrom:
        if (code == 250)
            command(Step::RcptTo,
                    "RCPT TO:<" + m_deliveries.at(m_current).recipient.toUtf8() + '>');
        else
            end(Failure::Refused, reply.text());
        return;
    case Step::RcptTo:
        // 251 also means the server takes the recipient and forwards the message.
        if (code == 250 || code == 251)
            command(Step::Data, "DATA");
        else
            refuseCurrent(reply);
        return;
    case Step::Data:
        if (code != 354) {
            refuseCurrent(reply);
            return;
        }
        m_step = Step::Content;
        // The message is written in one piece, dot-stuffed and closed; only the closing "." goes
        // to the log, not the content.
        m_socket->write(mdlMime::fnDataBlock(m_deliveries.at(m_current).message));
        emit logLine(QStringLiteral("."));
        m_timer->start(m_server.timeoutMs);
        return;
    case Step::Content:
        // The answer to the end of the message is the one that says it was taken.
        if (code == 250) {
            emit delivered(m_deliveries.at(m_current).recipient);
            ++m_current;
            nextDelivery();
        } else {
            refuseCurrent(reply);
        }
        return;
    case Step::Reset:
        if (code == 250)
            nextDelivery();
        else
            end(Failure::Refused, reply.text());
        return;
    case Step::Quit:
        // Any answer to QUIT ends the dialogue as a success, since every delivery has already been
        // settled.
        end(Failure::None);
        return;
    }
}

void SmtpClient::afterEhlo(const SmtpReply &reply)
{
    if (reply.code != 250) {
        // An old server that knows only HELO: fine without TLS and without a user.
        if (reply.code >= 500 && !m_socket->isEncrypted() && m_server.user.isEmpty())
            command(Step::Helo, "HELO " + clientName());
        else
            end(Failure::Refused, reply.text());
        return;
    }
    // The offers are read afresh after STARTTLS, so the list heard in the clear counts for
    // nothing.
    m_offersStartTls = m_offersPlain = m_offersLogin = m_offersUtf8 = false;
    // The first line of an EHLO reply names the server; the extensions follow it.
    for (qsizetype i = 1; i < reply.lines.size(); ++i) {
        const QString line = reply.lines.at(i).toUpper();
        if (line == QLatin1String("STARTTLS"))
            m_offersStartTls = true;
        if (line == QLatin1String("SMTPUTF8"))
            m_offersUtf8 = true;
        if (line.startsWith(QLatin1String("AUTH ")) || line.startsWith(QLatin1String("AUTH="))) {
            // "AUTH " and "AUTH=" are both five characters long; "AUTH PLAIN LOGIN" gives PLAIN
            // and LOGIN.
            const QStringList mechanisms = line.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            m_offersPlain = m_offersPlain || mechanisms.contains(QLatin1String("PLAIN"));
            m_offersLogin = m_offersLogin || mechanisms.contains(QLatin1String("LOGIN"));
        }
    }
    // Once encrypted, a STARTTLS in the second EHLO reply is passed over, so TLS starts only once.
    if (!m_socket->isEncrypted() && m_offersStartTls) {
        command(Step::StartTls, "STARTTLS");
        return;
    }
    if (m_server.user.isEmpty()) {
        startTransaction();
        return;
    }
    signIn();
}

void SmtpClient::signIn()
{
    // A password never travels in the clear.
    if (!m_socket->isEncrypted()) {
        end(Failure::NoTls);
        return;
    }
    // PLAIN comes first when both are offered; its one line carries an empty authorisation name,
    // the user and the password, each set apart by a NUL byte.
    if (m_offersPlain) {
        const QByteArray credentials =
            '\0' + m_server.user.toUtf8() + '\0' + m_server.password.toUtf8();
        command(Step::AuthPlain, "AUTH PLAIN " + credentials.toBase64(),
                QStringLiteral("AUTH PLAIN ****"));
    } else if (m_offersLogin) {
        command(Step::AuthLoginUser, "AUTH LOGIN");
    } else {
        end(Failure::NoAuth);
    }
}

void SmtpClient::sendEhlo()
{
    command(Step::Ehlo, "EHLO " + clientName());
}

void SmtpClient::startTransaction()
{
    // No message could go out under a sender's address this server cannot take.
    if (fnNeedsUtf8(m_sender) && !m_offersUtf8) {
        end(Failure::BadSender, m_sender);
        return;
    }
    m_current = 0;
    nextDelivery();
}

std::optional<SmtpClient::Refusal> SmtpClient::unsendable() const
{
    const QString &recipient = m_deliveries.at(m_current).recipient;
    if (!mdlMime::fnIsPlainAddress(recipient))
        return Refusal::BadAddress;
    if (fnNeedsUtf8(recipient) && !m_offersUtf8)
        return Refusal::NoUtf8;
    return std::nullopt;
}

void SmtpClient::nextDelivery()
{
    // Addresses that cannot be sent are refused here, without asking the server.
    while (m_current < m_deliveries.size()) {
        // Each recipient that cannot go is refused with an empty detail; the loop stops at the
        // first one that can.
        const std::optional<Refusal> why = unsendable();
        if (!why)
            break;
        emit refused(m_deliveries.at(m_current).recipient, *why, QString());
        ++m_current;
    }
    // An empty list, or one in which every address was refused, goes straight to QUIT.
    if (m_current >= m_deliveries.size()) {
        command(Step::Quit, "QUIT");
        return;
    }
    command(Step::MailFrom, mailFrom());
}

QByteArray SmtpClient::mailFrom() const
{
    const QByteArray line = "MAIL FROM:<" + m_sender.toUtf8() + '>';
    // An address beyond ASCII in the envelope (or in the message's headers) asks for it.
    const bool utf8 = fnNeedsUtf8(m_sender) || fnNeedsUtf8(m_deliveries.at(m_current).recipient);
    // By this point a non-ASCII address has passed unsendable only when the server offers
    // SMTPUTF8.
    return utf8 ? line + " SMTPUTF8" : line;
}

void SmtpClient::refuseCurrent(const SmtpReply &reply)
{
    emit refused(m_deliveries.at(m_current).recipient, Refusal::Server, reply.text());
    ++m_current;
    // After a refused end of message the transaction is over already; otherwise it is reset.
    if (m_step == Step::Content)
        nextDelivery();
    else
        command(Step::Reset, "RSET");
}

void SmtpClient::command(Step next, const QByteArray &line, const QString &shown)
{
    // The step is set before writing, so the reply is read against the command it answers.
    m_step = next;
    emit logLine(shown.isEmpty() ? QString::fromUtf8(line) : shown);
    m_socket->write(line + "\r\n");
    m_timer->start(m_server.timeoutMs);
}

void SmtpClient::onEncrypted()
{
    // A new greeting is not sent: the dialogue starts again with EHLO.
    if (m_step == Step::StartTls)
        sendEhlo();
}

void SmtpClient::onDisconnected()
{
    // A server may answer QUIT by simply closing, and that still counts as success.
    if (m_step == Step::Quit)
        end(Failure::None);
    else if (m_step != Step::Idle)
        end(Failure::Closed);
}

void SmtpClient::onSocketError()
{
    if (m_step == Step::Idle)
        return;
    // A close that comes as an error is handled as a plain disconnection.
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError) {
        onDisconnected();
        return;
    }
    end(Failure::Socket, m_socket->errorString());
}

void SmtpClient::end(Failure failure, const QString &detail)
{
    if (m_step == Step::Idle)
        return;
    // Idle is set before abort, so any disconnected or error signal that abort raises finds Idle
    // and is ignored, and finished goes out once.
    m_step = Step::Idle;
    m_timer->stop();
    m_reader.clear();
    m_socket->abort();
    emit finished(failure, detail);
}

QByteArray SmtpClient::clientName() const
{
    // The address literal of this end of the connection: always a valid name for EHLO.
    const QHostAddress local = m_socket->localAddress();
    if (local.protocol() == QAbstractSocket::IPv6Protocol)
        return "[IPv6:" + local.toString().toLatin1() + ']';
    return '[' + local.toString().toLatin1() + ']';
}
