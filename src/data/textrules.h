#pragma once

#include <QSqlDatabase>
#include <QString>

// How the program compares text: ignoring case and accents, as people read a list ("amato"
// beside "Amati", "Èrcoli" among the E's).
namespace mdlTextRules {

// The text as it is compared and sorted: accents dropped, case folded ("Èrcoli" -> "ercoli").
QString fnSortKey(const QString &text);

// The name of the collation and of the SQL function that give the same order and key inside
// SQLite, for queries on columns that have no sort column of their own.
inline const QString CollationName = QStringLiteral("ORMELLA_TEXT");
inline const QString SortKeyFunction = QStringLiteral("ormella_sortkey");

// Teaches an open SQLite connection these rules: the collation, the sort key function, and
// LOWER()/UPPER() of every letter (SQLite's own change only ASCII letters). Only the queries of
// this connection use them: no index or trigger in the file depends on them.
void fnRegister(const QSqlDatabase &db);

} // namespace mdlTextRules
