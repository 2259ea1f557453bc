// The order price terms offered for a settings row, the one marked, and a tap that stores.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/order_price_setting_model.h"
#include "store/settings_tables.h"
#include "support/temp_dir.h"

namespace fc::settings {
namespace {

// Runs the order price model through a table of settings rows, each with a new database. Every
// case checks which terms are offered and which is marked, then selects the marked term, which
// must change nothing, and where possible another one. A new choice must reach the row, the
// database and the callback together.
const std::vector<std::string> kTerms = {"对手价", "市价", "最新价", "超价"};

TEST(OrderPriceSettingModel, MarksTheStoredTermAndStoresOnlyANewChoice) {
    // Without a row, value and options are not used. marked is an index into the offered terms and
    // is 0 for an empty list too.
    struct Case {
        const char* what;
        bool withRow;
        std::optional<std::string> value;
        std::optional<std::vector<std::string>> options;
        std::size_t terms;
        std::size_t marked;
    };
    // Options that are no known term are dropped and the rest keep their order: of the three in
    // the last case two remain, with "市价" at index 1. A value that matches no term marks index 0.
    const std::vector<Case> cases = {
        {"stored over price", true, "超价", kTerms, 4, 3},
        {"a value that is no term", true, "限价", kTerms, 4, 0},
        {"no row", false, std::nullopt, std::nullopt, 4, 0},
        {"options without a term", true, "市价", std::vector<std::string>{"限价"}, 0, 0},
        {"options in their own order", true, "市价",
         std::vector<std::string>{"超价", "市价", "别的"}, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fc::testing::TempDir dir;
        DB db(dir.path() / "db.sqlite3");
        db.createTables(settingsTables());
        // Stays null in the case without a row; the model must accept that.
        std::shared_ptr<SystemSetting> row;
        if (c.withRow) {
            row = std::make_shared<SystemSetting>(SystemSetting::valueSetting(
                SettingGroup::exchange, SettingTitle::defaultOrderPrice, "", {}));
            row->value = c.value;
            row->options = c.options;
        }
        int told = 0;
        OrderPriceSettingModel model(&db, row, [&](const SystemSetting&) { ++told; });
        EXPECT_EQ(model.terms().size(), c.terms);
        EXPECT_EQ(model.currentIndex(), c.marked);

        // The marked row does nothing.
        EXPECT_FALSE(model.select(model.currentIndex()));
        EXPECT_EQ(told, 0);
        // The row's value was set in memory only, so an empty database shows that select() wrote
        // nothing.
        EXPECT_EQ(SystemSetting::valueOf(SettingTitle::defaultOrderPrice, db), std::nullopt);
        if (model.terms().size() < 2) continue;
        // Marked 3 gives 0 and marked 0 gives 1, so the choice always differs from the mark.
        const std::size_t other = model.currentIndex() == 0 ? 1 : 0;
        EXPECT_TRUE(model.select(other));
        const std::string chosen = OrderPriceSettingModel::text(model.terms()[other]);
        if (row) {
            EXPECT_EQ(told, 1);
            EXPECT_EQ(row->value, chosen);
            EXPECT_EQ(SystemSetting::valueOf(SettingTitle::defaultOrderPrice, db), chosen);
        } else {
            // select() still reports true without a row, but there is nothing to store the choice
            // under.
            EXPECT_EQ(SystemSetting::valueOf(SettingTitle::defaultOrderPrice, db), std::nullopt);
        }
    }
}

}  // namespace
}  // namespace fc::settings
