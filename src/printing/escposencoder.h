#pragma once

#include "printticket.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// How one thermal printer is driven: characters per line, the character table it is switched
// to, whether it cuts the paper and sounds its buzzer at the end of a ticket.
struct PrinterOptions
{
    // The tables that hold the euro sign and the Italian accented letters, with the number
    // ESC t selects them by on most printers.
    enum class CodePage : int {
        Pc858 = 19,   // DOS Latin 1 with the euro sign
        Wpc1252 = 16, // Windows Latin 1
    };
    static constexpr int Widths[] = {32, 42, 48};
    static constexpr int DefaultWidth = 42;

    int width = DefaultWidth;
    CodePage codePage = CodePage::Pc858;
    bool cut = true;
    bool buzzer = false;
    // Ask the printer for its status after the ticket and count the ticket as taken only when
    // it answers; off for a printer that never answers.
    bool askStatus = true;

    bool operator==(const PrinterOptions &) const = default;
};

// Turns a ticket into the ESC/POS bytes of a receipt printer: initialise, select the code page,
// each line in its style (bold, double size, centred) wrapped to the line width, then feed, cut
// and buzzer as the options say. Text is converted to the code page; a character the page does
// not hold is printed as '?', never dropped. No widgets: it runs anywhere.
class EscPosEncoder
{
public:
    static constexpr char Replacement = '?';
    // The columns of a line's figure (a quantity) and the space after it.
    static constexpr int FigureWidth = 4;

    explicit EscPosEncoder(const PrinterOptions &options = {});

    QByteArray encode(const PrintTicket &ticket) const;

    // The text in the code page, one byte per character.
    static QByteArray fnEncodeText(const QString &text, PrinterOptions::CodePage codePage);
    // The bytes of a code page as text (what the printer shows).
    static QString fnDecodeText(const QByteArray &bytes, PrinterOptions::CodePage codePage);
    // Words of the text on lines of at most width characters; a longer word is broken.
    static QStringList fnWrap(const QString &text, int width);

private:
    void appendLine(QByteArray &out, const PrintTicket::Line &line) const;

    PrinterOptions m_options;
};
