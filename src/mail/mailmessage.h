#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// One e-mail as it is handed to a mail server: the headers, a UTF-8 text body and at most one
// file. Every text that reaches a header is stripped of line breaks, so that no field can add
// a header of its own.
struct MailMessage
{
    QString senderName;
    QString senderAddress;
    QString recipientName;
    QString recipientAddress;
    QString subject;
    QString body;
    QDateTime date;
    // The attached file: its name as the reader will see it and its bytes; no name, no file.
    QString attachmentName;
    QByteArray attachmentContent;
    // Without the angle brackets; one is made up when empty.
    QString messageId;
};

namespace mdlMime {

// An address that can stand alone between angle brackets: one "@" with text on both sides,
// no blanks, no line breaks, no brackets.
bool fnIsPlainAddress(const QString &address);

// A header's text: line breaks become blanks; a text outside ASCII is encoded as RFC 2047
// "=?UTF-8?B?...?=" words folded onto continuation lines, each line at most 76 characters
// (the first already holds used characters: the header's name).
QByteArray fnHeaderText(const QString &text, int used = 0);

// "Name <address>", the name encoded when needed; the bare address when there is no name.
QByteArray fnMailbox(const QString &name, const QString &address, int used = 0);

// Quoted-printable form of text (lines of at most 76 characters, CR LF line ends).
QByteArray fnQuotedPrintable(const QByteArray &text);

// The whole message with CR LF line ends, ready for DATA (before the dot-stuffing).
QByteArray fnCompose(const MailMessage &message);

// What goes after DATA: every line that begins with "." gets a second one in front, and the
// closing "." line is added.
QByteArray fnDataBlock(const QByteArray &message);

} // namespace mdlMime
