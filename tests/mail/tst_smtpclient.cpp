/*
 * Tests SmtpClient and its helpers against local servers. SmtpReplyReader is fed byte slices
 * directly, and SmtpServer::fnParse turns a setting into a host and a port. Whole dialogues run
 * against an SmtpTestServer, started with argument lists that pick its behaviour, or against a
 * FloodingServer. Each dialogue goes through run(), which connects to the client's delivered,
 * refused and logLine signals, calls send() and waits for finished, gathering everything into an
 * Outcome. deliveriesTo() composes one message per address with mdlMime::fnCompose, and the checks
 * compare what the test server recorded, its JSON envelope and raw content, with those messages
 * byte for byte.
 */
#include "floodingserver.h"
#include "mail/mailmessage.h"
#include "mail/smtpclient.h"
#include "mail/smtpreplyreader.h"
#include "smtptestserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The envelope sender of every dialogue unless a row passes its own; deliveriesTo also writes it
// into each message's sender field.
const QString Sender = QStringLiteral("cassa@ormella.test");

// What one dialogue did, as its signals told it.
struct Outcome
{
    // Busy is also what stays here when finished never came within run()'s wait, so a hung
    // dialogue shows up as Busy rather than as a failure of its own.
    SmtpClient::Failure failure = SmtpClient::Failure::Busy;
    QString detail;
    QStringList delivered;
    QStringList refused; // the addresses
    // One entry per refused signal, in step with refused and refusedDetail at the same index.
    QList<SmtpClient::Refusal> refusedWhy;
    QStringList refusedDetail; // the replies
    // Every logLine emitted during the dialogue, in order; checks search it for commands that went
    // out and for text that must never appear.
    QStringList log;
    // Milliseconds from send() to finished; left at 0 when finished never came.
    qint64 elapsedMs = 0;
};

// The lambdas capture outcome by reference and client lives on this stack, so every signal lands
// in outcome before it is returned.
Outcome run(const SmtpServer &server, const QList<SmtpDelivery> &deliveries,
            const QString &sender = Sender)
{
    SmtpClient client;
    Outcome outcome;
    QObject::connect(&client, &SmtpClient::delivered,
                     [&](const QString &recipient) { outcome.delivered << recipient; });
    QObject::connect(&client, &SmtpClient::refused,
                     [&](const QString &recipient, SmtpClient::Refusal why, const QString &detail) {
                         outcome.refused << recipient;
                         outcome.refusedWhy << why;
                         outcome.refusedDetail << detail;
                     });
    QObject::connect(&client, &SmtpClient::logLine,
                     [&](const QString &line) { outcome.log << line; });
    // The spy is made before send() because send() can emit finished at once, as the Busy refusal
    // in aSecondSendWhileBusyIsRefused does.
    QSignalSpy finished(&client, &SmtpClient::finished);
    QElapsedTimer clock;
    clock.start();
    client.send(server, sender, deliveries);
    // The isEmpty check covers a finished emitted during send() itself; wait() only sees new
    // emissions and would otherwise sit out the 30 s. On timeout the partly filled outcome returns
    // with failure still Busy.
    if (finished.isEmpty() && !finished.wait(30000))
        return outcome;
    outcome.elapsedMs = clock.elapsed();
    // finished carries the Failure as its first argument and a detail text as its second; only the
    // first emission is read.
    outcome.failure = finished.first().at(0).value<SmtpClient::Failure>();
    outcome.detail = finished.first().at(1).toString();
    return outcome;
}

SmtpServer local(quint16 port)
{
    SmtpServer server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = port;
    // The dialogue's timeout; rows that expect a timeout set a shorter one themselves.
    server.timeoutMs = 10000;
    return server;
}

