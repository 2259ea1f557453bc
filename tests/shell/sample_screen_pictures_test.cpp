#include <QtGui/qimage.h>
#include <QtGui/qpalette.h>
#include <QtGui/qstandarditemmodel.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include "shell/base_table_view.h"
#include "shell/base_vc.h"
#include "support/picture.h"
#include "support/ui_driver.h"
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
        setupNavView("自选合约");
        list_ = new BaseTableView(view());
        model_ = new QStandardItemModel(list_);
        struct Row {
            const char* name;
            const char* price;
            const char* change;
            const char* colour;
        };
        for (const Row& r : {Row{"螺纹钢 rb2410", "3612", "+1.26%", "c.rise"},
                             Row{"沪铜 cu2408", "78230", "-0.85%", "c.fall"},
                             Row{"黄金 au2412", "562.40", "0.00%", "c.flat"},
                             Row{"豆粕 m2409", "3398", "+0.42%", "c.rise"}}) {
            auto* item =
                new QStandardItem(QString::fromUtf8(r.name) + "    " + r.price + "    " + r.change);
            item->setForeground(ui::toQColor(ui::namedColor(r.colour)));
            item->setSizeHint(QSize(390, 56));
            model_->appendRow(item);
        }
        list_->setModel(model_);
    }
    void viewDidLayoutSubviews() override {
        const int top = navView()->height();
        list_->setGeometry(0, top, view()->width(), view()->height() - top);
    }

private:
    BaseTableView* list_ = nullptr;
    QStandardItemModel* model_ = nullptr;
};

QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x16, 0x1A, 0x22));
    p.setColor(QPalette::Base, QColor(0x1C, 0x21, 0x2B));
    p.setColor(QPalette::Text, QColor(0xE6, 0xE6, 0xE6));
    p.setColor(QPalette::WindowText, QColor(0xE6, 0xE6, 0xE6));
    p.setColor(QPalette::Button, QColor(0x22, 0x28, 0x33));
    p.setColor(QPalette::ButtonText, QColor(0xE6, 0xE6, 0xE6));
    return p;
}

// The sample screen in light and dark, as a person would look at it, and with its drawer open.
TEST(SampleScreenPictures, LightAndDark) {
    const QPalette original = QApplication::palette();
    for (const auto& [name, palette] : {std::pair{"sample-screen-light", original},
                                        std::pair{"sample-screen-dark", darkPalette()}}) {
        QApplication::setPalette(palette);
        auto nav = ui::Screen::make<ui::NavigationController>(ui::Screen::make<SampleQuotesVC>());
        const auto file = fc::testing::savePicture(name, nav);
        const QImage image(QString::fromStdString(file.string()));
        ASSERT_EQ(image.size(), QSize(390 * 3, 844 * 3)) << name;
        // The first row is drawn in the rise colour, under the bar.
        const QColor rise = ui::toQColor(ui::namedColor("c.rise"));
        int risePixels = 0;
        for (int y = 91 * 3; y < 91 * 3 + 56 * 3; ++y) {
            for (int x = 0; x < image.width() / 2; ++x)
                risePixels += image.pixelColor(x, y) == rise;
        }
        EXPECT_GT(risePixels, 100) << name;
    }
    QApplication::setPalette(original);
}

TEST(SampleScreenPictures, DrawerOpen) {
    auto centre = ui::Screen::make<ui::NavigationController>(ui::Screen::make<SampleQuotesVC>());
    auto left = ui::Screen::make<BaseVC>();
    auto right = ui::Screen::make<BaseVC>();
    left->setupNavView("交易所");
    auto drawer = ui::Screen::make<ui::DrawerController>(centre, left, right);
    drawer->maximumLeftDrawerWidth = 390 - 70;
    ui::Window window;
    window.setRootScreen(drawer);
    window.show();
    drawer->openDrawer(ui::DrawerSide::left, false);
    fc::testing::processUntilIdle();
    const auto file = fc::testing::savePicture("sample-drawer-open", window.widget());
    EXPECT_TRUE(std::filesystem::exists(file));
    window.setRootScreen(nullptr);
}

}  // namespace
}  // namespace fc
