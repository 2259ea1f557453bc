#include "charts/circle_menu_view.h"

#include <QtCore/qpointer.h>
#include <QtGui/qcolor.h>
#include <QtGui/qimage.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/picture.h"
#include "support/ui_driver.h"
#include "ui/appearance.h"
#include "ui/dynamic_color.h"

namespace fc {
namespace {

using U = KlineCycleUnit;

struct Recorder : CircleMenuDelegate {
    std::vector<CircleMenuData> chosen;
    std::vector<std::optional<std::string>> labels;
    std::vector<int> types;
    int clears = 0;
    void onSwitchMenu(const CircleMenuData& d, const std::optional<std::string>& label,
                      int type) override {
        chosen.push_back(d);
        labels.push_back(label);
        types.push_back(type);
    }
    void onMenuClear() override { ++clears; }
};

std::vector<CircleMenuItem> indicators(std::initializer_list<IndicatorType> types) {
    std::vector<CircleMenuItem> out;
    for (auto t : types) out.emplace_back(IndicatorModel{t, {}, true, IndicatorGroup::trend});
    return out;
}

// The point at the middle of a slice, halfway out through its ring.
// A point on the middle line of a slice, `share` of the pie's width from its centre.
QPoint slicePoint(const CircleMenuView& menu, std::size_t slice, double share = 0.375) {
    const QRectF r = *menu.pieRect();
    const double a = menu.pie().middleAngle(slice) * std::numbers::pi / 180;
    const double radius = r.width() * share;
    return QPoint(static_cast<int>(r.center().x() + radius * std::cos(a)),
                  static_cast<int>(r.center().y() + radius * std::sin(a)));
}

// The menu removed itself from the screen.
bool gone(QPointer<CircleMenuView> menu) {
    fc::testing::processUntilIdle();
    return menu.isNull();
}

struct CircleMenuFixture : ::testing::Test {
    QWidget window;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    CircleMenuFixture() {
        window.resize(390, 844);
        window.show();
    }
};

TEST_F(CircleMenuFixture, EqualSlicesForTheItemsThenClearForTrendAndSettingAlways) {
    std::vector<CircleMenuItem> cycles;
    for (int i = 0; i < 9; ++i) cycles.emplace_back(KlineCycleModel{i + 1, U::minute, true});
    cycles.emplace_back(KlineCycleModel{1, U::day, true});
    auto* cycleMenu =
        new CircleMenuView("K线周期", 2, "kline", cycles, recorder, window.rect(), 120, &window);
    ASSERT_EQ(cycleMenu->pie().entries.size(), 11u);
    for (const auto& e : cycleMenu->pie().entries) EXPECT_DOUBLE_EQ(e.value, 100.0 / 11);
    EXPECT_EQ(cycleMenu->pie().entries[9].label, "1日");
    EXPECT_EQ(std::get<std::string>(cycleMenu->sliceData().back()), "setting");
    EXPECT_EQ(cycleMenu->pie().entries.back().icon, "i.circle.setting");
    EXPECT_EQ(*cycleMenu->pieRect(), QRectF(70, 120, 250, 250));
    delete cycleMenu;

    // Held in a guard: the tap below deletes the menu.
    QPointer<CircleMenuView> trend =
        new CircleMenuView("主图指标", 1, "trend",
                           indicators({IndicatorType::MA, IndicatorType::EXPMA, IndicatorType::SAR,
                                       IndicatorType::BOLL, IndicatorType::PUBU}),
                           recorder, window.rect(), 120, &window);
    ASSERT_EQ(trend->pie().entries.size(), 7u);
    EXPECT_EQ(trend->pie().entries[0].label, "MA");
    EXPECT_EQ(trend->pie().entries[5].icon, "i.circle.clear");
    EXPECT_EQ(std::get<std::string>(trend->sliceData()[5]), "clear");
    trend->show();
    fc::testing::advance(std::chrono::milliseconds(700));  // the opening animation
    EXPECT_DOUBLE_EQ(trend->pie().phase, 1.0);
    ui::applyAppearance(ui::Appearance::dark);
    fc::testing::savePicture("circle-menu-trend", &window);

    // Probe: a slice shows its colour between its label and its rim.
    QImage image = window.grab().toImage();
    const QPoint inSlice = slicePoint(*trend, 2, 0.45);
    const QColor slice = image.pixelColor(inSlice * image.devicePixelRatio());
    QColor expected = ui::namedQColor("c.bg");
    EXPECT_NEAR(slice.red(), expected.red(), 30);
    EXPECT_NEAR(slice.green(), expected.green(), 30);

    // Tapping a slice sends its item with the label and type, and the menu goes.
    fc::testing::Driver driver(&window);
    driver.tap(trend, slicePoint(*trend, 2));
    ASSERT_EQ(recorder->chosen.size(), 1u);
    EXPECT_EQ(std::get<IndicatorModel>(recorder->chosen[0]).type, IndicatorType::SAR);
    EXPECT_EQ(recorder->labels[0], "trend");
    EXPECT_EQ(recorder->types[0], 1);
    EXPECT_TRUE(gone(trend));
}

TEST_F(CircleMenuFixture, ClearSettingCornersAndOutsideTouches) {
    auto open = [&](std::weak_ptr<CircleMenuDelegate> d) {
        QPointer<CircleMenuView> menu =
            new CircleMenuView("主图指标", 1, "trend", indicators({IndicatorType::MA}), d,
                               window.rect(), 120, &window);
        menu->show();
        fc::testing::advance(std::chrono::milliseconds(700));
        return menu;
    };
    fc::testing::Driver driver(&window);
    auto menu = open(recorder);
    driver.tap(menu, slicePoint(*menu, 1));
    EXPECT_TRUE(gone(menu));
    menu = open(recorder);
    driver.tap(menu, slicePoint(*menu, 2));
    ASSERT_EQ(recorder->chosen.size(), 2u);
    EXPECT_EQ(std::get<std::string>(recorder->chosen[0]), "clear");
    EXPECT_EQ(std::get<std::string>(recorder->chosen[1]), "setting");

    // Inside the square but off the ring: nothing happens and the menu stays.
    menu = open(recorder);
    driver.tap(menu, QPoint(72, 122));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(recorder->clears, 0);
    // Outside the square: dismissed.
    driver.tap(menu, QPoint(200, 600));
    EXPECT_EQ(recorder->clears, 1);
    EXPECT_TRUE(gone(menu));
    EXPECT_EQ(recorder->chosen.size(), 2u);

    // A delegate that answers nothing (or none at all) still sees the menu close.
    auto silent = std::make_shared<CircleMenuDelegate>();
    menu = open(silent);
    driver.tap(menu, slicePoint(*menu, 0));
    EXPECT_TRUE(gone(menu));
    menu = open({});
    driver.tap(menu, QPoint(10, 10));
    EXPECT_TRUE(gone(menu));
}

}  // namespace
}  // namespace fc
