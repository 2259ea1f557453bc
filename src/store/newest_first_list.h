#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/block_list.h"
#include "model/list_edits.h"

namespace fc {

// A list of trade records kept newest first: sorted stably on the records' creation time text,
// the larger text first. `Traits` gives a record's identifier (`id`) and creation time (`time`).
//
// Pushes change one record at a time, and each change costs a hash look-up (with the index a
// record was last found at, right while no row came or went in front of it since), two binary
// searches otherwise, and the move of the rows of one block (of a replaced record, the rows
// between its old place and its new one: none while its time stays), never a full sort. The
// positions are those a full stable sort would give: a new record goes in front of the records with
// the same time (as if put at the front and then sorted), a replaced one keeps its place among the
// records with its time. Each change is kept in `edits()`, for the lists that mirror this one.
template <class E, class Traits>
class NewestFirstList {
public:
    using Rows = BlockList<E>;

    const Rows& rows() const { return rows_; }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const ListEdits& edits() const { return edits_; }

    // The rows of a full answer, in arrival order: sorted stably, newest first.
    void assign(std::vector<E> rows) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const E& a, const E& b) { return Traits::time(a) > Traits::time(b); });
        rows_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        ids_.clear();
        for (std::size_t i = 0; i < rows_.size(); ++i) noteAdded(rows_[i], i);
        edits_.replaced();
    }

    void clear() {
        rows_.clear();
        ids_.clear();
        edits_.replaced();
    }

    // The index of the first row with the identifier, if any.
    std::optional<std::size_t> find(const std::string& id) const {
        auto c = ids_.find(id);
        if (c == ids_.end()) return std::nullopt;
        if (c->second.count == 1) {
            Place& place = c->second;
            // Where it was last seen, unless rows came or went in front of it since.
            if (place.hint < rows_.size() && Traits::id(rows_[place.hint]) == id) return place.hint;
            auto [lo, hi] = timeRange(place.time);
            for (std::size_t i = lo; i < hi; ++i) {
                if (Traits::id(rows_[i]) == id) return place.hint = i;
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
        return upsert(std::move(value), at);
    }
    // The same, `at` being what find() gave for the identifier of `value`.
    bool upsert(E value, std::optional<std::size_t> at) {
        if (!at) {
            const std::size_t pos = timeRange(Traits::time(value)).first;
            noteAdded(value, pos);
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
        // The same identifier: its count stays.
        if (Place& place = ids_.at(Traits::id(value)); place.count == 1) {
            place.time = Traits::time(value);
            place.hint = pos;
        }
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
        const std::size_t lo =
            rows_.partitionPoint([&](const E& e) { return Traits::time(e) > t; });
        // The rows with the time lie next to each other: their end is sought near them.
        std::size_t hi = lo;
        std::size_t step = 1;
        while (hi + step <= rows_.size() && Traits::time(rows_[hi + step - 1]) == t) {
            hi += step;
            step *= 2;
        }
        const auto from = rows_.begin() + static_cast<std::ptrdiff_t>(hi);
        const auto to =
            rows_.begin() + static_cast<std::ptrdiff_t>(std::min(hi + step, rows_.size()));
        hi += static_cast<std::size_t>(
            std::partition_point(from, to, [&](const E& e) { return Traits::time(e) == t; }) -
            from);
        return {lo, hi};
    }

    void noteAdded(const E& row, std::size_t index) {
        Place& place = ids_[Traits::id(row)];
        if (++place.count == 1) {
            place.time = Traits::time(row);
            place.hint = index;
        }
    }

    void noteRemoved(const E& row) {
        const std::string id = Traits::id(row);
        auto c = ids_.find(id);
        if (c == ids_.end()) return;
        if (--c->second.count == 0) {
            ids_.erase(c);
            return;
        }
        if (c->second.count == 1) {  // a duplicate of a full answer is now alone: find its time
            for (std::size_t i = 0; i < rows_.size(); ++i) {
                if (&rows_[i] != &row && Traits::id(rows_[i]) == id) {
                    c->second.time = Traits::time(rows_[i]);
                    c->second.hint = i;
                    break;
                }
            }
        }
    }

    Rows rows_;
    ListEdits edits_;
    // The rows with an identifier; when it is on one row only, that row's time and the index it
    // was last found at.
    struct Place {
        std::size_t count = 0;
        std::string time;
        std::size_t hint = 0;
    };
    mutable std::unordered_map<std::string, Place> ids_;
};

}  // namespace fc
