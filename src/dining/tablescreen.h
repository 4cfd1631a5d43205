#pragma once

#include <QtGlobal>

// The floor plan as the screens that change a table see it: after writing a table's record they
// ask it to draw the table again.
class TableHost
{
public:
    virtual ~TableHost() = default;

    // Reads the table's record again and redraws its icon; false when the record is gone.
    virtual bool fnRefreshTavolo(qint64 idTavolo) = 0;
};

// A screen that works on one table of the floor plan: the properties, seating, reservation and
// orders dialogs, and the fiscal documents screen making the bill. The floor plan hands it
// itself and the table before fnInit.
class TableScreen
{
public:
    virtual ~TableScreen() = default;

    // The floor plan to call back (prForm).
    virtual void setPrForm(TableHost *host) = 0;
    virtual TableHost *prForm() const = 0;

    // The IDTavolo of the table (Tavolo).
    virtual void setTavolo(qint64 idTavolo) = 0;
    virtual qint64 tavolo() const = 0;

    // Fiscal documents screen only: starts a new document from the table's orders.
    virtual void fnConto() {}
};
