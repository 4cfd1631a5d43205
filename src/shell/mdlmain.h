#pragma once

// The program's entry: start-up in its fixed order and the run of the main window.
namespace mdlMain {

// Returns the process's exit status.
int Main(int argc, char *argv[]);

} // namespace mdlMain
