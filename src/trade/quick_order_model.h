#pragma once

// The state of the quick-order strip, free of Qt: the contract it trades, the last quote, the
// positions held in the contract, and the prices its three buttons show and send, worked out from
// the price field's text. The strip's rules are its own: prices come from the stored quote and
// are rounded to the quote's decimals, a typed price to the contract's, and each term word has
// its own stepping base. The checks of a tap and the confirmation's texts are here too; the strip
// only shows and forwards. Main loop only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "model/contract_model.h"
#include "model/position.h"
#include "model/quote.h"
#include "trade/order_prices.h"
#include "trade/price_keypad_face.h"

namespace fc {

class DB;

// The texts of the strip.
namespace quick_order_texts {
inline constexpr const char* lots = "手数";
inline constexpr const char* buy = "买";
inline constexpr const char* sell = "卖";
inline constexpr const char* close = "平";
inline constexpr const char* noPrice = "--";
inline constexpr const char* noPosition = "无持仓";
inline constexpr const char* noContract = "未选择合约";
inline constexpr const char* noPositionToClose = "此合约无持仓";
inline constexpr const char* enterOrderLots = "请输入下单手数";
inline constexpr const char* enterCloseLots = "请输入平仓手数";
inline constexpr const char* invalidPrice = "价格无效";
inline constexpr const char* confirmOrderTitle = "确认下单?";
inline constexpr const char* confirmOrder = "下单";
inline constexpr const char* confirmCloseTitle = "确认平仓?";
inline constexpr const char* confirmClose = "平仓";
inline constexpr const char* closeSell = "平仓（卖）";
inline constexpr const char* closeBuy = "平仓（买）";
}  // namespace quick_order_texts

// The strip's three buttons.
enum class QuickOrderSide { buy, sell, close };

// An order a button may place: what it sends, and the confirmation's texts.
struct QuickOrderTicket {
    QuickOrderSide side = QuickOrderSide::buy;
    std::string contractCode;
    std::shared_ptr<RspPosition> position;  // the close's: the first position
    std::string price;
    std::int64_t lots = 0;
    std::string title;  // "确认下单?" / "确认平仓?"
    std::string message;
    std::string confirmTitle;  // "下单" / "平仓"

    Direction direction() const {
        return side == QuickOrderSide::sell ? Direction::sell : Direction::buy;
    }
};

// What a tap on a button comes to: an order, or a refusal with the toast to show (none: the tap
// does nothing).
struct QuickOrderCheck {
    std::optional<QuickOrderTicket> ticket;
    std::string toast;
    bool errorImage = false;  // the toast carries the error icon
};

class QuickOrderModel {
public:
    // `db` holds the settings (default term and lots, over-price ticks, confirmation texts); none:
    // the default setting.
    explicit QuickOrderModel(DB* db = nullptr) : db_(db) {}

    // The contract traded. Setting it (none included) shows no prices until the next quote and
    // "无持仓" on the close button; a quote of another contract is forgotten, and without a
    // contract so are the positions.
    const std::shared_ptr<const ContractModel>& contract() const { return contract_; }
    void setContract(std::shared_ptr<const ContractModel> contract);

    // The term a contract switch writes into the price field, and the commodity's default lots.
    std::string defaultPriceTerm() const;
    std::string defaultLots() const;
    // The contract's tick size (not a number without a contract) and the over-price ticks.
    Decimal tick() const;
    // The price keypad: with a contract, its title ("价格输入（最小变动:" + the tick as stored +
    // "）"), the tick as its step and the contract's decimals; left as made without one.
    PriceKeypadFace priceKeypadFace() const;
    std::int64_t overpriceTicks() const;

    // The positions held in the contract, in the provider's order; the 平 button closes the
    // first.
    const std::vector<std::shared_ptr<RspPosition>>& positions() const { return positions_; }
    // Takes the contract's positions out of `all`. When `force` or what decides the lots and the
    // close price changed, the close button follows (the price field's text `priceText`, its
    // price at once with a quote at hand; "无持仓" without a position) and the result is true:
    // the lots field then shows `positionLots()`. A change of other contracts' positions leaves
    // what the user typed alone (false). Nothing without a contract.
    bool takePositions(const std::vector<std::shared_ptr<RspPosition>>& all, bool force,
                       const std::optional<std::string>& priceText);
    // The first position's lots, or the default lots without one.
    std::string positionLots() const;

    // The last quote of the contract; the buttons follow it with the price field's text.
    const std::optional<RspQuote>& quote() const { return quote_; }
    void takeQuote(const RspQuote& quote, const std::optional<std::string>& priceText);

    // The price a button shows and sends ("--" none, "无持仓" no position to close).
    const std::string& line(QuickOrderSide side) const;
    // The buttons for the price field's text (none: the field has no text).
    void updateOrderPrices(const std::optional<std::string>& priceText);
    // The price field changed with a key: a number is shown on the three buttons on the
    // contract's decimals; any other text is a term.
    void priceTextChanged(const std::optional<std::string>& text);
    // The price "+" and "-" step from while the field holds `term`; not a number for another
    // text or a term whose needs (a quote, a contract) are missing.
    Decimal priceForTerm(std::string_view term) const;
    // A typed price as editing ends: on the contract's tick grid with its decimals (8 decimals
    // without a contract); nothing for a term word or any other text.
    std::optional<std::string> endedPriceText(std::string_view text) const;

    // What a tap on `side` comes to with the lots field's text.
    QuickOrderCheck checkOrder(QuickOrderSide side, std::string_view lotsText) const;
    // The price a confirmed `ticket` sends: its button's price now, none when that is no price
    // or the strip trades another contract by now.
    std::optional<std::string> confirmedPrice(const QuickOrderTicket& ticket) const;

private:
    void setClosePrice(std::string_view text);
    // The side of the first position; none without one (or without a side).
    std::optional<Direction> positionSide() const;

    DB* db_ = nullptr;
    std::shared_ptr<const ContractModel> contract_;
    std::optional<RspQuote> quote_;
    std::vector<std::shared_ptr<RspPosition>> positions_;
    std::string buy_{quick_order_texts::noPrice};
    std::string sell_{quick_order_texts::noPrice};
    std::string close_{quick_order_texts::noPosition};
};

}  // namespace fc