// A message for each address, its body holding the lines a careless dialogue breaks.
QList<SmtpDelivery> deliveriesTo(const QStringList &addresses)
{
    QList<SmtpDelivery> deliveries;
    for (const QString &address : addresses) {
        MailMessage message;
        message.senderName = QStringLiteral("Trattoria Ormella");
        message.senderAddress = Sender;
        message.recipientAddress = address;
        message.subject = QStringLiteral("Menù della settimana");
        // LF line endings, a line that is only ".", lines starting with ".." and ".", and one
        // ending in "." are what dot-stuffing has to transform and the server has to undo.
        message.body = QStringLiteral("Buongiorno,\n.\n..due punti\n.inizio\nfine.\n");
        message.attachmentName = QStringLiteral("menu.pdf");
        // The explicit size keeps the NUL inside the literal and the bytes after it; without it
        // the array would end at that NUL.
        message.attachmentContent = QByteArray("%PDF-1.4\n.\r\n..\r\n\0\x01\xff", 20);
        // Each delivery pairs the envelope recipient with the finished message bytes, so the
        // content is fixed before the dialogue starts.
        deliveries << SmtpDelivery{address, mdlMime::fnCompose(message)};
    }
    return deliveries;
}

QStringList recipientsOf(const SmtpTestServer::Received &message)
{
    QStringList recipients;
    // rcpt_tos is the recipient list the test server wrote into the envelope; a missing key gives
    // an empty array and so an empty list.
    for (const QJsonValue &value : message.envelope.value(QStringLiteral("rcpt_tos")).toArray())
        recipients << value.toString();
    return recipients;
}

} // namespace

class tst_SmtpClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void replyReader_data();
    void replyReader();
    void replyReaderBounds_data();
    void replyReaderBounds();
    void serverSetting_data();
    void serverSetting();
    void eachRecipientGetsItsOwnMessage_data();
    void eachRecipientGetsItsOwnMessage();
    void brokenDialoguesEndWithAFailure_data();
    void brokenDialoguesEndWithAFailure();
    void endlessReplyEndsTheDialogue_data();
    void endlessReplyEndsTheDialogue();
    void addressesBeyondAsciiOnlyWhereOffered_data();
    void addressesBeyondAsciiOnlyWhereOffered();
    void startTlsAndSignIn_data();
    void startTlsAndSignIn();
    void aSecondSendWhileBusyIsRefused();

private:
    // The directory lives as long as the test object, so the certificate and key files stay on
    // disk for every STARTTLS row.
    QTemporaryDir m_certificates;
    QString m_certificate;
    QString m_key;
    // Stays false when fnMakeCertificate fails; startTlsAndSignIn then fails each row at its first
    // check.
    bool m_haveCertificate = false;
};

void tst_SmtpClient::initTestCase()
{
    // Runs once before any test; the certificate and key paths it fills are the ones handed to the
    // test server after --tls.
    m_haveCertificate =
        SmtpTestServer::fnMakeCertificate(m_certificates.path(), m_certificate, m_key);
}

