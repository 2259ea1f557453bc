/*
 * Works out the grid's measures and keeps the list's rows in step with the fold state of the
 * exchanges. A fold or unfold edits the row list and then emits rowsChanged; a new checked
 * commodity only emits commodityChanged, since the rows stay the same. A contract tap goes through
 * the change function given at construction, and the leaf's mark waits for the answer. Signals are
 * emitted after the state is updated, so a listener can read the model at once.
 */
#include "chartsettings/contract_manager_model.h"

#include <algorithm>
#include <cmath>

namespace fc::chartsettings {
namespace {

constexpr double kGridInsets = 48;  // the card's and the grid's two 12-point insets
constexpr int kMaxColumns = 6;
constexpr double kBaseWidth = 75;
constexpr double kMinGap = 8;
constexpr double kMaxGapShare = 0.25;
constexpr double kMinItemHeight = 37.5;
constexpr double kWidthToHeight = 2.18;
// Card top 12, strip 44, separator 0.5, gaps above and below the grid 12 each, card bottom 8.
constexpr double kDetailChrome = 88.5;

}  // namespace

ContractGrid contractGridLayout(double screenWidth) {
    const double room = screenWidth - kGridInsets;
    int n = kMaxColumns;
    // For a 390-point screen the room is 342: six columns give a gap of -21.6, five -8.25 and four
    // 14, so four columns stay.
    double gap = (room - kBaseWidth * n) / (n - 1);
    while (gap < kMinGap && n > 1) {
        --n;
        gap = n > 1 ? (room - kBaseWidth * n) / (n - 1) : 0;
    }
    ContractGrid grid;
    grid.columns = n;
    if (n == 1) {
        // No room for two columns: one cell, as wide as there is room, up to the usual width.
        grid.itemWidth = std::clamp(room, 1.0, kBaseWidth);
        grid.gap = 0;
    } else {
        double width = kBaseWidth;
        if (gap / kBaseWidth > kMaxGapShare) {
            // Each step takes 2 points from the gap and shares them among the cells. At 430 points
            // four columns start with a gap of 27.33; after four steps it is 19.33 and the cells
            // are 81 wide, a ratio of 0.24.
            do {
                gap -= 2;
                width = (room - gap * (n - 1)) / n;
            } while (gap > 0 && gap / width > kMaxGapShare);
        }
        grid.itemWidth = width;
        grid.gap = gap;
    }
    grid.itemHeight = std::max(grid.itemWidth / kWidthToHeight, kMinItemHeight);
    return grid;
}

double detailRowHeight(std::size_t leafCount, const ContractGrid& grid) {
    const auto columns = static_cast<std::size_t>(std::max(grid.columns, 1));
    // Rounds up to whole lines: 10 leaves in 4 columns make 3 lines, a row of 112.5 + 24 + 88.5 =
    // 225 points. No leaves still count as 2 lines, 175.5 points.
    const auto lines = std::max<std::size_t>((leafCount + columns - 1) / columns, 2);
    const auto n = static_cast<double>(lines);
    return n * grid.itemHeight + kContractLineSpacing * (n - 1) + kDetailChrome;
}

std::optional<std::size_t> ExchangeExpansionState::checkedIndex() const {
    const auto& nodes = allCommodities();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i]->isChecked) return i;
    }
    return std::nullopt;
}

std::shared_ptr<ManagedCommodityModel> ExchangeExpansionState::checkedNode() const {
    auto index = checkedIndex();
    return index ? allCommodities()[*index] : nullptr;
}

ContractManagerModel::ContractManagerModel(DB& db, ChangeWatchlist change)
    : change_(std::move(change)) {
    for (auto& exchange : ManagedExchangeModel::loadAll(db))
        rows_.emplace_back(std::move(exchange));
}

// Answers still under way hold their own reference to this flag, so they can read it after the
// model is gone.
ContractManagerModel::~ContractManagerModel() {
    *alive_ = false;
}

void ContractManagerModel::toggleFold(std::size_t row) {
    if (row >= rows_.size()) return;
    auto* exchange = std::get_if<std::shared_ptr<ManagedExchangeModel>>(&rows_[row]);
    if (!exchange) return;
    // A copy, because inserting into rows_ can move the elements and leave `exchange` dangling.
    auto node = *exchange;
    node->isOpen = !node->isOpen;
    const auto next = rows_.begin() + static_cast<std::ptrdiff_t>(row) + 1;
    if (node->isOpen) {
        rows_.insert(next, std::make_shared<ExchangeExpansionState>(node));
    } else if (next != rows_.end() &&
               std::holds_alternative<std::shared_ptr<ExchangeExpansionState>>(*next)) {
        rows_.erase(next);
    }
    const bool everyOpen = std::all_of(rows_.begin(), rows_.end(), [](const auto& r) {
        auto* e = std::get_if<std::shared_ptr<ManagedExchangeModel>>(&r);
        return !e || (*e)->isOpen;
    });
    if (everyOpen) allOpened_ = true;
    rowsChanged.emit();
}

void ContractManagerModel::toggleAllFolds() {
    allOpened_ = !allOpened_;
    std::vector<ContractManagerRow> rows;
    for (auto& row : rows_) {
        auto* exchange = std::get_if<std::shared_ptr<ManagedExchangeModel>>(&row);
        if (allOpened_) {
            // An open exchange's detail row is carried over as the same object, so its strip
            // offset survives.
            rows.push_back(row);
            if (exchange && !(*exchange)->isOpen) {
                (*exchange)->isOpen = true;
                rows.emplace_back(std::make_shared<ExchangeExpansionState>(*exchange));
            }
        } else if (exchange) {
            (*exchange)->isOpen = false;
            rows.push_back(row);
        }
    }
    rows_ = std::move(rows);
    rowsChanged.emit();
}

bool ContractManagerModel::selectCommodity(ExchangeExpansionState& state, std::size_t index) {
    const auto& nodes = state.allCommodities();
    if (index >= nodes.size() || nodes[index]->isChecked) return false;
    // The old mark goes first: checkedNode returns the first checked node, which could be the new
    // one if both were set.
    if (auto previous = state.checkedNode()) previous->isChecked = false;
    nodes[index]->isChecked = true;
    commodityChanged.emit(state);
    return true;
}

void ContractManagerModel::toggleContract(const std::shared_ptr<ManagedContractModel>& leaf) {
    if (!leaf || !leaf->contract || !change_ || isPending(*leaf)) return;
    const bool add = !leaf->isChecked;
    // Marked before the request is sent, so that an answer arriving within the call finds the
    // entry to erase. The callback holds the leaf, which keeps this address valid meanwhile.
    pending_.insert(leaf.get());
    leafChanged.emit(*leaf);
    change_(*leaf, add, [this, alive = alive_, leaf, add](Result<std::string> answer) {
        if (!*alive) return;  // the screen went: nothing to show it on
        pending_.erase(leaf.get());
        if (answer) {
            leaf->isChecked = add;
            leafChanged.emit(*leaf);
            if (!answer->empty()) message.emit(*answer);
            return;
        }
        // The mark was never touched, so a refusal needs no rollback, just a redraw without the
        // pending look.
        leafChanged.emit(*leaf);
        message.emit(answer.error().message);
    });
}

std::string ContractManagerModel::leafTitle(const ManagedContractModel& leaf) {
    if (!leaf.contract) return {};
    if (leaf.isMainSeriel) return leaf.contract->productName + std::string(kMainSeriesSuffix);
    return leaf.contract->contractName;
}

}  // namespace fc::chartsettings
