#pragma once

#include <QVariantList>

// A list screen that takes rows from the row dialog (a set menu, the orders of a table, a
// fiscal document). The row travels as the twelve slots of frmRiga::Slot.
class RowReceiver
{
public:
    virtual ~RowReceiver() = default;
    // Adds the row (slot 0 empty) or replaces the row whose key is in slot 0. False when the
    // row is refused: the dialog then stays open with what was typed.
    virtual bool fnAddItem(const QVariantList &row) = 0;
    // Several rows handed over as one (every item of a set menu): fnBeginItems remembers what
    // the list holds, and fnEndItems(false) goes back to it when a row was refused part-way.
    // A list that takes set menus overrides both.
    virtual void fnBeginItems() {}
    virtual void fnEndItems(bool keep) { Q_UNUSED(keep) }
};
