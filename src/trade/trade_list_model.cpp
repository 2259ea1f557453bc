#include "trade/trade_list_model.h"

#include <algorithm>
#include <cmath>

#include "intl/number_text.h"
#include "model/commodity_model.h"
#include "model/data_cache.h"
#include "net/live_figure.h"
#include "store/position_details_provider.h"
#include "store/position_merge.h"

namespace fc {

namespace {

// A text read as a floating-point number; 0 when it is none (NaN included).
double numberOrZero(std::string_view text) {
    const double v = floatParse(text);
    return std::isnan(v) ? 0 : v;
}

bool sameSide(const RspPosition& a, const RspPosition& b) {
    return a.contractCode == b.contractCode && a.direction == b.direction;
}

}  // namespace

TradeListModel::TradeListModel(TradeListType type, RecordShowStyle style, TradeListSources sources)
    : type_(type), style_(style), sources_(sources) {}

void TradeListModel::calculateFloatingProfit(RspPosition& p) {
    if (!p.lastPrice) return;
    const double multiple = numberOrZero(p.contractMultiple);
    const double open = numberOrZero(p.tradePrice);
    const double lots = double(p.volume);
    const double f = p.direction == Direction::buy ? (*p.lastPrice - open) * lots * multiple
                                                   : (open - *p.lastPrice) * lots * multiple;
    p.positionGainLoss = plain8(f);
    p.basePositionGainLoss = plain8(f * numberOrZero(p.tradeExchangeRate));
}

// Loading.

void TradeListModel::load() {
    cellCache_.clear();
    totalCache_.reset();
    missing_.clear();
    precisions_.clear();
    const auto& provider = sources_.provider;
    switch (type_) {
        case TradeListType::position:
            loadPositions();
            break;
        case TradeListType::pending:
            orders_ = provider.pendingOrders();
            break;
        case TradeListType::entrust:
            orders_ = provider.entrustOrders();
            break;
        case TradeListType::deal:
            deals_ =
                style_ == RecordShowStyle::detail ? provider.originalDeals() : provider.deals();
            dealTotal_ = RspDeal::totalRow(deals_).record;
            break;
    }
    cellCache_.resize(recordCount());
    // An open menu stays under its record while that shows and still offers a menu.
    menu_.relocate(
        recordCount(), [this](std::size_t r) { return recordKey(r); },
        [this](std::size_t r) { return opensMenu(r); });
}

std::optional<std::string> TradeListModel::recordKey(std::size_t record) const {
    switch (type_) {
        case TradeListType::position: {
            const auto& p = record < positions_.size() ? positions_[record] : nullptr;
            if (!p) return std::nullopt;
            // A merged row stands for its contract and side; a single one is its own position.
            std::string key = positionGroupKey(*p);
            if (style_ == RecordShowStyle::detail) key += "/" + p->positionId + "/" + p->tradeId;
            return key;
        }
        case TradeListType::pending:
        case TradeListType::entrust: {
            const auto& o = record < orders_.size() ? orders_[record] : nullptr;
            if (!o) return std::nullopt;
            return o->delegateId;
        }
        case TradeListType::deal:
            break;
    }
    return std::nullopt;
}

bool TradeListModel::opensMenu(std::size_t record) {
    switch (type_) {
        case TradeListType::position: {
            const auto& p = positions_[record];
            return p && !contractMissing(p->contractCode);
        }
        case TradeListType::pending:
            return orders_[record] != nullptr;
        case TradeListType::entrust:
            return orders_[record] &&
                   PositionDetailsProvider::isPendingState(orders_[record]->state);
        case TradeListType::deal:
            return false;
    }
    return false;
}

void TradeListModel::loadPositions() {
    const auto& provider = sources_.provider;
    positions_ =
        style_ == RecordShowStyle::detail ? provider.originalPositions() : provider.positions();
    positionTotal_ = RspPosition::totalRow(positions_).record;
    buildGroups();

    // The codes held now; those of earlier loads that are no longer held are let go.
    std::set<std::string> held;
    for (const auto& p : positions_) {
        if (p) held.insert(p->contractCode);
    }
    codeChange_ = {};
    for (const auto& code : held) {
        if (!heldCodes_.contains(code)) codeChange_.added.push_back(code);
    }
    for (const auto& code : heldCodes_) {
        if (!held.contains(code)) codeChange_.removed.push_back(code);
    }
    heldCodes_ = std::move(held);
    std::erase_if(knownPrices_, [&](const auto& e) { return !heldCodes_.contains(e.first); });
    // The fresh rows take the newest prices at the next refresh.
    pendingPrices_ = knownPrices_;
}

void TradeListModel::buildGroups() {
    groups_.clear();
    if (style_ != RecordShowStyle::merge) return;
    const auto& singles = sources_.provider.originalPositions();
    groups_.resize(positions_.size());
    std::unordered_map<std::string, std::size_t> byKey;
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        if (positions_[i]) byKey.emplace(positionGroupKey(*positions_[i]), i);
    }
    for (const auto& s : singles) {
        if (!s) continue;
        if (auto it = byKey.find(positionGroupKey(*s)); it != byKey.end()) {
            if (sameSide(*s, *positions_[it->second])) groups_[it->second].push_back(s);
        }
    }
}

