/*
 * Checks how the light or dark choice is stored, read back, announced and drawn. Each test works
 * on a defaults file in its own temporary folder and counts the theme change events posted.
 * Storing and reading go through that file alone, while applying a theme also sets the appearance
 * and status bar style, which the tests read back without passing any object.
 */
#include "shell/theme.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <vector>

#include "base/app_events.h"
#include "platform/user_defaults.h"
#include "support/picture.h"
#include "support/temp_dir.h"
#include "ui/appearance.h"

namespace fc {
namespace {

// The order of the members matters: `defaults_` is built from the path of `dir_`, and
// `observation_` is destroyed before the `events_` it is connected to.
class ThemeTest : public ::testing::Test {
protected:
    ThemeTest() : defaults_(dir_.path() / "defaults.json") {
        observation_ = events_.themeChange.connect([this] { ++posted_; });
    }
    // The appearance outlives the fixture, so a test that ended in light would otherwise pass it
    // on to the next.
    ~ThemeTest() override { ui::applyAppearance(ui::Appearance::dark); }

    // Writes the bytes directly, past storeTheme, so that malformed forms can be stored too.
    void storeText(std::string_view text) {
        defaults_.setData(kThemeKey, platform::UserDefaults::Bytes(text.begin(), text.end()));
    }
    // The marker tells a key that was never written from one that holds empty text.
    std::string storedText() const {
        auto data = defaults_.data(kThemeKey);
        return data ? std::string(data->begin(), data->end()) : std::string("<none>");
    }

    testing::TempDir dir_;
    platform::UserDefaults defaults_;
    AppEvents events_;
    Connection observation_;
    int posted_ = 0;
};

TEST_F(ThemeTest, StoredFormIsOneKeyedObject) {
    storeTheme(Theme::dark, defaults_);
    EXPECT_EQ(storedText(), R"({"dark":{}})");
    storeTheme(Theme::light, defaults_);
    EXPECT_EQ(storedText(), R"({"light":{}})");
    EXPECT_EQ(storedTheme(defaults_), Theme::light);

    // Decoding itself reports an error for an object without a key; the fall back to dark, tested
    // next, belongs to storedTheme.
    Result<Theme> none = json::decode<Theme>(*json::parse("{}"));
    ASSERT_FALSE(none);
    EXPECT_TRUE(json::isTypeMismatch(none.error()));
    EXPECT_NE(none.error().message.find("Invalid number of keys found, expected one."),
              std::string::npos);
}

TEST_F(ThemeTest, AnythingButOneKnownKeyReadsAsDark) {
    // In order: no key, two keys, an unknown key, a value that is no object, a bare string, text
    // that is not JSON, and no text.
    for (std::string_view text : {"{}", R"({"light":{},"dark":{}})", R"({"blue":{}})",
                                  R"({"light":1})", R"("light")", "not json", ""}) {
        storeText(text);
        EXPECT_EQ(storedTheme(defaults_), Theme::dark) << text;
    }
    defaults_.remove(kThemeKey);
    EXPECT_EQ(storedTheme(defaults_), Theme::dark);
    storeText(R"({"light":{"extra":1}})");  // members inside the case are ignored
    EXPECT_EQ(storedTheme(defaults_), Theme::light);
}

TEST_F(ThemeTest, OnlyAChangeOfTheStoredChoiceIsAnnounced) {
    // The first argument is true for dark. As the choice does not change, nothing is posted or
    // written, yet the status bar style and the appearance are still set.
    applyTheme(true, defaults_, events_);  // nothing stored reads as dark
    EXPECT_EQ(posted_, 0);
    EXPECT_EQ(storedText(), "<none>");
    EXPECT_EQ(statusBarStyle(), StatusBarStyle::lightContent);
    EXPECT_EQ(ui::currentAppearance(), ui::Appearance::dark);

    applyTheme(false, defaults_, events_);
    // The repeated call finds light already stored, so the count stays at one.
    applyTheme(false, defaults_, events_);
    EXPECT_EQ(posted_, 1);
    EXPECT_EQ(storedText(), R"({"light":{}})");
    EXPECT_EQ(statusBarStyle(), StatusBarStyle::darkContent);
    EXPECT_EQ(ui::currentAppearance(), ui::Appearance::light);

    applyTheme(true, defaults_, events_);
    EXPECT_EQ(posted_, 2);
    EXPECT_EQ(storedText(), R"({"dark":{}})");
}

TEST_F(ThemeTest, StartAppliesTheStoredChoice) {
    storeTheme(Theme::light, defaults_);
    applyStoredTheme(defaults_, events_);
    EXPECT_EQ(ui::currentAppearance(), ui::Appearance::light);
    EXPECT_EQ(storedTheme(defaults_), Theme::light);  // not overwritten by dark
    EXPECT_EQ(posted_, 0);

    defaults_.remove(kThemeKey);
    applyStoredTheme(defaults_, events_);
    EXPECT_EQ(ui::currentAppearance(), ui::Appearance::dark);
    EXPECT_EQ(posted_, 0);
}

TEST_F(ThemeTest, SwitchRedrawsWithLightAndDarkColours) {
    QWidget screen;
    screen.resize(60, 40);
    ui::setBackground(&screen, ui::DynamicColor::named("c.bg"));
    auto* panel = new QWidget(&screen);
    panel->setGeometry(30, 0, 30, 40);
    ui::setBackground(panel, ui::DynamicColor::named("c.bg.main"));

    // Light comes a second time to show that colours set for dark are replaced again on the same
    // widgets.
    for (bool dark : {false, true, false}) {
        applyTheme(dark, defaults_, events_);
        ui::Appearance a = dark ? ui::Appearance::dark : ui::Appearance::light;
        QImage shot = screen.grab().toImage();
        // The panel covers x from 30 to 59, so x = 10 samples the screen's own background and x =
        // 40 the panel's.
        EXPECT_EQ(shot.pixelColor(10, 10), ui::namedQColor("c.bg", a)) << dark;
        EXPECT_EQ(shot.pixelColor(40, 10), ui::namedQColor("c.bg.main", a)) << dark;
        EXPECT_EQ(screen.palette().color(QPalette::WindowText), ui::namedQColor("c.main", a));
    }
}

}  // namespace
}  // namespace fc
