/*
 * Draws a small quote screen offscreen, saves it as pictures and checks a few of their pixels
 * against the theme's named colours. The screen builds its title bar and list when it loads and
 * places the list under the bar at layout. The first test draws it once in light and once in dark;
 * the appearance has to be applied before the screen is made, because the rows fix their text
 * colours while loading. The second puts the same screen behind an open drawer and checks only
 * that a picture was written.
 */
#include <QtGui/qimage.h>
#include <QtGui/qpalette.h>
#include <QtGui/qstandarditemmodel.h>
#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/base_table_view.h"
#include "shell/base_vc.h"
#include "shell/margin_label.h"
#include "shell/nav_view_background_behavior.h"
#include "support/picture.h"
#include "support/ui_driver.h"
#include "ui/appearance.h"
#include "ui/drawer_controller.h"
#include "ui/dynamic_color.h"
#include "ui/named_color.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"
#include "ui/window.h"

namespace fc {
namespace {

// A quote list as the app's screens are built: its own title bar, a list of contracts.
class SampleQuotesVC : public BaseVC {
protected:
    void viewDidLoad() override {
        BaseVC::viewDidLoad();
        // The bar has to exist before the first layout, which reads its height to place the list.
        setupNavView("自选合约");
        list_ = new BaseTableView(view());
        model_ = new QStandardItemModel(list_);
        for (const Row& r : {Row{"螺纹钢 rb2410", "3612", "+1.26%", "c.rise"},
                             Row{"沪铜 cu2408", "78230", "-0.85%", "c.fall"},
                             Row{"黄金 au2412", "562.40", "0.00%", "c.flat"},
                             Row{"豆粕 m2409", "3398", "+0.42%", "c.rise"}}) {
            // The item carries no text, only the row's height of 56 points; what is seen comes
            // from the widget laid over it further down.
            auto* item = new QStandardItem;
            item->setSizeHint(QSize(390, 56));
            model_->appendRow(item);
            rows_.push_back(r);
        }
        // Set before the row widgets: an index widget belongs to an index of the view's current
        // model, and setting a model drops those already there.
        list_->setModel(model_);
        // Each row: the contract on the left, price and change in right-aligned columns.
        for (int i = 0; i < model_->rowCount(); ++i) {
            const Row& r = rows_[static_cast<std::size_t>(i)];
            auto* row = new QWidget;
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(11, 0, 11, 0);
            // Resolved to a fixed colour here, so a row keeps the colours of the appearance that
            // was active when the screen loaded.
            const QColor ink = ui::namedQColor(r.colour);
            auto column = [&](const char* text, Qt::Alignment alignment, int stretch) {
                auto* label = new MarginLabel(QString::fromUtf8(text));
                label->setAlignment(alignment | Qt::AlignVCenter);
                // The stretch also picks the colour: the name, with stretch 2, takes the main text
                // colour, while price and change, with 1 each, take the row's rise, fall or flat
                // colour.
                const QColor colour = stretch > 1 ? ui::namedQColor("c.main") : ink;
                label->setStyleSheet(QStringLiteral("color: %1").arg(colour.name()));
                layout->addWidget(label, stretch);
            };
            column(r.name, Qt::AlignLeft, 2);
            column(r.price, Qt::AlignRight, 1);
            column(r.change, Qt::AlignRight, 1);
            // The view takes ownership of the row widget, which is why it is created without a
            // parent.
            list_->setIndexWidget(model_->index(i, 0), row);
        }
    }
    void viewDidLayoutSubviews() override {
        const int top = navView()->height();
        list_->setGeometry(0, top, view()->width(), view()->height() - top);
    }

private:
    struct Row {
        // These point at string literals, which live as long as the program, so copying a Row into
        // rows_ is enough.
        const char* name;
        const char* price;
        const char* change;
        const char* colour;
    };
    std::vector<Row> rows_;
    BaseTableView* list_ = nullptr;
    QStandardItemModel* model_ = nullptr;
};

// The sample screen in light and dark, as a person would look at it, and with its drawer open.
TEST(SampleScreenPictures, LightAndDark) {
    // Pictured as with live quotes: the bar's row untinted.
    auto& marketConnected = NavViewBackgroundBehavior::marketConnected();
    // A copy, although marketConnected is a reference: the source is shared by the whole process
    // and is put back after the loop.
    const auto realSource = marketConnected;
    marketConnected = [] { return true; };
    for (ui::Appearance a : {ui::Appearance::light, ui::Appearance::dark}) {
        const std::string name =
            a == ui::Appearance::light ? "sample-screen-light" : "sample-screen-dark";
        ui::applyAppearance(a);
        auto nav = ui::Screen::make<ui::NavigationController>(ui::Screen::make<SampleQuotesVC>());
        const auto file = fc::testing::savePicture(name, nav);
        const QImage image(QString::fromStdString(file.string()));
        // The picture has three pixels per point, 1170 by 2532 in all, so at(200, 60) reads pixel
        // (600, 180).
        ASSERT_EQ(image.size(), QSize(390 * 3, 844 * 3)) << name;
        auto at = [&](int x, int y) { return image.pixelColor(x * 3, y * 3); };
        // The bar, the list under it and its separators in the theme's named colours.
        EXPECT_EQ(at(200, 60), ui::namedQColor("c.nav2", a)) << name;
        // Four rows of 56 points starting at 91 end at 315, so point 700 lies in the empty part of
        // the list.
        EXPECT_EQ(at(200, 700), ui::namedQColor("c.bg.table", a)) << name;
        // The first row's change is drawn in the rise colour.
        const QColor rise = ui::namedQColor("c.rise", a);
        // Scans the first row, pixel rows 273 to 440, in the right half, where price and change
        // stand. Only exact matches count; the blended edges of the glyphs do not, hence a minimum
        // rather than an exact number.
        int risePixels = 0;
        for (int y = 91 * 3; y < 91 * 3 + 56 * 3; ++y) {
            for (int x = image.width() / 2; x < image.width(); ++x)
                risePixels += image.pixelColor(x, y) == rise;
        }
        EXPECT_GT(risePixels, 100) << name;
    }
    marketConnected = realSource;
    // The appearance is global too; dark is what the tests after this one start from.
    ui::applyAppearance(ui::Appearance::dark);
}

TEST(SampleScreenPictures, DrawerOpen) {
    auto centre = ui::Screen::make<ui::NavigationController>(ui::Screen::make<SampleQuotesVC>());
    auto left = ui::Screen::make<BaseVC>();
    auto right = ui::Screen::make<BaseVC>();
    left->setupNavView("交易所");
    auto drawer = ui::Screen::make<ui::DrawerController>(centre, left, right);
    // 320 points, which on a 390-point screen leaves a strip of 70 points of the centre in view.
    drawer->maximumLeftDrawerWidth = 390 - 70;
    ui::Window window;
    window.setRootScreen(drawer);
    window.show();
    drawer->openDrawer(ui::DrawerSide::left, false);
    // Lets the pending layout and paint events run, so the picture shows the drawer in its final
    // place.
    fc::testing::processUntilIdle();
    const auto file = fc::testing::savePicture("sample-drawer-open", window.widget());
    EXPECT_TRUE(std::filesystem::exists(file));
    window.setRootScreen(nullptr);
}

}  // namespace
}  // namespace fc
