#pragma once

// "Ormella3 --create-database [--demo]": the set-up's step that creates the databases in the
// program folder when they are missing. Needs no display.
namespace mdlSetup {

// Runs inside the command line's QCoreApplication. Returns the exit status: 0 when both
// databases exist afterwards.
int fnRunSetupCommand(bool demo);

} // namespace mdlSetup
