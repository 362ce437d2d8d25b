/*
 * Counts, per thread, the calls to malloc, calloc, realloc and pthread_mutex_lock that the linker
 * routes through the __wrap_ functions, but only while a ScopedAllocationCounter is alive on that
 * thread. Outside sanitized builds it also replaces the global operator new and delete. Each new
 * counts once and takes memory straight from the real allocator; delete frees it. A counter notes
 * the thread's totals when it is built and reports the difference, and countsOperatorNew tells
 * callers whether new is counted in this build.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// A sanitizer brings its own operator new and delete; the counter's replacements stay out of such builds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUARN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUARN_SANITIZED 1
#endif
#endif

#include <pthread.h>

// The linker's --wrap sends this binary's calls of these functions here; the real ones stay reachable.
extern "C"
{
    void* __real_malloc (std::size_t);
    void* __real_calloc (std::size_t, std::size_t);
    void* __real_realloc (void*, std::size_t);
    int __real_pthread_mutex_lock (pthread_mutex_t*);

    void* __wrap_malloc (std::size_t);
    void* __wrap_calloc (std::size_t, std::size_t);
    void* __wrap_realloc (void*, std::size_t);
    int __wrap_pthread_mutex_lock (pthread_mutex_t*);
}

namespace
{
// A depth rather than a flag, so nested counters keep counting until the outermost one ends. Being
// thread_local, allocations on other threads never count.
thread_local int countingDepth = 0;
// The totals are never reset; counters take differences from the values they saw at construction.
thread_local std::size_t allocationCount = 0;
thread_local std::size_t lockCount = 0;

// Counts only inside at least one counter's scope on the calling thread.
void countAllocation() noexcept
{
    if (countingDepth > 0)
        ++allocationCount;
}
} // namespace

extern "C"
{
    void* __wrap_malloc (std::size_t size)
    {
        countAllocation();
        return __real_malloc (size);
    }

    void* __wrap_calloc (std::size_t count, std::size_t size)
    {
        countAllocation();
        return __real_calloc (count, size);
    }

    void* __wrap_realloc (void* p, std::size_t size)
    {
        countAllocation();
        return __real_realloc (p, size);
    }

    int __wrap_pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        if (countingDepth > 0)
            ++lockCount;

        return __real_pthread_mutex_lock (mutex);
    }
}

#if ! defined(QUARN_SANITIZED)
namespace
{
void* allocate (std::size_t size)
{
    // Calls __real_malloc rather than malloc, so a new is counted here once and not again in
    // __wrap_malloc. A zero size becomes 1, so every new returns a distinct non-null pointer.
    countAllocation();

    if (void* p = __real_malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    countAllocation();

    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc wants a size that is a multiple of the alignment: 100 bytes at alignment 64
    // rounds to 128, and 0 rounds to 64.
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

    if (void* p = std::aligned_alloc (align, rounded))
        return p;

    throw std::bad_alloc();
}
} // namespace

// Without sized deallocation (clang's default) <new> declares no sized forms; they are replaced all the same.
#if ! defined(__cpp_sized_deallocation)
void operator delete (void*, std::size_t) noexcept;
void operator delete[] (void*, std::size_t) noexcept;
void operator delete (void*, std::size_t, std::align_val_t) noexcept;
void operator delete[] (void*, std::size_t, std::align_val_t) noexcept;
#endif

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
// Goes through allocate and turns its bad_alloc into a null result.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
// Every form frees with std::free, which matches both __real_malloc and aligned_alloc. Deletions
// are not counted.
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
#endif

namespace testing_support
{

// Reads the totals before raising the depth, so building the counter is not counted.
ScopedAllocationCounter::ScopedAllocationCounter() : startCount (allocationCount), startLocks (lockCount)
{
    ++countingDepth;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    --countingDepth;
}

// The count since construction, including what nested counters' scopes on this thread allocated.
std::size_t ScopedAllocationCounter::getCount() const
{
    return allocationCount - startCount;
}

std::size_t ScopedAllocationCounter::getLockCount() const
{
    return lockCount - startLocks;
}

// False in sanitized builds, where the replacements above are not compiled and operator new is not
// replaced.
bool ScopedAllocationCounter::countsOperatorNew() noexcept
{
#if defined(QUARN_SANITIZED)
    return false;
#else
    return true;
#endif
}

} // namespace testing_support
