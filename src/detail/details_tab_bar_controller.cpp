/*
 * Runs the contract detail as tabs for market depth, time line, K line and trade. Construction
 * makes the contract the current one; viewDidLoad then obtains the pages from the router, installs
 * the selection callbacks and adds the widgets behind the bar. From then on shouldSelectPage
 * decides whether a tab may be chosen, while selection, layout and theme changes bring the
 * highlight and the colours up to date. Callbacks that capture the controller hold it weakly and
 * do nothing once it is gone.
 */
#include "detail/details_tab_bar_controller.h"

#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qwidget.h>

#include <cmath>

#include "base/app_events.h"
#include "chartscreens/drawing_display_temp_setting_view.h"
#include "log/log.h"
#include "model/contract_cell_model.h"
#include "model/env.h"
#include "quotes/handicap_vc.h"
#include "shell/app_context.h"
#include "shell/base_vc.h"
#include "shell/router.h"
#include "shell/utils.h"
#include "store/pref.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/named_color.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc {

namespace {

// Pages are added in this order, while indexOf takes the enumerator's number as the tab's
// position, so the two have to agree.
constexpr DetailTab kTabs[] = {DetailTab::marketDepth, DetailTab::timeLine, DetailTab::kLine,
                               DetailTab::trade};

const char* tabImage(DetailTab tab) {
    switch (tab) {
        case DetailTab::marketDepth:
            return "i.tab.handicap";
        case DetailTab::timeLine:
            return "i.tab.timeline";
        case DetailTab::kLine:
            return "i.tab.kline";
        case DetailTab::trade:
            return "i.tab.trade";
    }
    return "";
}

int indexOf(DetailTab tab) {
    return static_cast<int>(tab);
}

// A page nobody builds yet: the detail's background and nothing on it.
class EmptyDetailPage : public BaseVC {
protected:
    void viewDidLoad() override {
        BaseVC::viewDidLoad();
        ui::setBackground(view(), ui::DynamicColor::named("c.bg.table"));
    }
};

}  // namespace

std::string_view DetailsTabBarController::tabTitle(DetailTab tab) {
    switch (tab) {
        case DetailTab::marketDepth:
            return "盘口";
        case DetailTab::timeLine:
            return "分时";
        case DetailTab::kLine:
            return "K 线";
        case DetailTab::trade:
            return "交易";
    }
    return "";
}

DetailsTabBarController::DetailsTabBarController(std::shared_ptr<ContractCellModel> model,
                                                 DetailTab selectedItem, AppContext& context)
    : selectedItem(selectedItem), context_(context), router_(context.router()) {
    // The contract is set before the event goes out, so that a listener asking for the current
    // contract finds the new one. Without an account no event is emitted.
    context.shell().navigation().setCurrentContract(std::move(model));
    if (context.env().account()) context.events().switchContract.emit();
}

DetailsTabBarController::~DetailsTabBarController() {
    Log::debug("DetailsTabBarController deinit");
}

std::vector<DrawingDisplaySetting>& DetailsTabBarController::drawingDisplayTemp() {
    // The preferences are read on the first call only. Later calls return the same member, so
    // changes made through the reference are still there next time.
    if (!drawingDisplayTemp_) drawingDisplayTemp_ = context_.prefs().drawingDisplaySettings();
    return *drawingDisplayTemp_;
}

void DetailsTabBarController::showDrawingDisplay() {
    new DrawingDisplayTempSettingView(view(), *this);
}

