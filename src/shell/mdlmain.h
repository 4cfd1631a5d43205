#pragma once

#include <QString>

// The program's entry: start-up in its fixed order and the run of the main window.
namespace mdlMain {

enum class ScreenFit { TooNarrow, KeepPlace, Centre };

// The narrowest screen the program runs on, and what the start-up does at a width: narrower
// ends the program, exactly that wide keeps the window's place, wider centres it.
inline constexpr int MinimumScreenWidth = 800;
ScreenFit fnScreenFit(int width);

// The lock that keeps a second copy of the program from starting on the same database, from this
// program folder or another that shares its data folder: one per database file, however it is
// reached (another path, a link, a hard link).
QString fnInstanceLockPath(const QString &databasePath);

// Returns the process's exit status.
int Main(int argc, char *argv[]);

} // namespace mdlMain
