/*
 * Queries and writes for the dining tables: picture paths, person and situation names, opening and
 * writing a table's record, reading a table's state, the unbilled total and a table's HTML tool
 * tip. fnReadState and fnChangeSince work as a pair: a state read earlier is compared with a fresh
 * read, and the answer says what changed. fnChangeMessage turns that answer into text with the
 * table's current situation. fnWriteTable runs the edit, the update and an optional delete of the
 * orders in one transaction, and cancels the source's edit when that fails.
 */
#include "mdltavoli.h"

#include "data/changenotifier.h"
#include "tablemoves.h"

#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "settings/appstate.h"
#include "settings/mdlnumber.h"
#include "settings/mdlpreferences.h"
#include "settings/screentexts.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace mdlTavoli {

namespace {

// Returns a null QVariant when preparing or running fails or no row comes back. Callers test that
// with isNull, or get an empty string from toString.
QVariant singleValue(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    mdlDatabase::fnReadForwardOnly(query);
    if (!query.prepare(sql))
        return QVariant();
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec() || !query.next())
        return QVariant();
    return query.value(0);
}

// "caption: value" as one line of a tool tip.
QString tipLine(const QString &caption, const QString &value)
{
    // Caption and value are HTML-escaped, so a name containing < or & shows as text.
    return QStringLiteral("<tr><td style='color:#6b615a'>") + caption.toHtmlEscaped() +
           QStringLiteral(":</td><td><b>") + value.toHtmlEscaped() +
           QStringLiteral("</b></td></tr>");
}

} // namespace

QString fnTablePicture(const QString &type, int situation)
{
    // For example, type "R" in situation 2 gives tablesPath + "gifR2.gif".
    return AppState::instance().tablesPath + QStringLiteral("gif") + type +
           QString::number(situation) + QStringLiteral(".gif");
}

QString fnRoomKey(const QString &roomWord, int room)
{
    return mdlPreferences::fnRoomPictureKey(roomWord, room);
}

QString fnPersonName(qint64 idAnagrafica)
{
    // 0 means no person, so no query is run.
    if (idAnagrafica == 0)
        return QString();
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    mdlDatabase::fnReadForwardOnly(query);
    query.prepare(
        QStringLiteral("SELECT sCognomeRS, sNome FROM tblAnagrafiche WHERE IDAnagrafica = ?"));
    query.addBindValue(idAnagrafica);
    if (!query.exec() || !query.next())
        return QString();
    const QString surname = query.value(0).toString();
    const QString name = query.value(1).toString();
    // Without a first name only the surname is shown; otherwise the result is "surname name".
    return name.isEmpty() ? surname : surname + QLatin1Char(' ') + name;
}

QString fnSituationName(int idSituazione)
{
    // A fixed code's name is a text of the program, in the language of the language file; the
    // table's own description stands in when the file has none for it.
    const QString named = ScreenTexts(QStringLiteral("frmLeft"))
                              .text(QStringLiteral("Situazione ") + QString::number(idSituazione));
    // Only when the language file has no text for the code is the stored description used; if
    // there is neither, the result is empty.
    if (!named.isEmpty())
        return named;
    return singleValue(
               QStringLiteral("SELECT sDescrizione FROM tblSituazioni WHERE IDSituazione = ?"),
               {idSituazione})
        .toString();
}

bool fnOpenTable(RecordSource &source, qint64 idTavolo)
{
    mdlDatabase::fnOpenRecordSource(source, RecordQuery{.table = QStringLiteral("tblTavoli"),
                                                        .where = QStringLiteral("IDTavolo = ?"),
                                                        .values = {idTavolo}});
    // False when no table has this ID.
    return source.hasCurrent();
}

bool fnDeleteOrders(qint64 idTavolo)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral("DELETE FROM tblOrdinazioni WHERE IDTavolo = ?"));
    query.addBindValue(idTavolo);
    if (!query.exec())
        return false;
    // The deletion is noted for the orders table as a whole, with no row key, because the rows are
    // removed by table.
    ChangeNotifier::fnNote(mdlDatabase::fnMainDatabase(), QStringLiteral("tblOrdinazioni"));
    return true;
}