void tst_SmtpClient::replyReader_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    // Each expected reply is its code and its lines joined by "|"; code 0 marks what the reader
    // took as no valid reply.
    QTest::addColumn<QStringList>("replies"); // "code|line|line"

    QTest::newRow("one reply, one read")
        << QList<QByteArray>{"250 OK\r\n"} << QStringList{QStringLiteral("250|OK")};
    QTest::newRow("multi-line reply")
        << QList<QByteArray>{"250-mail.example\r\n250-STARTTLS\r\n250 AUTH PLAIN\r\n"}
        << QStringList{QStringLiteral("250|mail.example|STARTTLS|AUTH PLAIN")};
    // The code itself is split across reads ("25" then "0-first"), so the reader must keep
    // unfinished bytes between feed() calls.
    QTest::newRow("a reply split over three reads")
        << QList<QByteArray>{"25", "0-first\r\n250 sec", "ond\r\n"}
        << QStringList{QStringLiteral("250|first|second")};
    QTest::newRow("several replies in one read")
        << QList<QByteArray>{"250 OK\r\n354 go ahead\r\n221 bye\r\n"}
        << QStringList{QStringLiteral("250|OK"), QStringLiteral("354|go ahead"),
                       QStringLiteral("221|bye")};
    // A lone LF ends a line too, and "220" with no text gives a reply with one empty line, hence
    // "220|".
    QTest::newRow("bare LF and a code without text")
        << QList<QByteArray>{"220\n250 OK\n"}
        << QStringList{QStringLiteral("220|"), QStringLiteral("250|OK")};
    // The last line has no line end, so the reply stays unfinished and nothing is taken.
    QTest::newRow("unfinished reply is not a reply yet")
        << QList<QByteArray>{"250-one\r\n250 two"} << QStringList{};
    // A line not in reply form still comes out as a reply, with code 0 and the whole line as its
    // text.
    QTest::newRow("not a reply") << QList<QByteArray>{"HTTP/1.1 400 Bad\r\n"}
                                 << QStringList{QStringLiteral("0|HTTP/1.1 400 Bad")};
    // A final line whose code differs from the lines before it turns the reply into code 0 holding
    // only that line; "250-one" is not kept.
    QTest::newRow("code changing inside a reply")
        << QList<QByteArray>{"250-one\r\n550 two\r\n"} << QStringList{QStringLiteral("0|550 two")};
}

void tst_SmtpClient::replyReader()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QStringList, replies);
    SmtpReplyReader reader;
    QStringList got;
    // Replies are drained after every feed, so a reply finished by one read is taken before the
    // next read arrives.
    for (const QByteArray &read : std::as_const(reads)) {
        reader.feed(read);
        while (reader.hasReply()) {
            const SmtpReply reply = reader.takeReply();
            // Example: code 250 with lines "first" and "second" joins to "250|first|second".
            got << (QStringList{QString::number(reply.code)} + reply.lines).join(QLatin1Char('|'));
        }
    }
    QCOMPARE(got, replies);
}

void tst_SmtpClient::replyReaderBounds_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("lineLength"); // the text after "250-"
    QTest::addColumn<bool>("overflows");

    // MostLines lines of 8 characters stay far from any byte bound, so in these two rows only the
    // line count can overflow.
    QTest::newRow("the most lines") << SmtpReplyReader::MostLines << 8 << false;
    QTest::newRow("one line more") << SmtpReplyReader::MostLines + 1 << 8 << true;
    // Each line is "250-" plus 4000 characters plus CR LF, 4006 bytes. 15 lines make 60,090 bytes
    // and pass, while 17 make 68,102 and overflow, so the reader's byte bound lies between the
    // two.
    QTest::newRow("long lines within the bytes") << 15 << 4000 << false;
    QTest::newRow("long lines past the bytes") << 17 << 4000 << true;
    // One line whose text alone is LongestLine characters; with "250 " and CR LF around it, the
    // line goes past LongestLine.
    QTest::newRow("one line past the longest") << 1 << int(SmtpReplyReader::LongestLine) << true;
}

