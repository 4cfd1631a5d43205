/*
 * Runs table moves for the screens. fnMakeMove runs one move in a transaction and keeps its writes
 * only when the move reports done; otherwise fnShowMoveRefusal shows either the move's own message
 * or the database failure. fnHoldTable takes this terminal's hold on a table or says who holds it.
 */
#include "tablemoveprompt.h"

#include "data/mdldatabase.h"
#include "data/tablehold.h"
#include "editors/mdlide.h"
#include "settings/mdllanguage.h"
#include "settings/messagepresenter.h"

namespace mdlTavoli {

bool fnMakeMove(qint64 idTavolo, const QString &title, const std::function<MoveResult()> &move,
                MoveResult *result)
{
    MoveResult made;
    const bool written = mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [&] {
        made = move();
        return made.done();
    });
    // The move was done, yet nothing was written, so the commit failed. Marked Failed, it has no
    // move message and the database failure is shown instead.
    if (!written && made.done())
        made.outcome = MoveOutcome::Failed; // the commit failed
    if (result)
        *result = made;
    if (written)
        return true;
    fnShowMoveRefusal(made, idTavolo, title);
    return false;
}

void fnShowMoveRefusal(const MoveResult &result, qint64 idTavolo, const QString &title)
{
    const QString refusal = fnMoveMessage(result, idTavolo);
    if (refusal.isEmpty())
        mdlIDE::fnShowWriteFailure(mdlDatabase::fnLastFailure(), title);
    else
        MessagePresenter::current().present(MessagePresenter::Icon::Exclamation,
                                            MessagePresenter::Buttons::Ok, title, refusal);
}

std::unique_ptr<TableHold> fnHoldTable(qint64 idTavolo)
{
    auto hold = std::make_unique<TableHold>(idTavolo);
    if (hold->held())
        return hold;
    mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Tavolo in Uso")),
                               hold->holder());
    return nullptr;
}

} // namespace mdlTavoli
