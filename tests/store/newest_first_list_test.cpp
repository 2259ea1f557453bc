#include "store/newest_first_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace fc {
namespace {

using ::testing::ElementsAre;

struct Row {
    std::string id;
    std::string time;
    int version = 0;
};
struct RowTraits {
    static const std::string& id(const Row& r) { return r.id; }
    static const std::string& time(const Row& r) { return r.time; }
};
using List = NewestFirstList<Row, RowTraits>;

std::vector<std::string> order(const List& list) {
    std::vector<std::string> out;
    for (const auto& r : list.rows()) out.push_back(r.id + "@" + r.time);
    return out;
}

TEST(NewestFirstListTest, PushesLandWhereAFullStableSortPutsThem) {
    List list;
    list.assign({{"a", "2"}, {"b", "3"}, {"c", "2"}, {"d", "1"}});
    EXPECT_THAT(order(list), ElementsAre("b@3", "a@2", "c@2", "d@1"));
    list.upsert({"e", "2"});  // new: in front of its equal times
    EXPECT_THAT(order(list), ElementsAre("b@3", "e@2", "a@2", "c@2", "d@1"));
    list.upsert({"c", "2", 1});  // replaced: keeps its place among equal times
    EXPECT_THAT(order(list), ElementsAre("b@3", "e@2", "a@2", "c@2", "d@1"));
    EXPECT_EQ(list.rows()[*list.find("c")].version, 1);
    list.upsert({"d", "2"});  // a newer time moves it, after the equal rows it followed
    EXPECT_THAT(order(list), ElementsAre("b@3", "e@2", "a@2", "c@2", "d@2"));
    list.upsert({"b", "0"});
    EXPECT_THAT(order(list), ElementsAre("e@2", "a@2", "c@2", "d@2", "b@0"));

    // Compared with a full stable sort after putting each change in place or in front.
    std::vector<Row> model(list.rows().begin(), list.rows().end());
    const Row changes[] = {{"x", "5"}, {"a", "9"}, {"e", "2"}, {"y", "2"}, {"c", "0"}};
    for (const auto& change : changes) {
        list.upsert(change);
        auto it = std::find_if(model.begin(), model.end(),
                               [&](const Row& r) { return r.id == change.id; });
        if (it != model.end()) {
            *it = change;
        } else {
            model.insert(model.begin(), change);
        }
        std::stable_sort(model.begin(), model.end(),
                         [](const Row& a, const Row& b) { return a.time > b.time; });
        std::vector<std::string> expected;
        for (const auto& r : model) expected.push_back(r.id + "@" + r.time);
        EXPECT_EQ(order(list), expected) << change.id;
    }
}

// A list of thousands of rows with long runs of one time (many seconds' deals), held against a
// full stable sort after each push or removal.
TEST(NewestFirstListTest, ALongListKeepsTheOrderOfAFullSort) {
    std::mt19937 random(11);
    const auto pick = [&](int bound) {
        return std::uniform_int_distribution<int>(0, bound)(random);
    };
    const auto timeText = [](int t) { return "09:" + std::to_string(10 + t); };
    std::vector<Row> model;
    for (int i = 0; i < 3000; ++i) model.push_back({"r" + std::to_string(i), timeText(pick(40))});
    const auto indexOf = [&](const std::string& id) {
        return std::find_if(model.begin(), model.end(), [&](const Row& r) { return r.id == id; }) -
               model.begin();
    };
    List list;
    list.assign(model);
    std::stable_sort(model.begin(), model.end(),
                     [](const Row& a, const Row& b) { return a.time > b.time; });
    int next = 3000;
    for (int step = 0; step < 1500; ++step) {
        const int kind = pick(3);
        const std::string id = kind == 0 ? "r" + std::to_string(next++)
                                         : model[std::size_t(pick(int(model.size()) - 1))].id;
        auto it = model.begin() + indexOf(id);
        if (kind == 3) {
            ASSERT_EQ(list.find(id), std::size_t(it - model.begin()));
            list.removeAt(*list.find(id));
            model.erase(it);
            continue;
        }
        // A new row most often at the newest time; a replaced one keeps its time or takes another.
        const Row row{id, kind == 0 && pick(3) > 0 ? timeText(41) : timeText(pick(41)), step};
        list.upsert(row);
        if (it != model.end()) {
            *it = row;
        } else {
            model.insert(model.begin(), row);
        }
        std::stable_sort(model.begin(), model.end(),
                         [](const Row& a, const Row& b) { return a.time > b.time; });
        ASSERT_EQ(list.find(id), std::size_t(indexOf(id))) << step;
    }
    const auto key = [](const Row& r) {
        return r.id + "@" + r.time + "#" + std::to_string(r.version);
    };
    std::vector<std::string> expected, held;
    for (const auto& r : model) expected.push_back(key(r));
    for (const auto& r : list.rows()) held.push_back(key(r));
    EXPECT_EQ(held, expected);
}

TEST(NewestFirstListTest, DuplicateIdentifiersOfAFullAnswerAreFoundInOrder) {
    List list;
    list.assign({{"a", "1", 1}, {"a", "3", 2}, {"b", "2"}});
    EXPECT_EQ(list.rows()[*list.find("a")].version, 2);  // the first in list order
    list.removeAt(*list.find("a"));
    EXPECT_EQ(list.rows()[*list.find("a")].version, 1);
    list.removeAt(*list.find("a"));
    EXPECT_FALSE(list.find("a"));
    EXPECT_THAT(order(list), ElementsAre("b@2"));
}

// Each change names the span of rows it replaced: before it and after it, the rows are the same
// rows (the same id and version) as before the change; a whole new list names none.
TEST(NewestFirstListTest, EachChangeNamesTheSpanItReplaced) {
    List list;
    list.assign({{"a", "2"}, {"b", "3"}, {"c", "2"}, {"d", "1"}, {"e", "1"}});
    EXPECT_FALSE(list.edits().since(list.edits().revision() - 1));
    const auto key = [](const Row& r) {
        return r.id + "@" + r.time + "#" + std::to_string(r.version);
    };
    struct Change {
        Row row;
        bool remove;
    };
    const Change changes[] = {
        {{"c", "2", 1}, false},                       // in place
        {{"x", "2"}, false},                          // new, among equal times
        {{"e", "3", 1}, false},                       // moves up
        {{"b", "0", 1}, false},                       // moves down
        {{"a", "2"}, true},     {{"y", "9"}, false},  // new, first
        {{"d", "0"}, true},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.row.id);
        std::vector<std::string> before;
        for (const auto& r : list.rows()) before.push_back(key(r));
        const auto revision = list.edits().revision();
        if (change.remove) {
            list.removeAt(*list.find(change.row.id));
        } else {
            list.upsert(change.row);
        }
        std::vector<std::string> after;
        for (const auto& r : list.rows()) after.push_back(key(r));
        const auto span = list.edits().since(revision);
        ASSERT_TRUE(span);
        ASSERT_EQ(before.size() - span->removed, after.size() - span->inserted);
        for (std::size_t i = 0; i < span->from; ++i) EXPECT_EQ(before[i], after[i]);
        for (std::size_t k = 1; k <= before.size() - span->from - span->removed; ++k)
            EXPECT_EQ(before[before.size() - k], after[after.size() - k]);
    }
    // The spans of several changes together.
    const auto revision = list.edits().revision();
    std::vector<std::string> before;
    for (const auto& r : list.rows()) before.push_back(key(r));
    list.upsert({"z", "1"});
    list.upsert({"b", "5", 2});
    const auto span = list.edits().since(revision);
    ASSERT_TRUE(span);
    std::vector<std::string> after;
    for (const auto& r : list.rows()) after.push_back(key(r));
    for (std::size_t i = 0; i < span->from; ++i) EXPECT_EQ(before[i], after[i]);
    for (std::size_t k = 1; k <= before.size() - span->from - span->removed; ++k)
        EXPECT_EQ(before[before.size() - k], after[after.size() - k]);
}

}  // namespace
}  // namespace fc
