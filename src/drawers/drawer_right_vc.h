#pragma once

// The main menu: the right side of the root drawer container, a list of menu items in sections.
// The list is rebuilt each time the drawer opens and follows what the centre shows (the home
// list, or a contract detail screen on one of its tabs). Choosing an item opens its screen (or
// the login screen first), opens the payment page in the system browser, switches a chart
// drawing mode or clears a chart cache, and closes the drawer. Three rows carry live marks: the
// unread dot of the message centre, the dot of pending stop-loss orders and the count of pending
// condition orders. The last row signs out (or in).

#include <QtCore/qpointer.h>
#include <QtWidgets/qscrollarea.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "base/signal.h"
#include "drawers/main_menu.h"
#include "model/contract_model.h"
#include "model/shared_enums.h"
#include "net/response.h"
#include "shell/badge_view.h"
#include "shell/base_table_view.h"
#include "shell/base_vc.h"
#include "shell/routes.h"
#include "store/order_list_providers.h"
#include "store/user_message_provider.h"

class QLabel;

namespace fc {

// What the menu needs of the contract detail's chart pages, which live in folders above this
// one; the feature of the chart pages provides it through the router. Without it, or for an
// operation it leaves as it is, the menu's item does nothing.
class ChartMenuActions {
public:
    virtual ~ChartMenuActions() = default;
    // The contract a K-line or time-line page shows, if any.
    virtual std::shared_ptr<const ContractModel> chartContract(ui::Screen& chart) {
        (void)chart;
        return nullptr;
    }
    // Switches the chart's drawing of `type` on (when its drawing layer does not take touches)
    // or off; called only with a login.
    virtual void toggleKlineDrawing(ui::Screen& chart, DrawLineType type) {
        (void)chart;
        (void)type;
    }
    virtual void toggleTimelineDrawing(ui::Screen& chart, DrawLineType type) {
        (void)chart;
        (void)type;
    }
    // Lays the temporary drawing-display panel over the chart's tab controller.
    virtual void showDrawingDisplay(ui::Screen& chart) { (void)chart; }
};

// One menu row: icon, title, and on the right a count badge or a red dot beside the title.
class RightItemCell : public BaseTableViewCell {
public:
    static constexpr int iconWidth = 49;  // 2 × 12 + 25
    static constexpr int badgeSize = 20;
    static constexpr int badgeRightInset = 16;
    static constexpr double redDotRadius = 3.5;
    static constexpr double unhighlightSeconds = 0.3;

    explicit RightItemCell(QWidget* parent = nullptr);
    ~RightItemCell() override;

    int badgeNumber = 0;
    bool showRedDot = false;
    MainMenu item = MainMenu::sysSetting;

    // Apply `badgeNumber` and `showRedDot`.
    void updateBadge();
    void updateRedDot();

    BadgeView* badge();
    QLabel* redDot();
    QLabel* iv() const { return iv_; }
    QLabel* lbl() const { return lbl_; }
    // Whether the badge and the dot are on the row now.
    bool isBadgeShown() const;
    bool isRedDotShown() const;

    void setIcon(std::string_view image);
    void setTitle(const std::string& title);

    std::function<void()> onSelect;

protected:
    void setupUI() override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layoutContent();

    QPointer<BadgeView> badge_;
    QPointer<QLabel> redDot_;
    QPointer<QLabel> iv_;
    QPointer<QLabel> lbl_;
    std::string image_;
    bool pressed_ = false;
};

class DrawerRightVC : public BaseVC {
public:
    static constexpr int rowHeight = 48;
    static constexpr int footerHeight = 6;

    explicit DrawerRightVC(StopLossDataProvider& stopLoss, ConditionOrdersProvider& conditions,
                           UserMessageProvider& messages);
    ~DrawerRightVC() override;

    // The K-line (time-line) tab when the detail screen on top of the centre stack shows it.
    virtual ui::Screen* klineVC() const;
    virtual ui::Screen* timelineVC() const;
    // A contract detail screen is on top of the centre stack.
    virtual bool isShowingDetails() const;

    using Sections = std::vector<std::vector<MainMenu>>;
    const Sections& ds() const { return ds_; }
    const Sections& normalMenus() const { return normalMenus_; }
    // The first place of `item` in `ds`, section by section.
    std::optional<std::pair<std::size_t, std::size_t>> indexPath(MainMenu item) const;
    // The row of an index path, while the list shows it.
    RightItemCell* cell(std::size_t section, std::size_t row) const;
    RightItemCell* cell(MainMenu item) const;
    QScrollArea* tableView() const { return tableView_; }

    // Runs the item at the index path, then closes the drawer.
    void performAction(std::size_t section, std::size_t row);

    // The live marks of the three rows that carry one.
    virtual void updateConditionOrderBadge();
    virtual void updateStopLossDot();
    virtual void updateUnreadDot();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    virtual void setupUI();
    virtual void addObservers();

private:
    void rebuild();
    void reloadTable();
    void layoutTable();
    void configure(RightItemCell& cell, MainMenu item) const;
    int pendingConditionOrders() const;
    bool hasPendingStopLoss() const;
    // The page of the detail screen on top, when it is the page of that kind.
    ui::Screen* detailsTab(RouteKind page) const;
    void pushScreen(MainMenu item);
    void presentLogin(ui::Screen& presenter);
    void askSignOut();
    void signOut();
    void signOutFinished(const Result<std::string>& answer);
    void openPayment();
    void clearChartCache(bool kline);

    StopLossDataProvider& stopLoss_;
    ConditionOrdersProvider& conditions_;
    UserMessageProvider& messages_;
    Sections ds_;
    Sections normalMenus_;
    QPointer<QScrollArea> tableView_;
    QPointer<QWidget> content_;
    std::vector<std::vector<QPointer<RightItemCell>>> cells_;
    std::vector<QPointer<QWidget>> footers_;
    std::vector<Connection> observers_;
};

}  // namespace fc
