#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One reply of a mail server: its three-digit code and its lines without the code.
struct SmtpReply
{
    int code = 0; // 0: the server sent something that is not a reply
    QStringList lines;

    // The reply as the server wrote it, one line after the other.
    QString text() const;
};

// Gathers the bytes a mail server sends into whole replies: a reply may come in several reads
// ("250-" lines continue it, the "250 " line ends it), and one read may hold several replies.
class SmtpReplyReader
{
public:
    void feed(const QByteArray &bytes);
    bool hasReply() const { return !m_replies.isEmpty(); }
    SmtpReply takeReply() { return m_replies.takeFirst(); }
    // Forgets whatever was received and not yet read (nothing sent before TLS is trusted).
    void clear();

private:
    void takeLine(QByteArray line);

    QByteArray m_pending; // an unfinished line
    SmtpReply m_building; // the lines of an unfinished reply
    QList<SmtpReply> m_replies;
};
