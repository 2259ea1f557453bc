// The system settings list: its rows from the stored table, the switches stored at once (the
// owner login turned off only after the owner check, the screen-sleep switch on the idle timer,
// also at start-up), what each row opens, the cache clear and the code-table reload; and the
// order price screens it opens for its value rows.

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qscrollarea.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "keyboards/switch_view.h"
#include "model/calendar_body.h"
#include "model/exchange_model.h"
#include "model/reference_tables.h"
#include "net/response.h"
#include "platform/owner_authenticator.h"
#include "platform/system_services.h"
#include "platform/user_defaults.h"
#include "settings/both_themes.h"
#include "settings/order_price_setting_vc.h"
#include "settings/system_setting_routes.h"
#include "settings/system_settings_vc.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "store/contracts_data_provider.h"
#include "store/global.h"
#include "store/settings_tables.h"
#include "store/system_setting.h"
#include "support/demo_broker_thread.h"
#include "support/recording_services.h"
#include "support/screen_fixture.h"
#include "support/temp_dir.h"
#include "ui/navigation_controller.h"

namespace fc::settings {
namespace {

using fc::testing::ScreenFixture;

// Answers every owner check as told, at once or, holding, once the test answers for the person.
class FakeOwner : public platform::OwnerAuthenticator {
public:
    // What canEvaluate answers. evaluate does not look at it, so setting it to false turns a check
    // away only where the caller asks canEvaluate first.
    bool available = true;
    bool confirm = true;
    // While true, evaluate parks the reply in held and returns unanswered, so the caller stays in
    // the middle of its check until the test invokes held itself.
    bool hold = false;
    int asked = 0;
    // Empty until a check is held. A test should take it out when answering, since a leftover
    // reply would make the next look at held succeed without a new check.
    platform::OwnerCheckReply held;

    bool canEvaluate() override { return available; }
    // The text meant for the person is ignored. The count rises before the hold branch, so a held
    // check counts as asked too.
    void evaluate(std::string, platform::OwnerCheckReply reply) override {
        ++asked;
        if (hold) {
            held = std::move(reply);
            return;
        }
        // An empty optional means the owner confirmed; an error code in it means they did not.
        std::optional<std::error_code> error;
        if (!confirm) error = platform::OwnerCheckError::refused;
        // The reply runs inside evaluate, before it returns, so without hold a caller has its
        // answer by the time its own call ends.
        reply(error);
    }
};

// Flattens the groups into a lookup by name. The pointers are borrowed from the rows in groups, so
// those rows must outlive the map. Should a name occur twice, the later row replaces the earlier
// one.
std::map<SettingTitle, const SystemSetting*> byName(
    const std::vector<SystemSetting::Group>& groups) {
    std::map<SettingTitle, const SystemSetting*> out;
    for (const auto& group : groups) {
        for (const auto& row : group.second) out[row->name] = row.get();
    }
    return out;
}

// Drives the model without any widget: the database is a real file, while the idle timer and the
// owner check are lambdas that record calls and answer from the fields below.
class SystemSettingsModelTest : public ::testing::Test {
protected:
    // Declared before db because db's path is built from it: members are constructed in this order
    // and destroyed in reverse, so the database goes before the directory object.
    fc::testing::TempDir dir;
    DB db{dir.path() / "db.sqlite3"};
    // Each value handed to the idle timer service, in call order. True means the timer is
    // disabled, so the screen stays awake.
    std::vector<bool> idleTimer;
    std::optional<bool> ownerAnswer = true;  // none: the device cannot check
    int ownerChecks = 0;

    void SetUp() override { db.createTables(settingsTables()); }

