#pragma once

#include "tablemoves.h"

#include <QString>

#include <functional>

namespace mdlTavoli {

// Runs a move of the table in a transaction of its own. A move refused (not allowed, or the table
// changed meanwhile) or failed is told to the user under the title, and nothing is written. True
// when the move was made; result, when given, says how it went.
bool fnMakeMove(qint64 idTavolo, const QString &title, const std::function<MoveResult()> &move,
                MoveResult *result = nullptr);

} // namespace mdlTavoli
