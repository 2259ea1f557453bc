/*
 * Turns provider state into menu rows, and a chosen row into an action value. update must run
 * before indexPath or choose can find anything, since the sections start empty; row works without
 * them. Marks are not cached: a provider's signal only makes markChanged name the row, and calling
 * row again reads the fresh value.
 */
#include "drawers/main_menu_model.h"

#include <algorithm>

namespace fc {

MainMenuModel::MainMenuModel(StopLossDataProvider& stopLoss, ConditionOrdersProvider& conditions,
                             UserMessageProvider& messages)
    : stopLoss_(stopLoss), conditions_(conditions), messages_(messages) {
    auto on = [this](Signal<>& change, MainMenu item) {
        // The handler keeps this model's address, so the model must stay in place while connected;
        // observers_ holds the connections.
        observers_.push_back(change.connect([this, item] { markChanged.emit(item); }));
    };
    on(conditions_.orderChanged, MainMenu::conditionalOrder);
    on(conditions_.recordsChanged, MainMenu::conditionalOrder);
    on(messages_.unreadChanged, MainMenu::msgCenter);
    on(stopLoss_.recordsChanged, MainMenu::stopLossOrder);
    on(stopLoss_.orderChanged, MainMenu::stopLossOrder);
}

void MainMenuModel::update(const MainMenuContext& context) {
    context_ = context;
    sections_ = mainMenuSections(context);
}

std::optional<std::pair<std::size_t, std::size_t>> MainMenuModel::indexPath(MainMenu item) const {
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        for (std::size_t r = 0; r < sections_[s].size(); ++r) {
            if (sections_[s][r] == item) return std::pair{s, r};
        }
    }
    return std::nullopt;
}

MainMenuRow MainMenuModel::row(MainMenu item) const {
    auto [title, image] = titleAndImage(item, context_.loggedIn);
    MainMenuRow out{.item = item, .title = std::move(title), .image = image};
    switch (item) {
        case MainMenu::conditionalOrder:
            out.badge = pendingConditionOrders();
            break;
        case MainMenu::msgCenter:
            out.redDot = hasUnread();
            break;
        case MainMenu::stopLossOrder:
            out.redDot = hasPendingStopLoss();
            break;
        default:
            break;
    }
    return out;
}

MainMenuChoice MainMenuModel::choose(std::size_t section, std::size_t row) const {
    if (section >= sections_.size() || row >= sections_[section].size())
        return menu_choice::Nothing{};
    // Uses the stored context, so a login state given to setLoggedIn counts here even though the
    // sections were not rebuilt.
    return chooseMenuItem(sections_[section][row], context_);
}

int MainMenuModel::pendingConditionOrders() const {
    const auto& orders = conditions_.orders();
    // Only orders in state 0 count: states 0, 2, 0 give a badge of 2. An empty list gives 0, which
    // means no badge.
    return static_cast<int>(
        std::count_if(orders.begin(), orders.end(), [](const auto& o) { return o->state == 0; }));
}

bool MainMenuModel::hasPendingStopLoss() const {
    const auto& orders = stopLoss_.orders();
    return std::any_of(orders.begin(), orders.end(), [](const auto& o) { return o->state == 0; });
}

bool MainMenuModel::hasUnread() const {
    return messages_.unread() > 0;
}

}  // namespace fc
