/*
 * Turns print tickets into ESC/POS byte streams. encode resets the printer, selects the code page
 * and sends each line through appendLine. It then feeds, and cuts and beeps when the options ask
 * for it. appendLine sets bold, size and alignment on every line, then writes one of four things:
 * a rule, a preformatted line cut to fit, word-wrapped text, or a figure column with the text
 * wrapped beside it. fnEncodeText maps each UTF-16 unit to one byte through a reverse lookup built
 * from the upper-half tables, and fnDecodeText reads the same tables the other way. The tables are
 * function-local statics, built on first use and shared by every encoder.
 */
#include "escposencoder.h"

#include <QHash>

#include <array>

namespace {

// FeedLines is the count passed to ESC d after the last ticket line, before any cut.
constexpr char Esc = 0x1b;
constexpr char Gs = 0x1d;
constexpr char Lf = 0x0a;
constexpr int FeedLines = 4;

// The upper halves of the code pages (bytes 0x80 to 0xff); 0 where the page holds nothing.
constexpr std::array<char16_t, 128> Pc858Upper = {
    u'Ç', u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç',      u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä',
    u'Å', u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û',      u'ù', u'ÿ', u'Ö', u'Ü', u'ø', u'£', u'Ø',
    u'×', u'ƒ', u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ',      u'ª', u'º', u'¿', u'®', u'¬', u'½', u'¼',
    u'¡', u'«', u'»', u'░', u'▒', u'▓', u'│', u'┤',      u'Á', u'Â', u'À', u'©', u'╣', u'║', u'╗',
    u'╝', u'¢', u'¥', u'┐', u'└', u'┴', u'┬', u'├',      u'─', u'┼', u'ã', u'Ã', u'╚', u'╔', u'╩',
    u'╦', u'╠', u'═', u'╬', u'¤', u'ð', u'Ð', u'Ê',      u'Ë', u'È', u'€', u'Í', u'Î', u'Ï', u'┘',
    u'┌', u'█', u'▄', u'¦', u'Ì', u'▀', u'Ó', u'ß',      u'Ô', u'Ò', u'õ', u'Õ', u'µ', u'þ', u'Þ',
    u'Ú', u'Û', u'Ù', u'ý', u'Ý', u'¯', u'´', u'\u00ad', u'±', u'‗', u'¾', u'¶', u'§', u'÷', u'¸',
    u'°', u'¨', u'·', u'¹', u'³', u'²', u'■', u'\u00a0'};

// Builds the Wpc1252 upper half from two parts. Entries 0 to 31 (bytes 0x80 to 0x9f) come from the
// windows table, where 0 marks a byte with no character. Every later entry i becomes code point
// 0x80 + i; for example, i = 0x60 gives byte 0xe0 and U+00E0.
std::array<char16_t, 128> wpc1252Upper()
{
    // 0x80 to 0x9f are Windows' own; 0xa0 to 0xff are Latin 1.
    constexpr std::array<char16_t, 32> windows = {u'€', 0,    u'‚', u'ƒ', u'„', u'…', u'†', u'‡',
                                                  u'ˆ', u'‰', u'Š', u'‹', u'Œ', 0,    u'Ž', 0,
                                                  0,    u'‘', u'’', u'“', u'”', u'•', u'–', u'—',
                                                  u'˜', u'™', u'š', u'›', u'œ', 0,    u'ž', u'Ÿ'};
    std::array<char16_t, 128> upper{};
    for (int i = 0; i < 128; ++i)
        upper[i] = i < 32 ? windows[i] : char16_t(0x80 + i);
    return upper;
}

const std::array<char16_t, 128> &upperHalf(PrinterOptions::CodePage codePage)
{
    // Built once on the first call. Any code page other than Wpc1252 falls back to Pc858, and both
    // encodingOf and fnDecodeText rely on this choice.
    static const std::array<char16_t, 128> wpc1252 = wpc1252Upper();
    return codePage == PrinterOptions::CodePage::Wpc1252 ? wpc1252 : Pc858Upper;
}

const QHash<char16_t, char> &encodingOf(PrinterOptions::CodePage codePage)
{
    const auto build = [](PrinterOptions::CodePage page) {
        QHash<char16_t, char> map;
        const std::array<char16_t, 128> &upper = upperHalf(page);
        for (int i = 0; i < 128; ++i) {
            // Zero entries are skipped so no character maps to them; such characters take the
            // replacement path in fnEncodeText.
            if (upper[i] != 0)
                map.insert(upper[i], char(0x80 + i));
        }
        return map;
    };
    // Each page's map is built on the first call and then reused.
    static const QHash<char16_t, char> pc858 = build(PrinterOptions::CodePage::Pc858);
    static const QHash<char16_t, char> wpc1252 = build(PrinterOptions::CodePage::Wpc1252);
    return codePage == PrinterOptions::CodePage::Wpc1252 ? wpc1252 : pc858;
}

QByteArray command(std::initializer_list<char> bytes)
{
    // The explicit size keeps zero bytes, such as the last byte of the cut command, inside the
    // array.
    return QByteArray(bytes.begin(), qsizetype(bytes.size()));
}

int clampedWidth(int width)
{
    // Keeps characters per line between 16 and 80, so a stored 0 or a huge value still gives a
    // usable line: 10 becomes 16, 120 becomes 80.
    return qBound(16, width, 80);
}

} // namespace

