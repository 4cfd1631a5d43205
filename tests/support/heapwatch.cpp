#include "heapwatch.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

// Set while the watch runs; the map of live blocks allocates too, so its own allocations are
// kept out by a per-thread guard.
std::atomic<bool> watching = false;
thread_local bool inside = false;

std::mutex &lock()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<void *, std::size_t> &liveBlocks()
{
    static auto *blocks = new std::unordered_map<void *, std::size_t>();
    return *blocks;
}

void *allocate(std::size_t size)
{
    void *block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    if (watching && !inside) {
        inside = true;
        {
            const std::lock_guard guard(lock());
            liveBlocks()[block] = size;
        }
        inside = false;
    }
    return block;
}

void release(void *block) noexcept
{
    if (!block)
        return;
    // Outside a watch nothing is recorded: the next watch starts from an empty map anyway.
    if (watching && !inside) {
        inside = true;
        {
            const std::lock_guard guard(lock());
            liveBlocks().erase(block);
        }
        inside = false;
    }
    std::free(block);
}

} // namespace

void *operator new(std::size_t size)
{
    return allocate(size);
}

void *operator new[](std::size_t size)
{
    return allocate(size);
}

void operator delete(void *block) noexcept
{
    release(block);
}

void operator delete[](void *block) noexcept
{
    release(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    release(block);
}

void operator delete[](void *block, std::size_t) noexcept
{
    release(block);
}

namespace HeapWatch {

void fnStart()
{
    const std::lock_guard guard(lock());
    inside = true;
    liveBlocks().clear();
    inside = false;
    watching = true;
}

Leftover fnStop()
{
    watching = false;
    const std::lock_guard guard(lock());
    Leftover leftover;
    for (const auto &block : liveBlocks()) {
        ++leftover.blocks;
        leftover.bytes += block.second;
    }
    return leftover;
}

} // namespace HeapWatch
