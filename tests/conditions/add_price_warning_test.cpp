// The add-price-warning screen: a contract from the search, the form on its keypads, the checks
// with their messages and the new warning stored and watched.

#include <QtCore/qcoreapplication.h>
#include <QtGui/qevent.h>
#include <QtWidgets/qabstractbutton.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "conditions/add_price_warning_vc.h"
#include "conditions/price_warning_view.h"
#include "keyboards/text_fields.h"
#include "price_warning_fixture.h"
#include "shell/routes.h"
#include "store/search_data_provider.h"

namespace fc::conditions::warning_tests {
namespace {

using Update = PriceWarningProvider::UpdateType;
using warning_testing::kRebar;
using warning_testing::kSilver;
using warning_testing::kSilverName;

class AddPriceWarningTest : public warning_testing::PriceWarningFixture {
protected:
    void SetUp() override {
        PriceWarningFixture::SetUp();
        // The search: an empty screen that hands back the contract the test picks.
        context().router().registerRoute<routes::ContractSearch>(
            [this](const routes::ContractSearch& route) -> std::shared_ptr<ui::Screen> {
                pick = route.pick;
                auto search = ui::Screen::make<ui::Screen>();
                searchScreen = search;
                return search;
            });
        updates = monitor->updated.connect(
            [this](Update t, const auto& w) { posted.emplace_back(t, w); });
    }
    std::shared_ptr<AddPriceWarningVC> open() {
        if (!nav) showStack();
        auto screen = pushScreen(ui::Screen::make<AddPriceWarningVC>(context()));
        advance(std::chrono::milliseconds(400));
        return screen;
    }
    // Taps the search button and picks the contract of `code` there.
    void choose(const std::string& code) {
        driver().tap(driver().byName("search"));
        advance(std::chrono::milliseconds(400));
        ASSERT_TRUE(pick);
        if (auto search = searchScreen.lock()) search->dismiss(false);
        processUntilIdle();
        ContractSearchModel picked;
        picked.contract = contractOf(code);
        pick(picked);
        processUntilIdle();
    }
    void confirm() {
        driver().tap(driver().byText("确定"));
        processUntilIdle();
    }
    // The toast shown now, if any; the toasts then clear.
    bool toasted(const QString& text) {
        const bool shown = driver().shownTexts().contains(text);
        advance(std::chrono::milliseconds(2500));
        return shown;
    }

    std::function<void(const ContractSearchModel&)> pick;
    std::weak_ptr<ui::Screen> searchScreen;
    std::vector<std::pair<Update, std::shared_ptr<PriceWarningModel>>> posted;
    Connection updates;
};

TEST_F(AddPriceWarningTest, StoresAWarningOnlyOnceItsLimitsPassTheChecks) {
    auto screen = open();
    EXPECT_TRUE(driver().shownTexts().contains("设置价格预警"));
    auto* form = screen->form();
    auto* upper = form->field(WarningField::upperPrice);

    confirm();  // no contract: nothing at all
    EXPECT_FALSE(toasted("未设置预警"));
    EXPECT_TRUE(posted.empty());

    choose(kSilver);
    EXPECT_EQ(screen->contractField()->text(), kSilverName);
    confirm();
    EXPECT_TRUE(toasted("未得到当前合约行情信息"));

    putQuote(kSilver, 3500, 3480, 0.57);
    enter(upper, "");  // pre-filled with the last price: the market is there already
    EXPECT_EQ(upper->text(), "3500.00");
    confirm();
    EXPECT_TRUE(toasted("已达到价格上限"));
    retype(form->field(WarningField::lowerPrice), "0");  // a zero lower limit is no limit
    enter(upper, "");
    driver().tapKey("+");
    saveLightAndDark("price-warning-add");
    confirm();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, Update::add);
    const auto& stored = *posted[0].second;
    EXPECT_EQ(stored.contractCode, kSilver);
    EXPECT_EQ(stored.contractName, kSilverName);
    EXPECT_EQ(stored.maxPrice, 3500.5);
    EXPECT_EQ(stored.minPrice, 0);
    EXPECT_EQ(stored.userId, "u1");
    EXPECT_EQ(monitor->priceWarnings().size(), 1u);
    EXPECT_EQ(PriceWarningModel::listForUser(false, db).size(), 1u);
    // The screen leaves; a second tap on its way out stores nothing more.
    screen->model().confirm();
    EXPECT_EQ(posted.size(), 1u);
    advance(std::chrono::milliseconds(400));
    EXPECT_NE(nav->top(), screen.get());
}

TEST_F(AddPriceWarningTest, ZerosAloneAreNoWarningAndTheSecondContractsQuoteCounts) {
    auto screen = open();
    choose(kSilver);
    putQuote(kSilver, 3500, 3480, 0.57);
    putQuote(kRebar, 3700, 3690, 0.27, 0);
    retype(screen->form()->field(WarningField::upperPrice), "0");
    retype(screen->form()->field(WarningField::upperRise), "0");
    confirm();
    EXPECT_TRUE(toasted("未设置预警"));
    EXPECT_TRUE(posted.empty());

    // The texts stay for the next contract; its own quote decides.
    retype(screen->form()->field(WarningField::upperPrice), "3600");
    choose(kRebar);
    EXPECT_EQ(screen->form()->field(WarningField::upperPrice)->text(), "3600");
    confirm();
    EXPECT_TRUE(toasted("已达到价格上限"));
    EXPECT_TRUE(posted.empty());

    Env::setUserInfo(nullptr);  // logged out: nothing, no message
    screen->model().confirm();
    EXPECT_TRUE(posted.empty());
}

TEST_F(AddPriceWarningTest, DigitsTypedIntoAPrefilledLimitReplaceIt) {
    auto screen = open();
    choose(kRebar);
    putQuote(kRebar, 5984, 5900, 1.42, 0);
    auto* upper = screen->form()->field(WarningField::upperPrice);
    driver().tap(upper);
    advance(std::chrono::milliseconds(300));
    EXPECT_EQ(upper->text(), "5984");  // the last price, put there for the user
    driver().type(upper, "5980");
    EXPECT_EQ(upper->text(), "5980");
    confirm();
    EXPECT_TRUE(toasted("已达到价格上限"));
    // Back in the field, Ctrl+A selects what was typed and the next digits replace it.
    driver().tap(upper);
    advance(std::chrono::milliseconds(300));
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(upper, &end);
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    QCoreApplication::sendEvent(upper, &selectAll);
    driver().type(upper, "6100");
    confirm();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].second->maxPrice, 6100);
}

