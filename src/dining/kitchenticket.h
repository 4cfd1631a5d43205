#pragma once

#include "orderlist.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The ticket that tells the kitchen what a table's "OK" changed: the dishes to prepare and the
// quantities cancelled, grouped by course (the item's class), under the table, room, waiter,
// covers and time. It goes to the printer named in the settings, or to a PDF file.
class KitchenTicket
{
public:
    // Settings section and key of the destination: a printer's name, "PDF" for a file in the
    // "Comande" folder beside the database, or empty for no ticket at all.
    static inline const QString SettingsSection = QStringLiteral("SALA");
    static inline const QString SettingsKey = QStringLiteral("Stampante Comande");
    static inline const QString PdfDestination = QStringLiteral("PDF");

    struct Line
    {
        Quantity quantity = {}; // negative: cancelled
        QString description;
    };
    struct Course
    {
        QString name;
        QList<Line> lines;
    };

    // The ticket of a table's changes; the table's details are read from the database.
    KitchenTicket(qint64 idTavolo, const QList<KitchenChange> &changes, const QDateTime &time);

    const QList<Course> &courses() const { return m_courses; }
    QString html() const;

    static QString fnDestination();
    // The folder of the PDF tickets.
    static QString fnPdfFolder();
    // Prints to the destination; the PDF file written, if any, goes to written. False when the
    // printer or the file cannot be used.
    bool fnPrint(const QString &destination, QString *written = nullptr) const;

    // The short ticket telling the kitchen that a party moved with its orders: "spostato dal
    // tavolo X al tavolo Y", to the destination of the settings (nothing when it names none).
    // False when the printer or the file cannot be used.
    static bool fnPrintMove(const QString &fromTable, const QString &toTable, const QDateTime &time,
                            QString *written = nullptr);

private:
    static bool printHtml(const QString &html, const QString &destination, const QString &fileName,
                          QString *written);
    void readTable(qint64 idTavolo);
    void groupByCourse(const QList<KitchenChange> &changes);

    int m_number = 0;
    QString m_room;
    QString m_waiter;
    int m_covers = 0;
    QDateTime m_time;
    QList<Course> m_courses;
};
