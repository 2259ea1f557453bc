// The risk reminder slider, the reminder icons, the theme switch and the about page.

#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/app_events.h"
#include "keyboards/custom_slider.h"
#include "keyboards/switch_view.h"
#include "net/data_dispatcher.h"
#include "net/rsp_trade.h"
#include "platform/user_defaults.h"
#include "settings/about_vc.h"
#include "settings/both_themes.h"
#include "settings/reminder_settings_vc.h"
#include "settings/risk_setting_vc.h"
#include "settings/system_setting_routes.h"
#include "settings/theme_setting_vc.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "shell/theme.h"
#include "shell/web_vc.h"
#include "store/account_info_manager.h"
#include "store/pref.h"
#include "store/settings_tables.h"
#include "support/screen_fixture.h"
#include "support/temp_dir.h"
#include "ui/navigation_controller.h"

namespace fc::settings {
namespace {

// Checks the risk threshold's parsing, rounding and wording on the bare model, then drives the
// small settings screens with taps and drags. The screen tests share a fixture that supplies a
// database, an account manager and the registered routes. Each compares what is shown with what
// was stored, in the settings table for the risk threshold and in the user defaults for reminders
// and theme. Time is moved on by hand where a screen finishes its work later.
TEST(RiskSettingModel, ThresholdsLabelsAndTheSliderRange) {
    // Missing, empty and non-numeric text fall back to 80. A number is taken as it is, even
    // outside the slider's range, so 150 and -3 survive.
    const std::vector<std::pair<std::optional<std::string>, std::int64_t>> stored = {
        {std::nullopt, 80}, {"", 80}, {"abc", 80}, {"55", 55}, {"150", 150}, {"-3", -3}};
    for (const auto& [value, threshold] : stored) {
        SCOPED_TRACE(value.value_or("(none)"));
        EXPECT_EQ(RiskSettingModel::thresholdOf(value), threshold);
    }
    // The options "1" and "100" are the slider's ends. They bound the slider value, not the text
    // shown for a stored value.
    auto row = std::make_shared<SystemSetting>(SystemSetting::valueSetting(
        SettingGroup::exchange, SettingTitle::riskAlert, "150", {"1", "100"}));
    RiskSettingModel model({}, row, nullptr);
    EXPECT_EQ(model.riskText(), "150%");  // shown as stored, the slider at its end
    EXPECT_EQ(model.sliderValue(), 100);
    // Values are rounded to a whole number and held within 1 to 100: 54.5 becomes 55 and 54.49
    // becomes 54, while 0.2 is raised to 1 and 180 is cut to 100.
    const std::vector<std::pair<double, std::int64_t>> slides = {
        {0.2, 1}, {-40, 1}, {54.5, 55}, {54.49, 54}, {100.4, 100}, {180, 100}};
    for (const auto& [continuous, whole] : slides) {
        SCOPED_TRACE(continuous);
        EXPECT_EQ(model.slide(continuous), whole);
        // The row follows during the slide, before anything is stored.
        EXPECT_EQ(row->value, std::to_string(whole));
    }
    model.slide(80);
    EXPECT_EQ(model.noteText(), "当前风险达到风控值的80%时，进行提醒");
}

class SmallSettingsScreenTest : public fc::testing::ScreenFixture {
protected:
    std::shared_ptr<AccountInfoManager> account;

    void SetUp() override {
        // The base goes first, since the database, the hub and the context used below come from
        // it. The tables are created before the account manager is handed the database.
        ScreenFixture::SetUp();
        db.createTables(settingsTables());
        account =
            AccountInfoManager::create(TradeChannel{hub.get(), &trade}, context().defaults(), db);
        // The services get a plain pointer; the fixture's member is what keeps the manager alive.
        changeServices([&](AppContext::Services& s) { s.providers.account = account.get(); });
        // The about page is opened through the router, which needs its route registered.
        registerSystemSettingScreens(context());
    }
};

TEST_F(SmallSettingsScreenTest, TheRiskSliderStoresOnReleaseAndTellsTheList) {
    auto row = std::make_shared<SystemSetting>(SystemSetting::valueSetting(
        SettingGroup::exchange, SettingTitle::riskAlert, "80", {"1", "100"}));
    std::vector<std::string> told;
    showStack();
    auto screen = pushScreen(ui::Screen::make<RiskSettingVC>(
        context(), row, [&](const SystemSetting& r) { told.push_back(*r.value); }));
    processUntilIdle();
    EXPECT_TRUE(driver().shownTexts().contains("风险提醒设置"));
    EXPECT_EQ(screen->riskLabel()->text(), "80%");
    EXPECT_EQ(screen->noteLabel()->text(), "当前风险达到风控值的80%时，进行提醒");
    auto* slider = screen->slider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 80);
    savePicturesInBothThemes("risk-setting", window.widget());

