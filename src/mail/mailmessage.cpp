/*
 * Builds an e-mail message as the bytes SMTP sends. fnCompose writes the Date, From, To, Subject
 * and Message-ID headers, then the body. With no attachment the body is one quoted-printable text
 * part; with one, it is a multipart/mixed body holding the text and a base64 attachment between
 * random boundaries. Header texts that are not plain printable ASCII become RFC 2047 encoded
 * words, sized by how much of the line the header's name already takes. fnDataBlock then
 * dot-stuffs the composed message and adds the closing line for the DATA command.
 */
#include "mailmessage.h"

#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QUrl>

namespace mdlMime {

namespace {

const QByteArray Crlf = QByteArrayLiteral("\r\n");
constexpr int QuotedLineLength = 76;
constexpr int EncodedWordLength = 75;
constexpr int HeaderLineLength = 76;

// Line and paragraph separators become spaces, so a value cannot start a new header line.
QString withoutLineBreaks(QString text)
{
    for (QChar &c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x2028) ||
            c == QChar(0x2029))
            c = QLatin1Char(' ');
    }
    return text;
}

bool isPrintableAscii(const QString &text)
{
    // An empty text counts as printable.
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    // A plain text that looks like an encoded word would be decoded by the reader.
    return !text.contains(QLatin1String("=?"));
}

// The text cut into encoded words that never split a character's UTF-8 bytes, one per line;
// the first line already holds used characters (the header's name).
QByteArray encodedWords(const QString &text, int used = 0)
{
    static const QByteArray prefix = QByteArrayLiteral("=?UTF-8?B?");
    static const QByteArray suffix = QByteArrayLiteral("?=");
    // Base64 of n bytes takes 4 * ceil(n / 3) characters.
    const auto bytesIn = [](int wordLength) {
        // For a 75-character word: (75 - 12) / 4 * 3 = 45 bytes, which is 60 base64 characters and
        // 72 in all. The result is never fewer than 3 bytes.
        return qMax(3, (wordLength - int(prefix.size() + suffix.size())) / 4 * 3);
    };
    const int bytesPerWord = bytesIn(EncodedWordLength);
    // The first word shares its line with the header's name. After "Subject: " (used 9) the word
    // may be 67 characters, so it holds (67 - 12) / 4 * 3 = 39 bytes.
    int room = bytesIn(qMin(EncodedWordLength, HeaderLineLength - used));
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken whole, so a character's four UTF-8 bytes stay in one word.
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
        const QByteArray character = (pair ? text.mid(i, 2) : text.mid(i, 1)).toUtf8();
        if (pair)
            ++i;
        if (chunk.size() + character.size() > room) {
            room = bytesPerWord;
            words << prefix + chunk.toBase64() + suffix;
            chunk.clear();
        }
        chunk += character;
    }
    if (!chunk.isEmpty())
        words << prefix + chunk.toBase64() + suffix;
    // The words are folded: each word after the first starts a continuation line with a space.
    return words.join(Crlf + ' ');
}

QByteArray quotedParameter(const QString &text)
{
    QByteArray quoted = withoutLineBreaks(text).toLatin1();
    // Backslashes are doubled first, so the backslashes added before quotes are not doubled again.
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + quoted + '"';
}

// An RFC 2231 parameter in UTF-8, cut into numbered pieces on lines of their own when long.
QByteArray percentEncodedParameter(const QByteArray &parameter, const QString &value)
{
    constexpr int PieceLength = 60;
    const QByteArray encoded = QUrl::toPercentEncoding(value);
    QList<QByteArray> pieces;
    qsizetype at = 0;
    while (at < encoded.size()) {
        qsizetype length = qMin<qsizetype>(PieceLength, encoded.size() - at);
        // "%XX" stays whole.
        const qsizetype percent = encoded.lastIndexOf('%', at + length - 1);
        if (percent >= at && percent + 3 > at + length)
            length = percent - at;
        pieces << encoded.mid(at, length);
        at += length;
    }
    // A short value stays one parameter, filename*=UTF-8''...; longer ones become
    // filename*0*=UTF-8''..., filename*1*=..., with the charset on the first piece only.
    if (pieces.size() == 1)
        return parameter + "*=UTF-8''" + pieces.first();
    QByteArray joined;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            joined += ';' + Crlf + ' ';
        joined += parameter + '*' + QByteArray::number(i) +
                  "*=" + (i == 0 ? QByteArrayLiteral("UTF-8''") : QByteArray()) + pieces.at(i);
    }
    return joined;
}

