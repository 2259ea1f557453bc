// The per-commodity settings: the exchanges and their commodities, the commit rule of each
// screen (lots and over-price ticks ignore what is not a whole number, the stop-loss points store
// 0 for it), the keyboard's prompt, and the screens driven with their keyboard.

#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qlineedit.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "keyboards/number_keyboard.h"
#include "model/commodity_model.h"
#include "model/exchange_model.h"
#include "model/reference_tables.h"
#include "settings/both_themes.h"
#include "settings/commodity_settings_vc.h"
#include "shell/app_context.h"
#include "store/settings_tables.h"
#include "support/number_typing.h"
#include "support/screen_fixture.h"
#include "support/temp_dir.h"
#include "ui/hud.h"
#include "ui/input_view.h"

namespace fc::settings {
namespace {

// Checks the per-commodity settings on the model alone, then on the screens with their keyboard.
// Tests that need data start from a fresh database filled here, and they address its rows by
// index: SHFE is exchange 0 with rb as row 0 and au as row 1, and DCE is exchange 1 with only m,
// so changing the order of the inserts breaks them. Model tests hand a text to commit, screen
// tests type it and end the editing; both then read the row back with CommoditySetting::find. The
// settings tables start empty, so a row found there was stored by the test.
void fillReferenceTables(DB& db) {
    db.createTables(referenceTables());
    db.createTables(settingsTables());
    // ASSERT_TRUE returns from the function it stands in, so both helpers must return void, and a
    // failed insert leaves only the helper.
    auto exchange = [&](std::string id, std::string name) {
        ExchangeModel e;
        e.exchangeId = id;
        e.exchangeCode = id;
        e.exchangeName = std::move(name);
        ASSERT_TRUE(db.insert(ExchangeModel::table(), e));
    };
    // The tick size is passed as text, and the prompt shows it in the same form, such as 0.02.
    auto commodity = [&](std::string id, std::string exchange, std::string name, std::string tick) {
        CommodityModel c;
        c.productId = id;
        c.productCode = id;
        c.productName = std::move(name);
        c.exchangeId = std::move(exchange);
        c.tickSize = std::move(tick);
        ASSERT_TRUE(db.insert(CommodityModel::table(), c));
    };
    exchange("SHFE", "上海期货交易所");
    exchange("DCE", "大连商品交易所");
    commodity("rb", "SHFE", "螺纹钢", "1");
    commodity("au", "SHFE", "黄金", "0.02");
    commodity("m", "DCE", "豆粕", "0.5");
}

// Only digits count: a sign, a decimal point, a letter or an empty text gives no number.
TEST(CommoditySettingsModel, WholeNumbersAreDigitsThatFit) {
    // A leading zero is dropped, so "05" is 5. The largest 64-bit value is still accepted, while
    // the row of nines overflows and gives none instead of a clipped number.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"0", 0},
        {"13", 13},
        {"05", 5},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"1.5", std::nullopt},
        {"a", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"9223372036854775807", INT64_MAX},
    };
    for (const auto& [text, number] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CommoditySettingsModel::wholeNumber(text), number);
    }
}

