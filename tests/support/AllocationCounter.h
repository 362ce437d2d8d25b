#pragma once

#include <cstddef>

namespace testing_support
{

/** Counts the heap allocations made on this thread while an instance lives. The whole test binary's
    operator new goes through the counter; only threads with a live counter are counted. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    std::size_t getCount() const;

private:
    std::size_t startCount;
};

} // namespace testing_support