// A reply past the bounds is dropped whole, whatever reads it came in, and nothing after it is
// read until the reader is cleared for a new dialogue.
void tst_SmtpClient::replyReaderBounds()
{
    QFETCH(int, lines);
    QFETCH(int, lineLength);
    QFETCH(bool, overflows);
    const QByteArray text(lineLength, 'x');
    QByteArray bytes;
    // Starting at 1 gives lines - 1 continuation lines; the final "250 " line below makes the
    // count exactly lines.
    for (int i = 1; i < lines; ++i)
        bytes += "250-" + text + "\r\n";
    bytes += "250 " + text + "\r\n";
    SmtpReplyReader reader;
    // Feeding in 1000-byte slices makes the bounds hold across reads, not only within one.
    for (qsizetype at = 0; at < bytes.size(); at += 1000)
        reader.feed(bytes.mid(at, 1000));
    // A reply after the big one. On overflow it must be ignored too; without overflow it waits
    // queued behind the big reply.
    reader.feed("221 bye\r\n");
    QCOMPARE(reader.overflowed(), overflows);
    if (overflows) {
        QVERIFY(!reader.hasReply());
        // clear() is what lets the reader accept replies again after an overflow; the next feed
        // gives a fresh reply and overflowed() is false again.
        reader.clear();
        reader.feed("220 again\r\n");
        QVERIFY(!reader.overflowed());
    }
    QVERIFY(reader.hasReply());
    const SmtpReply first = reader.takeReply();
    // After an overflow the first reply is the one fed after clear(). Otherwise it is the big
    // reply with all its lines, and "221 bye" is left queued in the reader.
    QCOMPARE(first.code, overflows ? 220 : 250);
    QCOMPARE(first.lines.size(), overflows ? 1 : lines);
}

void tst_SmtpClient::serverSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");

    // With no port given, 25 is taken.
    QTest::newRow("host only") << "smtp.example.com" << true << "smtp.example.com" << 25;
    // Blanks around the setting are trimmed before it is split.
    QTest::newRow("host and port") << " smtp.example.com:587 " << true << "smtp.example.com" << 587;
    QTest::newRow("address and port") << "127.0.0.1:2525" << true << "127.0.0.1" << 2525;
    QTest::newRow("IPv6 in brackets") << "[::1]:465" << true << "::1" << 465;
    // Without brackets an address full of colons is taken whole as the host, and the default port
    // applies.
    QTest::newRow("bare IPv6") << "::1" << true << "::1" << 25;
    // For invalid settings only the result of fnParse is compared; the host and port columns are
    // not read.
    QTest::newRow("port not a number") << "smtp.example.com:abc" << false << "" << 0;
    QTest::newRow("port out of range") << "smtp.example.com:70000" << false << "" << 0;
    // Port 0 is refused, as is anything past 65535.
    QTest::newRow("port zero") << "smtp.example.com:0" << false << "" << 0;
    QTest::newRow("empty") << "  " << false << "" << 0;
}

void tst_SmtpClient::serverSetting()
{
    QFETCH(QString, setting);
    QFETCH(bool, valid);
    QFETCH(QString, host);
    QFETCH(int, port);
    SmtpServer server;
    QCOMPARE(SmtpServer::fnParse(setting, server), valid);
    if (valid) {
        QCOMPARE(server.host, host);
        QCOMPARE(int(server.port), port);
    }
}

void tst_SmtpClient::eachRecipientGetsItsOwnMessage_data()
{
    QTest::addColumn<QStringList>("serverArguments");
    QTest::addColumn<QStringList>("recipients");
    QTest::addColumn<QStringList>("refused");

    const QStringList three = {QStringLiteral("anna@example.com"),
                               QStringLiteral("bruno@example.com"),
                               QStringLiteral("carla@example.com")};
    // Three addresses, each meant to arrive as its own message with a single RCPT recipient.
    QTest::newRow("three recipients") << QStringList{} << three << QStringList{};
    QTest::newRow("the second recipient refused")
        << QStringList{QStringLiteral("--refuse"), QStringLiteral("bruno@example.com")} << three
        << QStringList{QStringLiteral("bruno@example.com")};
    QTest::newRow("the first and the last refused")
        << QStringList{QStringLiteral("--refuse"), QStringLiteral("anna@example.com"),
                       QStringLiteral("--refuse"), QStringLiteral("carla@example.com")}
        << three
        << QStringList{QStringLiteral("anna@example.com"), QStringLiteral("carla@example.com")};
    QTest::newRow("multi-line greeting")
        << QStringList{QStringLiteral("--mode"), QStringLiteral("multiline-greeting")} << three
        << QStringList{};
    QTest::newRow("every reply split over two reads")
        << QStringList{QStringLiteral("--mode"), QStringLiteral("split")} << three << QStringList{};
    // An address holding CR LF and a second RCPT command; it must be refused without any message
    // reaching the server for it, while the first address still goes.
    QTest::newRow("an address that cannot be sent is refused here")
        << QStringList{}
        << QStringList{QStringLiteral("anna@example.com"),
                       QStringLiteral("x@example.com>\r\nRCPT TO:<evil@example.com")}
        << QStringList{QStringLiteral("x@example.com>\r\nRCPT TO:<evil@example.com")};
}

