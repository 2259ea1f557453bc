#pragma once

// The inline row menu of a record list, free of Qt: at most one is open, in the row right below
// the record it was opened under. The menu belongs to that record, told by the record's key (the
// id of its order or position, and which of the record's rows it is where one shows more than
// one), not by its place: it moves with its record as records come and leave above it, stays
// while its record changes, and goes when its record goes. Every record list keeps its menu
// here; the list keeps the rows.
//
// A record's place counts the records alone; the rows shown hold the menu row as well.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace fc {

class RowMenu {
public:
    bool isOpen() const { return record_.has_value(); }
    // The record the menu is open under.
    std::optional<std::size_t> record() const { return record_; }
    // That record's key.
    const std::string& key() const { return key_; }
    // The menu's row among the rows shown.
    std::optional<std::size_t> row() const {
        if (!record_) return std::nullopt;
        return *record_ + 1;
    }

    void open(std::size_t record, std::string key) {
        record_ = record;
        key_ = std::move(key);
    }
    void close() {
        record_.reset();
        key_.clear();
    }

    // The row shown for a record, and the record of a row shown (none for the menu row).
    std::size_t rowOf(std::size_t record) const {
        return record_ && record > *record_ ? record + 1 : record;
    }
    std::optional<std::size_t> recordOf(std::size_t row) const {
        if (!record_ || row <= *record_) return row;
        if (row == *record_ + 1) return std::nullopt;
        return row - 1;
    }

    // A record came in at `record`: a menu at that place or below moves down with its record.
    void inserted(std::size_t record) {
        if (record_ && record <= *record_) ++*record_;
    }
    // The record at `record` left: the menu goes with it, or moves up with its record when that
    // stood below.
    void removed(std::size_t record) {
        if (!record_ || record > *record_) return;
        if (record == *record_) {
            close();
        } else {
            --*record_;
        }
    }

    // Where the menu's record is among `count` records whose keys `keyOf(i)` tells: the first
    // of its key. None when the menu is closed or its record is not there.
    template <class KeyOf>
    std::optional<std::size_t> find(std::size_t count, KeyOf&& keyOf) const {
        if (!record_) return std::nullopt;
        for (std::size_t i = 0; i < count; ++i) {
            if (keyOf(i) == key_) return i;
        }
        return std::nullopt;
    }

    // The records were all replaced: the menu stays under its record where that now is, if the
    // record still offers a menu (`opens(i)`); otherwise it goes.
    template <class KeyOf, class Opens>
    void relocate(std::size_t count, KeyOf&& keyOf, Opens&& opens) {
        const auto at = find(count, keyOf);
        if (at && opens(*at)) {
            record_ = *at;
        } else {
            close();
        }
    }

private:
    std::optional<std::size_t> record_;
    std::string key_;
};

}  // namespace fc
