#include "mdlprogressivi.h"

#include "data/mdldatabase.h"
#include "settings/appstate.h"
#include "settings/mdlapi.h"
#include "settings/mdlnumber.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

// The type's description, the key of its counter; empty when the type is not there.
QString counterKey(qint64 documentType)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(
        QStringLiteral("SELECT sDescrizione FROM tblTipiDocumento WHERE IDTipoDocumento = ?"));
    query.addBindValue(documentType);
    if (!query.exec() || !query.next())
        return QString();
    return query.value(0).toString().trimmed();
}

// The highest number of the type dated in the year; 0 when there is none.
qint64 highestNumberOfYear(qint64 documentType, int year)
{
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

} // namespace

namespace mdlProgressivi {

qint64 fnCounter(qint64 documentType)
{
    const QString key = counterKey(documentType);
    if (key.isEmpty())
        return 0;
    const QString stored =
        mdlAPI::fnReadINI(Section, key, QStringLiteral("0"), AppState::instance().settingsFile);
    // Read as any number the staff may have typed into the file; never below 0.
    return std::max<qint64>(0, std::llround(mdlNumber::fnToDouble(stored)));
}

bool fnSetCounter(qint64 documentType, qint64 number)
{
    return fnSetCounters({{documentType, number}});
}

bool fnSetCounters(const QList<Counter> &counters)
{
    QList<IniFile::Entry> entries;
    for (const Counter &counter : counters) {
        const QString key = counterKey(counter.documentType);
        if (!key.isEmpty())
            entries.append({Section, key, QString::number(counter.number)});
    }
    if (entries.isEmpty())
        return true;
    return mdlAPI::fnWriteINIKeys(entries, AppState::instance().settingsFile);
}

qint64 fnProposedNumber(qint64 documentType, const QDate &date)
{
    qint64 last = fnCounter(documentType);
    if (date.isValid())
        last = std::max(last, highestNumberOfYear(documentType, date.year()));
    return last + 1;
}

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
    return {yyyy + QStringLiteral("-01-01"), yyyy + QStringLiteral("-12-31")};
}

} // namespace mdlProgressivi