bool fnWriteTable(RecordSource &source, qint64 idTavolo,
                  const std::function<void(RecordSource &)> &change, bool deleteOrders)
{
    const bool written = mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [&] {
        // A missing table ends the transaction as a success with nothing written, so fnWriteTable
        // then returns true.
        if (!fnOpenTable(source, idTavolo))
            return true;
        if (!source.edit())
            return false;
        change(source);
        if (!source.update())
            return false;
        // Orders are deleted only when asked, inside the same transaction as the table's update.
        return !deleteOrders || fnDeleteOrders(idTavolo);
    });
    // After a failed or rolled-back write, the source's pending edit is cancelled.
    if (!written)
        source.cancelUpdate();
    return written;
}

std::optional<TableState> fnReadState(qint64 idTavolo)
{
    QSqlQuery table(mdlDatabase::fnMainDatabase());
    mdlDatabase::fnReadForwardOnly(table);
    table.prepare(QStringLiteral("SELECT IDSituazione, IDOccupato, iCopertiOccupato, tmOccupato "
                                 "FROM tblTavoli WHERE IDTavolo = ?"));
    table.addBindValue(idTavolo);
    if (!table.exec())
        return std::nullopt;
    TableState state;
    // A table that is not found gives a state with exists false; nullopt means only that a query
    // failed.
    if (!table.next())
        return state;
    state.exists = true;
    state.situation = table.value(0).toInt();
    state.occupant = table.value(1).toLongLong();
    state.covers = table.value(2).toInt();
    state.since = table.value(3).toString();
    // Every column, so that a change of any of them counts.
    QSqlQuery orders(mdlDatabase::fnMainDatabase());
    mdlDatabase::fnReadForwardOnly(orders);
    orders.prepare(
        QStringLiteral("SELECT * FROM tblOrdinazioni WHERE IDTavolo = ? ORDER BY IDOrdinazione"));
    orders.addBindValue(idTavolo);
    if (!orders.exec())
        return std::nullopt;
    while (orders.next()) {
        QVariantList row;
        for (int c = 0; c < orders.record().count(); ++c)
            row << orders.value(c);
        state.orders << row;
    }
    return state;
}

std::optional<TableChange> fnChangeSince(qint64 idTavolo, const TableState &read)
{
    const std::optional<TableState> now = fnReadState(idTavolo);
    if (!now)
        return std::nullopt;
    // If the table is gone now, it was Removed if it existed when read; if it never existed,
    // nothing changed.
    if (!now->exists)
        return read.exists ? TableChange::Removed : TableChange::None;
    // A difference in the table's own columns is reported as Situation and takes precedence over
    // order changes. A table that appeared after the read also counts as Situation.
    if (now->exists != read.exists || now->situation != read.situation ||
        now->occupant != read.occupant || now->covers != read.covers || now->since != read.since)
        return TableChange::Situation;
    // Every column of every row is compared, so a change in any order value counts.
    return now->orders == read.orders ? TableChange::None : TableChange::Orders;
}

QString fnChangeMessage(TableChange change, qint64 idTavolo)
{
    const ScreenTexts texts(QStringLiteral("mdlTavoli"));
    switch (change) {
    case TableChange::None:
        return QString();
    case TableChange::Removed:
        return texts.text(QStringLiteral("Tavolo Eliminato"));
    case TableChange::Situation:
    case TableChange::Orders:
        break;
    }
    const QString what =
        texts.text(change == TableChange::Situation ? QStringLiteral("Tavolo Cambiato")
                                                    : QStringLiteral("Ordinazioni Cambiate"));
    const QVariant situation = singleValue(
        QStringLiteral("SELECT IDSituazione FROM tblTavoli WHERE IDTavolo = ?"), {idTavolo});
    // If the table is gone or cannot be read, the message carries only its heading.
    if (situation.isNull())
        return what;
    return what + QStringLiteral("\n\n") + texts.text(QStringLiteral("Situazione Attuale")) +
           QLatin1Char(' ') + fnSituationName(situation.toInt());
}

