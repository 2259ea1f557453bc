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

struct ContractModel;
struct ContractSearchModel;

// The actions of the bar's buttons, the same on every screen that shows them: the settings
// button opens the main menu, the star adds or removes the contract from the watchlist, the
// search finds another contract, the order button opens the trading page, the reload reloads,
// and the drawing buttons switch the chart's drawing of lines. The screen it serves is held
// weakly and told apart by its kind (NavActionScreen).
class NavActionBehavior : public BtnsNavViewDelegate,
                          public std::enable_shared_from_this<NavActionBehavior> {
public:
    // The pieces built in folders above this one; the app installs them. Tests set their own.
    struct Hooks {
        // The contract search; `pick` receives the chosen contract.
        std::function<std::shared_ptr<ui::Screen>(
            std::function<void(const ContractSearchModel& picked)> pick)>
            makeContractSearch;
        // The contract detail on the tab at `tab` (0 market depth, 1 time line, 2 K-line, 3
        // trading).
        std::function<std::shared_ptr<ui::Screen>(std::shared_ptr<ContractCellModel> model,
                                                  int tab)>
            makeContractDetail;
        // Whether the contract is in the logged-in user's watchlist.
        std::function<bool(const ContractModel& contract, bool isMainSeriel)> isInWatchlist;
        // Asks the server to add the key (a contract code, or a product code for a main series);
        // `done` gets whether an entry came back.
        std::function<void(const std::string& contractId, bool isMainSeriel,
                           std::function<void(bool added)> done)>
            addWatchlist;
        // Asks the server to remove the contract; `done` gets whether it answered with success.
        std::function<void(const ContractModel& contract, bool isMainSeriel,
                           std::function<void(bool removed)> done)>
            deleteWatchlist;

        // The watchlist table and the REST calls; no search or detail screen yet.
        static Hooks defaults();
    };
    static Hooks& hooks();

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
};

}  // namespace fc
