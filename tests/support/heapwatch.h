#pragma once

#include <cstddef>

// Watches the blocks allocated with operator new while a piece of code runs, and tells how many
// of them are still alive afterwards: what that code left behind. Compiled into the test that
// uses it (it replaces the global operator new and delete of the executable).
namespace HeapWatch {

struct Leftover
{
    std::size_t blocks = 0;
    std::size_t bytes = 0;
};

// Starts watching; the blocks of an earlier watch are forgotten.
void fnStart();
// Stops watching and gives the blocks allocated since fnStart that were not freed.
Leftover fnStop();

} // namespace HeapWatch