Money fnUnbilledTotal(qint64 idTavolo)
{
    QSqlQuery orders(mdlDatabase::fnMainDatabase());
    mdlDatabase::fnReadForwardOnly(orders);
    orders.prepare(QStringLiteral("SELECT dPrezzo, dQuantita, dQuantitaFatturata FROM "
                                  "tblOrdinazioni WHERE IDTavolo = ?"));
    orders.addBindValue(idTavolo);
    Money total;
    if (orders.exec()) {
        while (orders.next()) {
            // Only the part not yet billed counts. For example, price 5 with quantity 3 and 1
            // billed adds 10; a row billed in full or beyond adds nothing.
            const Quantity left =
                Quantity::fromStored(orders.value(1)) - Quantity::fromStored(orders.value(2));
            if (left > Quantity())
                total += Money::fromStored(orders.value(0)).times(left);
        }
    }
    return total;
}

QString fnDateText(const QVariant &stored)
{
    return mdlNumber::fnDateText(mdlNumber::fnDateOf(stored));
}

bool fnIsCount(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are ignored, so " 4 " counts; "0", "-1", "" and non-numbers do not.
    const int value = text.trimmed().toInt(&ok);
    return ok && value >= 1;
}

QString fnTableToolTip(qint64 idTavolo)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    mdlDatabase::fnReadForwardOnly(query);
    query.prepare(QStringLiteral("SELECT * FROM tblTavoli WHERE IDTavolo = ?"));
    query.addBindValue(idTavolo);
    if (!query.exec() || !query.next())
        return QString();
    const auto field = [&query](const char *name) {
        return query.value(QString::fromLatin1(name));
    };
    const ScreenTexts panel(QStringLiteral("frmLeft"));
    const ScreenTexts properties(QStringLiteral("frmTavolo"));
    const int situation = field("IDSituazione").toInt();
    const int seats = field("iCoperti").toInt();
    // Occupancy follows the kind of situation, not the stored occupant or covers.
    const bool occupied = fnIsOccupied(fnSituationOf(situation));

    QString tip = QStringLiteral("<p style='white-space:pre'><b>") +
                  properties.text(QStringLiteral("Numero")).toHtmlEscaped() + QLatin1Char(' ') +
                  field("iNumero").toString() + QStringLiteral("</b> &nbsp;&middot;&nbsp; ") +
                  fnSituationName(situation).toHtmlEscaped() + QStringLiteral("</p><table>");
    // Shown as "taken / seats", for example "3 / 4"; when the table is not occupied it is "0 / 4",
    // whatever iCopertiOccupato holds.
    const QString covers = QString::number(occupied ? field("iCopertiOccupato").toInt() : 0) +
                           QStringLiteral(" / ") + QString::number(seats);
    tip += tipLine(panel.text(QStringLiteral("Coperti")), covers);
    if (occupied) {
        const QString customer = fnPersonName(field("IDOccupato").toLongLong());
        if (!customer.isEmpty())
            tip += tipLine(panel.text(QStringLiteral("Occupato")), customer);
        if (!field("tmOccupato").toString().isEmpty())
            tip += tipLine(panel.text(QStringLiteral("Dalle")), field("tmOccupato").toString());
    }
    const QString waiter = fnPersonName(field("IDCameriere").toLongLong());
    if (!waiter.isEmpty())
        tip += tipLine(panel.text(QStringLiteral("Cameriere")), waiter);
    const int reserved = field("iCopertiPrenotato").toInt();
    // Reservation lines appear only when reserved covers are non-zero.
    if (reserved != 0) {
        const QString customer = fnPersonName(field("IDPrenotato").toLongLong());
        // The reservation shows "customer (covers)", or just the covers when no customer name is
        // found.
        tip += tipLine(panel.text(QStringLiteral("Prenotato")),
                       customer.isEmpty() ? QString::number(reserved)
                                          : customer + QStringLiteral(" (") +
                                                QString::number(reserved) + QLatin1Char(')'));
        QString when = fnDateText(field("dtPrenotato"));
        const QString from = field("tmPrenotatoDalle").toString();
        const QString to = field("tmPrenotatoAlle").toString();
        if (!from.isEmpty())
            when += QLatin1Char(' ') + from;
        if (!to.isEmpty())
            when += QStringLiteral(" - ") + to;
        // trimmed removes the leading space left when the date text is empty. For example, no date
        // with a start of 20:00 gives "20:00".
        tip += tipLine(panel.text(QStringLiteral("Data")), when.trimmed());
    }
    return tip + QStringLiteral("</table>");
}

} // namespace mdlTavoli
