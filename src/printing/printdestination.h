#pragma once

#include <QString>

// Where a ticket goes, as written in a department or in the settings file: "PDF" for files in
// the tickets folder, "tcp://host:port" for a network receipt printer speaking ESC/POS (port
// 9100 when none is given), any other text for a printer of the system by name, empty for none.
struct PrintDestination
{
    enum class Kind { None, Pdf, System, Network };
    static constexpr quint16 DefaultPort = 9100;
    static inline const QString PdfText = QStringLiteral("PDF");

    Kind kind = Kind::None;
    QString name; // the system printer's name, or the network printer's host
    quint16 port = 0;

    static PrintDestination fnParse(const QString &text);
    // False for a network address without a host or with a port that is not 1 to 65535.
    static bool fnIsValid(const QString &text);
};
