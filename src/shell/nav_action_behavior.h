#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/btns_nav_view.h"
#include "shell/nav_action_screen.h"

namespace ui {
class Screen;
}

namespace fc {

class DB;
struct ContractModel;
struct ContractSearchModel;

// The watchlist as the star button sees it. The quotes feature provides it through the router;
// without one the star uses the watchlist table and the server's calls (`serverWatchlist`).
class WatchlistActions {
public:
    virtual ~WatchlistActions() = default;
    // Whether the contract is in the logged-in user's watchlist.
    virtual bool contains(const ContractModel& contract, bool isMainSeriel) = 0;
    // Asks the server to add the key (a contract code, or a product code for a main series);
    // `done` gets whether an entry came back.
    virtual void add(const std::string& contractId, bool isMainSeriel,
                     std::function<void(bool added)> done) = 0;
    // Asks the server to remove the contract; `done` gets whether it answered with success.
    virtual void remove(const ContractModel& contract, bool isMainSeriel,
                        std::function<void(bool removed)> done) = 0;
};

// The watchlist table of `db` (which outlives the actions) and the REST calls.
std::shared_ptr<WatchlistActions> serverWatchlist(DB& db);

// The actions of the bar's buttons, the same on every screen that shows them: the settings
// button opens the main menu, the star adds or removes the contract from the watchlist, the
// search finds another contract, the order button opens the trading page, the reload reloads,
// and the drawing buttons switch the chart's drawing of lines. The screen it serves is held
// weakly and told apart by its kind (NavActionScreen). The search and the contract detail open
// through their routes (routes::ContractSearch, routes::ContractDetail).
class NavActionBehavior : public BtnsNavViewDelegate,
                          public std::enable_shared_from_this<NavActionBehavior> {
public:
    static std::shared_ptr<NavActionBehavior> make(std::weak_ptr<ui::Screen> viewController);

    std::weak_ptr<ui::Screen> viewController;

    void didTapNavButton(NavButton& button) override;
    // Adds the contract to the user's watchlist at the server, or removes it.
    void toggleWatchlist(const std::shared_ptr<ContractCellModel>& model);
    // Shows the contract picked in the search.
    void switchContract(const ContractSearchModel& picked);

    explicit NavActionBehavior(std::weak_ptr<ui::Screen> viewController)
        : viewController(std::move(viewController)) {}

private:
    // The screen and its kind, when it is still there.
    std::shared_ptr<ui::Screen> screen() const { return viewController.lock(); }
    void presentSearch();
    void switchLines(bool needsLogin, DrawLineType kind);
    void leaveDrawing(NavButtonType type, DrawLineType kind);
    static std::shared_ptr<WatchlistActions> watchlist();
};

}  // namespace fc
