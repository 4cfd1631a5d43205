/*
 * Composes MailMessage values with mdlMime::fnCompose and checks the result by parsing it back
 * with Python's email package, comparing headers, names, addresses, body and attachment. Other
 * cases check the raw layout: CRLF line ends, short lines and 7-bit bytes. Further cases check
 * mdlMime::fnDataBlock, which turns a message into an SMTP DATA block, and
 * mdlMime::fnIsPlainAddress.
 */
#include "mail/mailmessage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Python's own mail parser reads the message back as a mail reader would.
const char *ReaderScript = R"(
import email, email.policy, json, sys, base64
message = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=email.policy.default)
body = message.get_body(preferencelist=('plain',))
files = [part for part in message.iter_attachments()]
print(json.dumps({
    'names': list(message.keys()),
    'from': message['From'].addresses[0].display_name,
    'from_address': message['From'].addresses[0].addr_spec,
    'to': message['To'].addresses[0].display_name,
    'to_address': message['To'].addresses[0].addr_spec,
    'subject': str(message['Subject']),
    'date_ok': message['Date'] is not None and message['Date'].datetime is not None,
    'message_id': str(message['Message-ID']),
    'type': message.get_content_type(),
    'body': body.get_content() if body is not None else None,
    'defects': [str(d) for d in message.defects] + [str(d) for p in message.walk() for d in p.defects],
    'file': files[0].get_filename() if files else None,
    'file_bytes': base64.b64encode(files[0].get_payload(decode=True)).decode() if files else None,
}))
)";

// Returns an empty object if the file cannot be written, Python does not finish within 30 seconds,
// or its output is not a JSON object. When stdout is empty, stderr is printed so the cause of the
// failure can be seen.
QJsonObject readBack(const QByteArray &composed)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("message.eml")));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(composed);
    file.close();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(ReaderScript), file.fileName()});
    if (!python.waitForFinished(30000))
        return {};
    const QByteArray output = python.readAllStandardOutput();
    if (output.isEmpty())
        qWarning("%s", python.readAllStandardError().constData());
    return QJsonDocument::fromJson(output).object();
}

// Deterministic bytes spread over the whole byte range; for example, i = 7 gives (259 + 1) % 256 =
// 4.
QByteArray someBytes(int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes += char((i * 37 + i / 7) % 256);
    return bytes;
}

} // namespace

class tst_MailMessage : public QObject
{
    Q_OBJECT

private slots:
    void readsBackAsComposed_data();
    void readsBackAsComposed();
    void everyLineEndsWithCrLfAndStaysShort();
    void dataBlock_data();
    void dataBlock();
    void plainAddress_data();
    void plainAddress();
};

void tst_MailMessage::readsBackAsComposed_data()
{
    QTest::addColumn<QString>("senderName");
    QTest::addColumn<QString>("recipientName");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<QString>("shownSubject");

    // The body holds a line that is a lone dot, a double dot, trailing blanks, an "=" and text
    // shaped like an encoded word that must stay literal, accented letters, and a 200-character
    // line. It has no final line end.
    const QString body = QStringLiteral("Gentile cliente,\n.\n..\nriga con spazi finali   \n"
                                        "a=b =?UTF-8?B?x?= caffè\n") +
                         QString(200, QLatin1Char('x')) + QStringLiteral("\nfine");
    QTest::newRow("plain ASCII, no file") << "Trattoria"
                                          << "Mario Rossi"
                                          << "Menu" << body << QString() << QByteArray() << "Menu";
    QTest::newRow("accented texts and a PDF with a long name")
        << "Trattoria Città"
        << "Niccolò Ñúñez"
        << "Menù di Natale" << body
        << "menù natale — cena di Capodanno all’aperto, edizione speciale.pdf"
        << QByteArray("%PDF-1.4\n") + someBytes(3000) << "Menù di Natale";
    // The recipient name is empty, so the To header carries a bare address.
    QTest::newRow("long subject outside Latin-1, folded")
        << "Ormella"
        << "" << QString(40, QChar(0x4e2d)) + QStringLiteral(" 🍝 ") << body << "listino.pdf"
        << someBytes(45) << QString(40, QChar(0x4e2d)) + QStringLiteral(" 🍝 ");
    // CR and LF inside fields must not open new headers. The reader shows each of them as a space,
    // which is why the subject has two spaces after "Conferma".
    QTest::newRow("line breaks in the fields add no header")
        << "Trattoria\r\nBcc: spia@example.com"
        << "Anna\nX-Evil: 1"
        << "Conferma\r\nBcc: spia@example.com" << body << "file\r\nX-Evil: 1.txt"
        << QByteArray("abc") << "Conferma  Bcc: spia@example.com";
    QTest::newRow("quotes in the names")
        << "La \"Pergola\""
        << "O'Neil \\ Smith"
        << "Prenotazione" << body << "say \"hi\".txt" << QByteArray("hi") << "Prenotazione";
}