QByteArray base64Lines(const QByteArray &content)
{
    const QByteArray encoded = content.toBase64();
    QByteArray lines;
    // Each line holds 76 base64 characters and ends in CRLF; empty content gives no lines.
    for (qsizetype at = 0; at < encoded.size(); at += QuotedLineLength)
        lines += encoded.mid(at, QuotedLineLength) + Crlf;
    return lines;
}

QByteArray withCrlf(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // CRLF is turned into LF first so it does not become two line ends; then a lone CR becomes LF,
    // then every LF becomes CRLF.
    bytes.replace("\r\n", "\n").replace('\r', '\n').replace("\n", Crlf);
    return bytes;
}

QByteArray senderDomain(const QString &address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    const QString domain = at < 0 ? QString() : address.mid(at + 1);
    // An address without '@', or with nothing after it, gives "localhost".
    return domain.isEmpty() ? QByteArrayLiteral("localhost") : domain.toLatin1();
}

QByteArray dateHeader(const QDateTime &when)
{
    const QDateTime date = when.isValid() ? when : QDateTime::currentDateTime();
    // Day and month names in English, whatever the user's language.
    const int offset = date.offsetFromUtc() / 60;
    const QString zone = QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', qAbs(offset) / 60,
                                           qAbs(offset) % 60);
    return QLocale::c().toString(date, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")).toLatin1() +
           zone.toLatin1();
}

QByteArray textPart(const QString &body)
{
    return QByteArrayLiteral("Content-Type: text/plain; charset=UTF-8") + Crlf +
           QByteArrayLiteral("Content-Transfer-Encoding: quoted-printable") + Crlf + Crlf +
           fnQuotedPrintable(withCrlf(body));
}

QByteArray attachmentPart(const MailMessage &message)
{
    const QString name = withoutLineBreaks(message.attachmentName);
    const QString type =
        QMimeDatabase().mimeTypeForFileNameAndData(name, message.attachmentContent).name();
    QByteArray nameParameter;
    QByteArray fileNameParameter;
    if (isPrintableAscii(name)) {
        nameParameter = "name=" + quotedParameter(name);
        fileNameParameter = "filename=" + quotedParameter(name);
    } else {
        // The encoded word is what web mail reads; RFC 2231 is what the standards say.
        QByteArray word = encodedWords(name);
        // The folds are removed so the whole name stays one quoted value on the parameter's line.
        word.replace(QByteArray(Crlf + ' '), QByteArray());
        nameParameter = "name=\"" + word + '"';
        fileNameParameter = percentEncodedParameter(QByteArrayLiteral("filename"), name);
    }
    return "Content-Type: " + type.toLatin1() + ";" + Crlf + ' ' + nameParameter + Crlf +
           "Content-Disposition: attachment;" + Crlf + ' ' + fileNameParameter + Crlf +
           "Content-Transfer-Encoding: base64" + Crlf + Crlf +
           base64Lines(message.attachmentContent);
}

QByteArray boundary()
{
    QByteArray random(24, Qt::Uninitialized);
    // 24 random bytes give 32 base64url characters.
    for (char &c : random)
        c = char(QRandomGenerator::global()->bounded(256));
    // Neither base64 nor quoted-printable text holds "=_": the boundary cannot turn up in a part.
    return "=_Ormella_" + random.toBase64(QByteArray::Base64UrlEncoding);
}

} // namespace

bool fnIsPlainAddress(const QString &address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // Exactly one '@', neither first nor last: "a@b" passes, while "@b", "a@" and "a@@b" do not.
    if (at <= 0 || at != address.lastIndexOf(QLatin1Char('@')) || at == address.size() - 1)
        return false;
    for (const QChar c : address) {
        // Control characters, spaces, angle brackets, DEL and the Unicode line separators would
        // break the header or the address's brackets.
        if (c.unicode() <= 0x20 || c == QLatin1Char('<') || c == QLatin1Char('>') ||
            c.unicode() == 0x7f || c == QChar(0x2028) || c == QChar(0x2029))
            return false;
    }
    return true;
}

