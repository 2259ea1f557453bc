#pragma once

// The trade tab of the contract detail: one contract at a time (the current one of the
// navigation), with the account bar, the contract, lots and price fields on the client's own
// keyboards, the quote box, the buy, sell and close buttons each with the price it would trade
// at, and the four trade lists on tabs below. Its state and texts are TradeModel's; the orders
// leave through placeOpenOrder and closePosition, confirmed first unless the user switched that
// off. Main loop only.

#include <QtCore/qstring.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/signal.h"
#include "keyboards/contract_keyboard.h"
#include "keyboards/number_keyboard.h"
#include "keyboards/price_keyboard.h"
#include "keyboards/price_keyboard_behavior.h"
#include "net/data_dispatcher.h"
#include "shell/btns_nav_view.h"
#include "shell/multi_section_container_vc.h"
#include "shell/nav_action_screen.h"
#include "trade/order_confirmation.h"
#include "trade/place_open_order.h"
#include "trade/trade_list_model.h"
#include "trade/trade_model.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace ui {
class Window;
}

namespace fc {

class AccountInfoManager;
struct AccountModel;
class AppContext;
class AppEvents;
class DataCache;
class NavActionBehavior;
class NavigationState;
class NavButton;
class NoSelectTextField;
class NumberKeyboardBehavior;
class PositionDetailsProvider;
class Router;
class Socket;
class TradeChildVC;

// What the trade tab works with.
struct TradeScreenServices {
    DataDispatcher& hub;
    DB& db;
    DataCache& quotes;
    PositionDetailsProvider& positions;
    AccountInfoManager& account;
    Socket& marketSocket;
    Socket& tradeSocket;
    Router& router;
    AppEvents& events;
    OpenOrderServices orders;     // where the orders go, and the toasts
    NavigationState& navigation;  // the current contract
    // The account chosen for the session; none before one is.
    std::function<std::shared_ptr<const AccountModel>()> chosenAccount;
    ui::Window* window = nullptr;  // the app's window, whose width the lists' columns share
    // True while the user must log in again (after a password change); none: never.
    std::function<bool()> needsRelogin;
};

class TradeVC : public MultiSectionContainerVC,
                public DataReceiver,
                public ResponseHandler,
                public BtnsNavViewDelegate,
                public ContractKeyboardBehaviorDelegate,
                public PriceKeyboardBehaviorDelegate,
                public TradeListHost,
                public NavActionScreen {
public:
    // The list tabs, in order.
    static constexpr std::array<TradeListType, 4> sections = {
        TradeListType::position, TradeListType::pending, TradeListType::entrust,
        TradeListType::deal};

    explicit TradeVC(TradeScreenServices services);
    ~TradeVC() override;

    TradeModel& model() { return model_; }
    int currentSection() const { return currentSection_; }
    // The list of a tab, made on first use.
    std::shared_ptr<TradeChildVC> child(int section);

    // The contract switch: the quote subscription moves, the price field takes the default term
    // and the lots field the default lots, the bar and the contract field show the contract; with
    // `refreshPosition` the close button finds its position again. The contract becomes the
    // current one, announced while an account is chosen.
    void setContract(std::shared_ptr<ContractCellModel> contract, bool refreshPosition) override;
    // Finds the close button's position in the position list again.
    void refreshPosition();
    void selectSection(int index);
    void presentContractSearch();

    // The views, for the tests and the benchmark.
    NoSelectTextField* contractField() const;
    NoSelectTextField* lotsField() const;
    NoSelectTextField* priceField() const;
    QWidget* orderButton(OrderButton button) const;
    QLabel* priceLine(OrderButton button) const;
    QWidget* sectionButton(int index) const;

    // A tap on an order button, as a person's tap on it does.
    void orderTapped(OrderButton button);

    // DataReceiver: the latest quote of the contract traded.
    void didReceiveQuote(const RspQuote& quote) override;
    // ResponseHandler: the answers of the screen's own orders reach the user through the order
    // notices; nothing to do here.
    void handle(const std::shared_ptr<const RspTrade>&) override {}
    // BtnsNavViewDelegate.
    void didTapNavButton(NavButton& button) override;
    // ContractKeyboardBehaviorDelegate.
    void didSelectContract(KeyboardView& keyboard,
                           const std::shared_ptr<ContractCellModel>& contract) override;
    // PriceKeyboardBehaviorDelegate.
    std::optional<Decimal> priceForTerm(const std::string& term) override;
    void textDidChange(const std::optional<QString>& text) override;
    // TradeListHost.
    std::shared_ptr<ContractCellModel> currentContract() const override {
        return model_.contract();
    }
    void selectPosition(std::shared_ptr<const ContractModel> contract,
                        const std::shared_ptr<RspPosition>& position) override;
    // NavActionScreen.
    NavScreenKind navScreenKind() const override { return NavScreenKind::other; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    struct Views;
    class ViewWatcher;

    std::shared_ptr<TradeVC> self();
    void buildAccountBar(QWidget* bar);
    void buildInputPanel(QWidget* panel);
    void buildTabBar(QWidget* bar);
    void bindKeyboards();
    void updatePriceKeyboardHeader();
    void placeMarks();
    void applyDefaultLots();
    void listenToAccount();
    void queryAccount();
    void reload(NavButton& button);
    // The entry field that `watched` is; nullptr for any other object.
    NoSelectTextField* entryField(const QObject* watched) const;
    void fieldBeganEditing(NoSelectTextField* field);
    void fieldEndedEditing(NoSelectTextField* field);
    void updatePrices();
    void renderQuoteBox();
    void renderPriceLines();
    void renderAccount();
    void place(const OrderTicket& ticket, const std::string& price);
    void presentConfirmation(const OrderTicket& ticket);

    TradeScreenServices services_;
    TradeModel model_;
    std::unique_ptr<Views> views_;
    std::shared_ptr<NavActionBehavior> navActionBehavior_;
    Keypad<PriceKeyboard, PriceKeyboardBehavior> priceKeys_;
    Keypad<NumberKeybaoad, NumberKeyboardBehavior> countKeys_;
    Keypad<ContractKeyboard, ContractKeyboardBehavior> contractKeys_;
    std::vector<std::shared_ptr<TradeChildVC>> controllers_;
    std::weak_ptr<TradeChildVC> holding_;
    std::weak_ptr<DataReceiver> receiver_;
    bool subscribed_ = false;
    int currentSection_ = 0;
    // Refreshes the price in the message of the last confirmation dialog (nothing once it went).
    std::function<void()> alertControllerMessageUpdate_;
    std::vector<Connection> connections_;
    Connection accountChanged_;
    // Whether the quote box's prices and the equity are shown as live.
    bool quoteBoxLive_ = true;
    bool accountLive_[3] = {true, true, true};  // equity, available, risk
};

// The trade tab on the app's services.
std::shared_ptr<TradeVC> makeTradePage(AppContext& context);

}  // namespace fc