// Commits one text per case and checks three results: what the field then shows, the message, and
// what is stored.
TEST(CommoditySettingsModel, EachScreenCommitsByItsRule) {
    struct Case {
        const char* what;
        CommoditySettingKind kind;
        CommodityField field;
        std::string text;
        // What the field is to show after the commit, which may differ from the text typed.
        std::string shown;
        std::optional<std::int64_t> stored;  // none: nothing stored
        // None by default, so cases that say nothing leave it out and still check that no message
        // comes.
        std::optional<std::string_view> message = std::nullopt;
    };
    // A zero is a whole number but below the lots' range, so the field goes back to the 1 it had
    // and the range is told. Empty or overflowing lots are ignored without a message, and the text
    // stays. Stop-loss points are always stored: "05" becomes 5, and an empty field becomes 0.
    const std::vector<Case> cases = {
        {"lots", CommoditySettingKind::handNumber, CommodityField::handNumber, "13", "13", 13},
        {"no lots", CommoditySettingKind::handNumber, CommodityField::handNumber, "0", "1",
         std::nullopt, "取值范围: 1-9999"},
        {"empty lots", CommoditySettingKind::handNumber, CommodityField::handNumber, "", "",
         std::nullopt},
        {"too many lots", CommoditySettingKind::handNumber, CommodityField::handNumber,
         "99999999999999999999", "99999999999999999999", std::nullopt},
        {"ticks", CommoditySettingKind::overPrice, CommodityField::overPrice, "0", "0", 0},
        {"empty ticks", CommoditySettingKind::overPrice, CommodityField::overPrice, "", "",
         std::nullopt},
        {"stop loss", CommoditySettingKind::stopLossPoints, CommodityField::stopLoss, "05", "5", 5},
        {"empty stop loss", CommoditySettingKind::stopLossPoints, CommodityField::stopLoss, "", "0",
         0},
        {"take profit", CommoditySettingKind::stopLossPoints, CommodityField::takeProfit, "12",
         "12", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fc::testing::TempDir dir;
        // Each case has its own database, so a row found later can only come from this case's
        // commit. Declared after the directory, it is also destroyed before it.
        DB db(dir.path() / "db.sqlite3");
        fillReferenceTables(db);
        CommoditySettingsModel model(db, c.kind);
        ASSERT_EQ(model.exchanges().size(), 2u);
        // The first commodity of the exchange chosen at the start, which is rb of SHFE.
        auto setting = model.items().at(0);
        // Made with the defaults until the first commit.
        EXPECT_EQ(setting->handNumber, 1);
        EXPECT_EQ(setting->overpricePoint, 20);
        const auto commit = model.commit(*setting, c.field, c.text);
        EXPECT_EQ(commit.shown, c.shown);
        EXPECT_EQ(commit.message, c.message);
        auto stored = CommoditySetting::find("rb", "SHFE", db);
        // Whether a row exists is checked before its value: an ignored text must not even store
        // the defaults.
        ASSERT_EQ(stored.has_value(), c.stored.has_value());
        // Nothing was expected and nothing is there, so the case ends. Past this line both
        // optionals hold a value.
        if (!stored) continue;
        // Picks the column that belongs to the field committed; take profit is what remains after
        // the other three.
        const std::int64_t value = c.field == CommodityField::handNumber  ? stored->handNumber
                                   : c.field == CommodityField::overPrice ? stored->overpricePoint
                                   : c.field == CommodityField::stopLoss  ? stored->stopLossPoint
                                                                          : stored->takeProfitPoint;
        EXPECT_EQ(value, *c.stored);
    }
}

TEST(CommoditySettingsModel, PromptsExchangesAndTheApplyFlag) {
    fc::testing::TempDir dir;
    DB db(dir.path() / "db.sqlite3");
    fillReferenceTables(db);
    CommoditySettingsModel lots(db, CommoditySettingKind::handNumber);
    // Lots have no tick size to tell, so their prompt is empty even for au, whose tick is 0.02.
    EXPECT_EQ(lots.prompt(*lots.items().at(1)), "");
    CommoditySettingsModel ticks(db, CommoditySettingKind::overPrice);
    EXPECT_EQ(ticks.prompt(*ticks.items().at(1)), "最小变动价位 0.02");
    // False means the choice did not change: 0 is already chosen, and 5 is past the two exchanges.
    EXPECT_FALSE(ticks.selectExchange(0));
    EXPECT_FALSE(ticks.selectExchange(5));
    EXPECT_TRUE(ticks.selectExchange(1));
    // The items follow the exchange chosen: DCE has a single commodity.
    ASSERT_EQ(ticks.items().size(), 1u);
    EXPECT_EQ(ticks.items()[0]->commodityName, "豆粕");

    CommoditySettingsModel points(db, CommoditySettingKind::stopLossPoints);
    // The two leading spaces are part of the title.
    EXPECT_EQ(points.columnTitles(CommoditySettingKind::stopLossPoints).front(), "  合约名称");
    // Each model keeps its own choice of exchange, so this new one starts at SHFE again and row 1
    // is au.
    auto gold = points.items().at(1);
    // The toggle stores at once, without a commit. No row existed for au, so it also creates one,
    // with both points at 0.
    points.toggleApply(*gold);
    auto stored = CommoditySetting::find("au", "SHFE", db);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->isApply);
    EXPECT_EQ(stored->stopLossPoint, 0);
    EXPECT_EQ(stored->takeProfitPoint, 0);
}

// Drives the real screens over the fixture's database; a test types into a field and reads the
// database after endEditing.
class CommoditySettingsScreenTest : public fc::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The base's SetUp comes first, and the tables are filled before a test opens a screen on
        // them.
        fillReferenceTables(db);
    }
    std::shared_ptr<CommoditySettingsVC> open(CommoditySettingKind kind) {
        // Each call shows a new stack, so a screen can be opened again within a test without the
        // former one beneath it.
        showStack();
        auto screen = pushScreen(makeCommoditySettingsVC(context(), kind));
        processUntilIdle();
        return screen;
    }
    // Taps the field, types on its keyboard and closes it.
    void typeOnKeyboard(QLineEdit* field, const std::vector<QString>& keys) {
        driver().tap(field);
        // Time moves on so that the keyboard has come up before its keys are tapped.
        advance(std::chrono::milliseconds(400));
        for (const auto& key : keys) driver().tapKey(key);
    }
    void endEditing(QLineEdit* field) {
        // Giving up the focus ends the editing, which commits the text; the time after it lets the
        // keyboard leave.
        ui::resignFirstResponder(field);
        advance(std::chrono::milliseconds(400));
    }
};

