// The price and lots keyboards under their fields on a phone 375 points wide: where they sit,
// how one field's keyboard gives way to the next, the lots keyboard turned to landscape, and how
// they look in both themes.

#include <gtest/gtest.h>

#include <cmath>

#include "base/app_events.h"
#include "keyboard_fixture.h"
#include "keyboards/number_keyboard.h"
#include "keyboards/price_keyboard.h"
#include "keyboards/price_keyboard_behavior.h"
#include "ui/appearance.h"
#include "ui/safe_area.h"

namespace fc::testing {
namespace {

class KeyboardScreenTest : public KeyboardFixture {
protected:
    // The window is resized first because the keyboards take their width from it, and the
    // keyboards are bound last because they need the fields of the screen that the base fixture
    // shows.
    void SetUp() override {
        window.resize({375, 812});
        KeyboardFixture::SetUp();
        bindKeyboards();
    }

    // Binds to whatever screen is current, so it must run again after the screen is replaced; the
    // new behaviours then take the place of the old ones.
    void bindKeyboards() {
        price = PriceKeyboardBehavior::create(screen->field(0),
                                              PriceKeyboard::create(ui::safeAreaInsets().bottom),
                                              {"price", NumberRule::price(8, {}), {}});
        lots = NumberKeyboardBehavior::create(screen->field(1),
                                              NumberKeybaoad::create(ui::safeAreaInsets().bottom),
                                              {"lots", NumberRule::lots({}), {}});
    }

    // Ends with the dark appearance applied, which stays in force until the next change.
    void savePictures(const std::string& name) {
        for (ui::Appearance a : {ui::Appearance::light, ui::Appearance::dark}) {
            ui::applyAppearance(a);
            processUntilIdle();
            savePicture(name + (a == ui::Appearance::light ? "_light" : "_dark"));
        }
    }

    // Held for the whole test, since a keyboard whose behaviour is gone ignores its keys.
    std::shared_ptr<PriceKeyboardBehavior> price;
    std::shared_ptr<NumberKeyboardBehavior> lots;
};

TEST_F(KeyboardScreenTest, EachFieldBringsItsKeyboardUpAtTheBottomAndTheNextTakesItsPlace) {
    const int bottom = window.widget()->height();
    auto* priceField = screen->field(0);
    auto* lotsField = screen->field(1);
    beginEditing(priceField);
    auto* priceKeyboard = price->keyboard();
    EXPECT_EQ(priceKeyboard->geometry(), QRect(0, bottom - 255, 375, 255));  // 254.54
    // The layout is fractional but widgets sit on whole pixels, hence the tolerance of 1.
    EXPECT_NEAR(priceKeyboard->key("对手")->height(), 35.708, 1);
    driver().tapKey("对手");
    EXPECT_EQ(priceField->text(), QString::fromUtf8("对手价"));
    savePictures("price_keyboard");

    // Straight from one keyboard to the other: the lots keyboard is there at once.
    std::vector<double> shows;
    int hides = 0;
    auto& events = context().events();
    // Connected only now, with the price keyboard already up, so the counts cover nothing but the
    // switch between the fields.
    auto c1 = events.keyboardWillShow.connect([&](double h) { shows.push_back(h); });
    auto c2 = events.keyboardWillHide.connect([&] { ++hides; });
    driver().tap(lotsField);
    EXPECT_EQ(shows, std::vector<double>{262});  // 262.25
    EXPECT_EQ(hides, 0);
    // No slide takes place, so the geometry below can be checked without advancing the clock.
    EXPECT_EQ(events.keyboardAnimationDuration, 0.0);
    EXPECT_FALSE(priceKeyboard->isVisible());
    auto* lotsKeyboard = lots->keyboard();
    EXPECT_EQ(lotsKeyboard->geometry(), QRect(0, bottom - 262, 375, 262));
    EXPECT_NEAR(lotsKeyboard->key("0")->width(), 187.25, 1);
    driver().tapKey("5");
    driver().tapKey("+");
    EXPECT_EQ(lotsField->text(), QString("6"));
    savePictures("lots_keyboard");

    // Turned sideways it is one row of keys, and back again.
    window.resize({812, 375});
    processUntilIdle();
    auto* turning = static_cast<NumberKeybaoad*>(lotsKeyboard);
    // The test asks for the landscape layout itself after the resize, and the keyboard must then
    // span the new width at the new bottom edge.
    turning->landscapeLayout();
    processUntilIdle();
    EXPECT_EQ(turning->currentOrientation(), KeyboardView::LayoutOrientation::landscape);
    EXPECT_EQ(lotsKeyboard->geometry(), QRect(0, 375 - 114, 812, 114));  // 40 + 40 + 34
    EXPECT_EQ(driver().byName("key:+"), nullptr);
    EXPECT_NEAR(lotsKeyboard->key("1")->width(), 64, 1);  // less the pixel at its edge
    savePictures("lots_keyboard_landscape");
    turning->portraitLayout();
    processUntilIdle();
    EXPECT_NE(driver().byName("key:+"), nullptr);
    // The window is still 812 by 375 here, so the check is that the taller portrait keyboard again
    // rests on the bottom edge.
    EXPECT_EQ(lotsKeyboard->y() + lotsKeyboard->height(), 375);
}

TEST_F(KeyboardScreenTest, KeyboardTextsReadInBothThemes) {
    expectReadableInBothThemes([&] {
        // Each run builds a new screen and stores it in the fixture, because binding and editing
        // both go through that member.
        screen = showRoot(ui::Screen::make<FieldsVC>());
        bindKeyboards();
        beginEditing(screen->field(0));
    });
}

}  // namespace
}  // namespace fc::testing
