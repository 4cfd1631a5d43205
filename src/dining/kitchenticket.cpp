#include "kitchenticket.h"

#include "data/mdldatabase.h"
#include "mdltavoli.h"
#include "settings/appstate.h"
#include "settings/mdlapi.h"
#include "settings/mdlnumber.h"
#include "settings/screentexts.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QPageSize>
#include <QPrinter>
#include <QScreen>
#include <QSqlQuery>
#include <QTextDocument>

#include <limits>

namespace {

const QString Section = QStringLiteral("frmOrdinazioni");

// Receipt paper: 80 mm wide, as long as the ticket.
constexpr double TicketWidthMm = 80;
constexpr double TicketMarginMm = 4;

QPageSize ticketPage(QTextDocument &document)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96;
    const double mmPerPixel = 25.4 / dpi;
    // The whole ticket is one page of the document, which the printer scales onto the paper.
    const double width = (TicketWidthMm - 2 * TicketMarginMm) / mmPerPixel;
    document.setTextWidth(width);
    const double height = document.size().height() + 2;
    document.setPageSize(QSizeF(width, height));
    return QPageSize(QSizeF(TicketWidthMm, height * mmPerPixel + 2 * TicketMarginMm),
                     QPageSize::Millimeter, QStringLiteral("Comanda"));
}

} // namespace

KitchenTicket::KitchenTicket(qint64 idTavolo, const QList<KitchenChange> &changes,
                             const QDateTime &time)
    : m_time(time)
{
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
    m_room = QChar(u'A' + qBound(0, table.value(1).toInt(), mdlTavoli::RoomCount - 1));
    m_waiter = mdlTavoli::fnPersonName(table.value(2).toLongLong());
    m_covers = table.value(3).toInt();
}

void KitchenTicket::groupByCourse(const QList<KitchenChange> &changes)
{
    // Courses in the order of their classes; free text and items without a class come last.
    QSqlQuery course(mdlDatabase::fnMainDatabase());
    course.prepare(QStringLiteral("SELECT c.IDClasse, c.sDescrizione FROM tblVociDiMenu v JOIN "
                                  "tblClassi c ON c.IDClasse = v.IDClasse WHERE "
                                  "v.IDVoceDiMenu = ?"));
    const qint64 other = std::numeric_limits<qint64>::max();
    QMap<qint64, Course> byClass;
    for (const KitchenChange &change : changes) {
        qint64 classId = other;
        QString name = ScreenTexts(Section).text(QStringLiteral("Varie"));
        if (change.item != 0) {
            course.addBindValue(change.item);
            if (course.exec() && course.next()) {
                classId = course.value(0).toLongLong();
                name = course.value(1).toString();
            }
        }
        Course &group = byClass[classId];
        group.name = name;
        group.lines << Line{change.quantity, change.description};
    }
    m_courses = byClass.values();
}

QString KitchenTicket::html() const
{
    const ScreenTexts texts(Section);
    const auto escaped = [](const QString &text) { return text.toHtmlEscaped(); };
    QString html = QStringLiteral("<html><body style=\"font-family: sans-serif;\">");
    html += QStringLiteral("<p style=\"font-size: 14pt;\"><b>%1 %2</b> &nbsp; %3 %4</p>")
                .arg(escaped(texts.text(QStringLiteral("Tavolo"))), QString::number(m_number),
                     escaped(texts.text(QStringLiteral("Sala"))), escaped(m_room));
    html +=
        QStringLiteral("<p>%1: %2<br>%3: %4<br>%5</p>")
            .arg(escaped(texts.text(QStringLiteral("Cameriere"))), escaped(m_waiter),
                 escaped(texts.text(QStringLiteral("Coperti Occupati"))), QString::number(m_covers),
                 escaped(mdlNumber::fnDateText(m_time.date()) + QLatin1Char(' ') +
                         m_time.time().toString(QStringLiteral("HH:mm"))));
    const QString cancelled = texts.text(QStringLiteral("Annullato"));
    for (const Course &course : m_courses) {
        html += QStringLiteral("<p style=\"font-size: 12pt;\"><b><u>%1</u></b></p><table>")
                    .arg(escaped(course.name));
        for (const Line &line : course.lines) {
            const bool cancel = line.quantity < Quantity();
            html += QStringLiteral("<tr><td align=\"right\"><b>%1</b></td><td>&nbsp;%2%3</td></tr>")
                        .arg((cancel ? -line.quantity : line.quantity).text(),
                             cancel ? QStringLiteral("<b>") + escaped(cancelled) +
                                          QStringLiteral("</b> ")
                                    : QString(),
                             escaped(line.description));
        }
        html += QStringLiteral("</table>");
    }
    return html + QStringLiteral("</body></html>");
}

