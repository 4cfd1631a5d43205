#pragma once

#include "tablemoves.h"

#include <QString>

#include <functional>
#include <memory>

class TableHold;

namespace mdlTavoli {

// Runs a move of the table in a transaction of its own. A move refused (not allowed, or the table
// changed meanwhile) or failed is told to the user under the title, and nothing is written. True
// when the move was made; result, when given, says how it went.
bool fnMakeMove(qint64 idTavolo, const QString &title, const std::function<MoveResult()> &move,
                MoveResult *result = nullptr);

// Tells the user why a move of the table was not made, under the title: the refusal's message,
// or the database's failure when it was not refused.
void fnShowMoveRefusal(const MoveResult &result, qint64 idTavolo, const QString &title);

// Holds the table for a dialog of this terminal (its orders or its bill) while the result lives.
// When another terminal holds it, the user is told which one and nothing is returned.
std::unique_ptr<TableHold> fnHoldTable(qint64 idTavolo);

} // namespace mdlTavoli