    // The lambdas capture the fixture, so they read ownerAnswer when the check happens, not when
    // the model is made. Models made one after another share the same db, and so see what earlier
    // ones stored.
    SystemSettingsModel makeModel() {
        SystemSettingsModel::Services services;
        services.db = &db;
        services.setIdleTimerDisabled = [this](bool disabled) { idleTimer.push_back(disabled); };
        services.confirmOwner = [this](std::function<void(bool)> done) {
            ++ownerChecks;
            // A device that cannot check is folded into "not confirmed": none and false both reach
            // the model as false.
            done(ownerAnswer.value_or(false));
        };
        return SystemSettingsModel(std::move(services));
    }
};

TEST_F(SystemSettingsModelTest, AnEmptyTableGivesEveryRowWithItsDefault) {
    auto model = makeModel();
    const auto& groups = model.groups();
    ASSERT_EQ(groups.size(), 4u);
    // The group sizes below add up to this, 1 + 10 + 8 + 5 = 24, so adding a row means changing
    // both its group's number and the total.
    EXPECT_EQ(model.rowCount(), 24u);
    EXPECT_EQ(groups[0].second.size(), 1u);
    EXPECT_EQ(groups[1].second.size(), 10u);
    EXPECT_EQ(groups[2].second.size(), 8u);
    EXPECT_EQ(groups[3].second.size(), 5u);
    // Points into the rows behind groups, so the model has to stay alive for the rest of the test.
    const auto rows = byName(groups);
    // These two names exist in SettingTitle but get no row in the list, even with nothing stored.
    EXPECT_FALSE(rows.contains(SettingTitle::theme));
    EXPECT_FALSE(rows.contains(SettingTitle::customNavBtn));
    EXPECT_EQ(SystemSettingsModel::valueText(*rows.at(SettingTitle::defaultOrderPrice)), "市价");
    EXPECT_EQ(SystemSettingsModel::valueText(*rows.at(SettingTitle::defaultBackhandPrice)), "市价");
    // The percent sign belongs to the shown text only: a stored "60" is shown as "60%" in the
    // cache test further down.
    EXPECT_EQ(SystemSettingsModel::valueText(*rows.at(SettingTitle::riskAlert)), "80%");
    const std::map<SettingTitle, std::int64_t> switches = {
        {SettingTitle::orderConfirm, 1},        {SettingTitle::positionWatchlist, 1},
        {SettingTitle::klineCycleCountdown, 1}, {SettingTitle::multiLevels, 1},
        {SettingTitle::fingerprint, 0},         {SettingTitle::preventScreenSleep, 0},
    };
    for (const auto& [name, state] : switches) {
        SCOPED_TRACE(std::string(rawValue(name)));
        EXPECT_EQ(rows.at(name)->switchState, state);
    }
    // This switch picks between two named choices instead of off and on, so its titles are checked
    // as well as its state.
    EXPECT_EQ(rows.at(SettingTitle::multiLevels)->switchTitles,
              (std::vector<std::string>{"10档", "5档"}));
}

TEST_F(SystemSettingsModelTest, AStoredPriceThatIsNoTermShowsMarketPrice) {
    // The value is not among the row's four choices, yet saving accepts it. The row is saved
    // before the model is made, so the odd value comes from the table and the fallback to market
    // price has to happen on reading or showing it.
    auto row = SystemSetting::valueSetting(SettingGroup::exchange, SettingTitle::defaultOrderPrice,
                                           "限价", {"对手价", "市价", "最新价", "超价"});
    ASSERT_TRUE(SystemSetting::save(row, db));
    auto model = makeModel();
    EXPECT_EQ(
        SystemSettingsModel::valueText(*byName(model.groups()).at(SettingTitle::defaultOrderPrice)),
        "市价");
}

TEST_F(SystemSettingsModelTest, SwitchesAreStoredAtOnceAndTheScreenSleepOneDrivesTheIdleTimer) {
    auto model = makeModel();
    // Copies the groups but not the rows: the copies are shared pointers to the same settings, so
    // switchChanged below still works on the rows the model gave out. find returns null for an
    // unknown name, and the calls below dereference it unchecked, so they must name rows that
    // exist.
    const auto rows = model.groups();
    auto find = [&](SettingTitle name) {
        for (const auto& g : rows)
            for (const auto& r : g.second)
                if (r->name == name) return r;
        return std::shared_ptr<SystemSetting>();
    };
    model.switchChanged(*find(SettingTitle::orderConfirm), 0);
    // Read straight back from the database with no step in between, which is what shows the change
    // is stored at once.
    EXPECT_EQ(SystemSetting::switchStateOf(SettingTitle::orderConfirm, db), 0);
    model.switchChanged(*find(SettingTitle::multiLevels), 0);
    EXPECT_EQ(SystemSetting::switchStateOf(SettingTitle::multiLevels, db), 0);
    // Checked before the screen-sleep switch is touched, so a call caused by either of the other
    // switches would be seen here.
    EXPECT_TRUE(idleTimer.empty());
    model.switchChanged(*find(SettingTitle::preventScreenSleep), 1);
    model.switchChanged(*find(SettingTitle::preventScreenSleep), 0);
    // State 1 arrives as true (timer disabled) and state 0 as false, one call for each change and
    // in that order.
    EXPECT_EQ(idleTimer, (std::vector<bool>{true, false}));
    EXPECT_EQ(SystemSetting::switchStateOf(SettingTitle::preventScreenSleep, db), 0);
    // Turning the owner login on asks nothing.
    model.switchChanged(*find(SettingTitle::fingerprint), 1);
    EXPECT_EQ(ownerChecks, 0);
    EXPECT_EQ(SystemSetting::switchStateOf(SettingTitle::fingerprint, db), 1);
}

TEST_F(SystemSettingsModelTest, TheOwnerLoginIsTurnedOffOnlyOnceTheOwnerConfirmedIt) {
    struct Case {
        const char* what;
        std::optional<bool> answer;
        std::int64_t stored;
    };
    const std::vector<Case> cases = {
        {"confirmed", true, 0},
        {"refused or cancelled", false, 1},
        {"the device cannot check", std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the case before stored, so the owner login starts from its default, off.
        ASSERT_TRUE(db.execute(R"(DELETE FROM "system_settings")"));
        ownerAnswer = c.answer;
        auto model = makeModel();
        std::shared_ptr<SystemSetting> row;
        for (const auto& g : model.groups())
            for (const auto& r : g.second)
                if (r->name == SettingTitle::fingerprint) row = r;
        // The login must be on before it can be turned off. This happens before the signal is
        // connected, so it does not count towards redrawn.
        model.switchChanged(*row, 1);
        int redrawn = 0;
        auto connection = model.rowChanged.connect([&](const SystemSetting&) { ++redrawn; });
        model.switchChanged(*row, 0);
        // The row in memory and the table have to agree. With a refusal, 0 was asked for but both
        // still hold 1.
        EXPECT_EQ(row->switchState, c.stored);
        EXPECT_EQ(SystemSetting::switchStateOf(SettingTitle::fingerprint, db), c.stored);
        // The signal comes once whatever the answer. After a refusal it matters most: a view whose
        // switch was just moved learns that the row still holds 1.
        EXPECT_EQ(redrawn, 1);
    }
}

TEST_F(SystemSettingsModelTest, TheStoredScreenSleepSettingHoldsFromTheStart) {
    std::vector<bool> calls;
    auto record = [&](bool disabled) { calls.push_back(disabled); };
    SystemSettingsModel::applyStoredScreenSleep(db, record);
    EXPECT_TRUE(calls.empty());  // the default lets the screen sleep
    auto row = SystemSetting::switchSetting(SettingGroup::sys, SettingTitle::preventScreenSleep, 1,
                                            {"关闭", "开启"});
    ASSERT_TRUE(SystemSetting::save(row, db));
    SystemSettingsModel::applyStoredScreenSleep(db, record);
    // One call only: the empty table earlier added none, and the stored 1 gives a single true.
    EXPECT_EQ(calls, std::vector<bool>{true});

    // Also before the launch made the tables.
    fc::testing::TempDir other;
    // Opened without createTables, so there is no settings table to read. That has to behave like
    // an unset switch, with no call.
    DB fresh(other.path() / "db.sqlite3");
    // Still holds the true from the stored setting, which would fail the check for no calls below.
    calls.clear();
    SystemSettingsModel::applyStoredScreenSleep(fresh, record);
    EXPECT_TRUE(calls.empty());
}

// Both lookups are static and need neither database nor screen, so the whole mapping can be
// checked as a table.
TEST(SystemSettingsActions, EveryRowOpensItsScreenOrRunsItsAction) {
    struct Case {
        SettingTitle name;
        SettingAction action;
        RouteKind route;
    };
    // Only openRoute and openAfterLogin come with a route; the other actions pair with
    // RouteKind::none. A plain switch such as orderConfirm has no action, so tapping its row does
    // nothing, and customNavBtn still gets an answer although the list has no row for it.
    const std::vector<Case> cases = {
        {SettingTitle::quoteTitleSetting, SettingAction::openRoute, RouteKind::quoteTitleSetting},
        {SettingTitle::indicatorParameters, SettingAction::openRoute, RouteKind::indicatorParams},
        {SettingTitle::commonIndicators, SettingAction::openRoute, RouteKind::commonIndicator},
        {SettingTitle::klineCycle, SettingAction::openRoute, RouteKind::klineCycleSetting},
        {SettingTitle::klineQuoteContent, SettingAction::openRoute,
         RouteKind::klineQuoteContentSetting},
        {SettingTitle::drawingDisplay, SettingAction::openRoute, RouteKind::drawingDisplaySetting},
        {SettingTitle::uploadRunLog, SettingAction::openRoute, RouteKind::appLogUpload},
        {SettingTitle::exchangeRate, SettingAction::openAfterLogin, RouteKind::exchangeRate},
        {SettingTitle::changePassword, SettingAction::openAfterLogin, RouteKind::changePassword},
        {SettingTitle::overpricePoint, SettingAction::openLocal, RouteKind::none},
        {SettingTitle::defaultHandNumber, SettingAction::openLocal, RouteKind::none},
        {SettingTitle::stopLossPoint, SettingAction::openLocal, RouteKind::none},
        {SettingTitle::reminder, SettingAction::openLocal, RouteKind::none},
        {SettingTitle::defaultOrderPrice, SettingAction::chooseValue, RouteKind::none},
        {SettingTitle::defaultBackhandPrice, SettingAction::chooseValue, RouteKind::none},
        {SettingTitle::riskAlert, SettingAction::chooseValue, RouteKind::none},
        {SettingTitle::clearAllCaches, SettingAction::clearAllCaches, RouteKind::none},
        {SettingTitle::updateContract, SettingAction::updateContracts, RouteKind::none},
        {SettingTitle::orderConfirm, SettingAction::none, RouteKind::none},
        {SettingTitle::customNavBtn, SettingAction::none, RouteKind::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.name)));
        EXPECT_EQ(SystemSettingsModel::actionOf(c.name), c.action);
        EXPECT_EQ(SystemSettingsModel::routeOf(c.name), c.route);
    }
}

class SystemSettingsScreenTest : public ScreenFixture {
protected:
    // Borrowed: the installed authenticator owns the object, so this is valid only as long as that
    // one stays installed.
    FakeOwner* owner = nullptr;

