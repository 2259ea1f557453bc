/*
 * Allocates and frees big arrays, asking Linux to back them with huge pages; both allocation paths
 * end in the same free.
 */
#include "indicators/large_block.h"

#include <cstdint>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace fc {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void* allocateLargeBlock(std::size_t bytes) {
#ifdef __linux__
    if (bytes >= kHugePage) {
        // aligned_alloc wants a multiple of the alignment, so 3 MiB becomes 4 MiB.
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        if (void* p = std::aligned_alloc(kHugePage, rounded)) {
            ::madvise(p, rounded, MADV_HUGEPAGE);  // refused: plain pages
            return p;
        }
    }
#endif
    // malloc(0) may return null, which would look like failure.
    if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) return p;
    throw std::bad_alloc();
}

void freeLargeBlock(void* p) noexcept {
    std::free(p);
}

void adviseHugePages([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) noexcept {
#ifdef __linux__
    const auto begin = reinterpret_cast<std::uintptr_t>(p);
    // Rounds inward to leave neighbouring memory alone: 1 to 5 MiB advises 2 to 4 MiB.
    const std::uintptr_t first = (begin + kHugePage - 1) / kHugePage * kHugePage;
    const std::uintptr_t last = (begin + bytes) / kHugePage * kHugePage;
    if (p && last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

}  // namespace fc
