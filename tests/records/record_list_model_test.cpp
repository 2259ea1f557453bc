// The rows every record list keeps, on a list of its own without a window: which pushes rewrite,
// insert or remove rows and which rebuild them, and the one inline menu, which pushes leave under
// its record.

#include "records/record_list_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fc::records {
namespace {

// An order shown as one row per part ("a/0", "a/1", "a/0.1" once changed); state 0 is shown.
struct Order {
    std::string id;
    int parts = 1;
    int state = 0;
    int version = 0;
};

class PartsList : public RecordListModel<Order, std::string> {
public:
    std::vector<std::string> tapped;  // "<record row> <button>"
    mutable int built = 0;            // orders whose rows were made

    std::string text(int row, int) const override {
        return isMenuRow(row) ? "menu" : rows()[static_cast<std::size_t>(row)].record;
    }

private:
    bool shows(const Order& o) const override { return o.state == 0; }
    void appendRows(const std::shared_ptr<Order>& o,
                    std::vector<std::string>& rows) const override {
        ++built;
        for (int k = 0; k < o->parts; ++k) {
            rows.push_back(o->id + "/" + std::to_string(k) +
                           (o->version ? "." + std::to_string(o->version) : ""));
        }
    }
    bool hasMenu() const override { return true; }
    std::string rowKey(const std::string& row) const override { return row.substr(0, 3); }
    void menuButtonTapped(int record, MenuButton button) override {
        tapped.push_back(text(record, 0) + " " + std::to_string(static_cast<int>(button)));
    }
};

using Orders = std::vector<std::shared_ptr<Order>>;

std::shared_ptr<Order> order(std::string id, int parts = 1, int state = 0, int version = 0) {
    return std::make_shared<Order>(Order{std::move(id), parts, state, version});
}

std::string shownRow(const PartsList& list, int r) {
    return list.text(r, 0) + (list.isSelectedRow(r) ? "*" : "");
}

std::string shown(const PartsList& list) {
    std::string s;
    for (int r = 0; r < list.rowCount(); ++r) s += (s.empty() ? "" : " ") + shownRow(list, r);
    return s;
}

// What the list tells, and the rows of a view that follows it.
struct Told {
    std::vector<std::string> events;
    std::vector<std::string> view;
    std::vector<Connection> connections;
    explicit Told(PartsList& list) {
        const auto reload = [this, &list] {
            view.clear();
            for (int r = 0; r < list.rowCount(); ++r) view.push_back(shownRow(list, r));
        };
        reload();
        const auto at = [this](int r) { return view.begin() + r; };
        connections.push_back(list.reloaded.connect([this, reload] {
            events.push_back("reload");
            reload();
        }));
        connections.push_back(list.rowChanged.connect([this, &list](int r) {
            events.push_back("change " + std::to_string(r));
            view.at(static_cast<std::size_t>(r)) = shownRow(list, r);
        }));
        connections.push_back(list.inserted.connect([this, &list, at](int r) {
            events.push_back("insert " + std::to_string(r));
            view.insert(at(r), shownRow(list, r));
        }));
        connections.push_back(list.removed.connect([this, at](int r) {
            events.push_back("remove " + std::to_string(r));
            view.erase(at(r));
        }));
    }
    std::string viewed() const {
        std::string s;
        for (const auto& row : view) s += (s.empty() ? "" : " ") + row;
        return s;
    }
};

TEST(RecordListModel, APushRewritesTheRowsThatChangedOrRebuildsThem) {
    // Each case starts from a (two parts), h (not shown), b and c, and replaces the orders named.
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::shared_ptr<Order>>> replaced;  // index, new record
        std::vector<std::string> told;
        const char* rows;
    };
    const Case cases[] = {
        {"nothing new", {}, {}, "a/0 a/1 b/0 c/0"},
        {"the same again", {{2, order("b")}, {0, order("a", 2)}}, {}, "a/0 a/1 b/0 c/0"},
        {"one row", {{2, order("b", 1, 0, 1)}}, {"change 2"}, "a/0 a/1 b/0.1 c/0"},
        {"both rows of one order",
         {{0, order("a", 2, 0, 1)}},
         {"change 0", "change 1"},
         "a/0.1 a/1.1 b/0 c/0"},
        {"an order not shown", {{1, order("h", 1, 2)}}, {}, "a/0 a/1 b/0 c/0"},
        {"a part fewer", {{0, order("a")}}, {"remove 1"}, "a/0 b/0 c/0"},
        {"two orders",
         {{2, order("b", 1, 0, 1)}, {3, order("c", 1, 0, 1)}},
         {"change 2", "change 3"},
         "a/0 a/1 b/0.1 c/0.1"},
        {"one leaves", {{3, order("c", 1, 1)}}, {"remove 3"}, "a/0 a/1 b/0"},
        {"another in its place", {{3, order("d")}}, {"change 3"}, "a/0 a/1 b/0 d/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Orders orders{order("a", 2), order("h", 1, 1), order("b"), order("c")};
        PartsList list;
        list.updateRecords(orders);
        Told told(list);
        for (const auto& [index, record] : c.replaced)
            orders[static_cast<std::size_t>(index)] = record;
        list.updateRecords(orders);
        EXPECT_EQ(told.events, c.told);
        EXPECT_EQ(shown(list), c.rows);
        EXPECT_EQ(told.viewed(), c.rows);
        told.events.clear();
        list.updateRecords(orders);  // the same again: nothing
        EXPECT_TRUE(told.events.empty());
    }
}

TEST(RecordListModel, OneMenuAtATimeUnderItsRecord) {
    Orders orders{order("a", 2), order("b"), order("c")};
    PartsList list;
    list.updateRecords(orders);
    Told told(list);
    list.toggleMenu(1);
    EXPECT_EQ(shown(list), "a/0 a/1* menu b/0 c/0");
    EXPECT_EQ(told.events, (std::vector<std::string>{"insert 2", "change 1"}));
    list.toggleMenu(2);  // the menu row itself
    list.toggleMenu(4);  // another record, below: the first menu closes
    EXPECT_EQ(shown(list), "a/0 a/1 b/0 c/0* menu");
    list.toggleMenu(0);  // above
    EXPECT_EQ(shown(list), "a/0* menu a/1 b/0 c/0");
    list.menuTapped(1, MenuButton::btn1);
    list.menuTapped(2, MenuButton::btn0);  // not a menu row
    EXPECT_EQ(list.tapped, std::vector<std::string>{"a/0 1"});
    list.toggleMenu(0);  // the same again: closed
    EXPECT_EQ(shown(list), "a/0 a/1 b/0 c/0");
}

// A push leaves an open menu under its record (the same part of the same order) wherever the
// record's row goes, and closes it only when that row goes; the menu's buttons then act on it.
TEST(RecordListModel, APushKeepsAnOpenMenuUnderItsRecord) {
    struct Case {
        const char* what;
        std::function<void(Orders&)> push;
        std::vector<std::string> told;
        const char* rows;
    };
    const Case cases[] = {
        {"the same again", [](Orders& o) { o[0] = order("a", 2); }, {}, "a/0 a/1* menu b/0 c/0"},
        {"its record changes",
         [](Orders& o) { o[0] = order("a", 2, 0, 1); },
         {"change 0", "change 1"},
         "a/0.1 a/1.1* menu b/0 c/0"},
        {"a row below changes",
         [](Orders& o) { o[1] = order("b", 1, 0, 1); },
         {"change 3"},
         "a/0 a/1* menu b/0.1 c/0"},
        {"an order comes first",
         [](Orders& o) { o.insert(o.begin(), order("z")); },
         {"insert 0"},
         "z/0 a/0 a/1* menu b/0 c/0"},
        {"another leaves",
         [](Orders& o) { o[2] = order("c", 1, 1); },
         {"remove 4"},
         "a/0 a/1* menu b/0"},
        {"its row goes",
         [](Orders& o) { o[0] = order("a"); },
         {"remove 2", "change 1", "remove 1"},
         "a/0 b/0 c/0"},
        {"its order leaves",
         [](Orders& o) { o[0] = order("a", 2, 1); },
         {"remove 2", "change 1", "remove 0", "remove 0"},
         "b/0 c/0"},
        {"another in its place",
         [](Orders& o) { o[0] = order("d", 2); },
         {"remove 2", "change 1", "change 0", "change 1"},
         "d/0 d/1 b/0 c/0"},
        {"its order moves down",
         [](Orders& o) { o[0] = order("b", 1, 0, 1), o[1] = order("a", 2); },
         {"remove 2", "change 1", "change 0", "change 1", "change 2", "insert 3", "change 2"},
         "b/0.1 a/0 a/1* menu c/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Orders orders{order("a", 2), order("b"), order("c")};
        PartsList list;
        list.updateRecords(orders);
        list.toggleMenu(1);
        Told told(list);
        c.push(orders);
        list.updateRecords(orders);
        EXPECT_EQ(told.events, c.told);
        EXPECT_EQ(shown(list), c.rows);
        EXPECT_EQ(told.viewed(), c.rows);
        for (int r = 1; r < list.rowCount(); ++r) {
            if (!list.isMenuRow(r)) continue;
            list.menuTapped(r, MenuButton::btn0);
            EXPECT_EQ(list.tapped, std::vector<std::string>{list.text(r - 1, 0) + " 0"});
        }
    }
}

// A push makes the rows of the orders it changed, added or removed alone, wherever they stand
// among orders shown and not shown, and tells the view row by row; the menu moves with its record.
TEST(RecordListModel, APushWorksOnTheOrdersItChangedAlone) {
    struct Case {
        const char* what;
        std::function<void(Orders&)> push;
        int built;  // orders whose rows were made
        std::vector<std::string> told;
        const char* rows;
    };
    const auto at = [](Orders& o, int i) { return o.begin() + i; };
    const Case cases[] = {
        {"one above the menu changes",
         [](Orders& o) { o[2] = order("b", 1, 0, 1); },
         1,
         {"change 2"},
         "a/0 a/1 b/0.1 c/0* menu d/0 e/0"},
        {"one comes between two above the menu",
         [&](Orders& o) { o.insert(at(o, 3), order("x")); },
         1,
         {"insert 3"},
         "a/0 a/1 b/0 x/0 c/0* menu d/0 e/0"},
        {"one comes below the menu",
         [&](Orders& o) { o.insert(at(o, 5), order("x")); },
         1,
         {"insert 6"},
         "a/0 a/1 b/0 c/0* menu d/0 x/0 e/0"},
        {"one not shown before shows",
         [](Orders& o) { o[1] = order("h"); },
         1,
         {"insert 2"},
         "a/0 a/1 h/0 b/0 c/0* menu d/0 e/0"},
        {"one above the menu leaves",
         [](Orders& o) { o[2] = order("b", 1, 1); },
         0,
         {"remove 2"},
         "a/0 a/1 c/0* menu d/0 e/0"},
        {"one below the menu leaves",
         [&](Orders& o) { o.erase(at(o, 4)); },
         0,
         {"remove 5"},
         "a/0 a/1 b/0 c/0* menu e/0"},
        {"the last leaves",
         [](Orders& o) { o.pop_back(); },
         0,
         {"remove 6"},
         "a/0 a/1 b/0 c/0* menu d/0"},
        {"a part more above the menu",
         [](Orders& o) { o[0] = order("a", 3); },
         1,
         {"insert 2"},
         "a/0 a/1 a/2 b/0 c/0* menu d/0 e/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Orders orders{order("a", 2), order("h", 1, 1), order("b"),
                      order("c"),    order("d"),       order("e")};
        PartsList list;
        list.updateRecords(orders);
        list.toggleMenu(3);
        Told told(list);
        list.built = 0;
        c.push(orders);
        list.updateRecords(orders);
        EXPECT_EQ(list.built, c.built);
        EXPECT_EQ(told.events, c.told);
        EXPECT_EQ(shown(list), c.rows);
        EXPECT_EQ(told.viewed(), c.rows);
        for (int r = 1; r < list.rowCount(); ++r) {
            if (list.isMenuRow(r)) list.menuTapped(r, MenuButton::btn0);
        }
        EXPECT_EQ(list.tapped, std::vector<std::string>{"c/0 0"});
    }
}

// A list that follows the provider's edits looks only at the span they name; after any run of
// changes (one at a time, several between two looks, more than the edits keep, a whole new
// list) it shows what a list comparing every order shows, with an open menu under its record.
TEST(RecordListModel, FollowingTheEditsShowsWhatAWholeComparisonShows) {
    struct Run {
        const char* what;
        unsigned seed;
        int changesPerLook;  // 0: a whole new list now and then
    };
    const Run runs[] = {
        {"one change per look", 1, 1},
        {"three changes per look", 2, 3},
        {"more changes than are kept", 3, int(ListEdits::kKept) + 5},
        {"whole lists between changes", 4, 0},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        std::mt19937 random(run.seed);
        const auto below = [&](std::size_t n) {
            return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
        };
        Orders orders;
        ListEdits edits;
        for (int i = 0; i < 40; ++i) orders.push_back(order("o" + std::to_string(i), 1 + i % 2));
        edits.replaced();
        int next = 40;
        PartsList following;
        following.updateRecords(orders, &edits);
        following.toggleMenu(5);
        Told told(following);
        for (int look = 0; look < 60; ++look) {
            const int changes = run.changesPerLook == 0 ? 1 : run.changesPerLook;
            for (int c = 0; c < changes; ++c) {
                const std::size_t at = below(orders.size() + 1);
                const std::size_t kind = orders.empty() || at == orders.size() ? 0 : below(4);
                if (kind == 0) {  // a new order
                    orders.insert(orders.begin() + std::ptrdiff_t(at),
                                  order("n" + std::to_string(next++), 1 + int(below(2))));
                    edits.changed({at, 0, 1});
                } else if (kind == 1) {  // one leaves
                    orders.erase(orders.begin() + std::ptrdiff_t(at));
                    edits.changed({at, 1, 0});
                } else {  // one changes: its rows, its version, whether it shows
                    const auto& o = *orders[at];
                    orders[at] =
                        order(o.id, 1 + int(below(3)), below(4) == 0 ? 1 : 0, o.version + 1);
                    edits.changed({at, 1, 1});
                }
            }
            if (run.changesPerLook == 0 && look % 7 == 3) edits.replaced();
            following.updateRecords(orders, &edits);
            PartsList whole;
            whole.updateRecords(orders);
            if (const int menu = following.menuRow(); menu > 0) whole.toggleMenu(menu - 1);
            ASSERT_EQ(shown(following), shown(whole)) << "look " << look;
            ASSERT_EQ(told.viewed(), shown(whole)) << "look " << look;
        }
    }
}

}  // namespace
}  // namespace fc::records
