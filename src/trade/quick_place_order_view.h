#pragma once

// The quick-order strip of the chart pages: a strip the full width of the screen that lets the
// user trade the chart's contract without leaving the chart. Five cells side by side: the lots,
// the price (a price-term word or a typed price), and the buttons 买 (buy to open), 卖 (sell to
// open) and 平 (close the first position held in the contract), each showing the price it would
// trade at. The strip follows the contract's latest quote, the user's positions in the contract
// and the contract switches of the chart pages; a tap places the order through the open-order
// routine or the close routine, at once or after a confirmation on the host screen. Main loop
// only.

#include <QtCore/qpointer.h>
#include <QtWidgets/qwidget.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/decimal.h"
#include "base/signal.h"
#include "keyboards/number_keyboard.h"
#include "keyboards/price_keyboard.h"
#include "keyboards/price_keyboard_behavior.h"
#include "model/contract_model.h"
#include "model/position.h"
#include "model/quote.h"
#include "trade/order_confirmation.h"
#include "trade/place_open_order.h"
#include "trade/quick_order_model.h"

class QLabel;

namespace ui {
class Screen;
}  // namespace ui

namespace fc {

class AppContext;
class AppEvents;
class DataDispatcher;
class NavigationState;
class NoSelectTextField;
class PositionDetailsProvider;

// The host of the strip (a chart page). When it is a screen, the order confirmations are
// presented on it; otherwise confirmed orders are neither asked about nor sent.
class QuickPlaceOrderViewDelegate {
public:
    virtual ~QuickPlaceOrderViewDelegate() = default;
};

// What the strip works with. A service left null is not used: no quotes without a hub, no
// positions without a provider, no contract switches without the events and the navigation.
struct QuickOrderServices {
    DataDispatcher* hub = nullptr;                 // the contract's latest quote
    PositionDetailsProvider* positions = nullptr;  // the user's positions and their changes
    AppEvents* events = nullptr;                   // the contract switches of the chart pages
    NavigationState* navigation = nullptr;         // the contract switched to
    OpenOrderServices orders;  // the order routines; its database holds the settings, its
                               // presenter shows the strip's toasts

    // The app's services.
    static QuickOrderServices of(AppContext& context);
};

class QuickPlaceOrderView : public QWidget, public PriceKeyboardBehaviorDelegate {
public:
    static constexpr int height = 49;

    // The cells, by their tags from the left.
    enum Cell { lotsCell = 0, priceCell = 1, buyCell = 2, sellCell = 3, closeCell = 4 };

    explicit QuickPlaceOrderView(QuickOrderServices services = {}, QWidget* parent = nullptr);
    // Ends the quote subscription.
    ~QuickPlaceOrderView() override;

    // The contract the strip trades. Setting it (none included) shows no prices until the next
    // quote, puts the default price term into the price field, subscribes the contract's latest
    // quote in place of the previous contract's and reads the positions again.
    const std::shared_ptr<const ContractModel>& contract() const { return model_.contract(); }
    void setContract(std::shared_ptr<const ContractModel> contract);

    // The host; it owns the strip's behaviour and outlives the strip.
    QuickPlaceOrderViewDelegate* delegate = nullptr;
    // The same host as a screen, which the order confirmations are presented on; null while the
    // strip has no delegate.
    ui::Screen* hostScreen = nullptr;

    // What the strip shows.
    NoSelectTextField* lotsField() const;
    NoSelectTextField* priceField() const;
    QLabel* buyLabel() const;
    QLabel* sellLabel() const;
    QLabel* closeLabel() const;
    QWidget* cell(Cell tag) const;
    // The positions held in the contract, in the provider's order; the 平 button closes the
    // first.
    const std::vector<std::shared_ptr<RspPosition>>& contractPositions() const {
        return model_.positions();
    }
    const std::optional<RspQuote>& quote() const { return model_.quote(); }
    // What the strip shows and sends.
    const QuickOrderModel& model() const { return model_; }

    // A latest quote of the contract (the hub's delivery): the button prices follow it, and so
    // does the price of an open confirmation.
    void didReceiveQuote(const RspQuote& quote);
    // The tap of a button cell.
    void handleOrderAction(Cell tag);

    // PriceKeyboardBehaviorDelegate: the stepping base of a term word, and a changed field.
    std::optional<Decimal> priceForTerm(const std::string& term) override;
    void textFieldDidChangeText(QLineEdit* textField, const std::optional<QString>& text) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Shown again (its page back from under another screen or tab), the buttons price from the
    // contract's latest quote the app holds.
    void showEvent(QShowEvent* event) override;

private:
    struct Views;
    class Receiver;

    void setupUI();
    void refreshPositions(bool force);
    // The price field's text; none when it has none.
    std::optional<std::string> priceText() const;
    // The buttons show the model's prices.
    void render();
    void prepareKeyboard(NoSelectTextField* field);
    void updatePriceKeyboard();
    void priceEditingDidEnd();
    void endEditing();
    void confirm(const QuickOrderTicket& ticket);
    void send(const QuickOrderTicket& ticket, const std::string& price);
    void imageToast(const std::string& text);
    void toast(const std::string& text);

    QuickOrderServices services_;
    QuickOrderModel model_;
    std::unique_ptr<Views> views_;
    std::shared_ptr<Receiver> receiver_;
    std::string subscribedCode_;
    bool live_ = true;  // the look of the buttons
    Keypad<NumberKeybaoad, NumberKeyboardBehavior> countKeys_;
    Keypad<PriceKeyboard, PriceKeyboardBehavior> priceKeys_;
    std::function<void()> alertControllerMessageUpdate_;
    std::vector<Connection> connections_;
};

}  // namespace fc
