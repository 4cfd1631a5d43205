#pragma once

#include "mdldatabase.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The municipalities and foreign states of tblComuni: the list the program ships (comuni.tsv,
// compiled in as a resource), how a database gets it, and the look-ups of the registry screens
// (town and place of birth).
namespace mdlComuni {

// One row of tblComuni.
struct Comune
{
    QString sComune;
    QString sCap;
    QString sProvincia; // province code ("TO"); ForeignProvince for a foreign state
    QString sRegione;
    QString sCodiceCatastale; // "L219"; a foreign state's begins with "Z"

    bool isForeignState() const { return sCodiceCatastale.startsWith(QLatin1Char('Z')); }
    bool operator==(const Comune &) const = default;
};

// The province code of the foreign states.
inline const QString ForeignProvince = QStringLiteral("EE");

// The shipped list in reading order, read once from the resource. Empty if the resource is
// missing (it never is in a built program).
const QList<Comune> &fnShippedRows();

// Writes the shipped list into tblComuni, sort column included, with one prepared statement.
// Runs inside the caller's transaction; false with *error set on the first failure.
bool fnInsertComuni(QSqlDatabase db, QString *error);

// Fills tblComuni when it holds no row (a database made before the list was shipped, or emptied
// by another tool), in one transaction of its own: all rows or none. True when the table
// already had rows or was filled.
bool fnFillWhenEmpty(QSqlDatabase db);

// The rows whose name begins with the typed text, ignoring case and accents ("forli" finds
// "Forlì" and "Forlì del Sannio"), in reading order; at most limit rows (0: all).
QList<Comune> fnBeginningWith(const QString &typed, int limit = 0,
                              QSqlDatabase db = mdlDatabase::fnMainDatabase());

// The rows whose name is the given one, ignoring case and accents, by province. Most names
// are unique, a few are shared by towns of different provinces ("Castro": BG and LE).
QList<Comune> fnNamed(const QString &name, QSqlDatabase db = mdlDatabase::fnMainDatabase());

} // namespace mdlComuni