void tst_SmtpClient::eachRecipientGetsItsOwnMessage()
{
    QFETCH(QStringList, serverArguments);
    QFETCH(QStringList, recipients);
    QFETCH(QStringList, refused);
    SmtpTestServer server(serverArguments);
    QVERIFY2(server.isListening(), qPrintable(server.errors()));
    const QList<SmtpDelivery> deliveries = deliveriesTo(recipients);

    const Outcome outcome = run(local(server.port()), deliveries);

    QCOMPARE(outcome.failure, SmtpClient::Failure::None);
    QCOMPARE(outcome.refused, refused);
    // An empty detail is skipped; every other detail must be a server reply beginning with 550,
    // the refusal the --refuse option is expected to produce.
    for (const QString &detail : outcome.refusedDetail) {
        if (!detail.isEmpty())
            QVERIFY2(detail.startsWith(QLatin1String("550")), qPrintable(detail));
    }
    // removeOne drops the first match of each refused address and keeps the order, so expected is
    // the delivery order.
    QStringList expected = recipients;
    for (const QString &address : refused)
        expected.removeOne(address);
    QCOMPARE(outcome.delivered, expected);
    // The log records the commands sent, so this confirms the envelope sender went out in MAIL
    // FROM form.
    QVERIFY(outcome.log.contains(QStringLiteral("MAIL FROM:<") + Sender + QLatin1Char('>')));

    // One message per recipient, byte for byte as composed: the lines that begin with "."
    // came through the dot-stuffing whole.
    const QList<SmtpTestServer::Received> received = server.received();
    // One received message per delivered address, in the same order, shows a separate transaction
    // for each recipient rather than one message with several RCPT lines.
    QCOMPARE(received.size(), expected.size());
    for (qsizetype i = 0; i < received.size(); ++i) {
        QCOMPARE(recipientsOf(received.at(i)), QStringList{expected.at(i)});
        QCOMPARE(received.at(i).envelope.value(QStringLiteral("mail_from")).toString(), Sender);
        // received and expected follow delivery order, but deliveries follow recipients, so the
        // index is looked up again to find the composed message.
        const qsizetype sent = recipients.indexOf(expected.at(i));
        QCOMPARE(received.at(i).content, deliveries.at(sent).message);
    }
}

void tst_SmtpClient::brokenDialoguesEndWithAFailure_data()
{
    QTest::addColumn<QStringList>("serverArguments");
    QTest::addColumn<bool>("nobodyListens");
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("failure");

    QTest::newRow("silent server: timeout")
        << QStringList{QStringLiteral("--mode"), QStringLiteral("silent")} << false << QString()
        << int(SmtpClient::Failure::Timeout);
    QTest::newRow("server hangs up in the middle")
        << QStringList{QStringLiteral("--mode"), QStringLiteral("hangup")} << false << QString()
        << int(SmtpClient::Failure::Closed);
    // No server at all: the port comes from a probe closed just before the run, and the refused
    // connection must become Socket.
    QTest::newRow("nobody listens")
        << QStringList{} << true << QString() << int(SmtpClient::Failure::Socket);
    // The plain test server offers no STARTTLS, so a set user must stop the dialogue with NoTls
    // before any AUTH; the loop at the end checks the log for that.
    QTest::newRow("a user name but no TLS: the password is not sent")
        << QStringList{} << false << QStringLiteral("mario") << int(SmtpClient::Failure::NoTls);
}

