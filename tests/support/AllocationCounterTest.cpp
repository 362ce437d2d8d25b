/*
 * Checks the allocation counter against one call of each kind it counts, and against an allocation
 * on another thread, which it must ignore. The first test runs each row of a table under a fresh
 * counter and compares both counts with the row's. The second test starts a thread that spins on
 * an atomic flag until this thread's counter exists. That thread's malloc then falls inside the
 * counter's lifetime but on the wrong thread.
 */
#include "AllocationCounter.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace
{

// Opaque to the optimiser, so that no call below is folded away.
void* volatile sink = nullptr;

// One row: the label printed on failure, the code to run, and the heap allocations and mutex locks
// it must cause.
struct CountCase
{
    const char* label;
    std::function<void()> body;
    std::size_t allocations, locks;
};

TEST (AllocationCounter, CountsEveryHeapCallAndMutexLockOnItsThread)
{
    // Static, so the capture-less lambdas below can reach them and neither is built inside a
    // counter's lifetime.
    static std::mutex mutex;
    static juce::CriticalSection section;

    const CountCase cases[] = {
        { "operator new", [] { delete[](char*) (sink = new char[16]); }, 1, 0 },
        { "malloc", [] { std::free (sink = std::malloc (16)); }, 1, 0 },
        { "calloc", [] { std::free (sink = std::calloc (4, 4)); }, 1, 0 },
        { "realloc", [] { std::free (sink = std::realloc (nullptr, 16)); }, 1, 0 },
        { "HeapBlock",
          []
          {
              juce::HeapBlock<float> block (64);
              sink = block.get();
          },
          1, 0 },
        { "std::mutex", [] { const std::lock_guard<std::mutex> guard (mutex); }, 0, 1 },
        { "CriticalSection", [] { const juce::ScopedLock sl (section); }, 0, 1 },
        { "nothing", [] { sink = nullptr; }, 0, 0 },
    };

    for (const auto& c : cases)
    {
        // The operator new row is skipped when the counter cannot see operator new, as in a
        // sanitizer build.
        if (! testing_support::ScopedAllocationCounter::countsOperatorNew() && juce::String (c.label) == "operator new")
            continue;

        // A new counter for each row, made just before the body, so every row starts from zero.
        testing_support::ScopedAllocationCounter counter;
        c.body();
        EXPECT_EQ (counter.getCount(), c.allocations) << c.label;
        EXPECT_EQ (counter.getLockCount(), c.locks) << c.label;
    }
}

TEST (AllocationCounter, OtherThreadsAreNotCounted)
{
    // Holds the other thread's malloc back until the counter below is live, so only the thread
    // filter can keep it out of the count.
    std::atomic<bool> go{ false };
    std::thread other (
        [&go]
        {
            while (! go.load())
                std::this_thread::yield();

            std::free (sink = std::malloc (16));
        });

    testing_support::ScopedAllocationCounter counter;
    go = true;
    other.join();
    EXPECT_EQ (counter.getCount(), 0u);
}

} // namespace
