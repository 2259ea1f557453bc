#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/list_edits.h"

namespace fc {

// A list of trade records kept newest first: sorted stably on the records' creation time text,
// the larger text first. `Traits` gives a record's identifier (`id`) and creation time (`time`).
//
// Pushes change one record at a time, and each change costs a hash look-up, two binary searches
// and the move of the rows behind it (of a replaced record, the rows between its old place and its
// new one: none while its time stays), never a full sort. The positions are those a full stable
// sort would give: a new record goes in front of the records with the same time (as if put at
// the front and then sorted), a replaced one keeps its place among the records with its time.
// Each change is kept in `edits()`, for the lists that mirror this one.
template <class E, class Traits>
class NewestFirstList {
public:
    const std::vector<E>& rows() const { return rows_; }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const ListEdits& edits() const { return edits_; }

    // The rows of a full answer, in arrival order: sorted stably, newest first.
    void assign(std::vector<E> rows) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const E& a, const E& b) { return Traits::time(a) > Traits::time(b); });
        rows_ = std::move(rows);
        count_.clear();
        time_.clear();
        for (const auto& row : rows_) noteAdded(row);
        edits_.replaced();
    }

    void clear() {
        rows_.clear();
        count_.clear();
        time_.clear();
        edits_.replaced();
    }

    // The index of the first row with the identifier, if any.
    std::optional<std::size_t> find(const std::string& id) const {
        auto c = count_.find(id);
        if (c == count_.end()) return std::nullopt;
        if (c->second == 1) {
            const std::string& t = time_.at(id);
            auto [lo, hi] = timeRange(t);
            for (std::size_t i = lo; i < hi; ++i) {
                if (Traits::id(rows_[i]) == id) return i;
            }
        }
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (Traits::id(rows_[i]) == id) return i;
        }
        return std::nullopt;
    }

    // Puts `value` in place of the first row with its identifier, or in front when there is
    // none; then where the stable sort puts it. True when a row was replaced.
    bool upsert(E value) {
        const auto at = find(Traits::id(value));
        if (!at) {
            const std::size_t pos = timeRange(Traits::time(value)).first;
            noteAdded(value);
            rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(pos), std::move(value));
            edits_.changed({pos, 0, 1});
            return false;
        }
        // The place among the other rows (as if the old row were taken out first): the nearest
        // to the old one among the rows with the new time; its own while its time stays.
        std::size_t pos = *at;
        if (const std::string& oldTime = Traits::time(rows_[*at]); oldTime != Traits::time(value)) {
            auto [lo, hi] = timeRange(Traits::time(value));
            if (oldTime > Traits::time(value)) {  // the old row is counted before the range
                --lo;
                --hi;
            }
            pos = std::clamp(*at, lo, hi);
        }
        noteRemoved(rows_[*at]);
        noteAdded(value);
        // Only the rows between the old place and the new one move.
        const auto it = [this](std::size_t i) {
            return rows_.begin() + static_cast<std::ptrdiff_t>(i);
        };
        if (pos < *at) {
            std::rotate(it(pos), it(*at), it(*at + 1));
        } else if (pos > *at) {
            std::rotate(it(*at), it(*at + 1), it(pos + 1));
        }
        rows_[pos] = std::move(value);
        const std::size_t from = std::min(*at, pos);
        const std::size_t span = std::max(*at, pos) - from + 1;
        edits_.changed({from, span, span});
        return true;
    }

    void removeAt(std::size_t index) {
        noteRemoved(rows_[index]);
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
        edits_.changed({index, 1, 0});
    }

private:
    // [first row whose time is not larger than t, first row whose time is smaller than t).
    std::pair<std::size_t, std::size_t> timeRange(const std::string& t) const {
        auto lo = std::partition_point(rows_.begin(), rows_.end(),
                                       [&](const E& e) { return Traits::time(e) > t; });
        auto hi =
            std::partition_point(lo, rows_.end(), [&](const E& e) { return Traits::time(e) == t; });
        return {static_cast<std::size_t>(lo - rows_.begin()),
                static_cast<std::size_t>(hi - rows_.begin())};
    }

    void noteAdded(const E& row) {
        auto& n = count_[Traits::id(row)];
        if (++n == 1) time_[Traits::id(row)] = Traits::time(row);
    }

    void noteRemoved(const E& row) {
        const std::string id = Traits::id(row);
        auto c = count_.find(id);
        if (c == count_.end()) return;
        if (--c->second == 0) {
            count_.erase(c);
            time_.erase(id);
            return;
        }
        if (c->second == 1) {  // a duplicate of a full answer is now alone: find its time
            for (const auto& other : rows_) {
                if (&other != &row && Traits::id(other) == id) {
                    time_[id] = Traits::time(other);
                    break;
                }
            }
        }
    }

    std::vector<E> rows_;
    ListEdits edits_;
    std::unordered_map<std::string, std::size_t> count_;  // id -> rows with it
    std::unordered_map<std::string, std::string> time_;   // id -> time, when on one row only
};

}  // namespace fc
