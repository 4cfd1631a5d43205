#pragma once

#include <QStringList>

// "Ormella3 --create-database [--demo]": the set-up's step that creates the databases in the
// program folder when they are missing. Needs no display.
namespace mdlSetup {

bool fnIsSetupCommand(int argc, char *argv[]);

// Returns the exit status: 0 when both databases exist afterwards.
int fnRunSetupCommand(int argc, char *argv[]);

} // namespace mdlSetup
