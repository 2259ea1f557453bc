#pragma once

// Storage of the per-bar arrays of the indicators: a reload of a long bar series writes hundreds
// of megabytes into arrays, and the first reload of a chart view writes them into memory the
// process has never touched, where every 4 KiB page costs the kernel a fault of several
// microseconds: most of that reload's time. Blocks of 2 MiB or more are therefore taken aligned
// to 2 MiB and advised as huge pages (Linux, transparent huge pages in "madvise" mode), one fault
// per 2 MiB; elsewhere, or when the advice fails, they are plain memory.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace fc {

// At least `bytes` of memory aligned for any object, given back by freeLargeBlock; throws
// std::bad_alloc when there is none.
void* allocateLargeBlock(std::size_t bytes);
void freeLargeBlock(void* p) noexcept;

// Advises the whole 2 MiB pages inside [p, p + bytes) as huge pages, for storage this file did
// not allocate (a std::vector's, about to be written for the first time).
void adviseHugePages(void* p, std::size_t bytes) noexcept;

template <class T>
class LargeBlockAllocator {
public:
    using value_type = T;

    LargeBlockAllocator() = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocateLargeBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept { freeLargeBlock(p); }

    template <class U>
    friend bool operator==(const LargeBlockAllocator&, const LargeBlockAllocator<U>&) {
        return true;
    }
};

// Makes room for `n` elements in `v` whose present elements are all to be written over: storage
// too small is given back first, and new storage is advised as huge pages before it is written.
template <class T, class Allocator>
void reserveToWriteOver(std::vector<T, Allocator>& v, std::size_t n) {
    if (v.capacity() >= n) return;
    std::vector<T, Allocator>().swap(v);
    v.reserve(n);
    adviseHugePages(v.data(), v.capacity() * sizeof(T));
}

}  // namespace fc
