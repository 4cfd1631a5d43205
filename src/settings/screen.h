#pragma once

#include "editstate.h"

#include <QVariant>

// What every screen of the program answers to. The opener, the confirm-on-close rule and the
// shutdown talk to screens only through this.
class Screen
{
public:
    virtual ~Screen() = default;

    // Sets the screen up before it is shown; argument is what the opener was handed for it.
    virtual void fnInit(const QVariant &argument) = 0;

    // Screens that edit records report their state.
    virtual bool hasOperation() const { return false; }
    virtual EditState editState() const { return EditState::Idle; }
    // The state as the number the opener and the floor plan compare: 0 idle, 1 adding,
    // 2 modifying.
    int operation() const { return int(editState()); }

    // Abandons the record being edited, if any, without saving it.
    virtual void fnCancelUpdate() {}

    // Called back by the search dialog with the key of the record found: show it.
    virtual void fnCallFindRecord(qint64 key) { Q_UNUSED(key) }
    // Called back by the multiple-selection dialog once per record chosen.
    virtual void fnAddItem(qint64 key) { Q_UNUSED(key) }
};
