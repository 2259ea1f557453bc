// The quick-order strip shown again after a gap — another screen over its page while the market
// moved, the links lost — against the demo broker in this process, compared by the shown-again
// audit with a strip opened fresh on a page of its own at that moment.

#include <QtWidgets/qapplication.h>
#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "keyboards/text_fields.h"
#include "open_order_session.h"
#include "store/position_details_provider.h"
#include "store/system_setting.h"
#include "support/shown_again_audit.h"
#include "trade/quick_order_behavior.h"
#include "trade/quick_place_order_view.h"
#include "ui/input_view.h"
#include "ui/navigation_controller.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

constexpr const char* kCode = "rb2702";

class QuickOrderShownAgainTest : public testing::OpenOrderSessionFixture {
protected:
    void SetUp() override {
        OpenOrderSessionFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(logInAndTrade());
        ASSERT_NO_FATAL_FAILURE(routeLinks());
        changeServices([&](AppContext::Services& services) {
            services.providers.positions = positions.get();
            services.tradeLog = &tradeLog;
        });
        ASSERT_TRUE(SystemSetting::save(
            SystemSetting::switchSetting(SettingGroup::exchange, SettingTitle::orderConfirm, 0,
                                         {"关", "开"}),
            db));
        contract = contractOf(kCode);
        ASSERT_TRUE(contract);
        positions->queryTradeData();
    }

    // A page with the strip of rebar slid in; the strip.
    struct Strip {
        std::shared_ptr<ui::Screen> page;
        std::unique_ptr<QuickOrderBehavior> behavior;
    };
    Strip openStrip() {
        Strip s;
        s.page = pushScreen(ui::Screen::make<ui::Screen>());
        s.behavior = std::make_unique<QuickOrderBehavior>(
            *s.page, contract, QuickOrderServices::of(ScreenFixture::context()));
        s.behavior->activate();
        advance(350ms);
        return s;
    }
    // The opponent's price chosen on the strip's price keypad, as a person chooses it.
    void chooseOpponentPrice(QuickPlaceOrderView& strip) {
        driver().tap(strip.priceField());
        processUntilIdle();
        driver().tapKey(QStringLiteral("对手"));
        if (QWidget* f = QApplication::focusWidget()) ui::resignFirstResponder(f);
        advance(300ms);
    }
    // The strip's buy button shows a price.
    static bool priced(QuickPlaceOrderView& strip) {
        for (auto* label : strip.cell(QuickPlaceOrderView::buyCell)->findChildren<QLabel*>())
            if (!label->text().isEmpty() && label->text().front().isDigit()) return true;
        return false;
    }
    // The market runs on `quotes` quotes heard over its link (none while it is lost: its clock
    // runs all the same).
    void marketMoves(int quotes) {
        for (int i = 0; i < quotes; ++i) {
            if (market.isConnected()) {
                ASSERT_TRUE(freshQuote(kCode));
            } else {
                demo->advance(1s);
                ASSERT_NO_FATAL_FAILURE(secondPasses());
            }
        }
        processUntilIdle();
    }

    // The audit of the strip: a page with a fresh strip is pushed over its page, read once the
    // fresh strip has the market's quote and the position, and popped.
    void expectAsFresh(const std::string& when, testing::ShownAgainAudit::Options options = {}) {
        Strip fresh;
        const std::string picture = "quick-order-shown-again-" + std::to_string(shot++);
        savePicture(picture);
        shownAgainAudit().expectAsFresh(
            "the quick-order strip " + when,
            [&] {
                fresh = openStrip();
                auto& strip = *fresh.behavior->quickOrderView();
                chooseOpponentPrice(strip);
                // The market's frame of this moment again, as a running market sends one every
                // half second: the quote the fresh strip's subscription waits for.
                for (int i = 0; i < 10 && !priced(strip); ++i) {
                    demo->publishQuotes();
                    untilWithClock([&] { return priced(strip); }, 10);
                }
                EXPECT_TRUE(priced(strip));
                EXPECT_TRUE(untilWithClock([&] { return !strip.contractPositions().empty(); }));
                advance(300ms, 50ms);
                savePicture(picture + "-fresh");
            },
            [&] {
                fresh.behavior.reset();
                nav->pop(false);
                fresh.page.reset();
                processUntilIdle();
            },
            options);
    }

    std::shared_ptr<PositionDetailsProvider> positions =
        PositionDetailsProvider::create(TradeChannel{hub.get(), &trade});
    std::shared_ptr<const ContractModel> contract;
    int shot = 0;
};

// The strip at the opponent's price, its page under another screen while the market moves on, and
// while both links are lost: shown again, the strip shows what a fresh strip shows (with the links
// lost, what the links brought, in the outage look where it may be old).
TEST_F(QuickOrderShownAgainTest, TheStripShownAgainIsAsAFreshStrip) {
    auto shown = openStrip();
    auto& strip = *shown.behavior->quickOrderView();
    ASSERT_TRUE(freshQuote(kCode));
    // A position to close, bought by the strip's buy button.
    driver().tap(strip.cell(QuickPlaceOrderView::buyCell));
    ASSERT_TRUE(testing::waitUntil([&] {
        advance(50ms);
        return !strip.contractPositions().empty();
    }));
    chooseOpponentPrice(strip);
    ASSERT_NO_FATAL_FAILURE(marketMoves(2));
    ASSERT_TRUE(priced(strip));

    pushScreen(ui::Screen::make<ui::Screen>());
    ASSERT_NO_FATAL_FAILURE(marketMoves(30));
    nav->pop(false);
    processUntilIdle();
    expectAsFresh("under another screen");

    pushScreen(ui::Screen::make<ui::Screen>());
    ASSERT_NO_FATAL_FAILURE(marketMoves(10));
    ASSERT_NO_FATAL_FAILURE(loseLinks(true));
    ASSERT_NO_FATAL_FAILURE(marketMoves(30));
    nav->pop(false);
    processUntilIdle();
    expectAsFresh("with the links lost",
                  {.lost = {testing::Link::market, testing::Link::trade},
                   .beforeFresh = [&] { ASSERT_NO_FATAL_FAILURE(loseLinks(false)); }});
    ASSERT_TRUE(freshQuote(kCode));
    expectAsFresh("once the links are back");
    shown.behavior.reset();
}

}  // namespace
}  // namespace fc
