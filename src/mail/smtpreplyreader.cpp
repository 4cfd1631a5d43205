#include "smtpreplyreader.h"

namespace {

// A longer line is not a reply: the server is something else, or broken.
constexpr qsizetype LongestLine = 4096;

} // namespace

QString SmtpReply::text() const
{
    QStringList shown;
    for (const QString &line : lines)
        shown << QString::number(code) + QLatin1Char(' ') + line;
    return shown.isEmpty() ? QString::number(code) : shown.join(QLatin1Char('\n'));
}

void SmtpReplyReader::feed(const QByteArray &bytes)
{
    m_pending += bytes;
    qsizetype end = 0;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        takeLine(line);
    }
    if (m_pending.size() > LongestLine) {
        m_pending.clear();
        m_building = SmtpReply();
        m_replies << SmtpReply{0, {QStringLiteral("(line too long)")}};
    }
}

void SmtpReplyReader::clear()
{
    m_pending.clear();
    m_building = SmtpReply();
    m_replies.clear();
}

void SmtpReplyReader::takeLine(QByteArray line)
{
    bool isNumber = line.size() >= 3;
    for (int i = 0; isNumber && i < 3; ++i)
        isNumber = line.at(i) >= '0' && line.at(i) <= '9';
    const char separator = line.size() > 3 ? line.at(3) : ' ';
    const int code = isNumber ? line.left(3).toInt() : 0;
    const bool wellFormed = isNumber && (separator == ' ' || separator == '-') &&
                            (m_building.lines.isEmpty() || code == m_building.code);
    if (!wellFormed) {
        m_building = SmtpReply();
        m_replies << SmtpReply{0, {QString::fromUtf8(line)}};
        return;
    }
    m_building.code = code;
    m_building.lines << QString::fromUtf8(line.mid(4));
    if (separator == ' ') {
        m_replies << m_building;
        m_building = SmtpReply();
    }
}
