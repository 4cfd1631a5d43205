#pragma once

class mdiMain;

// Gives every command of the main window that opens a screen its action. The shell is the one
// place that knows every screen; each screen's command is one line here.
void fnRegisterScreenCommands(mdiMain &window);