void tst_MailMessage::readsBackAsComposed()
{
    QFETCH(QString, senderName);
    QFETCH(QString, recipientName);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, fileBytes);
    QFETCH(QString, shownSubject);
    MailMessage message;
    message.senderName = senderName;
    message.senderAddress = QStringLiteral("cassa@ormella.test");
    message.recipientName = recipientName;
    message.recipientAddress = QStringLiteral("anna@example.com");
    message.subject = subject;
    message.body = body;
    message.attachmentName = fileName;
    message.attachmentContent = fileBytes;

    const QJsonObject read = readBack(mdlMime::fnCompose(message));

    QVERIFY2(!read.isEmpty(), "the message could not be read back");
    // Counts defects of the message and of all its parts together.
    QCOMPARE(read.value(QStringLiteral("defects")).toArray().size(), 0);
    QStringList names;
    for (const QJsonValue &name : read.value(QStringLiteral("names")).toArray())
        names << name.toString().toLower();
    // Each of the six headers appears exactly once, whatever the fields contained.
    for (const char *header : {"date", "from", "to", "subject", "message-id", "mime-version"})
        QCOMPARE(names.count(QString::fromLatin1(header)), 1);
    QVERIFY(!names.contains(QStringLiteral("bcc")));
    QVERIFY(!names.contains(QStringLiteral("x-evil")));
    QVERIFY(read.value(QStringLiteral("date_ok")).toBool());
    QVERIFY(read.value(QStringLiteral("message_id"))
                .toString()
                .endsWith(QLatin1String("@ormella.test>")));
    QCOMPARE(read.value(QStringLiteral("subject")).toString(), shownSubject);
    QCOMPARE(read.value(QStringLiteral("to_address")).toString(), message.recipientAddress);
    QCOMPARE(read.value(QStringLiteral("from_address")).toString(), message.senderAddress);
    // Shows a name as the reader returns it: each CR and LF becomes a space and the ends are
    // trimmed, so "Anna\nX-Evil: 1" becomes "Anna X-Evil: 1".
    const auto flat = [](QString text) {
        return text.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '))
            .trimmed();
    };
    QCOMPARE(read.value(QStringLiteral("to")).toString(), flat(recipientName));
    QCOMPARE(read.value(QStringLiteral("from")).toString(), flat(senderName));
    // The body comes back whole, line ends aside.
    QCOMPARE(read.value(QStringLiteral("body"))
                 .toString()
                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
             body + QLatin1Char('\n'));
    if (fileName.isEmpty()) {
        QCOMPARE(read.value(QStringLiteral("type")).toString(), QStringLiteral("text/plain"));
        return;
    }
    QCOMPARE(read.value(QStringLiteral("type")).toString(), QStringLiteral("multipart/mixed"));
    // The CRLF in the file name comes back as two spaces.
    QCOMPARE(read.value(QStringLiteral("file")).toString(),
             QString(fileName).replace(QStringLiteral("\r\n"), QStringLiteral("  ")));
    QCOMPARE(QByteArray::fromBase64(read.value(QStringLiteral("file_bytes")).toString().toLatin1()),
             fileBytes);
}

void tst_MailMessage::everyLineEndsWithCrLfAndStaysShort()
{
    MailMessage message;
    message.senderAddress = QStringLiteral("cassa@ormella.test");
    message.recipientAddress = QStringLiteral("anna@example.com");
    // 120 accented letters, far longer than one line once encoded.
    message.subject = QString(120, QChar(0xe8));
    // A lone CR, a lone LF and a CRLF must all come out as CRLF.
    message.body = QStringLiteral("uno\rdue\nTre\r\n") + QString(500, QChar(0xe0));
    message.attachmentName = QStringLiteral("a.bin");
    message.attachmentContent = someBytes(5000);
    const QByteArray composed = mdlMime::fnCompose(message);
    QVERIFY(composed.endsWith("\r\n"));
    // After the final CRLF the split leaves an empty last piece, which the loop skips.
    const QList<QByteArray> lines = composed.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QVERIFY2(lines.at(i).endsWith('\r'), lines.at(i).constData());
        // The limit of 79 counts the CR, so at most 78 characters come before each CRLF.
        QVERIFY2(lines.at(i).size() <= 79, lines.at(i).constData());
        QVERIFY(!lines.at(i).chopped(1).contains('\r'));
    }
    // Every byte is 7-bit, so all non-ASCII text has been encoded.
    for (const char c : composed)
        QVERIFY(uchar(c) < 0x80);
}

void tst_MailMessage::dataBlock_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("block");

    // A dot that starts a line is doubled, and ".\r\n" ends the block.
    QTest::newRow("a lone dot") << QByteArray("a\r\n.\r\nb\r\n")
                                << QByteArray("a\r\n..\r\nb\r\n.\r\n");
    QTest::newRow("dot first in the message") << QByteArray(".x\r\n") << QByteArray("..x\r\n.\r\n");
    QTest::newRow("dots inside lines stay")
        << QByteArray("a.b\r\nc .\r\n") << QByteArray("a.b\r\nc .\r\n.\r\n");
    // A missing final line end is added before the closing dot line.
    QTest::newRow("no final line end") << QByteArray("a") << QByteArray("a\r\n.\r\n");
    // An empty message gives only the closing line.
    QTest::newRow("empty") << QByteArray() << QByteArray(".\r\n");
}

void tst_MailMessage::dataBlock()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, block);
    QCOMPARE(mdlMime::fnDataBlock(message), block);
}

void tst_MailMessage::plainAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("plain");

    // A plain address has exactly one @, text on both sides, no blanks or line breaks, and no
    // display name.
    QTest::newRow("ordinary") << "mario.rossi@example.com" << true;
    QTest::newRow("no at") << "mario.rossi" << false;
    QTest::newRow("two at") << "a@b@c" << false;
    QTest::newRow("nothing before") << "@example.com" << false;
    QTest::newRow("nothing after") << "mario@" << false;
    QTest::newRow("display name") << "Mario <mario@example.com>" << false;
    QTest::newRow("line break") << "mario@example.com\r\nRCPT TO:<x@y>" << false;
    QTest::newRow("blank") << "mario @example.com" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_MailMessage::plainAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, plain);
    QCOMPARE(mdlMime::fnIsPlainAddress(address), plain);
}

QTEST_GUILESS_MAIN(tst_MailMessage)
#include "tst_mailmessage.moc"