QByteArray fnHeaderText(const QString &text, int used)
{
    const QString flat = withoutLineBreaks(text);
    if (isPrintableAscii(flat))
        return flat.toLatin1();
    return encodedWords(flat, used);
}

QByteArray fnMailbox(const QString &name, const QString &address, int used)
{
    const QByteArray bare = withoutLineBreaks(address).toUtf8();
    const QString flatName = withoutLineBreaks(name).trimmed();
    // With no name, the bare address is used alone.
    if (flatName.isEmpty())
        return bare;
    // An encoded name fills its lines: the address goes on a line of its own.
    if (!isPrintableAscii(flatName))
        return encodedWords(flatName, used) + Crlf + " <" + bare + '>';
    // A printable name is quoted, with its backslashes and quotes escaped.
    return quotedParameter(flatName) + " <" + bare + '>';
}

QByteArray fnQuotedPrintable(const QByteArray &text)
{
    QByteArray out;
    // The text is split on LF and a trailing CR is dropped from each line, so both LF and CRLF
    // input give CRLF line ends.
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        QByteArray line = lines.at(index);
        if (line.endsWith('\r'))
            line.chop(1);
        QByteArray encodedLine;
        int column = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const uchar c = uchar(line.at(i));
            const bool last = i == line.size() - 1;
            // A blank at the end of a line would be lost on the way: it is encoded too.
            const bool plain =
                (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last);
            const QByteArray piece =
                plain ? QByteArray(1, char(c))
                      : '=' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
            // A soft break leaves room for its "=": a line holds at most 75 characters plus "=",
            // 76 in all, and a piece such as "=C3" is never split.
            if (column + piece.size() > QuotedLineLength - 1) {
                encodedLine += "=" + Crlf; // a soft break
                column = 0;
            }
            encodedLine += piece;
            column += int(piece.size());
        }
        out += encodedLine;
        if (index < lines.size() - 1)
            out += Crlf;
    }
    // An empty text still ends in CRLF.
    if (!out.endsWith(Crlf))
        out += Crlf;
    return out;
}

QByteArray fnCompose(const MailMessage &message)
{
    QString id = withoutLineBreaks(message.messageId);
    // Without a given id, the id is the milliseconds since the epoch, a dot, a random number in
    // base 36, '@' and the sender's domain.
    if (id.isEmpty())
        id = QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('.') +
             QString::number(QRandomGenerator::global()->generate64(), 36) + QLatin1Char('@') +
             QString::fromLatin1(senderDomain(message.senderAddress));
    QByteArray head;
    head += "Date: " + dateHeader(message.date) + Crlf;
    // The numbers are the lengths of "From: ", "To: " and "Subject: ", so the first encoded word
    // fits its line.
    head += "From: " + fnMailbox(message.senderName, message.senderAddress, 6) + Crlf;
    head += "To: " + fnMailbox(message.recipientName, message.recipientAddress, 4) + Crlf;
    head += "Subject: " + fnHeaderText(message.subject, 9) + Crlf;
    head += "Message-ID: <" + id.toUtf8() + '>' + Crlf;
    head += "MIME-Version: 1.0" + Crlf;
    if (message.attachmentName.isEmpty())
        return head + textPart(message.body);

    const QByteArray separator = boundary();
    head +=
        "Content-Type: multipart/mixed;" + Crlf + " boundary=\"" + separator + '"' + Crlf + Crlf;
    // The line end before a boundary belongs to the boundary: the text keeps its own.
    head += "--" + separator + Crlf + textPart(message.body) + Crlf;
    head += "--" + separator + Crlf + attachmentPart(message);
    // This is the closing delimiter; an attachment with content already ends in CRLF from
    // base64Lines.
    head += "--" + separator + "--" + Crlf;
    return head;
}

QByteArray fnDataBlock(const QByteArray &message)
{
    QByteArray block;
    // The extra space covers a stuffed dot on about one line in 64, plus the closing line.
    block.reserve(message.size() + message.size() / 64 + 8);
    bool lineStart = true;
    for (const char c : message) {
        // A line starting with '.' gets a second one, so the server does not read it as the end of
        // the data.
        if (lineStart && c == '.')
            block += '.';
        block += c;
        lineStart = c == '\n';
    }
    if (!block.isEmpty() && !block.endsWith(Crlf))
        block += Crlf;
    // The lone "." line ends the DATA block.
    return block + "." + Crlf;
}

} // namespace mdlMime
