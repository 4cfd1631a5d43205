/*
 * Builds a receipt line by line, renders it as an HTML table for Qt printing, and stores it as
 * compact JSON. add and addRule append Lines. html turns each Line into a rule, a two-cell row
 * with the figure, or a full-width text row, with its styles wrapped in tags. toStored and
 * fromStored round-trip the name and each line's text, style and figure under short keys.
 */
#include "printticket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString NameKey = QStringLiteral("name");
const QString LinesKey = QStringLiteral("lines");
const QString TextKey = QStringLiteral("t");
const QString StyleKey = QStringLiteral("s");
const QString FigureKey = QStringLiteral("f");

// Wraps in a fixed order: bold innermost, then monospace, then size; Centred and Rule are handled
// by the caller.
QString styled(const QString &html, int style)
{
    QString out = html;
    if (style & PrintTicket::Bold)
        out = QStringLiteral("<b>") + out + QStringLiteral("</b>");
    if (style & PrintTicket::Preformatted)
        out = QStringLiteral("<span style=\"font-family: monospace; white-space: pre;\">") + out +
              QStringLiteral("</span>");
    if (style & PrintTicket::DoubleSize)
        out = QStringLiteral("<span style=\"font-size: 15pt;\">") + out + QStringLiteral("</span>");
    return out;
}

} // namespace

PrintTicket &PrintTicket::add(const QString &text, int style, const QString &figure)
{
    lines << Line{text, style, figure};
    return *this;
}

QString PrintTicket::fnSpread(const QString &left, const QString &right, int columns)
{
    // "Pizza" and "8,00" on 12 columns: room is 7, so "Pizza  ", a blank and "8,00" make 12
    // characters; a right text of 11 or more characters is printed alone, right-justified.
    const int room = columns - int(right.size()) - 1;
    if (room <= 0)
        return right.rightJustified(columns);
    return left.left(room).leftJustified(room) + QLatin1Char(' ') + right;
}

PrintTicket &PrintTicket::addRule()
{
    lines << Line{QString(), Rule};
    return *this;
}

QString PrintTicket::html() const
{
    QString html = QStringLiteral("<html><body style=\"font-family: sans-serif; font-size: "
                                  "10pt;\"><table width=\"100%\" cellspacing=\"0\">");
    for (const Line &line : lines) {
        if (line.style & Rule) {
            // A rule's text and figure are dropped.
            html += QStringLiteral("<tr><td colspan=\"2\"><hr></td></tr>");
            continue;
        }
        // The text is escaped before styling, so ticket text cannot add markup of its own.
        const QString text = styled(line.text.toHtmlEscaped(), line.style);
        if (!line.figure.isEmpty()) {
            html += QStringLiteral("<tr><td align=\"right\" width=\"15%\">%1</td>"
                                   "<td>&nbsp;%2</td></tr>")
                        .arg(styled(line.figure.toHtmlEscaped(), line.style | Bold), text);
            continue;
        }
        const QString align =
            (line.style & Centred) ? QStringLiteral(" align=\"center\"") : QString();
        html += QStringLiteral("<tr><td colspan=\"2\"%1>%2</td></tr>").arg(align, text);
    }
    return html + QStringLiteral("</table></body></html>");
}

QByteArray PrintTicket::toStored() const
{
    QJsonArray stored;
    for (const Line &line : lines) {
        QJsonObject entry{{TextKey, line.text}, {StyleKey, line.style}};
        // The figure is written only when present, and fromStored reads a missing one as an empty
        // string, so the round trip gives equal Lines.
        if (!line.figure.isEmpty())
            entry.insert(FigureKey, line.figure);
        stored.append(entry);
    }
    return QJsonDocument(QJsonObject{{NameKey, name}, {LinesKey, stored}})
        .toJson(QJsonDocument::Compact);
}

PrintTicket PrintTicket::fromStored(const QByteArray &stored)
{
    // Broken JSON gives an empty object, hence an empty name and no lines; a missing style reads
    // as 0, Plain.
    const QJsonObject object = QJsonDocument::fromJson(stored).object();
    PrintTicket ticket;
    ticket.name = object.value(NameKey).toString();
    for (const QJsonValue &value : object.value(LinesKey).toArray()) {
        const QJsonObject entry = value.toObject();
        ticket.lines << Line{entry.value(TextKey).toString(), entry.value(StyleKey).toInt(),
                             entry.value(FigureKey).toString()};
    }
    return ticket;
}