void DetailsTabBarController::viewDidLoad() {
    SwipeTabBarController::viewDidLoad();
    ui::setBackground(view(), ui::DynamicColor::named("c.bg.table"));

    std::vector<std::shared_ptr<ui::Screen>> pages;
    std::vector<ui::TabItem> items;
    for (DetailTab tab : kTabs) {
        std::shared_ptr<ui::Screen> page;
        switch (tab) {
            case DetailTab::marketDepth:
                page = router_.make(routes::MarketDepthPage{});
                break;
            case DetailTab::timeLine:
                page = router_.make(routes::TimeLinePage{});
                break;
            case DetailTab::kLine:
                page = router_.make(routes::KLinePage{});
                break;
            case DetailTab::trade:
                page = router_.make(routes::TradePage{});
                break;
        }
        // A null page from the router is replaced by an empty one; leaving it out would shift the
        // positions of the tabs after it.
        if (!page) page = ui::Screen::make<EmptyDetailPage>();
        // shouldSelectPage recognises the trade and K-line pages by this kind, not by their class
        // or position.
        setRouteKind(*page, detailPageKind(tab));
        pages.push_back(std::move(page));
        items.push_back({std::string(tabTitle(tab)), tabImage(tab)});
    }
    setScreens(std::move(pages), std::move(items));

    // The callbacks below are stored in the controller itself or in objects it works with, so a
    // strong pointer in them could keep it alive for good.
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    shouldSelect = [weak](ui::TabController&, ui::Screen& page) {
        auto self = std::static_pointer_cast<DetailsTabBarController>(weak.lock());
        return self && self->shouldSelectPage(page);
    };
    // The controller passed in is this one, so nothing needs to be captured.
    didSelect = [](ui::TabController& tabs, ui::Screen&) {
        static_cast<DetailsTabBarController&>(tabs).moveItemBackground(tabs.selectedIndex());
    };

    barFill_ = new QWidget(view());
    barFill_->setObjectName("tabBarFill");
    itemBg_ = new QWidget(tabBar());
    itemBg_->setObjectName("tabItemBackground");
    // Placed beneath its siblings, so that the tab buttons are drawn over the highlight.
    itemBg_->lower();
    for (int i = 0; i < tabCount; ++i) {
        if (auto* button = tabButton(i)) {
            // The button is also the connection's context, so Qt drops the connection when the
            // button is destroyed. A change of tab toggles the button that loses the check as well
            // as the one that gains it.
            QObject::connect(button, &QAbstractButton::toggled, button, [weak] {
                if (auto self = std::static_pointer_cast<DetailsTabBarController>(weak.lock()))
                    self->recolourTabs();
            });
        }
    }
    setSelectedIndex(indexOf(selectedItem));
    // Placed explicitly, so the highlight's first position does not depend on didSelect being
    // called for a selection made in code.
    moveItemBackground(indexOf(selectedItem));
    setupTabBarAppearance();
    themeChange_ = ui::connectWhileAlive(*this, context_.events().themeChange, [weak] {
        if (auto self = std::static_pointer_cast<DetailsTabBarController>(weak.lock()))
            self->setupTabBarAppearance();
    });

    // The K-line page loads its bars before its tab is first shown.
    const auto& kline = screens()[static_cast<std::size_t>(indexOf(DetailTab::kLine))];
    // The view is requested before prepareForAppear, so the page prepares with its view in place.
    // A page that is no DetailPage is left alone.
    if (auto* page = dynamic_cast<DetailPage*>(kline.get())) {
        kline->view();
        page->prepareForAppear();
    }
}

void DetailsTabBarController::viewDidLayoutSubviews() {
    SwipeTabBarController::viewDidLayoutSubviews();
    // The highlight's geometry is computed from the view's width, so it has to be placed again
    // after each layout.
    moveItemBackground(selectedIndex());
    if (barFill_) {
        const QRect bar = tabBar()->geometry();
        // QRect::bottom() is top + height - 1, hence the corrections by one. A bar 50 high at the
        // top of a view 84 high has its bottom at 49, so the strip starts at 50 and is 34 high.
        barFill_->setGeometry(0, bar.bottom() + 1, bar.width(),
                              view()->height() - bar.bottom() - 1);
        // isVisibleTo tells whether the bar would show once view() is shown; isVisible would be
        // false as long as the window is not on screen.
        barFill_->setVisible(tabBar()->isVisibleTo(view()));
    }
}

