/*
 * Builds the kitchen ticket of one table's confirmed changes and splits it by printing department.
 * The constructor reads the table's number, room, waiter and covers, then groups every change
 * under its item's class. html() and parts() both read those courses afterwards: html() lays all
 * of them on one ticket, and parts() gives each department with a destination a ticket of its own
 * courses. The static helpers build the short ticket of a table move and queue it for the default
 * department's printer on the given database.
 */
#include "kitchenticket.h"

#include "data/mdldatabase.h"
#include "mdltavoli.h"
#include "printing/mdlcomande.h"
#include "printing/ticketsender.h"
#include "settings/mdlnumber.h"
#include "settings/screentexts.h"

#include <QMap>
#include <QSqlQuery>

#include <limits>

namespace {

// The screen-text section from which the ticket's labels are read.
const QString Section = QStringLiteral("frmOrdinazioni");

} // namespace

KitchenTicket::KitchenTicket(qint64 idTavolo, const QList<KitchenChange> &changes,
                             const QDateTime &time)
    : m_table(idTavolo)
    , m_time(time)
{
    // If the table is not found or the query fails, the fields keep their defaults: number 0, an
    // empty room letter and no waiter.
    readTable(idTavolo);
    groupByCourse(changes);
}

void KitchenTicket::readTable(qint64 idTavolo)
{
    QSqlQuery table(mdlDatabase::fnMainDatabase());
    table.prepare(QStringLiteral("SELECT iNumero, iSala, IDCameriere, iCopertiOccupato FROM "
                                 "tblTavoli WHERE IDTavolo = ?"));
    table.addBindValue(idTavolo);
    if (!table.exec() || !table.next())
        return;
    m_number = table.value(0).toInt();
    // The room index becomes a letter, clamped to the known rooms. For example, 2 gives 'C', a
    // negative value gives 'A', and anything past RoomCount - 1 gives the last room's letter.
    m_room = QChar(u'A' + qBound(0, table.value(1).toInt(), mdlTavoli::RoomCount - 1));
    m_waiter = mdlTavoli::fnPersonName(table.value(2).toLongLong());
    m_covers = table.value(3).toInt();
}

void KitchenTicket::groupByCourse(const QList<KitchenChange> &changes)
{
    // Courses in the order of their classes; free text and items without a class come last.
    QSqlQuery course(mdlDatabase::fnMainDatabase());
    course.prepare(QStringLiteral("SELECT c.IDClasse, c.sDescrizione, c.IDReparto FROM "
                                  "tblVociDiMenu v JOIN tblClassi c ON c.IDClasse = v.IDClasse "
                                  "WHERE v.IDVoceDiMenu = ?"));
    // The largest key sorts last in the QMap, so the free-text group always closes the ticket.
    const qint64 other = std::numeric_limits<qint64>::max();
    QMap<qint64, Course> byClass;
    for (const KitchenChange &change : changes) {
        // Free text (item 0), or an item whose class cannot be read, falls into the "Varie" group
        // with department 0.
        qint64 classId = other;
        QString name = ScreenTexts(Section).text(QStringLiteral("Varie"));
        qint64 department = 0;
        if (change.item != 0) {
            course.addBindValue(change.item);
            if (course.exec() && course.next()) {
                classId = course.value(0).toLongLong();
                name = course.value(1).toString();
                department = course.value(2).toLongLong();
            }
        }
        // Changes of the same class share one group. For example, two changes whose items are in
        // class 7 end up as two lines under that class's name.
        Course &group = byClass[classId];
        group.name = name;
        group.department = department;
        group.lines << Line{change.quantity, change.description};
    }
    // QMap yields its values in ascending key order, so courses come by class ID with "Varie"
    // last.
    m_courses = byClass.values();
}

