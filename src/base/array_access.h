#pragma once

// Reads from arrays that never fail on an index. Each works on a span, and on a vector held by
// the caller; the results point into that storage and stay valid while it is neither changed
// nor destroyed (passing a temporary vector is refused at compile time). "None" is nullptr
// for a single element and an empty span for a slice.

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace fc {

// The element at `index` moved into range: the first for an index below 0, the last for an
// index at or beyond the end; nullptr for an empty array.
template <class T>
T* clampedElement(std::span<T> items, std::ptrdiff_t index) {
    if (items.empty()) return nullptr;
    auto last = static_cast<std::ptrdiff_t>(items.size()) - 1;
    return &items[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(index, 0, last))];
}

// The element at `index` when the index lies within the array, otherwise nullptr.
template <class T>
T* safeElement(std::span<T> items, std::ptrdiff_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return nullptr;
    return &items[static_cast<std::size_t>(index)];
}

// The elements from `first` to `last`, both included, after raising `first` to 0 and lowering
// `last` to the last index; empty when the clamped first index exceeds the clamped last one.
template <class T>
std::span<T> clampedSlice(std::span<T> items, std::ptrdiff_t first, std::ptrdiff_t last) {
    auto from = std::max<std::ptrdiff_t>(first, 0);
    auto to = std::min<std::ptrdiff_t>(last, static_cast<std::ptrdiff_t>(items.size()) - 1);
    if (from > to) return {};
    return items.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from + 1));
}

template <class T, class A>
const T* clampedElement(const std::vector<T, A>& items, std::ptrdiff_t index) {
    return clampedElement(std::span<const T>(items), index);
}
template <class T, class A>
const T* safeElement(const std::vector<T, A>& items, std::ptrdiff_t index) {
    return safeElement(std::span<const T>(items), index);
}
template <class T, class A>
std::span<const T> clampedSlice(const std::vector<T, A>& items, std::ptrdiff_t first,
                                std::ptrdiff_t last) {
    return clampedSlice(std::span<const T>(items), first, last);
}

template <class T, class A>
const T* clampedElement(const std::vector<T, A>&&, std::ptrdiff_t) = delete;
template <class T, class A>
const T* safeElement(const std::vector<T, A>&&, std::ptrdiff_t) = delete;
template <class T, class A>
std::span<const T> clampedSlice(const std::vector<T, A>&&, std::ptrdiff_t, std::ptrdiff_t) = delete;

}  // namespace fc
