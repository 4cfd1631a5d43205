#pragma once

// "Ormella3 --create-database [--demo] [--server URI]": the set-up's step that creates the
// databases when they are missing: in the program folder, or the main one on a database server
// (the print database stays in the program folder). "Ormella3 --copy-database --server URI"
// moves the program folder's database to the server. Neither needs a display.
#include <QString>

namespace mdlSetup {

// Runs inside the command line's QCoreApplication. Returns the exit status: 0 when both
// databases exist afterwards.
int fnRunSetupCommand(bool demo, const QString &server = QString());

// Copies the program folder's main database into the server's empty database and prints, per
// table, the rows and money sums on both sides. 0 when the copy is whole and both sides agree.
int fnRunCopyCommand(const QString &server);

} // namespace mdlSetup