TEST_F(CommoditySettingsScreenTest, LotsTypedOnTheKeyboardAreStoredWhenEditingEnds) {
    auto screen = open(CommoditySettingKind::handNumber);
    EXPECT_TRUE(driver().shownTexts().contains("默认下单手数"));
    ASSERT_EQ(screen->commodityRowCount(), 2u);
    QLineEdit* field = screen->field(0, CommodityField::handNumber);
    ASSERT_NE(field, nullptr);
    // The default of one lot is shown although no row is stored yet.
    EXPECT_EQ(field->text(), "1");
    typeOnKeyboard(field, {"1", "3"});  // the lots shown are replaced, not added to
    EXPECT_EQ(field->text(), "13");
    auto* keyboard = dynamic_cast<NumberKeybaoad*>(ui::inputView(field));
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->topLabel0()->text(), "");
    endEditing(field);
    // The dereference relies on the commit having made the row; before it, find would return
    // nothing.
    EXPECT_EQ(CommoditySetting::find("rb", "SHFE", db)->handNumber, 13);

    // No lots are refused: the message, and the kept lots shown again.
    typeOnKeyboard(field, {"0"});
    endEditing(field);
    EXPECT_TRUE(driver().shownTexts().contains("取值范围: 1-9999"));
    EXPECT_EQ(field->text(), "13");
    EXPECT_EQ(CommoditySetting::find("rb", "SHFE", db)->handNumber, 13);
    advance(std::chrono::milliseconds(2500));

    // Emptied, nothing is stored; the exchange shown again reads the kept value.
    driver().tap(field);
    advance(std::chrono::milliseconds(400));
    // Cleared directly instead of by keys, so what is tested is the end of editing on an empty
    // field.
    field->clear();
    endEditing(field);
    EXPECT_EQ(CommoditySetting::find("rb", "SHFE", db)->handNumber, 13);
    // Going to the other exchange and back fills the rows anew from the database, which shows the
    // kept 13 in place of the emptied text.
    driver().tap(screen->exchangeCell(1));
    EXPECT_EQ(screen->commodityRowCount(), 1u);
    driver().tap(screen->exchangeCell(0));
    // The field is asked for again, since the pointer from before the change of exchange need not
    // belong to the row now shown.
    EXPECT_EQ(screen->field(0, CommodityField::handNumber)->text(), "13");
    expectReadableInBothThemes([&] { open(CommoditySettingKind::handNumber); });
}

TEST_F(CommoditySettingsScreenTest, OverPriceTicksShowTheTickSizeInThePrompt) {
    auto screen = open(CommoditySettingKind::overPrice);
    // Row 1 is au, whose tick of 0.02 cannot be mistaken for a count of lots or ticks.
    QLineEdit* field = screen->field(1, CommodityField::overPrice);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "20");
    // Checked before the field is tapped, so the tick size is visible without the keyboard's
    // prompt.
    EXPECT_TRUE(driver().shownTexts().contains("0.02"));
    // The first key replaces the 20 shown, so the field ends at 205 and not at 20205.
    typeOnKeyboard(field, {"2", "0", "5"});
    auto* keyboard = dynamic_cast<NumberKeybaoad*>(ui::inputView(field));
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->topLabel0()->text(), "最小变动价位 0.02");
    // Taken before the editing ends, while the keyboard and its prompt are still up.
    savePicturesInBothThemes("over-price-keyboard", window.widget());
    endEditing(field);
    EXPECT_EQ(CommoditySetting::find("au", "SHFE", db)->overpricePoint, 205);
    expectReadableInBothThemes([&] { open(CommoditySettingKind::overPrice); });
}