PrintTicket KitchenTicket::ticketOf(const QString &department,
                                    const QList<const Course *> &courses) const
{
    const ScreenTexts texts(Section);
    PrintTicket ticket;
    ticket.name = texts.text(QStringLiteral("Tavolo")) + QString::number(m_number) +
                  QLatin1Char(' ') + department;
    // The whole ticket passes an empty department; it then gets no department heading, and its
    // name ends in a space.
    if (!department.isEmpty())
        ticket.add(department, PrintTicket::Bold | PrintTicket::Centred);
    ticket.add(QStringLiteral("%1 %2  %3 %4")
                   .arg(texts.text(QStringLiteral("Tavolo")))
                   .arg(m_number)
                   .arg(texts.text(QStringLiteral("Sala")), m_room),
               PrintTicket::Bold | PrintTicket::DoubleSize);
    ticket.add(texts.text(QStringLiteral("Cameriere")) + QStringLiteral(": ") + m_waiter);
    ticket.add(texts.text(QStringLiteral("Coperti Occupati")) + QStringLiteral(": ") +
               QString::number(m_covers));
    ticket.add(mdlNumber::fnDateText(m_time.date()) + QLatin1Char(' ') +
               m_time.time().toString(QStringLiteral("HH:mm")));
    const QString cancelled = texts.text(QStringLiteral("Annullato"));
    for (const Course *course : courses) {
        ticket.addRule();
        ticket.add(course->name, PrintTicket::Bold);
        for (const Line &line : course->lines) {
            // A negative quantity marks a cancellation. It prints bold, prefixed with the
            // "Annullato" text, and the quantity is shown made positive, so -2 prints as 2.
            const bool cancel = line.quantity < Quantity();
            ticket.add(cancel ? QString(cancelled + QLatin1Char(' ') + line.description)
                              : line.description,
                       cancel ? PrintTicket::Bold : PrintTicket::Plain,
                       (cancel ? -line.quantity : line.quantity).text());
        }
    }
    return ticket;
}

QString KitchenTicket::html() const
{
    // The pointers refer into m_courses, so they stay valid only while this ticket lives.
    QList<const Course *> all;
    for (const Course &course : m_courses)
        all << &course;
    return ticketOf(QString(), all).html();
}

QList<KitchenTicket::Part> KitchenTicket::parts() const
{
    const QHash<qint64, mdlReparti::Department> departments = mdlReparti::fnAll();
    // Departments in the order their first course comes.
    QList<qint64> order;
    QHash<qint64, QList<const Course *>> byDepartment;
    for (const Course &course : m_courses) {
        // Each course's department is resolved through fnFind before grouping, so courses whose
        // departments resolve to the same department share one ticket.
        const qint64 id = mdlReparti::fnFind(departments, course.department).id;
        // Departments are kept in order of first appearance. For example, courses of departments
        // 2, 5 and 2 give the order [2, 5], and department 2's ticket holds the first and third
        // course.
        if (!byDepartment.contains(id))
            order << id;
        byDepartment[id] << &course;
    }
    QList<Part> parts;
    for (const qint64 id : order) {
        const mdlReparti::Department department = mdlReparti::fnFind(departments, id);
        // A department with no destination is skipped, so its courses are printed nowhere.
        if (department.destination.isEmpty())
            continue;
        parts << Part{department, ticketOf(department.name, byDepartment.value(id))};
    }
    return parts;
}

QString KitchenTicket::fnDestination()
{
    return mdlReparti::fnSettingsDestination();
}

QString KitchenTicket::fnPdfFolder()
{
    return TicketSender::fnPdfFolder();
}

PrintTicket KitchenTicket::fnMoveTicket(const QString &fromTable, const QString &toTable,
                                        const QDateTime &time)
{
    const ScreenTexts texts(Section);
    PrintTicket ticket;
    ticket.name = texts.text(QStringLiteral("Tavolo")) + toTable;
    // The "Spostato" text takes the two table names as its %1 and %2.
    ticket.add(texts.text(QStringLiteral("Spostato")).arg(fromTable, toTable),
               PrintTicket::Bold | PrintTicket::DoubleSize);
    ticket.add(mdlNumber::fnDateText(time.date()) + QLatin1Char(' ') +
               time.time().toString(QStringLiteral("HH:mm")));
    return ticket;
}

bool KitchenTicket::fnQueueMove(QSqlDatabase db, qint64 table, const QString &fromTable,
                                const QString &toTable, const QDateTime &time)
{
    const mdlReparti::Department kitchen = mdlReparti::fnDefault();
    // With no printer for the default department the move needs no ticket, so this reports success
    // with nothing queued.
    if (kitchen.destination.isEmpty())
        return true;
    const PrintJob job{kitchen.destination, kitchen.options,
                       fnMoveTicket(fromTable, toTable, time)};
    // The queue's result is returned as it is, so a failed queue shows up as false to the caller.
    return mdlComande::fnQueue(db, table, kitchen.id, kitchen.name, job);
}
