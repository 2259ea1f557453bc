#pragma once

// The main menu: the right side of the root drawer container, a list of menu items in sections.
// The list is rebuilt each time the drawer opens and follows what the centre shows (the home
// list, or a contract detail screen on one of its tabs). Choosing an item opens its screen (or
// the login screen first), opens the payment page in the system browser, switches a chart
// drawing mode or clears a chart cache, and closes the drawer. Three rows carry live marks: the
// unread dot of the message centre, the dot of pending stop-loss orders and the count of pending
// condition orders. The last row signs out (or in). The menu's state lives in `MainMenuModel`.

#include <QtCore/qstring.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>

#include "drawers/main_menu.h"
#include "shell/base_vc.h"

class QLabel;
class QScrollArea;

namespace fc {

template <class Record>
class OrderListProvider;
struct RspStopLoss;
struct RspConditionOrder;
using StopLossDataProvider = OrderListProvider<RspStopLoss>;
using ConditionOrdersProvider = OrderListProvider<RspConditionOrder>;
class UserMessageProvider;
class MainMenuModel;
class AppContext;

class DrawerRightVC : public BaseVC {
public:
    static constexpr int rowHeight = 48;
    static constexpr int footerHeight = 6;

    // The counts on the menu come from the context's stop-loss, condition-order and message
    // providers.
    explicit DrawerRightVC(AppContext& context);
    ~DrawerRightVC() override;

    // The K-line (time-line) tab when the detail screen on top of the centre stack shows it.
    virtual ui::Screen* klineVC() const;
    virtual ui::Screen* timelineVC() const;
    // A contract detail screen is on top of the centre stack.
    virtual bool isShowingDetails() const;

    const MainMenuModel& model() const { return *model_; }
    const MainMenuSections& ds() const;
    // The first place of `item` in `ds`, section by section.
    std::optional<std::pair<std::size_t, std::size_t>> indexPath(MainMenu item) const;

    // The row of an index path (of an item), while the list shows it, and what it shows.
    QWidget* cell(std::size_t section, std::size_t row) const;
    QWidget* cell(MainMenu item) const;
    QLabel* titleLabel(std::size_t section, std::size_t row) const;
    QLabel* titleLabel(MainMenu item) const;
    bool isBadgeShown(MainMenu item) const;
    QString badgeText(MainMenu item) const;
    bool isRedDotShown(MainMenu item) const;
    QScrollArea* tableView() const;

    // Runs the item at the index path, then closes the drawer.
    void performAction(std::size_t section, std::size_t row);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    struct Widgets;

    void reloadTable();
    void updateMark(MainMenu item);
    // The page of the detail screen on top, when it is the page of that kind.
    ui::Screen* detailsTab(RouteKind page) const;
    void carryOut(const MainMenuChoice& choice, ui::Screen& center);
    void askSignOut();
    void signOut();
    // The price warning of the current contract, over the drawers; without a login `center`
    // presents the login screen.
    void editPriceWarning(ui::Screen& center);
    void openPayment();
    void clearChartCache(bool kline);

    AppContext& context_;
    std::unique_ptr<MainMenuModel> model_;
    std::unique_ptr<Widgets> ui_;
};

}  // namespace fc
