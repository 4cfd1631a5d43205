#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A narrow receipt as a typed value: lines of text with their style, laid out the same way on a
// thermal ESC/POS printer (EscPosEncoder) and on a Qt printer or a PDF file (html()). Kitchen
// tickets, pre-bills and day reports are made as one of these and sent through the outbox.
struct PrintTicket
{
    enum Style : int {
        Plain = 0,
        Bold = 1,
        DoubleSize = 2, // twice as wide and as high: half the characters on a line
        Centred = 4,
        Rule = 8, // a line across the paper; its text is ignored
        // Laid out already in the printer's columns (amounts aligned with blanks): printed as
        // it is, cut at the line width, never wrapped.
        Preformatted = 16,
    };

    struct Line
    {
        QString text;
        int style = Plain;
        // A narrow column in front of the text, aligned to the right (a quantity); empty: none.
        QString figure = {};

        bool operator==(const Line &) const = default;
    };

    QString name; // what the job and its PDF file are called ("Tavolo 7 Cucina")
    QList<Line> lines;

    bool operator==(const PrintTicket &) const = default;

    PrintTicket &add(const QString &text, int style = Plain, const QString &figure = {});

    // A line of `columns` characters: the left text (cut where the right one begins) and the
    // right one aligned to the right edge; the right one alone when both do not fit.
    static QString fnSpread(const QString &left, const QString &right, int columns);
    PrintTicket &addRule();

    // The ticket as rich text for QTextDocument (the Qt printer and the PDF files).
    QString html() const;

    // A compact stored form (JSON) and back; fromStored gives an empty ticket for a broken one.
    QByteArray toStored() const;
    static PrintTicket fromStored(const QByteArray &stored);
};