    // The base set-up has to come first, because the context and window used here are the
    // fixture's. The settings tables follow before any list is opened on them.
    void SetUp() override {
        ScreenFixture::SetUp();
        db.createTables(settingsTables());
        auto fake = std::make_unique<FakeOwner>();
        // Taken before the move below, after which fake is empty.
        owner = fake.get();
        platform::OwnerAuthenticator::install(std::move(fake));
        registerSystemSettingScreens(context());
        // The other features' screens the list opens, as plain screens of their routes.
        auto plain = [](const auto&) { return ui::Screen::make<BaseVC>(); };
        // The generic lambda accepts any route type, so one factory serves all eight
        // registrations. Login is among them because rows that need a login bring that screen up
        // instead of their own.
        auto& router = context().router();
        router.registerRoute<routes::IndicatorParams>(plain);
        router.registerRoute<routes::CommonIndicator>(plain);
        router.registerRoute<routes::KlineCycleSetting>(plain);
        router.registerRoute<routes::QuoteTitleSetting>(plain);
        router.registerRoute<routes::KlineQuoteContentSetting>(plain);
        router.registerRoute<routes::DrawingDisplaySetting>(plain);
        router.registerRoute<routes::AppLogUpload>(plain);
        router.registerRoute<routes::Login>(plain);
    }