// Rows.

std::size_t TradeListModel::recordCount() const {
    switch (type_) {
        case TradeListType::position:
            return positions_.size();
        case TradeListType::pending:
        case TradeListType::entrust:
            return orders_.size();
        case TradeListType::deal:
            return deals_.size();
    }
    return 0;
}

std::size_t TradeListModel::rowCount() const {
    const bool total = type_ == TradeListType::position || type_ == TradeListType::deal;
    return recordCount() + (menu_.isOpen() ? 1 : 0) + (total ? 1 : 0);
}

std::optional<std::size_t> TradeListModel::menuRow() const {
    return menu_.row();
}

ListRowKind TradeListModel::rowKind(std::size_t row) const {
    if (auto menu = menuRow(); menu && row == *menu) return ListRowKind::menu;
    if (!recordIndex(row)) return ListRowKind::total;
    return ListRowKind::record;
}

std::optional<std::size_t> TradeListModel::recordIndex(std::size_t row) const {
    const auto r = menu_.recordOf(row);
    if (!r || *r >= recordCount()) return std::nullopt;
    return r;
}

std::shared_ptr<RspPosition> TradeListModel::positionAt(std::size_t row) const {
    if (type_ != TradeListType::position) return nullptr;
    if (rowKind(row) == ListRowKind::menu) return row > 0 ? positionAt(row - 1) : nullptr;
    auto r = recordIndex(row);
    return r ? positions_[*r] : nullptr;
}

std::shared_ptr<RspOrder> TradeListModel::orderAt(std::size_t row) const {
    if (type_ != TradeListType::pending && type_ != TradeListType::entrust) return nullptr;
    if (rowKind(row) == ListRowKind::menu) return row > 0 ? orderAt(row - 1) : nullptr;
    auto r = recordIndex(row);
    return r ? orders_[*r] : nullptr;
}

const RspDeal* TradeListModel::dealAt(std::size_t row) const {
    if (type_ != TradeListType::deal) return nullptr;
    auto r = recordIndex(row);
    return r ? &deals_[*r] : nullptr;
}

bool TradeListModel::contractMissing(const std::string& code) {
    auto [it, fresh] = missing_.try_emplace(code, false);
    if (fresh) it->second = ContractModel::findByCode(code, sources_.db) == nullptr;
    return it->second;
}

std::optional<std::int64_t> TradeListModel::commodityPrecisions(const std::string& productId,
                                                                const std::string& exchangeId) {
    auto [it, fresh] = precisions_.try_emplace(productId + '\x1f' + exchangeId);
    if (fresh) {
        if (auto c = CommodityModel::find(productId, exchangeId, sources_.db))
            it->second = c->precisions;
    }
    return it->second;
}

const TradeCells& TradeListModel::cells(std::size_t row) {
    static const TradeCells none;
    if (auto r = recordIndex(row)) {
        auto& cached = cellCache_[*r];
        if (!cached) cached = makeCells(*r);
        if (!tradeLive()) return notLive(*cached, true);
        if (type_ == TradeListType::position && !isLive(positions_[*r]->contractCode)) {
            return notLive(*cached);
        }
        return *cached;
    }
    if (rowKind(row) != ListRowKind::total) return none;
    if (!totalCache_) totalCache_ = totalCells();
    if (!tradeLive()) return notLive(*totalCache_, true);
    if (type_ == TradeListType::position && !notLiveCodes().empty()) return notLive(*totalCache_);
    return *totalCache_;
}

const TradeCells& TradeListModel::notLive(const TradeCells& cells, bool all) {
    notLiveCells_ = cells;
    if (all) {
        for (auto& cell : notLiveCells_) cell.color = TradeCell::kNotLiveColor;
        return notLiveCells_;
    }
    for (const auto column : {kPriceColumn, kProfitColumn}) {
        if (column < notLiveCells_.size()) notLiveCells_[column].color = TradeCell::kNotLiveColor;
    }
    return notLiveCells_;
}

bool TradeListModel::isLive(const std::string& code) const {
    return sources_.prices ? sources_.prices->live(code) : sources_.quotes.isLive(code);
}

bool TradeListModel::tradeLive() const {
    return !sources_.records || sources_.records->live();
}

std::vector<std::string> TradeListModel::notLiveCodes() const {
    std::vector<std::string> codes;
    for (const auto& code : heldCodes_) {
        if (!isLive(code)) codes.push_back(code);
    }
    return codes;
}