    // A remembered reminder day is planted so that its removal can be seen: a new threshold must
    // let the reminder appear again.
    Pref::setRiskRemindDays({{"demo", "20261213"}}, context().defaults());
    const QPoint thumb = slider->thumb().center().toPoint();
    // The drag ends 50 pixels left of the slider, which must stop at its lower end, 1.
    driver().drag(slider, thumb, QPoint(-50, thumb.y()));
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(screen->riskLabel()->text(), "1%");
    // A single entry shows that the values passed on the way were not reported, only the one at
    // release.
    EXPECT_EQ(told, std::vector<std::string>{"1"});
    EXPECT_EQ(SystemSetting::valueOf(SettingTitle::riskAlert, db), "1");
    EXPECT_TRUE(Pref::riskRemindDays(context().defaults()).empty());

    // The thumb has moved, so its centre is read again before the second drag.
    const QPoint left = slider->thumb().center().toPoint();
    driver().drag(slider, left, QPoint(slider->width() + 50, left.y()));
    EXPECT_EQ(screen->riskLabel()->text(), "100%");
    EXPECT_EQ(SystemSetting::valueOf(SettingTitle::riskAlert, db), "100");
    expectReadableInBothThemes(
        [&] { pushScreen(ui::Screen::make<RiskSettingVC>(context(), row, nullptr)); });
}

// The delay is bracketed from both sides: the same push is ignored 900 ms after leaving and
// counted at 1100 ms. That makes the count depend on the account listening again and not on the
// content of the push.
TEST_F(SmallSettingsScreenTest, LeavingAsksForTheAccountASecondLater) {
    auto row = std::make_shared<SystemSetting>(SystemSetting::valueSetting(
        SettingGroup::exchange, SettingTitle::riskAlert, "80", {"1", "100"}));
    showStack();
    auto screen = pushScreen(ui::Screen::make<RiskSettingVC>(context(), row, nullptr));
    processUntilIdle();
    int accounts = 0;
    auto listening = account->accountChanged.connect([&](const RspAccount&) { ++accounts; });
    // An account push reaches the account only once it listens for "2001" again.
    auto push = std::make_shared<const RspTrade>(
        std::string(R"({"code":"2001","data":{"riskDegree":"10"}})"));
    screen->back();
    advance(std::chrono::milliseconds(900));
    // The screen has already left the stack here, so the delayed request must still come after
    // that.
    EXPECT_EQ(nav->screens().size(), 1u);
    hub->dispatchTradeResponse(push);
    EXPECT_EQ(accounts, 0);
    advance(std::chrono::milliseconds(200));
    hub->dispatchTradeResponse(push);
    EXPECT_EQ(accounts, 1);
}

TEST_F(SmallSettingsScreenTest, ReminderIconsTurnOverAndTheWholeListIsStored) {
    showStack();
    auto screen = pushScreen(ui::Screen::make<ReminderSettingsVC>(context()));
    processUntilIdle();
    for (const char* title : {"委托回报", "成交回报", "撤单回报", "价格预警触发"}) {
        EXPECT_TRUE(driver().shownTexts().contains(QString::fromUtf8(title))) << title;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        // With nothing stored, sound starts off and vibration on. The marked tint stands for on,
        // the plain icon tint for off.
        EXPECT_EQ(screen->soundTint(i), "c.icon.tint");
        EXPECT_EQ(screen->vibrationTint(i), "c.mark.main");
    }
    savePicturesInBothThemes("reminders", window.widget());
    driver().tap(screen->soundIcon(2));
    EXPECT_EQ(screen->soundTint(2), "c.mark.main");
    auto stored = Pref::reminderSettings(context().defaults());
    // One tap stores all four entries, not just the one that changed, so the list can be read back
    // by index.
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_TRUE(stored[2].isSoundOpen);
    EXPECT_EQ(stored[2].type, ReminderType::withdrawal);
    driver().tap(screen->soundIcon(2));
    // A second tap must restore the entry exactly; comparing whole lists also catches a change to
    // any other row.
    EXPECT_EQ(Pref::reminderSettings(context().defaults()), defaultReminderSettings());
    // The row outside the icons changes nothing.
    driver().tap(screen->cell(0), QPoint(20, 25));
    EXPECT_EQ(Pref::reminderSettings(context().defaults()), defaultReminderSettings());
    driver().tap(screen->vibrationIcon(3));
    EXPECT_FALSE(Pref::reminderSettings(context().defaults())[3].isVibrationOpen);
    expectReadableInBothThemes(
        [&] { pushScreen(ui::Screen::make<ReminderSettingsVC>(context())); });
}

TEST_F(SmallSettingsScreenTest, AStoredListIsShownAsStored) {
    // Stored before the screen is made, with sound on and vibration off, the reverse of the
    // defaults. The list is not filled up with the missing types, so index 0 is the price trigger
    // here and not the first default row.
    Pref::setReminderSettings({{ReminderType::priceTrigger, true, false}}, context().defaults());
    showStack();
    auto screen = pushScreen(ui::Screen::make<ReminderSettingsVC>(context()));
    processUntilIdle();
    EXPECT_TRUE(driver().shownTexts().contains("价格预警触发"));
    EXPECT_FALSE(driver().shownTexts().contains("委托回报"));
    EXPECT_EQ(screen->soundTint(0), "c.mark.main");
    EXPECT_EQ(screen->vibrationTint(0), "c.icon.tint");
}

TEST_F(SmallSettingsScreenTest, TheThemeSwitchAppliesAndStoresTheTheme) {
    int changes = 0;
    auto connection = context().events().themeChange.connect([&] { ++changes; });
    showStack();
    auto screen = pushScreen(ui::Screen::make<ThemeSettingVC>(context()));
    processUntilIdle();
    EXPECT_TRUE(driver().shownTexts().contains("  当前选择的界面配色方案"));
    auto* switchView = screen->switchView();
    ASSERT_NE(switchView, nullptr);
    EXPECT_EQ(switchView->state(), 1);  // nothing stored: dark
    // A quarter of the width lies in the left half, which chooses light; three quarters, further
    // down, lies in the right half and chooses dark.
    driver().tap(switchView, QPoint(switchView->width() / 4, switchView->height() / 2));
    advance(std::chrono::milliseconds(300));
    // After 300 ms the mask must have reached the place the layout gives it for the new state.
    EXPECT_EQ(switchView->maskFrame(), switchView->layoutMask());
    EXPECT_EQ(storedTheme(context().defaults()), Theme::light);
    EXPECT_EQ(changes, 1);
    // Each picture in the theme the switch shows chosen.
    processUntilIdle();
    savePicture("theme-setting-light");
    driver().tap(switchView, QPoint(switchView->width() * 3 / 4, switchView->height() / 2));
    // Checked before time moves on: the theme is stored with the tap and does not wait for the
    // mask to arrive.
    EXPECT_EQ(storedTheme(context().defaults()), Theme::dark);
    EXPECT_EQ(changes, 2);
    advance(std::chrono::milliseconds(300));
    savePicture("theme-setting-dark");
    expectReadableInBothThemes([&] { pushScreen(ui::Screen::make<ThemeSettingVC>(context())); });
}

TEST(AboutModel, TheVersionLineCarriesTheBuildNumber) {
    const std::string line = "版本：" + std::string(AppInfo::version) + "（";
    EXPECT_EQ(AboutModel::versionText(std::string("120")), line + "120）");
    // A missing build number and an empty one both count as 1, so the brackets are never left
    // empty.
    EXPECT_EQ(AboutModel::versionText(std::nullopt), line + "1）");
    EXPECT_EQ(AboutModel::versionText(std::string()), line + "1）");
}

TEST_F(SmallSettingsScreenTest, TheAboutPageOpensTheSameLoadedRiskNoticeEachTime) {
    showStack();
    auto screen = context().router().push(nav.get(), routes::About{}, false);
    processUntilIdle();
    auto* about = dynamic_cast<AboutVC*>(screen.get());
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(driver().shownTexts().contains("关于"));
    // Only the start is compared, because the build number after the bracket is not fixed here.
    EXPECT_TRUE(about->versionLabel()->text().startsWith(
        QString::fromStdString("版本：" + std::string(AppInfo::version) + "（")));
    savePicturesInBothThemes("about", window.widget());
    auto notice = about->riskWarning();
    // The notice is loaded before anyone taps its row, so its text can be read now and compared
    // after reopening.
    ASSERT_TRUE(notice->isViewLoaded());
    const QString page = notice->webView()->toPlainText();
    EXPECT_TRUE(page.contains("期货交易风险提示书"));
    driver().tap(about->riskWarningCell());
    advance(std::chrono::milliseconds(600));
    // Compares the screen object itself: the tap must push the notice the about page already
    // holds, not a new one.
    EXPECT_EQ(nav->screens().back(), notice);
    EXPECT_TRUE(driver().shownTexts().contains("风险提示书"));
    savePicturesInBothThemes("risk-notice", window.widget());
    nav->pop(false);
    processUntilIdle();
    driver().tap(about->riskWarningCell());
    advance(std::chrono::milliseconds(600));
    EXPECT_EQ(nav->screens().back(), notice);
    // Unchanged text shows that leaving the notice did not clear its page.
    EXPECT_EQ(notice->webView()->toPlainText(), page);
    expectReadableInBothThemes([&] { context().router().push(nav.get(), routes::About{}, false); });
}

}  // namespace
}  // namespace fc::settings