EscPosEncoder::EscPosEncoder(const PrinterOptions &options)
    : m_options(options)
{
    // The width is clamped once here, so encode and appendLine can halve and wrap it without
    // checking it again.
    m_options.width = clampedWidth(options.width);
}

QByteArray EscPosEncoder::fnEncodeText(const QString &text, PrinterOptions::CodePage codePage)
{
    // Each UTF-16 unit becomes at most one byte. For example, "a\tb" gives the three bytes 'a', '
    // ', 'b'.
    const QHash<char16_t, char> &upper = encodingOf(codePage);
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Tab, newline and return become spaces, so they cannot move the print head on their own.
        if (c == u'\t' || c == u'\n' || c == u'\r') {
            out += ' ';
        } else if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else if (const auto it = upper.constFind(c); it != upper.constEnd()) {
            out += *it;
        } else {
            // A character outside the page (or a control code, which could drive the printer):
            // a surrogate pair is one character on paper.
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
            // Skipping the low surrogate makes a character outside the basic plane print as one
            // '?' instead of two.
            out += Replacement;
        }
    }
    return out;
}

QString EscPosEncoder::fnDecodeText(const QByteArray &bytes, PrinterOptions::CodePage codePage)
{
    const std::array<char16_t, 128> &upper = upperHalf(codePage);
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        // Bytes below 0x80 become the same code point, control bytes included. An upper byte whose
        // table entry is 0 shows as '?'.
        text += b < 0x80 ? QChar(char16_t(b))
                         : (upper[b - 0x80] ? QChar(upper[b - 0x80]) : QChar(u'?'));
    }
    return text;
}

QStringList EscPosEncoder::fnWrap(const QString &text, int width)
{
    QStringList lines;
    QString line;
    // Greedy fill on the simplified text: a word joins the current line while line + space + word
    // fits. Otherwise the line is closed, and a word longer than width is cut into width-sized
    // pieces. For example, at width 5, "ab cdefghijk" gives "ab", "cdefg", "hijk".
    for (QString word : text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() <= width) {
            line += QLatin1Char(' ') + word;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        while (word.size() > width) {
            lines << word.left(width);
            word = word.mid(width);
        }
        line = word;
    }
    // Blank text still gives one empty line, so an empty ticket line feeds the paper.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

QByteArray EscPosEncoder::encode(const PrintTicket &ticket) const
{
    QByteArray out;
    out.reserve(64 + ticket.lines.size() * (m_options.width + 8));
    // ESC @ resets the printer before anything else. ESC t then takes the CodePage enum's value as
    // its table number.
    out += command({Esc, '@'});
    out += command({Esc, 't', char(m_options.codePage)});
    for (const PrintTicket::Line &line : ticket.lines)
        appendLine(out, line);
    out += command({Esc, 'd', char(FeedLines)});
    if (m_options.cut)
        out += command({Gs, 'V', char(66), char(0)}); // feed to the cutter, then cut
    if (m_options.buzzer)
        out += command({Esc, 'B', char(3), char(2)}); // three beeps
    return out;
}

void EscPosEncoder::appendLine(QByteArray &out, const PrintTicket::Line &line) const
{
    const bool isDouble = line.style & PrintTicket::DoubleSize;
    // Double size halves the columns: at width 42, a double line holds 21 characters.
    const int columns = isDouble ? m_options.width / 2 : m_options.width;
    // Each line says its whole style, so that a line sent alone still prints right.
    out += command({Esc, 'E', char((line.style & PrintTicket::Bold) ? 1 : 0)});
    out += command({Gs, '!', char(isDouble ? 0x11 : 0x00)});
    out += command({Esc, 'a', char((line.style & PrintTicket::Centred) ? 1 : 0)});
    // A rule fills the line with dashes and ignores the text.
    if (line.style & PrintTicket::Rule) {
        out += QByteArray(columns, '-');
        out += Lf;
        return;
    }
    // Preformatted text is cut at the column count instead of wrapped, so it always takes exactly
    // one printed line.
    if (line.style & PrintTicket::Preformatted) {
        out += fnEncodeText(line.text.left(columns), m_options.codePage) + Lf;
        return;
    }
    if (line.figure.isEmpty()) {
        for (const QString &part : fnWrap(line.text, columns))
            out += fnEncodeText(part, m_options.codePage) + Lf;
        return;
    }
    // The figure right-aligned in its column, the text beside it and under itself.
    const int indent = FigureWidth + 1;
    // Example at width 42: the text wraps to 37 columns. The first line starts with the figure
    // padded on the left to 4 plus a space, such as "  12 "; later lines start with 5 spaces.
    const QStringList parts = fnWrap(line.text, qMax(1, columns - indent));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString lead = i == 0 ? line.figure.rightJustified(FigureWidth) + QLatin1Char(' ')
                                    : QString(indent, u' ');
        out += fnEncodeText(lead + parts.at(i), m_options.codePage) + Lf;
    }
}
