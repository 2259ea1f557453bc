#pragma once

// The main menu's state, free of widgets: the sections for what the centre shows, each row's
// title, icon and live mark, and what choosing a row does. The marks follow the order lists and
// the message count; `markChanged` tells which row's mark may have changed.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "base/signal.h"
#include "drawers/main_menu.h"
#include "store/order_list_providers.h"
#include "store/user_message_provider.h"

namespace fc {

struct MainMenuRow {
    MainMenu item = MainMenu::sysSetting;
    std::string title;
    std::string_view image;
    int badge = 0;        // the count on the right; none below 1
    bool redDot = false;  // the dot beside the title
};

class MainMenuModel {
public:
    MainMenuModel(StopLossDataProvider& stopLoss, ConditionOrdersProvider& conditions,
                  UserMessageProvider& messages);

    // Rebuilds the sections for `context`.
    void update(const MainMenuContext& context);
    // Follows the login state without rebuilding the sections (the sign-in row's title).
    void setLoggedIn(bool loggedIn) { context_.loggedIn = loggedIn; }
    const MainMenuContext& context() const { return context_; }
    const MainMenuSections& sections() const { return sections_; }

    // The first place of `item`, section by section.
    std::optional<std::pair<std::size_t, std::size_t>> indexPath(MainMenu item) const;
    // The row as it reads now; `item` need not be listed.
    MainMenuRow row(MainMenu item) const;
    // What choosing the listed row does; nothing outside the sections.
    MainMenuChoice choose(std::size_t section, std::size_t row) const;

    int pendingConditionOrders() const;
    bool hasPendingStopLoss() const;
    bool hasUnread() const;

    // One of the marked rows (condition orders, stop-loss orders, message centre) may read
    // differently.
    Signal<MainMenu> markChanged;

private:
    StopLossDataProvider& stopLoss_;
    ConditionOrdersProvider& conditions_;
    UserMessageProvider& messages_;
    MainMenuContext context_;
    MainMenuSections sections_;
    std::vector<Connection> observers_;
};

}  // namespace fc
