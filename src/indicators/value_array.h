#pragma once

// The storage of an indicator line's values: a vector that leaves new elements unset when it
// grows, since every calculator writes each value it makes room for. A line kept between
// reloads is then written once per reload, not zeroed first. Its storage is a large block
// (large_block.h).

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "indicators/large_block.h"

namespace fc {

template <class T>
class UnsetAllocator : public LargeBlockAllocator<T> {
public:
    template <class U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };

    UnsetAllocator() = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}

    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using ValueArray = std::vector<double, UnsetAllocator<double>>;

}  // namespace fc