    // Starts a stack and pushes the list through the router, as the app would. This leaves two
    // screens on the stack, the first one and the list, so an opened row makes three. The result
    // is null if the router pushed nothing or some other kind of screen.
    std::shared_ptr<SystemSettingsVC> open() {
        showStack();
        auto screen = context().router().push(nav.get(), routes::SystemSettings{}, false);
        processUntilIdle();
        return std::dynamic_pointer_cast<SystemSettingsVC>(screen);
    }

    // Returns void because the ASSERT macros need it. A failed ASSERT ends only this helper, not
    // the test that called it.
    void tapRow(SystemSettingsVC& screen, SettingTitle name) {
        QWidget* cell = screen.cell(name);
        ASSERT_NE(cell, nullptr);
        screen.tableView()->ensureWidgetVisible(cell);
        processUntilIdle();
        // 60 pixels from the left is in the title area, away from the row's switch; the switch
        // test relies on this to show that tapping a title changes nothing.
        driver().tap(cell, QPoint(60, cell->height() / 2));
        // Moves the clock on so that a screen the tap opens has arrived before the caller counts
        // the stack.
        advance(std::chrono::milliseconds(600));
    }

    // The stack keeps ownership, so the pointer must not be used after the screen is popped. The
    // stack must not be empty.
    ui::Screen* top() const { return nav->screens().back().get(); }