void tst_SmtpClient::brokenDialoguesEndWithAFailure()
{
    QFETCH(QStringList, serverArguments);
    QFETCH(bool, nobodyListens);
    QFETCH(QString, user);
    QFETCH(int, failure);
    SmtpTestServer server(serverArguments);
    QVERIFY2(server.isListening(), qPrintable(server.errors()));
    SmtpServer target = local(server.port());
    if (nobodyListens) {
        // A port that was free a moment ago.
        QTcpServer probe;
        // Listening on port 0 of the loopback lets the system pick a free port; closing the probe
        // leaves it without a listener, though another process could take it in between.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        target.port = probe.serverPort();
        probe.close();
    }
    // A short timeout, so the silent row fails in about 1.5 s, well under the 10 s bound checked
    // below.
    target.timeoutMs = 1500;
    target.user = user;
    target.password = QStringLiteral("segreta");

    const Outcome outcome = run(target, deliveriesTo({QStringLiteral("anna@example.com")}));

    // The log is the failure message, so a mismatch prints the whole dialogue.
    QVERIFY2(int(outcome.failure) == failure, qPrintable(outcome.log.join(QLatin1Char('\n'))));
    QVERIFY2(outcome.elapsedMs < 10000, "the failure came only after a long hang");
    QVERIFY(outcome.delivered.isEmpty());
    QVERIFY(server.received().isEmpty());
    // In every row, including NoTls where a user and password are set, no AUTH command may reach
    // the log.
    for (const QString &line : outcome.log)
        QVERIFY2(!line.contains(QLatin1String("AUTH")), qPrintable(line));
}

void tst_SmtpClient::endlessReplyEndsTheDialogue_data()
{
    QTest::addColumn<QByteArray>("greeting");
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<bool>("afterEhlo");

    QTest::newRow("endless 250- lines after EHLO")
        << QByteArray("220 fake\r\n") << QByteArray("250-PIPELINING\r\n") << true;
    // An empty greeting means the flood starts at once, so the greeting itself never ends.
    QTest::newRow("a greeting that never ends")
        << QByteArray() << QByteArray("220-welcome\r\n") << false;
    // No line end at all, so one line grows without end and the line-length bound has to stop it.
    QTest::newRow("one line without an end")
        << QByteArray("220 fake\r\n") << QByteArray("250-AAAAAAAA") << true;
}

// A server that never finishes its reply: the dialogue ends with a failure soon, long before the
// flood is over, and the connection is dropped.
void tst_SmtpClient::endlessReplyEndsTheDialogue()
{
    QFETCH(QByteArray, greeting);
    QFETCH(QByteArray, chunk);
    QFETCH(bool, afterEhlo);
    FloodingServer server(greeting, chunk, afterEhlo);
    QVERIFY(server.isListening());

    const Outcome outcome =
        run(local(server.port()), deliveriesTo({QStringLiteral("anna@example.com")}));

    // All three rows must end in TooLong, whether the flood is endless lines or one endless line.
    QCOMPARE(outcome.failure, SmtpClient::Failure::TooLong);
    QVERIFY2(outcome.elapsedMs < 10000, "the flood was read for long");
    // QTRY_VERIFY polls with the event loop running, giving the server time to see the connection
    // close.
    QTRY_VERIFY(server.clientHungUp());
    // Staying below Cap shows the client stopped reading early rather than taking the flood to its
    // end.
    QVERIFY2(server.sent() < FloodingServer::Cap, "the client read the whole flood");
    QVERIFY(outcome.delivered.isEmpty());
}

