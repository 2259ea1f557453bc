#pragma once

// One list of the trade tab: positions, pending orders, the day's orders or deals. It mirrors the
// position provider's list of its type, reloading when the provider announces a full list and
// rewriting, inserting or removing only the rows of the records a push changed; shows positions and
// deals merged or one row per record; ends the position and deal lists with a totals row; keeps the
// positions' current price and floating profit following the quotes (one refresh every 0.25 s at
// most); and opens an inline menu under a tapped position, pending order or working order, whose
// buttons go to `TradeRowActions`. A host screen (the trade tab) embeds it and follows the tapped
// rows' contracts.

#include <QtCore/qstringlist.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/signal.h"
#include "net/data_dispatcher.h"
#include "shell/base_vc.h"
#include "store/throttle.h"
#include "trade/trade_list_model.h"

namespace ui {
class Window;
}

namespace fc {

class Router;

class TradeChildVC : public BaseVC, public DataReceiver {
public:
    // The most often the floating profit is refreshed.
    static constexpr auto kProfitRefreshInterval = std::chrono::milliseconds(250);

    // `router` provides the menu rows' actions (tradeRowActions); the columns share the width
    // of `window` (a phone's without one).
    TradeChildVC(TradeListType type, RecordShowStyle style, TradeListSources sources,
                 DataDispatcher& hub, Router& router, const ui::Window* window);
    ~TradeChildVC() override;

    TradeListType type() const { return model_.type(); }
    RecordShowStyle showStyle() const { return model_.showStyle(); }
    // The host switches the style, then reloads.
    void setShowStyle(RecordShowStyle style);
    void setHost(std::weak_ptr<TradeListHost> host) { model_.host = std::move(host); }

    // Reloads the list from the provider (nothing before the view has loaded).
    void reload();
    // Takes the records a push changed from the provider (nothing before the view has loaded).
    void update();

    // The position records, as the host searches them for the position its close button acts on.
    const BlockList<std::shared_ptr<RspPosition>>& positions() const { return model_.positions(); }
    // The position list was loaded (at first, after a full list) or took a pushed change: the
    // host finds its close position again.
    Signal<> positionsReloaded;
    // The positions' prices stopped being live (the market connection was lost) or one of them
    // is live again (a fresh quote came).
    Signal<> livenessChanged;

    TradeListModel& model() { return model_; }
    // What the list shows: its titles, each row's texts, the shared horizontal offset of the
    // scrolling columns, and its views.
    QStringList titles() const;
    QStringList rowTexts(std::size_t row);
    double horizontalOffset() const;
    QWidget* listView() const;
    QWidget* headerView() const;
    // A tap on a row, as a person's tap on it does.
    void tapRow(std::size_t row);

    // DataReceiver: the latest quote of a held contract.
    void didReceiveQuote(const RspQuote& quote) override;

protected:
    void viewDidLoad() override;

private:
    struct Views;

    std::shared_ptr<TradeChildVC> self();
    bool hasViews() const;
    void applySubscription();
    // What a load or a push leaves for the positions: the quotes they want, the prices for the
    // fresh rows, and the host's close position.
    void positionsTaken();
    void refreshFloatingProfit();
    void setOffset(double offset);
    void menuTapped(int button);
    // A link was lost or is back: the figures it no longer keeps live are shown as such.
    void linkStateChanged();
    // Puts the buttons into the menu row under the record in row `row`.
    void showMenuCell(std::size_t row);

    TradeListModel model_;
    DataDispatcher& hub_;
    Router& router_;
    const ui::Window* window_;
    std::weak_ptr<DataReceiver> receiver_;
    Throttle refresh_{kProfitRefreshInterval};
    std::unique_ptr<Views> views_;
    std::unique_ptr<LiveFigure> recordsFigure_;
    std::unique_ptr<LiveFigure> pricesFigure_;
    std::vector<Connection> observers_;
    // The held contracts shown as not live; the first fresh quote of each repaints its rows.
    std::set<std::string> notLiveShown_;
};

}  // namespace fc
