#pragma once

// The programs a test starts in a process of their own (to kill them in the middle of a write,
// or to play a second terminal) open the test's database as the test itself does.
namespace ChildProgram {

// Points this program at the database file (and the settings file, when given) its test named
// on the command line, and at the test's database server when the database is there.
void fnUseTestDatabase(const char *database, const char *settings = nullptr);

} // namespace ChildProgram
