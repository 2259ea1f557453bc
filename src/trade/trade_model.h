#pragma once

// The state of the trade tab, free of Qt: the contract it trades with its commodity and order
// setting, the quote box, the three order buttons' price lines, the position the close button
// acts on, the account bar, and the checks and texts of an order. The screen shows it and hands
// it the texts of its fields. Main loop only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/commodity_model.h"
#include "model/contract_cell_model.h"
#include "model/position.h"
#include "trade/order_prices.h"
#include "trade/price_keypad_face.h"

namespace fc {

class DB;
struct RspAccount;
struct RspQuote;

// The texts of the trade tab.
namespace trade_texts {
inline constexpr const char* equity = "权益:";
inline constexpr const char* available = "可用:";
inline constexpr const char* risk = "风险:";
inline constexpr const char* lastPrefix = "新 ";
inline constexpr const char* askPrefix = "卖 ";
inline constexpr const char* bidPrefix = "买 ";
inline constexpr const char* enterLots = "请输入手数";
inline constexpr const char* noPosition = "此合约无持仓";
inline constexpr const char* invalidPrice = "价格无效";
inline constexpr const char* confirmOrder = "确认下单?";
inline constexpr const char* confirmClose = "确认平仓?";
inline constexpr const char* placeOrder = "下单";
inline constexpr const char* closeOrder = "平仓";
inline constexpr const char* closeSell = "平仓（卖）";
inline constexpr const char* closeBuy = "平仓（买）";
inline constexpr const char* subtitle = "下单板";
}  // namespace trade_texts

// The three order buttons.
enum class OrderButton { buy, sell, close };

// An order a button may place: what it sends, and the dialog's texts.
struct OrderTicket {
    OrderButton button = OrderButton::buy;
    std::shared_ptr<const ContractModel> contract;
    std::shared_ptr<RspPosition> position;  // the close button's
    std::string price;
    std::int64_t lots = 0;
    std::string title;  // "确认下单?" / "确认平仓?"
    std::string message;
    std::string confirmTitle;  // "下单" / "平仓"
};

// What a tap on a button comes to: an order, or a refusal with the toast to show (none: the tap
// does nothing).
struct OrderCheck {
    std::optional<OrderTicket> ticket;
    std::string toast;
    bool errorImage = false;  // the toast carries the error icon
};

class TradeModel {
public:
    explicit TradeModel(DB& db);

    // The contract traded, with its latest quote; none before the first.
    const std::shared_ptr<ContractCellModel>& contract() const { return contract_; }
    const std::shared_ptr<const CommodityModel>& commodity() const { return commodity_; }
    // Takes `contract`: a new contract code empties the quote box and the buy and sell lines.
    // Looks the commodity and the order setting up again. True when the code changed.
    bool setContract(std::shared_ptr<ContractCellModel> contract);
    void clearContract() { contract_.reset(); }

    // The term a contract switch writes into the price field, and the default lots.
    std::string defaultPriceTerm() const;
    std::string defaultLots() const;
    // The two titles of the bar: "下单板" and the contract (its product and "主连" for a main
    // series).
    std::string contractTitle() const;

    // The quote box as shown: prices without their prefixes, volumes.
    const ShownQuote& shownQuote() const { return inputs_.quote; }
    const std::string& lastVolume() const { return lastVolume_; }
    const std::string& askVolume() const { return askVolume_; }
    const std::string& bidVolume() const { return bidVolume_; }
    // A quote of the contract traded: kept with the contract and shown; a price of 0 or less
    // leaves its text. Other codes are ignored (false).
    bool takeQuote(const RspQuote& quote);

    // The three price lines, recomputed from the price field's text.
    const OrderPriceLines& lines() const { return lines_; }
    void updatePrices(std::string_view priceText);
    // The close line alone, after a change of position: its price from the price field's text
    // and the quote box as shown, whatever quote the contract has ("市价" needs none).
    void updateClosePrice(std::string_view priceText);
    const std::string& lineText(OrderButton button) const;
    // The price "+" and "-" step from while the field holds `term`.
    Decimal priceForTerm(std::string_view term) const;
    // A typed price as it leaves the field, on the contract's tick grid with the commodity's
    // decimals; nothing without a contract or for a text that is no number.
    std::optional<std::string> normalizedPrice(std::string_view text) const;
    // The price keypad: its tick hint ("最小变动:0.2", the tick with the commodity's decimals;
    // "最小变动:--" without a commodity) and, with a commodity, its title
    // ("价格输入(最小变动:0.2)"), the commodity's tick as its step and the commodity's decimals.
    PriceKeypadFace priceKeypadFace() const;

    // The position the close button acts on; none shows "无仓位".
    const std::shared_ptr<RspPosition>& position() const { return position_; }
    // Finds it among the position list's records: the first of the contract's code, if it holds
    // a lot or more.
    void refreshPosition(const std::vector<std::shared_ptr<RspPosition>>& positions);
    // A position row was tapped: true when it holds lots (the lots field then shows them).
    bool selectPosition(const std::shared_ptr<RspPosition>& position);

    // The account bar's texts.
    const std::string& equityText() const { return equity_; }
    const std::string& availableText() const { return available_; }
    const std::string& riskText() const { return risk_; }
    void takeAccount(const RspAccount& account);

    // What a tap on `button` comes to with the lots field's text.
    OrderCheck checkOrder(OrderButton button, std::string_view lotsText) const;
    // Whether a price line's text may be sent (not "--", not empty, not "无仓位").
    static bool isTradable(std::string_view price);

private:
    void setPosition(std::shared_ptr<RspPosition> position);

    DB& db_;
    std::shared_ptr<ContractCellModel> contract_;
    std::shared_ptr<const CommodityModel> commodity_;
    PriceTermInputs inputs_;
    std::string lastVolume_ = "0";
    std::string askVolume_ = "0";
    std::string bidVolume_ = "0";
    OrderPriceLines lines_;
    std::shared_ptr<RspPosition> position_;
    std::string equity_ = std::string(trade_texts::equity) + "--";
    std::string available_ = std::string(trade_texts::available) + "--";
    std::string risk_ = std::string(trade_texts::risk) + "--";
};

}  // namespace fc
