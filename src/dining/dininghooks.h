#pragma once

#include "editors/mdlide.h"

#include <functional>

class QComboBox;
class QWidget;

// The screens of later layers that the dining room opens. The shell fills these in; the button
// of an empty hook is disabled (the floor plan's "Ordinazioni" and "DocumentiFiscali", the new
// customer button of the seating and reservation dialogs) and comes alive once it is set.
struct DiningHooks
{
    // Builds the orders dialog "frmOrdinazioni" (modal). What it builds should be a
    // TableScreen: the floor plan then hands it itself and the selected table before fnInit.
    mdlIDE::ScreenFactory ordinazioni;

    // Builds the fiscal documents screen "frmDocumentiFiscali" (an archive child). It must be a
    // Screen, to report its Operation, and a TableScreen, to receive the table and fnConto.
    mdlIDE::ScreenFactory documentiFiscali;

    // Opens the registry dialog on a new person for the seating and reservation dialogs:
    // caller is the dialog and customers its customer list; select must be called with the new
    // person's IDAnagrafica once saved: the caller reads its list again and chooses the person.
    using CustomerOpener = std::function<void(QWidget *caller, QComboBox *customers,
                                              const std::function<void(qint64)> &select)>;
    CustomerOpener nuovoCliente;

    // Prints the pre-bill of a table: its orders left to bill, priced, with the totals per VAT
    // rate, marked as no fiscal document; with Shift, Ctrl or Alt held the report's designer
    // instead. The floor plan's "Preconto" stays disabled until it is set.
    using PreBillPrinter =
        std::function<bool(QWidget *caller, qint64 idTavolo, Qt::KeyboardModifiers modifiers)>;
    PreBillPrinter preconto;

    // Builds the dialog "frmDividiConto" that bills a table in parts (modal, a TableScreen).
    mdlIDE::ScreenFactory dividiConto;

    static DiningHooks &instance();
};
