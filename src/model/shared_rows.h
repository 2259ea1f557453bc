#pragma once

#include <memory>
#include <optional>
#include <vector>

namespace fc {

// Records read from a table, each a fresh instance shared by reference.
template <class T>
std::vector<std::shared_ptr<const T>> sharedRows(std::vector<T> rows) {
    std::vector<std::shared_ptr<const T>> out;
    out.reserve(rows.size());
    for (auto& row : rows) out.push_back(std::make_shared<const T>(std::move(row)));
    return out;
}

template <class T>
std::shared_ptr<const T> sharedRow(std::optional<T> row) {
    return row ? std::make_shared<const T>(std::move(*row)) : nullptr;
}

}  // namespace fc
