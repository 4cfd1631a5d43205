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
//
// A reply is bounded: past MostLines lines, MostBytes bytes or a line of LongestLine bytes the
// server is broken or hostile (an endless "250-" reply would otherwise fill the memory). The
// reader then keeps nothing more and says so through overflowed() until it is cleared.
class SmtpReplyReader
{
public:
    // Far beyond any real server: an EHLO reply has a few tens of lines, a line at most 512 bytes.
    static constexpr int MostLines = 1000;
    static constexpr qsizetype MostBytes = 64 * 1024;
    static constexpr qsizetype LongestLine = 4096;

    void feed(const QByteArray &bytes);
    bool hasReply() const { return !m_replies.isEmpty(); }
    SmtpReply takeReply() { return m_replies.takeFirst(); }
    // True once a reply went past the bounds: nothing more is read.
    bool overflowed() const { return m_overflowed; }
    // Forgets whatever was received and not yet read (nothing sent before TLS is trusted).
    void clear();

private:
    void takeLine(QByteArray line);
    void overflow();

    QByteArray m_pending; // an unfinished line
    SmtpReply m_building; // the lines of an unfinished reply
    qsizetype m_buildingBytes = 0;
    QList<SmtpReply> m_replies;
    bool m_overflowed = false;
};