TEST_F(CommoditySettingsScreenTest, StopLossPointsStoreZeroForAnEmptyFieldAndTheApplyFlag) {
    auto screen = open(CommoditySettingKind::stopLossPoints);
    QLineEdit* loss = screen->field(0, CommodityField::stopLoss);
    ASSERT_NE(loss, nullptr);
    EXPECT_EQ(loss->text(), "0");
    typeOnKeyboard(loss, {"0", "5"});
    // The leading zero stays while typing; only the end of editing turns "05" into 5, in the field
    // and in the database.
    EXPECT_EQ(loss->text(), "05");
    endEditing(loss);
    EXPECT_EQ(loss->text(), "5");
    EXPECT_EQ(CommoditySetting::find("rb", "SHFE", db)->stopLossPoint, 5);
    driver().tap(loss);
    advance(std::chrono::milliseconds(400));
    loss->clear();
    endEditing(loss);
    // Unlike emptied lots, which keep the stored value, emptied points overwrite the 5 with 0.
    EXPECT_EQ(loss->text(), "0");
    EXPECT_EQ(CommoditySetting::find("rb", "SHFE", db)->stopLossPoint, 0);

    // Row 1 has not been edited in this test, so its stored row comes from the tap alone.
    QAbstractButton* apply = screen->applyButton(1);
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(apply->isChecked());
    driver().tap(apply);
    EXPECT_TRUE(apply->isChecked());
    EXPECT_TRUE(CommoditySetting::find("au", "SHFE", db)->isApply);
    savePicturesInBothThemes("stop-loss-points", window.widget());
    expectReadableInBothThemes([&] { open(CommoditySettingKind::stopLossPoints); });
}

// Every field of the three screens keeps only what a trader means, driven with the same typings:
// whole lots and whole points of at most four digits, a refused key told in the screen's toast; the
// longest number typed is stored as the field shows it.
TEST_F(CommoditySettingsScreenTest, TypedNumbersKeepOnlyWhatATraderMeans) {
    struct Field {
        CommoditySettingKind kind;
        CommodityField field;
        // The message shown in the toast when a key is refused.
        const char* told;
    };
    // Lots tell their range, the others ask for a whole number. The stop-loss screen is here
    // twice, once for each of its two fields.
    const Field census[] = {
        {CommoditySettingKind::handNumber, CommodityField::handNumber, "取值范围: 1-9999"},
        {CommoditySettingKind::overPrice, CommodityField::overPrice, "请输入整数"},
        {CommoditySettingKind::stopLossPoints, CommodityField::stopLoss, "请输入整数"},
        {CommoditySettingKind::stopLossPoints, CommodityField::takeProfit, "请输入整数"},
    };
    for (const Field& f : census) {
        auto screen = open(f.kind);
        auto* field = dynamic_cast<NoSelectTextField*>(screen->field(0, f.field));
        ASSERT_NE(field, nullptr);
        // The enum's number, used only to tell the fields apart in failure messages.
        const std::string name = std::to_string(static_cast<int>(f.field));
        for (const auto& t : fc::testing::kNumberTypings) {
            endEditing(field);  // the value typed before is committed, and its message goes
            // Clears what the last typing left on the window, so that the check for the message
            // sees only this typing's.
            ui::HUD::hideAll();
            advance(std::chrono::seconds(3));
            // The last argument is the wait that typeNumber runs for the keyboard, as
            // typeOnKeyboard does after its tap.
            fc::testing::typeNumber(driver(), field, t,
                                    [&] { advance(std::chrono::milliseconds(400)); });
            // The 4 is the most digits a field takes; the result holds the text to expect and
            // whether a refusal must be told.
            const auto kept = fc::testing::keptByWholeField(t, 4);
            EXPECT_EQ(field->text().toStdString(), kept.text) << name << ": " << t.name;
            EXPECT_TRUE(fc::testing::showsWhole(*field)) << name << ": " << t.name;
            // Compares both ways: the message must appear when a key was refused and must be
            // absent otherwise.
            EXPECT_EQ(driver().shownTexts().contains(QString::fromUtf8(f.told)), kept.told)
                << name << ": " << t.name;
        }
        driver().tap(field);
        advance(std::chrono::milliseconds(400));
        // Selecting everything lets the nines replace what the last typing left.
        field->selectAll();
        driver().type(field, "99999999");
        endEditing(field);
        // The four passes share the row of rb, and each reads only the column of its own field.
        const auto stored = CommoditySetting::find("rb", "SHFE", db);
        ASSERT_TRUE(stored);
        const std::int64_t value = f.field == CommodityField::handNumber  ? stored->handNumber
                                   : f.field == CommodityField::overPrice ? stored->overpricePoint
                                   : f.field == CommodityField::stopLoss  ? stored->stopLossPoint
                                                                          : stored->takeProfitPoint;
        // Of the eight nines typed only four are kept, so 9999 is stored, which for lots is also
        // the top of the range.
        EXPECT_EQ(value, 9999) << name;
    }
}

}  // namespace
}  // namespace fc::settings