QString KitchenTicket::fnDestination()
{
    return mdlAPI::fnReadINI(SettingsSection, SettingsKey, PdfDestination,
                             AppState::instance().settingsFile)
        .trimmed();
}

QString KitchenTicket::fnPdfFolder()
{
    // Beside the database, where the restaurant's data is looked after and backed up.
    const AppState &state = AppState::instance();
    for (const QString &folder : {state.databaseFolder, state.dataFolder, state.programFolder}) {
        if (!folder.isEmpty())
            return folder + QStringLiteral("Comande/");
    }
    return QStringLiteral("Comande/");
}

bool KitchenTicket::fnPrint(const QString &destination, QString *written) const
{
    return printHtml(html(), destination,
                     QStringLiteral("Tavolo%1_%2.pdf")
                         .arg(m_number)
                         .arg(m_time.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"))),
                     written);
}

bool KitchenTicket::fnPrintMove(const QString &fromTable, const QString &toTable,
                                const QDateTime &time, QString *written)
{
    const QString destination = fnDestination();
    if (destination.isEmpty())
        return true;
    const QString notice = ScreenTexts(Section)
                               .text(QStringLiteral("Spostato"))
                               .arg(fromTable.toHtmlEscaped(), toTable.toHtmlEscaped());
    const QString html =
        QStringLiteral("<html><body style=\"font-family: sans-serif;\"><p style=\"font-size: "
                       "14pt;\"><b>%1</b></p><p>%2</p></body></html>")
            .arg(notice, mdlNumber::fnDateText(time.date()) + QLatin1Char(' ') +
                             time.time().toString(QStringLiteral("HH:mm")));
    return printHtml(
        html, destination,
        QStringLiteral("Spostamento%1_%2_%3.pdf")
            .arg(fromTable, toTable, time.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"))),
        written);
}

bool KitchenTicket::printHtml(const QString &html, const QString &destination,
                              const QString &fileName, QString *written)
{
    QTextDocument document;
    document.setHtml(html);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(ScreenTexts(Section).text(QStringLiteral("Comanda")));
    printer.setPageSize(ticketPage(document));
    printer.setPageMargins(
        QMarginsF(TicketMarginMm, TicketMarginMm, TicketMarginMm, TicketMarginMm),
        QPageLayout::Millimeter);
    QString file;
    if (destination.compare(PdfDestination, Qt::CaseInsensitive) == 0) {
        if (!QDir().mkpath(fnPdfFolder()))
            return false;
        // One file per ticket; the milliseconds keep two quick tickets apart.
        file = fnPdfFolder() + fileName;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    } else {
        printer.setPrinterName(destination);
        if (!printer.isValid() || printer.printerName() != destination)
            return false;
    }
    document.print(&printer);
    if (printer.printerState() == QPrinter::Error)
        return false;
    if (!file.isEmpty()) {
        if (!QFileInfo(file).isFile() || QFileInfo(file).size() == 0)
            return false;
        if (written)
            *written = file;
    }
    return true;
}
