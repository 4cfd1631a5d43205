/*
 * Numbers fiscal documents by type and year. A counter table keeps the last number given for a
 * type from a year on, and the stored documents are searched for the numbers they hold within a
 * year. fnProposedNumber offers one past the higher of the two. fnTakeNumber checks a wanted
 * number against the documents of its year, replaces a program's proposal when that number is
 * taken, and records a new document's number as the counter. Each year is bounded as a text range
 * from fnYearRange.
 */
#include "mdlprogressivi.h"

#include "data/databaseerror.h"
#include "data/mdldatabase.h"
#include "data/schema.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The highest number of the type dated in the year; 0 when there is none.
qint64 highestNumberOfYear(qint64 documentType, int year)
{
    // A query that fails counts as a year without documents, and so does a year whose MAX is NULL,
    // which reads as 0.
    const mdlProgressivi::YearRange range = mdlProgressivi::fnYearRange(year);
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral("SELECT MAX(lNumero) FROM tblDocumentiFiscali "
                                 "WHERE IDTipoDocumento = ? AND dtData >= ? AND dtData <= ?"));
    query.addBindValue(documentType);
    query.addBindValue(range.first);
    query.addBindValue(range.last);
    if (!query.exec() || !query.next())
        return 0;
    return query.value(0).toLongLong();
}

int currentYear()
{
    return QDate::currentDate().year();
}

} // namespace

namespace mdlProgressivi {

// Takes the counter of the latest year not after the one asked: with counters set for 2024 at 50
// and for 2026 at 3, asking for 2025 gives 50. With no counter at all, or when the query fails,
// the result is 0.
qint64 fnCounter(qint64 documentType, int year)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral("SELECT lNumero FROM ") + mdlSchema::CounterTable +
                  QStringLiteral(" WHERE IDTipoDocumento = ? AND iAnno <= ? "
                                 "ORDER BY iAnno DESC LIMIT 1"));
    query.addBindValue(documentType);
    query.addBindValue(year);
    if (!query.exec() || !query.next())
        return 0;
    return query.value(0).toLongLong();
}

qint64 fnCounter(qint64 documentType)
{
    return fnCounter(documentType, currentYear());
}

// An upsert keyed on type and year replaces that year's number; a failure is recorded through
// fnNoteFailure before false is returned.
bool fnSetCounter(qint64 documentType, int year, qint64 number)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral("INSERT INTO ") + mdlSchema::CounterTable +
                  QStringLiteral(" (IDTipoDocumento, iAnno, lNumero) VALUES (?, ?, ?) "
                                 "ON CONFLICT (IDTipoDocumento, iAnno) "
                                 "DO UPDATE SET lNumero = excluded.lNumero"));
    query.addBindValue(documentType);
    query.addBindValue(year);
    query.addBindValue(number);
    if (query.exec())
        return true;
    mdlDatabase::fnNoteFailure(query.lastError(), QStringLiteral("counter"));
    return false;
}

bool fnSetCounter(qint64 documentType, qint64 number)
{
    return fnSetCounter(documentType, currentYear(), number);
}

// An empty list succeeds without opening a transaction. Every counter is written for the same
// year, read once, and the first failure stops the loop with false.
bool fnSetCounters(const QList<Counter> &counters)
{
    if (counters.isEmpty())
        return true;
    const int year = currentYear();
    return mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [&] {
        for (const Counter &counter : counters) {
            if (!fnSetCounter(counter.documentType, year, counter.number))
                return false;
        }
        return true;
    });
}

// Without a date, only the current year's counter is used; with a date, stored documents of that
// year that outnumber the counter prevail: counter 8 and highest stored 11 propose 12.
qint64 fnProposedNumber(qint64 documentType, const QDate &date)
{
    if (!date.isValid())
        return fnCounter(documentType) + 1;
    return std::max(fnCounter(documentType, date.year()),
                    highestNumberOfYear(documentType, date.year())) +
           1;
}

// A number that is free is kept as wanted. A taken number refuses a stored document or a number
// the user typed, and it is replaced for a new document's proposal. Only a new document, with
// excludingDocument at 0, writes its number as the counter of the date's year.
TakenNumber fnTakeNumber(qint64 documentType, const QDate &date, qint64 wanted,
                         bool proposedByProgram, qint64 excludingDocument)
{
    if (!date.isValid())
        return {0, Refusal::NoDate};
    bool readable = true;
    qint64 number = wanted;
    if (fnNumberTaken(documentType, wanted, date, excludingDocument, &readable)) {
        if (!readable)
            return {0, Refusal::Unreadable};
        // Only a new document's proposal moves on: a stored one keeps its number.
        if (!proposedByProgram || excludingDocument != 0)
            return {wanted, Refusal::Taken};
        // One past every number of the year: free, since this transaction writes alone.
        number = fnProposedNumber(documentType, date);
    }
    if (excludingDocument == 0 && !fnSetCounter(documentType, date.year(), number))
        return {0, Refusal::Unreadable};
    return {number, Refusal::None};
}

// A failed query reports the number as taken and sets ok to false, so a caller that ignores ok
// never takes a number it could not check. The document being edited is left out of the search.
bool fnNumberTaken(qint64 documentType, qint64 number, const QDate &date, qint64 excludingDocument,
                   bool *ok)
{
    if (ok)
        *ok = true;
    if (!date.isValid())
        return false;
    const YearRange range = fnYearRange(date.year());
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral(
        "SELECT 1 FROM tblDocumentiFiscali WHERE IDTipoDocumento = ? AND lNumero = ? "
        "AND dtData >= ? AND dtData <= ? AND IDDocumentoFiscale <> ? LIMIT 1"));
    query.addBindValue(documentType);
    query.addBindValue(number);
    query.addBindValue(range.first);
    query.addBindValue(range.last);
    query.addBindValue(excludingDocument);
    if (!query.exec()) {
        if (ok)
            *ok = false;
        return true;
    }
    return query.next();
}

// Reads only the leading digits after trimming: "12/A" gives 12, " 7 " gives 7, and "A12" or an
// empty text give 0; digits beyond the range of qint64 also give 0, since toLongLong fails on
// them.
qint64 fnTypedNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+"));
    const QRegularExpressionMatch match = digits.match(text.trimmed());
    return match.hasMatch() ? match.captured(0).toLongLong() : 0;
}

YearRange fnYearRange(int year)
{
    // Stored dates are ISO text of exactly ten characters, so the year's last day bounds it.
    const QString yyyy = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    // The year is padded to four digits, so year 987 bounds "0987-01-01" to "0987-12-31".
    return {yyyy + QStringLiteral("-01-01"), yyyy + QStringLiteral("-12-31")};
}

} // namespace mdlProgressivi