void tst_SmtpClient::addressesBeyondAsciiOnlyWhereOffered_data()
{
    QTest::addColumn<bool>("offered"); // the server offers SMTPUTF8
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QStringList>("delivered");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<int>("failure");

    const QString accented = QStringLiteral("niccolò@example.com");
    const QString domain = QStringLiteral("anna@pizzeria-già.it");
    const QString plain = QStringLiteral("bruno@example.com");
    QTest::newRow("offered: every address sent")
        << true << Sender << QStringList{accented, plain, domain} << QStringList{}
        << int(SmtpClient::Failure::None);
    // Without SMTPUTF8 the two addresses beyond ASCII, one in its local part and one in its
    // domain, are refused one by one, and the plain one is still delivered.
    QTest::newRow("not offered: refused by name, the others sent")
        << false << Sender << QStringList{plain} << QStringList{accented, domain}
        << int(SmtpClient::Failure::None);
    QTest::newRow("a sender beyond ASCII, offered")
        << true << QStringLiteral("cassa@trattoria-già.it") << QStringList{accented, plain, domain}
        << QStringList{} << int(SmtpClient::Failure::None);
    // A sender beyond ASCII cannot go out without SMTPUTF8, so the dialogue fails with BadSender
    // and no recipient is delivered or refused.
    QTest::newRow("a sender beyond ASCII, not offered: nothing goes")
        << false << QStringLiteral("cassa@trattoria-già.it") << QStringList{} << QStringList{}
        << int(SmtpClient::Failure::BadSender);
}

void tst_SmtpClient::addressesBeyondAsciiOnlyWhereOffered()
{
    QFETCH(bool, offered);
    QFETCH(QString, sender);
    QFETCH(QStringList, delivered);
    QFETCH(QStringList, refused);
    QFETCH(int, failure);
    SmtpTestServer server(offered ? QStringList{QStringLiteral("--smtputf8")} : QStringList{});
    QVERIFY2(server.isListening(), qPrintable(server.errors()));
    const QStringList recipients = {QStringLiteral("niccolò@example.com"),
                                    QStringLiteral("bruno@example.com"),
                                    QStringLiteral("anna@pizzeria-già.it")};

    const QList<SmtpDelivery> deliveries = deliveriesTo(recipients);

    const Outcome outcome = run(local(server.port()), deliveries, sender);

    QVERIFY2(int(outcome.failure) == failure, qPrintable(outcome.log.join(QLatin1Char('\n'))));
    QCOMPARE(outcome.delivered, delivered);
    QCOMPARE(outcome.refused, refused);
    // Every refusal in these rows must give NoUtf8 as its reason; with no refusals both lists are
    // empty.
    QCOMPARE(outcome.refusedWhy,
             QList<SmtpClient::Refusal>(refused.size(), SmtpClient::Refusal::NoUtf8));
    // The server never heard of a refused address.
    for (const QString &address : refused) {
        for (const QString &line : outcome.log)
            QVERIFY2(!line.contains(address), qPrintable(line));
    }
    const QList<SmtpTestServer::Received> received = server.received();
    QCOMPARE(received.size(), delivered.size());
    for (qsizetype i = 0; i < received.size(); ++i) {
        // delivered lists addresses in send order, the same order the server recorded them.
        const QString to = delivered.at(i);
        QCOMPARE(recipientsOf(received.at(i)), QStringList{to});
        QCOMPARE(received.at(i).envelope.value(QStringLiteral("mail_from")).toString(), sender);
        // Asked for exactly when the envelope goes beyond ASCII.
        QCOMPARE(received.at(i).envelope.value(QStringLiteral("smtputf8")).toBool(),
                 SmtpClient::fnNeedsUtf8(to) || SmtpClient::fnNeedsUtf8(sender));
        // recipients is the list deliveriesTo was given, so its index finds the composed message
        // for this address.
        QCOMPARE(received.at(i).content, deliveries.at(recipients.indexOf(to)).message);
    }
}

