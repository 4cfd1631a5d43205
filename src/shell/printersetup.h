#pragma once

class QWidget;

namespace mdlPrinter {

// The system's printer set-up dialog; cancelling is silent. Without any printer the user is
// told so in an error box titled with the program's name.
void fnPrinterSetup(QWidget *owner);

} // namespace mdlPrinter
