// The router: a registered route makes its screen from the route's values and tags it with the
// route's kind; pushing and presenting go through it; a route nobody registered opens nothing,
// says so in the log and, in debug builds, in a toast; services are found by their interface.

#include "shell/router.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "log/base_log_file_manager.h"
#include "log/log.h"
#include "model/contract_cell_model.h"
#include "model/contract_model.h"
#include "shell/base_vc.h"
#include "support/ui_driver.h"
#include "ui/hud.h"
#include "ui/navigation_controller.h"
#include "ui/window.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

using fc::testing::Driver;
using fc::testing::processUntilIdle;

class DetailStub : public BaseVC {
public:
    explicit DetailStub(routes::ContractDetail route) : route(std::move(route)) {}
    routes::ContractDetail route;
};

std::shared_ptr<ContractCellModel> contractRow(const char* code) {
    auto contract = std::make_shared<ContractModel>();
    contract->contractCode = code;
    return std::make_shared<ContractCellModel>(contract, false);
}

class RouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::HUD::setWindow(window.widget());
        window.setRootScreen(nav);
        window.show();
        processUntilIdle();
    }
    void TearDown() override {
        fc::testing::advance(3s);  // toasts and presentations end
        window.setRootScreen(nullptr);
        ui::HUD::hideAll();
        ui::HUD::setWindow(nullptr);
    }

    Router router;
    ui::Window window;
    std::shared_ptr<ui::NavigationController> nav =
        ui::Screen::make<ui::NavigationController>(ui::Screen::make<BaseVC>());
};

TEST_F(RouterTest, ARegisteredRouteMakesItsScreenFromTheRouteAndTagsItsKind) {
    router.registerRoute<routes::ContractDetail>(
        [](const routes::ContractDetail& route) { return ui::Screen::make<DetailStub>(route); });
    router.registerRoute<routes::MessageCenter>(
        [](const routes::MessageCenter&) { return ui::Screen::make<BaseVC>(); });
    EXPECT_TRUE(router.has<routes::ContractDetail>());
    EXPECT_FALSE(router.has<routes::Login>());

    const auto au = contractRow("au2506");
    auto made = router.push(nav.get(), routes::ContractDetail{au, DetailTab::trade}, false);
    processUntilIdle();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(nav->top(), made.get());
    auto* detail = dynamic_cast<DetailStub*>(made.get());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->route.contract, au);
    EXPECT_EQ(detail->route.tab, DetailTab::trade);
    EXPECT_EQ(routeKindOf(made.get()), RouteKind::contractDetail);
    EXPECT_TRUE(isRoute(nav->top(), RouteKind::contractDetail));
    // A screen made directly has no kind, and no screen is of any kind.
    EXPECT_EQ(routeKindOf(nav->screens().front().get()), RouteKind::none);
    EXPECT_FALSE(isRoute(nullptr, RouteKind::none));

    // Presented over a screen, and made by its kind alone when it needs no values.
    auto center = router.present(*nav, routes::MessageCenter{}, false);
    processUntilIdle();
    EXPECT_EQ(nav->presentedScreen(), center);
    EXPECT_TRUE(isRoute(center.get(), RouteKind::messageCenter));
    EXPECT_TRUE(isRoute(router.make(RouteKind::messageCenter).get(), RouteKind::messageCenter));
    // A route that needs its values is never made without them.
    EXPECT_EQ(router.make(RouteKind::contractDetail), nullptr);

    // Registering again replaces the screen; clearing forgets every route.
    router.registerRoute<routes::MessageCenter>([](const routes::MessageCenter&) {
        return ui::Screen::make<DetailStub>(routes::ContractDetail{});
    });
    EXPECT_NE(dynamic_cast<DetailStub*>(router.make(routes::MessageCenter{}).get()), nullptr);
    router.clear();
    EXPECT_FALSE(router.has<routes::ContractDetail>());
}

TEST_F(RouterTest, AnUnregisteredRouteOpensNothingAndSaysWhichRouteItWas) {
    Log::setupOnce();
    // A factory that makes nothing counts as none.
    router.registerRoute<routes::About>([](const routes::About&) { return nullptr; });
    const struct {
        std::function<std::shared_ptr<ui::Screen>()> open;
        const char* name;
    } cases[] = {
        {[&] { return router.push(nav.get(), routes::ContractDetail{contractRow("rb2510")}); },
         "ContractDetail"},
        {[&] { return router.present(*nav, routes::Login{}); }, "Login"},
        {[&] { return router.make(RouteKind::stopLossRecord); }, "StopLossRecord"},
        {[&] { return router.make(routes::About{}); }, "About"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = std::string("No screen to open yet: ") + c.name;
        EXPECT_EQ(c.open(), nullptr);
        processUntilIdle();
        EXPECT_EQ(nav->screens().size(), 1u);
        EXPECT_EQ(nav->presentedScreen(), nullptr);

        Log::flush();
        const auto paths = Log::fileManager()->logFilePaths();
        ASSERT_FALSE(paths.empty());
        std::ifstream file(paths.front());
        bool logged = false;
        for (std::string line; std::getline(file, line);)
            logged = logged || line.ends_with("[I] " + text);
        EXPECT_TRUE(logged);
#ifndef NDEBUG
        EXPECT_NE(Driver(window.widget()).byText(QString::fromStdString(text)), nullptr);
#else
        EXPECT_EQ(Driver(window.widget()).byText(QString::fromStdString(text)), nullptr);
#endif
        fc::testing::advance(3s);
    }
}

struct Greeter {
    virtual ~Greeter() = default;
    virtual std::string greet() const = 0;
};
struct Hello : Greeter {
    std::string greet() const override { return "hello"; }
};

TEST(RouterServicesTest, AServiceIsFoundByItsInterfaceUntilCleared) {
    Router router;
    EXPECT_EQ(router.service<Greeter>(), nullptr);
    router.provide<Greeter>(std::make_shared<Hello>());
    ASSERT_NE(router.service<Greeter>(), nullptr);
    EXPECT_EQ(router.service<Greeter>()->greet(), "hello");
    // Another interface is another slot.
    EXPECT_EQ(router.service<Hello>(), nullptr);
    router.clear();
    EXPECT_EQ(router.service<Greeter>(), nullptr);
}

}  // namespace
}  // namespace fc