// While the market link is lost the quote kept from before is not the price now: a tap on an
// empty limit, price or rise, leaves it empty for the trader's own number; once the link is back
// the quote fills it again.
TEST_F(AddPriceWarningTest, AnEmptyLimitIsFilledOnlyFromALiveQuote) {
    auto screen = open();
    choose(kRebar);
    putQuote(kRebar, 5984, 5900, 1.42, 0);
    quoteCache.marketConnectionLost();
    for (const auto f : {WarningField::upperPrice, WarningField::lowerPrice,
                         WarningField::upperRise, WarningField::lowerRise}) {
        auto* field = screen->form()->field(f);
        driver().tap(field);
        advance(std::chrono::milliseconds(300));
        EXPECT_EQ(field->text(), "") << static_cast<int>(f);
    }
    quoteCache.marketConnectionBack();
    auto* upper = screen->form()->field(WarningField::upperPrice);
    driver().tap(upper);
    advance(std::chrono::milliseconds(300));
    EXPECT_EQ(upper->text(), "5984");
}

// Every control of the screen once: the contract from the search, each limit on its keypad, the
// remark; the stored warning holds what they say.
TEST_F(AddPriceWarningTest, StoresWhatEachControlSays) {
    auto screen = open();
    choose(kSilver);
    putQuote(kSilver, 3500, 3480, 0.57);
    fillEveryInput(*screen->form());
    confirm();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, Update::add);
    expectFilled(*posted[0].second);
}

// Each limit filled and then cleared, the others as typed: the warning holds none for it (0) and
// the others as they show.
TEST_F(AddPriceWarningTest, ALimitLeftEmptyIsStoredAsNone) {
    const WarningField limits[] = {WarningField::upperPrice, WarningField::lowerPrice,
                                   WarningField::upperRise, WarningField::lowerRise};
    for (const WarningField cleared : limits) {
        SCOPED_TRACE(static_cast<int>(cleared));
        posted.clear();
        auto screen = open();
        choose(kSilver);
        putQuote(kSilver, 3500, 3480, 0.57);
        fillEveryInput(*screen->form());
        auto* field = screen->form()->field(cleared);
        driver().tap(field);
        advance(std::chrono::milliseconds(300));
        driver().tap(field->rightClearButton());
        advance(std::chrono::milliseconds(300));
        EXPECT_TRUE(field->text().isEmpty());
        confirm();
        ASSERT_EQ(posted.size(), 1u);
        const auto& w = *posted[0].second;
        EXPECT_EQ(w.maxPrice, cleared == WarningField::upperPrice ? 0 : 3600.5);
        EXPECT_EQ(w.minPrice, cleared == WarningField::lowerPrice ? 0 : 3399.5);
        EXPECT_EQ(w.maxGain, cleared == WarningField::upperRise ? 0 : 3.01);
        EXPECT_EQ(w.minGain, cleared == WarningField::lowerRise ? 0 : 0.29);
        advance(std::chrono::milliseconds(400));
    }
}

// A point typed in front of the sign of a negative rise limit makes no number: the field refuses
// it with its range, on the keypad and on the computer's keyboard alike, and keeps the value.
TEST_F(AddPriceWarningTest, APointInFrontOfTheSignIsRefusedAndTheValueKept) {
    auto screen = open();
    choose(kSilver);
    putQuote(kSilver, 3500, 3480, 0.57);
    auto* lower = screen->form()->field(WarningField::lowerRise);
    retype(lower, "28.5");
    driver().tapKey("±");
    ASSERT_EQ(lower->text(), "-28.5");
    const QString range = QStringLiteral("取值范围: -999.99至999.99");
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "tapped");
        driver().key(Qt::Key_Home);  // the caret before the sign
        ASSERT_EQ(lower->cursorPosition(), 0);
        if (typed)
            driver().key(Qt::Key_Period, QStringLiteral("."));
        else
            driver().tapKey(".");
        EXPECT_EQ(lower->text(), "-28.5");
        EXPECT_TRUE(toasted(range));
    }
    // The value is still the limit, shown rounded as it ends.
    screen->form()->endEditing();
    processUntilIdle();
    EXPECT_EQ(lower->text(), "-28.50");
}

TEST_F(AddPriceWarningTest, IsReadableInBothThemes) {
    expectReadableInBothThemes([&] {
        nav.reset();
        auto screen = open();
        choose(kSilver);
    });
}

}  // namespace
}  // namespace fc::conditions::warning_tests
