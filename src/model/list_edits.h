#pragma once

// What a list of records did since a reader last took it: a reader that mirrors a list keeps the
// revision it took and asks for the span that changed since, instead of comparing every record
// to find it. A push then costs the reader the records it touched, whatever the list's length.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace fc {

// The records [from, from + removed) of the older list became [from, from + inserted) of the
// newer one; every record before `from`, and every record after the span, is the same record.
struct ListSpan {
    std::size_t from = 0;
    std::size_t removed = 0;
    std::size_t inserted = 0;

    bool empty() const { return removed == 0 && inserted == 0; }

    // The span of this change followed by `next`.
    ListSpan then(const ListSpan& next) const {
        if (empty()) return next;
        if (next.empty()) return *this;
        const std::size_t start = std::min(from, next.from);
        // The end of both spans in the list between the two changes: what lies behind it is
        // the same record in all three lists.
        const std::size_t end = std::max(from + inserted, next.from + next.removed);
        return {start, end - inserted + removed - start,
                end - next.removed + next.inserted - start};
    }

    friend bool operator==(const ListSpan&, const ListSpan&) = default;
};

// The recent changes of one list, each stamped with the revision it made. A list that is
// replaced as a whole forgets them: its readers take it anew.
class ListEdits {
public:
    // How many changes are kept for readers that fall behind.
    static constexpr std::size_t kKept = 64;

    std::uint64_t revision() const { return revision_; }

    void changed(ListSpan span) {
        ++revision_;
        spans_.push_back(span);
        if (spans_.size() > kKept) spans_.pop_front();
    }
    void replaced() {
        ++revision_;
        spans_.clear();
    }

    // Everything that changed after `revision`: empty when nothing did; nothing when that is no
    // longer known (the list was replaced since, or too many changes ago).
    std::optional<ListSpan> since(std::uint64_t revision) const {
        if (revision > revision_) return std::nullopt;
        const std::uint64_t behind = revision_ - revision;
        if (behind > spans_.size()) return std::nullopt;
        ListSpan span;
        for (std::size_t i = spans_.size() - behind; i < spans_.size(); ++i)
            span = span.then(spans_[i]);
        return span;
    }

private:
    std::uint64_t revision_ = 0;
    std::deque<ListSpan> spans_;
};

}  // namespace fc
