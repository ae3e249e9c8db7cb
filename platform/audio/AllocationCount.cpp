// Test helper: global operator new and delete replaced to count allocations.
// They live in their own file so the compiler never inlines them into a caller and mistakes the
// malloc/free pair underneath for a mismatched new and free.
#include "platform/audio/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

namespace tt::testalloc {

long AllocationCount()
{
    return g_allocations.load();
}

}  // namespace tt::testalloc

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
