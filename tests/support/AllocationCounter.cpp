#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

namespace
{
// Per thread: the audio thread's allocations are the ones that matter, and other threads of the
// program (JUCE's timer thread, a fetch) may allocate meanwhile.
thread_local long allocations = 0;

void* counted(std::size_t size) noexcept
{
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}

void* countedOrThrow(std::size_t size)
{
    if (void* p = counted(size))
        return p;
    throw std::bad_alloc();
}
} // namespace

long veltrano::test::allocationCount() noexcept
{
    return allocations;
}

void* operator new(std::size_t size)
{
    return countedOrThrow(size);
}
void* operator new[](std::size_t size)
{
    return countedOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return counted(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return counted(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

// Every program that counts allocations runs this, so a counter that never counts cannot make
// its "no allocation" checks pass.
TEST(AllocationCounter, SeesAllocations)
{
    const veltrano::test::AllocationScope scope;
    // Kept beyond the test, so the compiler cannot drop the allocation.
    static std::vector<std::vector<int>> kept;
    kept.emplace_back(100);
    EXPECT_GE(scope.count(), 2);

    // Another thread's allocations are its own (the thread is started before counting: starting
    // one allocates on the caller).
    std::atomic<bool> go{false};
    std::thread other(
        [&go]
        {
            while (!go.load())
                std::this_thread::yield();
            kept.emplace_back(100);
        });
    const veltrano::test::AllocationScope quiet;
    go.store(true);
    other.join();
    EXPECT_EQ(quiet.count(), 0);
}
