#pragma once

#include "itemline.h"

// A list screen that takes rows from the row dialog (a set menu, the orders of a table, a
// fiscal document).
class RowReceiver
{
public:
    virtual ~RowReceiver() = default;
    // Adds the line (empty key) or puts it in place of the line with its key. False when the
    // line is refused: the dialog then stays open with what was typed.
    virtual bool fnAddItem(const ItemLine &line) = 0;
    // Several rows handed over as one (every item of a set menu): fnBeginItems remembers what
    // the list holds, and fnEndItems(false) goes back to it when a row was refused part-way.
    // A list that takes set menus overrides both.
    virtual void fnBeginItems() {}
    virtual void fnEndItems(bool keep) { Q_UNUSED(keep) }
};
