#pragma once

#include "orderlist.h"
#include "printing/mdlreparti.h"
#include "printing/printticket.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The ticket that tells the kitchen what a table's "OK" changed: the dishes to prepare and the
// quantities cancelled, grouped by course (the item's class), under the table, room, waiter,
// covers and time. Each printing department gets a ticket of its own courses only, on its
// printer (the class names the department; free text and classes without one go to the default
// department).
class KitchenTicket
{
public:
    // Settings section and key of the machine's kitchen printer (as mdlReparti reads them).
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
        qint64 department = 0; // of the course's class; 0: the default department
    };
    // One department's part of the ticket, ready for the outbox.
    struct Part
    {
        mdlReparti::Department department;
        PrintTicket ticket;
    };

    // The ticket of a table's changes; the table's details are read from the database.
    KitchenTicket(qint64 idTavolo, const QList<KitchenChange> &changes, const QDateTime &time);

    const QList<Course> &courses() const { return m_courses; }
    // The whole ticket, every course, as the Qt printer lays it out.
    QString html() const;
    // One ticket per department that has lines, each with its own courses only; departments
    // without a destination print nothing.
    QList<Part> parts() const;

    // The machine's kitchen printer from the settings file.
    static QString fnDestination();
    // The folder of the PDF tickets.
    static QString fnPdfFolder();

    // The short ticket that tells the kitchen a party moved from one table to another.
    static PrintTicket fnMoveTicket(const QString &fromTable, const QString &toTable,
                                    const QDateTime &time);
    // Queues that ticket for the default department's printer on the caller's transaction, so
    // that it exists exactly when the move does; nothing when that department prints nowhere.
    static bool fnQueueMove(QSqlDatabase db, qint64 table, const QString &fromTable,
                            const QString &toTable, const QDateTime &time);

private:
    void readTable(qint64 idTavolo);
    void groupByCourse(const QList<KitchenChange> &changes);
    PrintTicket ticketOf(const QString &department, const QList<const Course *> &courses) const;

    qint64 m_table = 0;
    int m_number = 0;
    QString m_room;
    QString m_waiter;
    int m_covers = 0;
    QDateTime m_time;
    QList<Course> m_courses;
};
