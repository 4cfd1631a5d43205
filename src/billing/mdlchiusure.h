#pragma once

#include "billing/closefigures.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The day's close: the figures of a period read from its documents and cash movements, the
// close stored with all of them under its own number, and the closed periods, in which no
// document or cash movement is written, changed or deleted any more. Every read and write is
// SQL that SQLite and PostgreSQL both take; nothing here draws.
namespace mdlChiusure {

// A period of whole days, both ends included.
struct Period
{
    QDate from = {};
    QDate to = {};
};

// The period a close made on `day` covers: from the day after the last close (from the first
// day with a document or a cash movement when there was none; from `day` when there is
// nothing at all) up to `day`.
Period fnOpenPeriod(const QDate &day);

// The figures of a period as they stand now (an X report, or a close before it is stored):
// number 0, the opening float from the last close before the period, nothing counted.
CloseFigures fnFigures(const Period &period);

// The number of the close whose period holds the day; 0 when the day is open, -1 when the
// closes cannot be read (nothing may then be written on that day).
qint64 fnClosingOf(const QDate &day);

// The close holding the date of a stored record (the table's dtData), as fnClosingOf; 0 when
// the record does not exist. Table and key field come from the code only.
qint64 fnClosingOfRecord(const QString &table, const QString &keyField, qint64 key);

// "The day belongs to a period already closed (close no. 12): ...", for a write refused there.
QString fnClosedMessage(qint64 number);

// Why a close was not made.
enum class Refusal {
    None,
    Period,  // the period is not a period (no dates, from after to, to after today)
    Closed,  // a day of the period is already closed (closedBy names the close)
    Counted, // the cash counted is beyond what the program holds
    Failed,  // the database failed
};

struct CloseResult
{
    CloseFigures figures = {}; // as stored, number included
    Refusal refusal = Refusal::None;
    qint64 closedBy = 0;
    bool closed() const { return refusal == Refusal::None; }
};

// Closes the period: reads its figures and stores them with the cash counted (the pieces, when
// counted by note and coin, give the count) and the next close number, all in one transaction.
// From then on the period's documents and cash movements stay as they are.
CloseResult fnClose(const Period &period, std::optional<Money> counted,
                    const QList<CloseFigures::Pieces> &pieces = {},
                    const QDate &today = QDate::currentDate());

// Closes every day from `from` up to the day before `before`, one close a day, each with the
// cash counted just as expected (the sample restaurant's history). False when one fails.
bool fnCloseEveryDay(const QDate &from, const QDate &before);

// A stored close exactly as it was made; nothing when there is no such close.
std::optional<CloseFigures> fnLoad(qint64 number);

// The closes whose last day lies in the period, newest first, with their main figures (no
// lists but the VAT rates).
QList<CloseFigures> fnHistory(const Period &period);

// The closes of a period for the accountant: one line per close and VAT rate (a close with no
// sales has one line), semicolon separated, amounts with a decimal comma, headed by the
// column names given.
QString fnCsv(const QList<CloseFigures> &closes, const QStringList &headings);

} // namespace mdlChiusure
