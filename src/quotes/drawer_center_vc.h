#pragma once

#include <QtCore/qpointer.h>
#include <QtCore/qvariantanimation.h>
#include <QtWidgets/qlabel.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/signal.h"
#include "db/db.h"
#include "model/exchange_model.h"
#include "net/data_dispatcher.h"
#include "quotes/commodity_list_view.h"
#include "quotes/contract_grouping.h"
#include "quotes/contract_menu.h"
#include "quotes/drawer_center_section_view.h"
#include "quotes/drawer_contract_cell.h"
#include "quotes/home_list_model.h"
#include "quotes/left_drawer_link.h"
#include "quotes/quote_title_switch_behavior.h"
#include "shell/base_table_view.h"
#include "shell/base_vc.h"
#include "shell/nav_action_behavior.h"
#include "shell/nav_action_screen.h"
#include "store/throttle.h"
#include "ui/gesture.h"

namespace fc {

class AppContext;

// The home screen: one list of contracts with live quotes for the chosen entry (the watchlist,
// the main contracts, the main series or an exchange), under a fixed column header whose two
// right-hand columns switch, above a strip of product labels that jumps to a product's first
// row. Only the rows on screen are subscribed at the hub, one subscription per code however many
// visible rows show it; quotes are parked per code and the visible rows are repainted through
// the model at most every 0.25 s, never while the list is being dragged. What the list holds
// lives in its HomeListModel; this screen shows it and passes on what the person does.
class DrawerCenterVC : public BaseVC,
                       public DataReceiver,
                       public QuoteTitleSwitchBehaviorDelegate,
                       public NavActionScreen {
public:
    explicit DrawerCenterVC(AppContext& context);
    ~DrawerCenterVC() override;

    static constexpr auto refreshInterval = std::chrono::milliseconds(250);

    // Shows `exchange` (a pseudo-entry or an exchange): title, rows, labels.
    void selectExchange(const std::shared_ptr<const ExchangeModel>& exchange);
    // Selects the drawer's entry after (next) or before its current one, wrapping around.
    void switchExchange(bool next);
    // A sideways swipe over the list: the old list slides out, the neighbouring entry in.
    void handleSwipe(ui::SwipeGesture::Direction direction);
    // Opens the contract of `row`: the contract detail when one is registered, else its
    // market-depth page on its own.
    void openContract(int row);
    // Scrolls the first row of the product of label `index` to the top.
    void jumpToProduct(int index);
    // Asks for a repaint of the visible rows with the parked quotes (throttled).
    void requestRefresh();
    void refreshVisibleRows();
    // A finger drags the list (true) or the list came to rest (false).
    void setTracing(bool tracing);

    // The contract menu of a long-pressed row: the row is highlighted and the menu shows under
    // it; any scroll, tap, column change or label jump closes it.
    void showContractMenu(int row);
    void contractMenu(ContractMenuType type);
    ContractMenu* menu() const { return menu_; }
    int selectedRow() const { return selectedRow_; }

    // The list's state and its watchlist operations.
    HomeListModel& home() const { return *home_; }
    // Opens the order placing for a row (the trading screens install it).
    std::function<void(const std::shared_ptr<ContractCellModel>&)> showTrade;

    // The drawer, held weakly; none while no drawer has linked itself.
    std::shared_ptr<LeftDrawerLink> leftDrawer() const { return leftDrawer_.lock(); }
    void setLeftDrawer(std::weak_ptr<LeftDrawerLink> drawer) { leftDrawer_ = std::move(drawer); }

    const std::shared_ptr<const ExchangeModel>& currentExchange() const {
        return home_->currentExchange();
    }
    const ContractListModel::Rows& ds() const { return model_->rows(); }
    const HomeListModel::Labels& commodities() const { return home_->labels(); }
    QuoteTitleType title1() const { return title1_; }
    // What the rows' figures follow (made with the list).
    const LiveFigure* rowsFigure() const { return rowsFigure_.get(); }
    QuoteTitleType title2() const { return title2_; }
    BaseTableView* tableView() const { return tableView_; }
    ContractListModel* listModel() const { return model_; }
    DrawerCenterSectionView* sectionView() const { return sectionView_; }
    CommodityListView* commodityView() const { return commodityView_; }
    QuoteTitleSwitchBehavior* titleBehavior1() const { return titleBehavior1_.get(); }
    QuoteTitleSwitchBehavior* titleBehavior2() const { return titleBehavior2_.get(); }
    // The codes this screen has subscribed, with the number of visible rows showing each.
    const std::map<std::string, int>& subscribedCodes() const { return home_->subscribedCodes(); }
    std::size_t parkedQuotes() const { return home_->parkedQuotes(); }

    // NavActionScreen: the bar's shared button actions (search, trading, reload, the menu).
    NavScreenKind navScreenKind() const override { return NavScreenKind::quoteList; }
    // The menu made for an earlier row stays around hidden; only a menu on show is open.
    bool isContractMenuOpen() const override;
    // Closes the contract menu, if one is open.
    void dismissContractMenu() override;
    std::shared_ptr<ContractCellModel> firstDisplayedContract() const override;
    // The reload button: reconnects the sockets when needed and reloads the reference tables
    // behind the blocking overlay.
    void updateContracts() override;

    // DataReceiver.
    void didReceiveQuote(const RspQuote& quote) override;
    // QuoteTitleSwitchBehaviorDelegate.
    void quoteTitleDidChange(QuoteTitleSwitchBehavior& behavior,
                             const std::optional<QuoteTitleSetting>& title) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    class ViewportWatcher;
    class ButtonsWatcher;

    // Shows the model's rows anew, from the top.
    void showRows();
    void showLabels();
    // The column header's height: 32 points and its two hairlines.
    int columnHeaderHeight();
    // Subscribes the rows that came on screen and unsubscribes those that left.
    void updateVisibleRows();
    void forgetVisibleRows();
    // Shows the entry's name, cut short with an ellipsis before the bar's buttons.
    void fitBigTitle();
    // Lights `row` up and lets the light fade in a second.
    void flashRow(int row);
    std::shared_ptr<DrawerCenterVC> self();
    std::weak_ptr<DataReceiver> receiver_;  // this screen, as the hub knows it

    AppContext& context_;
    DataDispatcher& hub_;
    DB& db_;
    std::shared_ptr<HomeListModel> home_;
    std::weak_ptr<LeftDrawerLink> leftDrawer_;
    QPointer<QLabel> bigTitle_;
    QString fullTitle_;  // the entry's name; the label may show it shortened
    QPointer<DrawerCenterSectionView> sectionView_;
    QPointer<QWidget> bottomView_;
    QPointer<CommodityListView> commodityView_;
    QPointer<BaseTableView> tableView_;
    QPointer<ContractListModel> model_;
    QPointer<DrawerContractCell> cellDelegate_;
    // The rows' figures: each row's quote.
    std::unique_ptr<LiveFigure> rowsFigure_;
    std::unique_ptr<QuoteTitleSwitchBehavior> titleBehavior1_;
    std::unique_ptr<QuoteTitleSwitchBehavior> titleBehavior2_;
    QuoteTitleType title1_ = QuoteTitleType::upsAndDowns;
    QuoteTitleType title2_ = QuoteTitleType::volume;
    bool isTracing_ = false;
    Throttle refresh_;
    std::vector<Connection> observers_;
    QPointer<ContractMenu> menu_;
    std::shared_ptr<NavActionBehavior> navActions_;
    int selectedRow_ = -1;
    std::unique_ptr<ui::LongPressGesture> longPress_;
    std::unique_ptr<ui::TapGesture> tap_;
    std::unique_ptr<ui::SwipeGesture> swipe_;
    QPointer<QWidget> snapshot_;  // the old list sliding out
    QPointer<QVariantAnimation> flash_;
};

}  // namespace fc
