#pragma once

class mdiMain;

// Gives every command of the main window that opens a screen its action. The shell is the one
// place that knows every screen; each screen's command is one line here, and that line is also
// what enables the command: a menu entry without one stays disabled.
void fnRegisterScreenCommands(mdiMain &window);