    void back() {
        nav->pop(false);
        processUntilIdle();
    }
};

TEST_F(SystemSettingsScreenTest, TheListShowsEveryRowAndEachLinkOpensItsScreen) {
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(isRoute(screen.get(), RouteKind::systemSettings));
    const auto texts = driver().shownTexts();
    for (const char* text : {"系统设置", "报价相关", "交易相关", "图表相关", "系统相关",
                             "报价抬头设置", "下单、撤单、反手确认", "超价点数设置"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    }
    EXPECT_EQ(screen->valueLabel(SettingTitle::defaultOrderPrice)->text(), "市价");
    EXPECT_EQ(screen->valueLabel(SettingTitle::riskAlert)->text(), "80%");
    EXPECT_EQ(screen->switchView(SettingTitle::multiLevels)->state(), 1);
    EXPECT_EQ(screen->switchView(SettingTitle::fingerprint)->state(), 0);
    // A name without a row in the model has no cell either, and cell answers null for it.
    EXPECT_EQ(screen->cell(SettingTitle::theme), nullptr);
    savePicturesInBothThemes("system-settings", window.widget());

    const std::vector<std::pair<SettingTitle, RouteKind>> links = {
        {SettingTitle::quoteTitleSetting, RouteKind::quoteTitleSetting},
        {SettingTitle::indicatorParameters, RouteKind::indicatorParams},
        {SettingTitle::commonIndicators, RouteKind::commonIndicator},
        {SettingTitle::klineCycle, RouteKind::klineCycleSetting},
        {SettingTitle::klineQuoteContent, RouteKind::klineQuoteContentSetting},
        {SettingTitle::drawingDisplay, RouteKind::drawingDisplaySetting},
        {SettingTitle::uploadRunLog, RouteKind::appLogUpload},
    };
    // Each pass starts with the list on top: the tap brings the stack to three screens and back()
    // returns it to two. A mismatch in depth stops the test, because the taps after it would land
    // on the wrong screen.
    for (const auto& [name, kind] : links) {
        SCOPED_TRACE(std::string(rawValue(name)));
        tapRow(*screen, name);
        ASSERT_EQ(nav->screens().size(), 3u);
        EXPECT_TRUE(isRoute(top(), kind));
        back();
    }
    const std::vector<SettingTitle> local = {
        SettingTitle::overpricePoint,    SettingTitle::defaultHandNumber,
        SettingTitle::stopLossPoint,     SettingTitle::reminder,
        SettingTitle::defaultOrderPrice, SettingTitle::defaultBackhandPrice,
        SettingTitle::riskAlert};
    // These rows have no route of their own, so only the depth of the stack is checked, not the
    // kind of screen.
    for (auto name : local) {
        SCOPED_TRACE(std::string(rawValue(name)));
        tapRow(*screen, name);
        EXPECT_EQ(nav->screens().size(), 3u);
        back();
    }
    // Without a login the gated rows bring the login screen instead.
    tapRow(*screen, SettingTitle::exchangeRate);
    // Still two: the login is presented over a screen, not pushed onto the stack.
    EXPECT_EQ(nav->screens().size(), 2u);
    // Either the list or the first screen of the stack may be the one presenting, so the test
    // takes whichever has a presented screen. The cast gives both branches the same pointer type.
    auto* presenter = screen->presentedScreen() ? static_cast<ui::Screen*>(screen.get())
                                                : nav->screens().front().get();
    ASSERT_TRUE(presenter->presentedScreen());
    EXPECT_TRUE(isRoute(presenter->presentedScreen().get(), RouteKind::login));
    // Takes the login away again before the list is opened once more for the theme check.
    presenter->dismiss(false);
    processUntilIdle();

    expectReadableInBothThemes([&] { open(); });
}

TEST_F(SystemSettingsScreenTest, SwitchesAreStoredAndTitlesDoNothing) {
    auto screen = open();
    ASSERT_TRUE(screen);
    auto* confirm = screen->switchView(SettingTitle::orderConfirm);
    ASSERT_NE(confirm, nullptr);
    // The title area of a switch row changes nothing.
    tapRow(*screen, SettingTitle::orderConfirm);
    // On is the default here, not a stored value: the next check finds no entry at all, which
    // switchStateOf reports as an empty optional, distinct from a stored 0.
    EXPECT_EQ(confirm->state(), 1);
    EXPECT_EQ(SystemSetting::switchStateOf(SettingTitle::orderConfirm, db), std::nullopt);
    // The switch's left half turns it off.
    driver().tap(confirm, QPoint(confirm->width() / 4, confirm->height() / 2));
    EXPECT_EQ(confirm->state(), 0);
    EXPECT_EQ(SystemSetting::switchStateOf(SettingTitle::orderConfirm, db), 0);

    // The cast is unchecked, so it holds only while the fixture's shared services are the
    // recording ones.
    auto& recording =
        static_cast<platform::RecordingSystemServices&>(platform::SystemServices::shared());
    auto* sleep = screen->switchView(SettingTitle::preventScreenSleep);
    // The switch is far enough down the list that it may be out of view, so it is scrolled in
    // before the tap.
    screen->tableView()->ensureWidgetVisible(sleep);
    processUntilIdle();
    // Which half is tapped decides the state: three quarters of the width is the middle of the
    // right half and gives 1, one quarter is the middle of the left half and gives 0. For a width
    // of 60 these are x = 45 and x = 15.
    driver().tap(sleep, QPoint(sleep->width() * 3 / 4, sleep->height() / 2));
    EXPECT_EQ(recording.idleTimerStates, std::vector<bool>{true});
    EXPECT_EQ(SystemSetting::switchStateOf(SettingTitle::preventScreenSleep, db), 1);

    // Turning the owner login off with the check refused shows it on again.
    auto* fingerprint = screen->switchView(SettingTitle::fingerprint);
    screen->tableView()->ensureWidgetVisible(fingerprint);
    processUntilIdle();
    driver().tap(fingerprint, QPoint(fingerprint->width() * 3 / 4, fingerprint->height() / 2));
    // Turning the login on asked nobody, so the single check counted below is the one for turning
    // it off.
    EXPECT_EQ(SystemSetting::switchStateOf(SettingTitle::fingerprint, db), 1);
    owner->confirm = false;
    driver().tap(fingerprint, QPoint(fingerprint->width() / 4, fingerprint->height() / 2));
    processUntilIdle();
    EXPECT_EQ(owner->asked, 1);
    // The tap was on the off half, yet the switch ends on 1 again, matching the table.
    EXPECT_EQ(fingerprint->state(), 1);
    EXPECT_EQ(SystemSetting::switchStateOf(SettingTitle::fingerprint, db), 1);
    owner->confirm = true;
    driver().tap(fingerprint, QPoint(fingerprint->width() / 4, fingerprint->height() / 2));
    processUntilIdle();
    EXPECT_EQ(fingerprint->state(), 0);
    EXPECT_EQ(SystemSetting::switchStateOf(SettingTitle::fingerprint, db), 0);
}

// The owner login's switch shows what is stored while the owner is asked, and after the person
// cancelled the check, however late that answer comes; only a confirmed check turns it off.
TEST_F(SystemSettingsScreenTest, TheOwnerLoginSwitchShowsWhatIsStoredWhileAndAfterTheCheck) {
    struct Case {
        const char* what;
        std::optional<std::error_code> answer;
        // Expected both on the switch and in the table, since the two must agree once the answer
        // is in.
        int shown;
    };
    const Case cases[] = {
        {"cancelled", platform::OwnerCheckError::cancelled, 1},
        {"confirmed", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The confirmed and cancelled cases leave different values stored, so each starts from an
        // empty table and a newly opened list.
        ASSERT_TRUE(db.execute(R"(DELETE FROM "system_settings")"));
        auto screen = open();
        auto* fingerprint = screen->switchView(SettingTitle::fingerprint);
        screen->tableView()->ensureWidgetVisible(fingerprint);
        processUntilIdle();
        // The case before left this true; both cases begin with checks answered at once.
        owner->hold = false;
        driver().tap(fingerprint, QPoint(fingerprint->width() * 3 / 4, fingerprint->height() / 2));
        // Stops the test if the login is not on, since there would be nothing to turn off below.
        ASSERT_EQ(SystemSetting::switchStateOf(SettingTitle::fingerprint, db), 1);

        owner->hold = true;
        driver().tap(fingerprint, QPoint(fingerprint->width() / 4, fingerprint->height() / 2));
        // Gives the switch time to settle while the answer is outstanding, so the state read below
        // is not one caught in the middle of the tap.
        advance(std::chrono::milliseconds(300));
        // A parked reply proves that the check was really asked for and is still open.
        ASSERT_TRUE(owner->held);
        EXPECT_EQ(fingerprint->state(), 1) << "while the owner is asked";
        EXPECT_EQ(SystemSetting::switchStateOf(SettingTitle::fingerprint, db), 1);

        // Empties held before the reply runs, so the next case cannot mistake this reply for its
        // own. It is called long after evaluate returned, like a person who takes their time.
        std::exchange(owner->held, nullptr)(c.answer);
        advance(std::chrono::milliseconds(300));
        EXPECT_EQ(fingerprint->state(), c.shown);
        EXPECT_EQ(SystemSetting::switchStateOf(SettingTitle::fingerprint, db), c.shown);
        back();
    }
}

TEST_F(SystemSettingsScreenTest, ClearingTheCachesKeepsEveryOtherSetting) {
    auto row = SystemSetting::valueSetting(SettingGroup::exchange, SettingTitle::riskAlert, "60",
                                           {"1", "100"});
    ASSERT_TRUE(SystemSetting::save(row, db));
    context().defaults().setString("trade_date", "2026-12-11");
    // Loaded first so that there is something cached to clear; the ASSERT below keeps the later
    // comparison from passing merely because nothing had been there.
    context().charts().loadLineSettings();
    auto before = context().charts().lineSettings();
    ASSERT_TRUE(before);
    auto screen = open();
    tapRow(*screen, SettingTitle::clearAllCaches);
    EXPECT_TRUE(driver().shownTexts().contains("清除成功"));
    EXPECT_TRUE(context().charts().lineSettings());
    // Set again but different from before: clearing replaces the line settings with newly loaded
    // ones, neither leaving the old ones nor leaving none.
    EXPECT_NE(context().charts().lineSettings(), before);
    // Neither the stored setting nor the trade date in the user defaults counts as a cache, so
    // both must survive.
    EXPECT_EQ(SystemSetting::valueOf(SettingTitle::riskAlert, db), "60");
    EXPECT_EQ(context().defaults().string("trade_date"), "2026-12-11");
    EXPECT_EQ(screen->valueLabel(SettingTitle::riskAlert)->text(), "60%");
}

TEST_F(SystemSettingsScreenTest, ChoosingAnOrderPriceShowsOnTheListBeforeReturning) {
    auto screen = open();
    tapRow(*screen, SettingTitle::defaultOrderPrice);
    // Null if the row opened any other screen, which the next line turns into a clear failure.
    auto* price = dynamic_cast<DefaultOrderPriceSettingVC*>(top());
    ASSERT_NE(price, nullptr);
    EXPECT_TRUE(driver().shownTexts().contains("默认下单价格"));
    EXPECT_TRUE(price->isChecked(1));  // "市价"
    savePicturesInBothThemes("default-order-price", window.widget());
    driver().tap(price->cell(0));
    // The choices exclude one another: checking the first takes the mark off the second, the
    // default.
    EXPECT_TRUE(price->isChecked(0));
    EXPECT_FALSE(price->isChecked(1));
    EXPECT_EQ(SystemSetting::valueOf(SettingTitle::defaultOrderPrice, db), "对手价");
    // Read while the price screen is still on top, so the list is told of the choice directly and
    // does not wait to be shown again.
    EXPECT_EQ(screen->valueLabel(SettingTitle::defaultOrderPrice)->text(), "对手价");
    back();

    tapRow(*screen, SettingTitle::defaultBackhandPrice);
    EXPECT_TRUE(driver().shownTexts().contains("反手下单价格"));
    expectReadableInBothThemes([&] {
        // A blank setting and a null last argument are enough here, since this part looks only at
        // how the screen reads in both themes and picks nothing.
        auto item = std::make_shared<SystemSetting>();
        pushScreen(ui::Screen::make<DefaultOrderPriceSettingVC>(context(), OrderPriceKind::order,
                                                                item, nullptr));
    });
}

// The code-table reload through the list, with or without a broker to answer it.
class CodeTableReloadTest : public SystemSettingsScreenTest {
protected:
    // The context gets plain pointers to this and to the provider, so the fixture has to keep both
    // for as long as screens use them. The session counts the requested rebuilds of the home list.
    fc::testing::RecordingSession session;
    std::shared_ptr<ContractsDataProvider> provider;

    void SetUp() override {
        SystemSettingsScreenTest::SetUp();
        // Comes before the provider is created on the same database, so its tables are there from
        // its first use.
        db.createTables(referenceTables());
        provider = ContractsDataProvider::create(db, platform::MainLoop::shared());
        // Done before reload() opens the list, so the list works with these services from the
        // start.
        changeServices([&](AppContext::Services& s) {
            s.providers.contracts = provider.get();
            s.session = &session;
        });
    }
    void reload() {
        auto screen = open();
        ASSERT_TRUE(screen);
        // Selects the row directly instead of tapping it, as the reload itself is under test here,
        // not the touch handling.
        screen->didSelect(SettingTitle::updateContract);
        // Lets anything queued by the selection run first; otherwise the wait below could find no
        // update under way and end before it began.
        processUntilIdle();
        ASSERT_TRUE(untilWithClock([&] { return !provider->isUpdating(); }));
        // The end of the update may still have work queued, such as telling the session, so this
        // runs before a test reads the counts.
        processUntilIdle();
    }
};

TEST_F(CodeTableReloadTest, AFailedReloadLeavesTheHomeListAlone) {
    reload();
    // With no broker to answer, the update ends without a rebuild and without the message that it
    // is complete.
    EXPECT_EQ(session.exchangeReloads, 0);
    EXPECT_FALSE(driver().shownTexts().contains("码表更新完成"));
}

class CodeTableReloadWithBrokerTest : public CodeTableReloadTest {
protected:
    // Initialised while the fixture is constructed, which gtest does before SetUp, so the broker
    // is already running when the provider is created and the list opened.
    fc::testing::DemoBrokerThread& demo = startBroker();
};

TEST_F(CodeTableReloadWithBrokerTest, AReloadFillsTheTablesAndRebuildsTheHomeList) {
    demo.chooseAccount();
    reload();
    // One reload asks for one rebuild. The next check shows that the answer really reached the
    // tables, not just the session.
    EXPECT_EQ(session.exchangeReloads, 1);
    EXPECT_FALSE(ExchangeModel::all(db).empty());
}

}  // namespace
}  // namespace fc::settings