bool DetailsTabBarController::shouldSelectPage(ui::Screen& page) {
    // Without a login the trade tab is refused and the login screen presented instead. Its success
    // callback selects the tab later, if the controller still exists.
    if (isRoute(&page, RouteKind::detailTradePage) && !context_.env().isLoggedIn()) {
        std::weak_ptr<ui::Screen> weak = weak_from_this();
        routes::Login login;
        login.loginSuccess = [weak] {
            if (auto self = std::static_pointer_cast<DetailsTabBarController>(weak.lock()))
                self->selectTradeTab();
        };
        router_.present(*this, login);
        return false;
    }
    // selectChange_ notes that another tab was allowed since K line was last chosen. After the
    // time line it is true, so choosing K line clears it and just shows the page; choosing K line
    // once more finds it false and calls selectCycle(true). A refused trade tab returns earlier
    // and leaves the flag as it was.
    if (isRoute(&page, RouteKind::detailKLinePage)) {
        if (selectChange_) {
            selectChange_ = false;
        } else if (auto* kline = dynamic_cast<DetailPage*>(&page)) {
            kline->selectCycle(true);
        }
        return true;
    }
    selectChange_ = true;
    return true;
}

void DetailsTabBarController::selectTradeTab() {
    selectedItem = DetailTab::trade;
    // Before the view is loaded there are no tabs to switch; the stored selectedItem is then
    // picked up by viewDidLoad.
    if (!isViewLoaded()) return;
    setSelectedIndex(indexOf(DetailTab::trade));
    moveItemBackground(indexOf(DetailTab::trade));
}

bool DetailsTabBarController::isTradingPage(int index) const {
    return index == indexOf(DetailTab::trade);
}

void DetailsTabBarController::moveItemBackground(int index) {
    // An index outside the tabs, such as -1, leaves the highlight where it is.
    if (!itemBg_ || index < 0 || index >= tabCount) return;
    const double width = view()->width();
    // Both edges are rounded from the full width, so neighbouring tabs share an edge and the last
    // one ends at the view's. With four tabs, a width of 390 gives the edges 0, 98, 195, 293 and
    // 390.
    const int left = static_cast<int>(std::lround(width * index / tabCount));
    const int right = static_cast<int>(std::lround(width * (index + 1) / tabCount));
    itemBg_->setGeometry(left, 0, right - left, itemHeight);
    itemBg_->lower();
}

// The tab bar is dark in both themes: its colours are pinned to the dark appearance.
void DetailsTabBarController::setupTabBarAppearance() {
    if (!isViewLoaded()) return;
    constexpr auto dark = ui::Appearance::dark;
    ui::setBackground(tabBar(), ui::DynamicColor::named("c.tab.bg"), dark);
    ui::setBackground(barFill_, ui::DynamicColor::named("c.tab.bg"), dark);
    ui::setBackground(itemBg_, ui::DynamicColor::named("c.light"), dark);
    for (int i = 0; i < tabCount; ++i) {
        if (auto* button = tabButton(i)) button->setFont(ui::qtFont(ui::smallFont()));
    }
    // The buttons' colours depend on which one is checked, so they have a step of their own that a
    // toggle can run without the rest.
    recolourTabs();
}

void DetailsTabBarController::recolourTabs() {
    for (int i = 0; i < tabCount; ++i) {
        auto* button = tabButton(i);
        if (!button) continue;
        const bool selected = button->isChecked();
        // The button's own background is what its style paints a checked button with.
        ui::setBackground(button, ui::DynamicColor::named(selected ? "c.light" : "c.tab.bg"),
                          ui::Appearance::dark);
        ui::setTextColor(button,
                         ui::DynamicColor::named(selected ? "c.tab.select" : "c.tab.normal"),
                         ui::Appearance::dark);
    }
}

}  // namespace fc
