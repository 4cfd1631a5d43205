#pragma once

#include "changenotifier.h"

#include <QSqlDatabase>
#include <QString>

// The changes one terminal commits, told to the others through the server: the writer sends
// them inside its transaction (PostgreSQL's NOTIFY, delivered only when the transaction
// commits), every terminal listens on its main connection and hands what the others sent to
// ChangeNotifier::announce, so their screens refresh as they do after their own writes.
namespace mdlServerChanges {

// The channel the terminals share.
inline const QString Channel = QStringLiteral("ormella_changes");

// "table:key,key;table:" (no keys: any row of the table). Cut to the tables alone when the
// keys would not fit a notification.
QString fnPayload(const ChangeList &changes);
ChangeList fnParse(const QString &payload);

// Sends the changes on db, to be delivered when its transaction commits. True when there was
// nothing to send or the server took it.
bool fnSend(QSqlDatabase &db, const ChangeList &changes);

// Listens on db for the other terminals' changes and announces them.
void fnListen(QSqlDatabase &db);

} // namespace mdlServerChanges
