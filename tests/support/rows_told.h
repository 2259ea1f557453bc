#pragma once

// What an item view is told of its rows: a spy on the item model that counts the rows each
// notification covers (changed, inserted, removed) and the resets, so a test sees how much of a
// list one change made the view lay out and draw again.

#include <QtCore/qabstractitemmodel.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fc::testing {

class RowsTold {
public:
    explicit RowsTold(const QAbstractItemModel* model) {
        const auto span = [this](const char* what) {
            return
                [this, what](const QModelIndex&, int first, int last) { note(what, first, last); };
        };
        connections_ = {
            QObject::connect(model, &QAbstractItemModel::dataChanged,
                             [this](const QModelIndex& a, const QModelIndex& b) {
                                 note("change", a.row(), b.row());
                             }),
            QObject::connect(model, &QAbstractItemModel::rowsInserted, span("insert")),
            QObject::connect(model, &QAbstractItemModel::rowsRemoved, span("remove")),
            QObject::connect(model, &QAbstractItemModel::modelReset, [this] { ++resets; }),
            QObject::connect(model, &QAbstractItemModel::layoutChanged, [this] { ++resets; }),
        };
    }
    ~RowsTold() {
        for (const auto& c : connections_) QObject::disconnect(c);
    }
    RowsTold(const RowsTold&) = delete;
    RowsTold& operator=(const RowsTold&) = delete;

    // Each notification: what it tells ("change", "insert", "remove") of rows [first, last].
    struct Note {
        std::string what;
        int first = 0;
        int last = 0;
    };
    std::vector<Note> told;
    // The rows the notifications covered, all together.
    int rows = 0;
    // Resets and layout changes: every row told again.
    int resets = 0;

    // Whether every row told is among [`first`, `first` + `count`).
    bool onlyWithin(int first, int count) const {
        for (const auto& n : told) {
            if (n.first < first || n.last >= first + count) return false;
        }
        return true;
    }
    // Whether the view was told of rows [`first`, `first` + `count`) alone, no more of them than
    // that and without a reset, `what` first ("change", "insert", "remove"; none: told nothing).
    ::testing::AssertionResult toldOnly(int first, int count, const char* what) const {
        if (resets != 0 || rows > count || !onlyWithin(first, count)) {
            return ::testing::AssertionFailure()
                   << resets << " resets, rows told: " << text() << "; rows " << first << "-"
                   << first + count - 1 << " expected";
        }
        if (!what) {
            if (told.empty()) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "told nothing expected, told: " << text();
        }
        if (told.empty() || told.front().what != what)
            return ::testing::AssertionFailure() << what << " first expected, told: " << text();
        return ::testing::AssertionSuccess();
    }
    // The notifications, "<what> <first>-<last>" each.
    std::string text() const {
        std::string s;
        for (const auto& n : told) {
            s += (s.empty() ? "" : ", ") + n.what + " " + std::to_string(n.first) + "-" +
                 std::to_string(n.last);
        }
        return s;
    }

    void clear() {
        told.clear();
        rows = 0;
        resets = 0;
    }

private:
    void note(const char* what, int first, int last) {
        told.push_back({what, first, last});
        rows += last - first + 1;
    }

    std::vector<QMetaObject::Connection> connections_;
};

}  // namespace fc::testing
