#pragma once

#include <cstddef>

namespace testing_support
{

/** Counts the heap allocations and the mutex locks made on this thread while an instance lives, as the
    audio thread must make none. The test binary routes operator new, and (through the linker's --wrap)
    malloc, calloc, realloc and pthread_mutex_lock, through the counter; only threads with a live counter
    are counted. A sanitizer build brings its own operator new, which is then not counted. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    /** Heap allocations: operator new, malloc, calloc and realloc. */
    std::size_t getCount() const;
    /** Mutex locks taken (std::mutex, juce::CriticalSection and anything else on pthread_mutex_lock). */
    std::size_t getLockCount() const;

    static bool countsOperatorNew() noexcept;

private:
    std::size_t startCount, startLocks;
};

} // namespace testing_support
