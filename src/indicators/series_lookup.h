#pragma once

// Finding the values of bars in indicator results by the bar's x rather than by the position in
// an array: several series start later than the first bar (a moving window's first full window,
// SAR's second bar), so a position is not a bar. Works on anything with an `x` member in
// increasing order: chart entries, `BarValue`, `BOLLBody`, `PUBUBody`.

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace fc {

// The elements whose x lies in [low, high].
template <class T>
std::span<const T> sliceByX(std::span<const T> items, double low, double high) {
    auto first = std::lower_bound(items.begin(), items.end(), low,
                                  [](const T& item, double x) { return item.x < x; });
    auto last = std::upper_bound(first, items.end(), high,
                                 [](double x, const T& item) { return x < item.x; });
    return {first, last};
}

// The element at bar x, or nullptr.
template <class T>
const T* elementAtX(std::span<const T> items, double x) {
    auto slice = sliceByX(items, x, x);
    return slice.empty() ? nullptr : &slice.front();
}

template <class T, class A>
std::span<const T> sliceByX(const std::vector<T, A>& items, double low, double high) {
    return sliceByX(std::span<const T>(items), low, high);
}
template <class T, class A>
const T* elementAtX(const std::vector<T, A>& items, double x) {
    return elementAtX(std::span<const T>(items), x);
}
template <class T, class A>
std::span<const T> sliceByX(const std::vector<T, A>&&, double, double) = delete;
template <class T, class A>
const T* elementAtX(const std::vector<T, A>&&, double) = delete;

}  // namespace fc
