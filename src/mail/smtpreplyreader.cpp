/*
 * Splits the server's bytes into lines and the lines into replies: feed cuts whole lines out of
 * m_pending, and takeLine joins lines of one code until the line with a blank after the code.
 * Every path past a bound goes through overflow, which drops the partial state; replies already
 * complete stay queued.
 */
#include "smtpreplyreader.h"

QString SmtpReply::text() const
{
    QStringList shown;
    for (const QString &line : lines)
        shown << QString::number(code) + QLatin1Char(' ') + line;
    // "250-SIZE" then "250 OK" give "250 SIZE\n250 OK"; a reply without lines shows just its code.
    return shown.isEmpty() ? QString::number(code) : shown.join(QLatin1Char('\n'));
}

void SmtpReplyReader::feed(const QByteArray &bytes)
{
    if (m_overflowed)
        return;
    m_pending += bytes;
    qsizetype start = 0;
    qsizetype end = 0;
    while (!m_overflowed && (end = m_pending.indexOf('\n', start)) >= 0) {
        QByteArray line = m_pending.mid(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() > LongestLine)
            overflow();
        else
            takeLine(line);
    }
    if (m_overflowed)
        return;
    // The unfinished tail waits for the next read; a tail already past LongestLine overflows too.
    m_pending.remove(0, start);
    if (m_pending.size() > LongestLine)
        overflow();
}

void SmtpReplyReader::overflow()
{
    m_overflowed = true;
    m_pending.clear();
    m_building = SmtpReply();
    m_buildingBytes = 0;
}

void SmtpReplyReader::clear()
{
    m_pending.clear();
    m_building = SmtpReply();
    m_buildingBytes = 0;
    m_replies.clear();
    m_overflowed = false;
}

void SmtpReplyReader::takeLine(QByteArray line)
{
    bool isNumber = line.size() >= 3;
    for (int i = 0; isNumber && i < 3; ++i)
        isNumber = line.at(i) >= '0' && line.at(i) <= '9';
    // A bare "250" counts as a last line with no text.
    const char separator = line.size() > 3 ? line.at(3) : ' ';
    const int code = isNumber ? line.left(3).toInt() : 0;
    const bool wellFormed = isNumber && (separator == ' ' || separator == '-') &&
                            (m_building.lines.isEmpty() || code == m_building.code);
    if (!wellFormed) {
        m_building = SmtpReply();
        m_buildingBytes = 0;
        // A line that is no reply, or a continuation whose code changes, drops the reply being
        // built and goes on alone with code 0.
        m_replies << SmtpReply{0, {QString::fromUtf8(line)}};
        return;
    }
    m_buildingBytes += line.size();
    if (m_building.lines.size() >= MostLines || m_buildingBytes > MostBytes) {
        overflow();
        return;
    }
    m_building.code = code;
    m_building.lines << QString::fromUtf8(line.mid(4));
    if (separator == ' ') {
        m_replies << m_building;
        m_building = SmtpReply();
        m_buildingBytes = 0;
    }
}
