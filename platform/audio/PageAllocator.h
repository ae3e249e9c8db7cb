// An allocator that takes large blocks as whole pages from the system and gives them straight
// back: decoded songs of several megabytes come and go with their screens, and memory kept by
// the heap after one is released would still count against the app. Small blocks (a voice line)
// come from the heap, which is quicker to ask.
#pragma once

#include <cstddef>
#include <new>

#ifndef __EMSCRIPTEN__
#include <sys/mman.h>
#endif

namespace tt {

template <typename T>
struct PageAllocator {
    using value_type = T;

    PageAllocator() = default;
    template <typename U>
    PageAllocator(const PageAllocator<U>&) noexcept  // NOLINT: converting, as allocators are.
    {
    }

    // Blocks from this size on are pages of their own.
    static constexpr std::size_t kPagesFrom = 256u << 10;

    T* allocate(std::size_t count)
    {
#ifndef __EMSCRIPTEN__
        if (count * sizeof(T) >= kPagesFrom) {
            // Untouched pages take no memory: a clip reserved whole costs only what is decoded.
            void* pages = mmap(nullptr, count * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (pages == MAP_FAILED) throw std::bad_alloc();
            return static_cast<T*>(pages);
        }
#endif
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }

    void deallocate(T* pointer, [[maybe_unused]] std::size_t count) noexcept
    {
#ifndef __EMSCRIPTEN__
        if (count * sizeof(T) >= kPagesFrom) {
            munmap(pointer, count * sizeof(T));
            return;
        }
#endif
        ::operator delete(pointer);
    }

    template <typename U>
    bool operator==(const PageAllocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace tt