void tst_SmtpClient::startTlsAndSignIn_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<int>("failure");

    // The password holds a non-ASCII letter and a space, so sign-in must carry it unchanged.
    QTest::newRow("right password")
        << QStringLiteral("pàss w0rd") << true << int(SmtpClient::Failure::None);
    QTest::newRow("wrong password")
        << QStringLiteral("sbagliata") << true << int(SmtpClient::Failure::AuthRefused);
    // With no certificate in trustedCertificates the TLS handshake cannot succeed, and the
    // expected failure is Socket.
    QTest::newRow("certificate not trusted")
        << QStringLiteral("pàss w0rd") << false << int(SmtpClient::Failure::Socket);
}

void tst_SmtpClient::startTlsAndSignIn()
{
    QFETCH(QString, password);
    QFETCH(bool, trusted);
    QFETCH(int, failure);
    // Each row needs the certificate from initTestCase and fails here without it.
    QVERIFY2(m_haveCertificate, "openssl could not make the test certificate");
    // The server offers STARTTLS with the made certificate and accepts only user mario with that
    // password.
    SmtpTestServer server({QStringLiteral("--tls"), m_certificate, m_key, QStringLiteral("--auth"),
                           QStringLiteral("mario:pàss w0rd")});
    QVERIFY2(server.isListening(), qPrintable(server.errors()));
    SmtpServer target = local(server.port());
    target.user = QStringLiteral("mario");
    target.password = password;
    if (trusted)
        target.trustedCertificates = QSslCertificate::fromPath(m_certificate);

    const Outcome outcome = run(target, deliveriesTo({QStringLiteral("anna@example.com")}));

    QVERIFY2(int(outcome.failure) == failure, qPrintable(outcome.log.join(QLatin1Char('\n'))));
    // STARTTLS is logged in every row, the failing handshake one too, because the command goes out
    // before the handshake.
    QVERIFY(outcome.log.contains(QStringLiteral("STARTTLS")));
    // The base64 of the password's UTF-8 bytes is looked for; a line holding it would mean the
    // encoded password reached the log.
    for (const QString &line : outcome.log)
        QVERIFY2(!line.contains(QString::fromLatin1(password.toUtf8().toBase64())),
                 "the password reached the log");
    const QList<SmtpTestServer::Received> received = server.received();
    // Any failure must leave the server without a message.
    if (failure != int(SmtpClient::Failure::None)) {
        QVERIFY(received.isEmpty());
        return;
    }
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().envelope.value(QStringLiteral("login")).toString(),
             QStringLiteral("mario"));
    // login and tls are what the test server wrote into the envelope: who signed in and whether
    // the session ran over TLS.
    QVERIFY(received.first().envelope.value(QStringLiteral("tls")).toBool());
}

void tst_SmtpClient::aSecondSendWhileBusyIsRefused()
{
    SmtpTestServer server({QStringLiteral("--mode"), QStringLiteral("silent")});
    QVERIFY2(server.isListening(), qPrintable(server.errors()));
    SmtpClient client;
    QSignalSpy finished(&client, &SmtpClient::finished);
    SmtpServer target = local(server.port());
    // One second, so the silent server makes the first dialogue time out well within the 5 s wait
    // below.
    target.timeoutMs = 1000;
    QVERIFY(client.send(target, Sender, deliveriesTo({QStringLiteral("anna@example.com")})));
    // The first dialogue is still waiting for a greeting, so the second send must return false.
    QVERIFY(!client.send(target, Sender, deliveriesTo({QStringLiteral("bruno@example.com")})));
    // The refusal emits finished with Busy at once, during send(), before the first dialogue has
    // ended.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).value<SmtpClient::Failure>(), SmtpClient::Failure::Busy);
    // The next emission is the first dialogue's own, ending in Timeout.
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.last().at(0).value<SmtpClient::Failure>(), SmtpClient::Failure::Timeout);
}

// QTEST_GUILESS_MAIN gives a QCoreApplication, enough for sockets and timers; the moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(tst_SmtpClient)
#include "tst_smtpclient.moc"