TradeCells TradeListModel::makeCells(std::size_t r) {
    switch (type_) {
        case TradeListType::position: {
            const RspPosition& p = *positions_[r];
            std::optional<double> quote;
            if (const RspQuote* q = sources_.quotes.quote(p.contractCode)) quote = q->lp;
            return positionCells(p, quote, contractMissing(p.contractCode), false);
        }
        case TradeListType::pending:
        case TradeListType::entrust: {
            const RspOrder& o = *orders_[r];
            const auto precisions = commodityPrecisions(o.productId, o.exchangeId);
            return type_ == TradeListType::pending ? pendingCells(o, precisions)
                                                   : entrustCells(o, precisions);
        }
        case TradeListType::deal: {
            const RspDeal& d = deals_[r];
            return dealCells(d, style_, commodityPrecisions(d.productId, d.exchangeId));
        }
    }
    return {};
}

TradeCells TradeListModel::totalCells() {
    if (type_ == TradeListType::position)
        return positionTotalCells(positionTotal_, positions_.size(), true);
    return dealTotalCells(dealTotal_, deals_.size(), style_);
}

// Prices.

bool TradeListModel::takePrice(const std::string& code, double lastPrice) {
    if (type_ != TradeListType::position || !heldCodes_.contains(code)) return false;
    auto [it, fresh] = knownPrices_.try_emplace(code, lastPrice);
    if (!fresh && it->second == lastPrice) return false;
    it->second = lastPrice;
    pendingPrices_[code] = lastPrice;
    return true;
}

std::vector<std::size_t> TradeListModel::refreshFloatingProfit() {
    std::vector<std::size_t> changed;
    if (type_ != TradeListType::position) return changed;
    double total = 0;
    auto add = [&](const std::string& text) {
        const double v = floatParse(text);
        if (!std::isnan(v)) total += v;
    };
    const auto menu = menuRow();
    for (std::size_t r = 0; r < positions_.size(); ++r) {
        RspPosition& p = *positions_[r];
        if (contractMissing(p.contractCode)) continue;
        auto price = pendingPrices_.find(p.contractCode);
        if (price == pendingPrices_.end()) {
            add(p.basePositionGainLoss);
            continue;
        }
        p.lastPrice = price->second;
        if (style_ == RecordShowStyle::detail) {
            calculateFloatingProfit(p);
        } else {
            double base = 0;
            double own = 0;
            for (const auto& single : groups_[r]) {
                single->lastPrice = price->second;
                calculateFloatingProfit(*single);
                base += numberOrZero(single->basePositionGainLoss);
                own += numberOrZero(single->positionGainLoss);
            }
            p.basePositionGainLoss = groups_[r].empty() ? "0" : plain8(base);
            p.positionGainLoss = groups_[r].empty() ? "0" : plain8(own);
        }
        auto& cached = cellCache_[r];
        if (!cached) cached = makeCells(r);
        (*cached)[kPriceColumn].text =
            fixedText(Decimal::fromDouble(price->second), p.contractPrecisions);
        (*cached)[kProfitColumn] = {roundDecimalString(2, p.positionGainLoss),
                                    signColor(p.positionGainLoss)};
        changed.push_back(menu && r >= *menu ? r + 1 : r);
        add(p.basePositionGainLoss);
    }
    pendingPrices_.clear();
    if (!totalCache_) totalCache_ = totalCells();
    const std::string totalText = Decimal::fromDouble(total).rounded(2).toString();
    (*totalCache_)[kProfitColumn] = {totalText, signColor(total)};
    changed.push_back(rowCount() - 1);
    return changed;
}

// Taps and the menu.

TradeListModel::MenuChange TradeListModel::tap(std::size_t row) {
    if (row >= rowCount() || rowKind(row) != ListRowKind::record) return MenuChange::none;
    const auto host = this->host.lock();
    const auto current = host ? host->currentContract() : nullptr;
    const std::string currentCode =
        current && current->contract ? current->contract->contractCode : std::string();
    switch (type_) {
        case TradeListType::deal:
            return MenuChange::none;
        case TradeListType::position: {
            auto p = positionAt(row);
            if (!p || contractMissing(p->contractCode)) return MenuChange::none;
            if (host) {
                host->selectPosition(p->contractCode == currentCode
                                         ? nullptr
                                         : ContractModel::findByCode(p->contractCode, sources_.db),
                                     p);
            }
            break;
        }
        case TradeListType::pending:
        case TradeListType::entrust: {
            auto o = orderAt(row);
            if (!o) return MenuChange::none;
            if (type_ == TradeListType::entrust &&
                !PositionDetailsProvider::isPendingState(o->state))
                return MenuChange::none;
            if (host && o->contractCode != currentCode) {
                if (auto contract = ContractModel::findByCode(o->contractCode, sources_.db)) {
                    host->setContract(std::make_shared<ContractCellModel>(contract, false), true);
                }
            }
            break;
        }
    }
    if (!menu_.isOpen()) return MenuChange::open;
    if (menu_.record() == row) return MenuChange::close;
    return MenuChange::move;
}

void TradeListModel::closeMenu() {
    menu_.close();
}

void TradeListModel::openMenuBelow(std::size_t row) {
    if (row < rowCount() && rowKind(row) == ListRowKind::record)
        menu_.open(row, recordKey(row).value_or(std::string()));
}

}  // namespace fc
