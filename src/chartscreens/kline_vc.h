#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "charts/kline_cycle_view.h"
#include "charts/kline_view.h"
#include "chartscreens/chart_page_vc.h"
#include "chartscreens/kline_bars_model.h"

namespace fc {

class AppContext;
class ContractCellModel;
class KLineCycleBehavior;
class StockInfoView;

// The K-line page of the contract detail: the candles of the current contract in one cycle with
// the volume and indicator charts (KLineView), the quote header under them, the button bar with
// the cycle and the contract as its two subtitles, and the cycle panel. Its bars come from the
// model (KLineBarsModel): cached or asked for, older pages on reaching the left edge. A finished
// bar is the market's: live quotes build the bar in progress (a quote of a later bar opens it),
// and once a bar has ended the newest bars are asked for again. A once-a-second tick counts down.
// The contract is the one of the navigation state; up and down swipes on the chart move through
// the list the user came from. What it shares with the time-line page is ChartPageVC's.
class KlineVC : public ChartPageVC, public ChartsDelegate, public KLineCycleDelegate {
public:
    static constexpr int kStockInfoHeight = 80;
    // After bars were handed to the chart: the ticker restarts and the next request may go.
    static constexpr int kAfterBarsMilliseconds = 250;
    // After the content is built: the drawing overlays take the chart's frame.
    static constexpr int kOverlayFramingMilliseconds = 200;
    // How long after a bar's end its last trades are taken to be in the market's history.
    static constexpr std::chrono::seconds kBarSettles{2};

    // Its services are the context's; the bars come from `history`.
    explicit KlineVC(AppContext& context, std::shared_ptr<KLineHistoryOperations> history =
                                              std::make_shared<KLineHistoryOperations>());
    ~KlineVC() override;

    // What the detail calls: before the page is first shown, and on a second tap of its tab.
    void prepareForAppear() override;
    // Applies the current cycle (advance: the next enabled one) and asks for its bars; nothing
    // while a request is under way.
    void selectCycle(bool advance) override;

    // ---- Contract ------------------------------------------------------------------------------
    // The row shown: moves the quote subscription to its code and names it in the bar.
    void setModel(std::shared_ptr<ContractCellModel> row);
    // Brings the page in line with the contract of the navigation state.
    void refreshOnAppear();
    // Asks for the newest page of the current cycle (also the reload button).
    void reloadKLine();

    // ---- Views and state (also for tests) ------------------------------------------------------
    KLineView* kLineView() const;
    StockInfoView* stockInfoView() const;
    KLineBarsModel& bars() { return *bars_; }
    KLineCycleBehavior* cycleBehavior() const { return cycleBehavior_.get(); }
    // The drawing overlays over the main chart, made on first use.
    DrawView& drawView();
    DrawAnalysisView& drawAnalysisView();
    // The working copy changed (the temporary drawing-display panel): both overlays take it.
    void drawingDisplayChanged();
    const std::optional<KlineCycleModel>& cycleModel() const { return bars_->cycle(); }

    // ---- NavActionScreen -----------------------------------------------------------------------
    NavScreenKind navScreenKind() const override { return NavScreenKind::kLine; }
    void reloadChartData() override;
    void replaceContract(const std::shared_ptr<ContractCellModel>& model) override;

    // ---- ChartsDelegate ------------------------------------------------------------------------
    void loadMore(double maxX) override;
    void legendHeightChanged(double height) override;
    void menuWillShow() override;
    void selectCycle(const std::optional<KlineCycleModel>& cycle) override;
    void openSettings(int type) override;

    // ---- Live data -----------------------------------------------------------------------------
    void didReceiveQuotes(const std::vector<RspQuote>& quotes) override;
    void fire() override;

    // ---- Other delegates -----------------------------------------------------------------------
    void didSelectCycle(const KlineCycleModel& cycle) override;
    std::optional<AnalysisPoint> touchPointGetModel(double x, double y, double price) override;
    QPointF getPixelForValues(const std::optional<std::string>& date, double price) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    std::vector<NavButtonType> defaultNavButtons() const override;
    bool handlePageButton(NavButton& button) override;
    void closePagePanels() override;
    ui::ToastPosition refusalPlace(DrawingRefusal refusal) const override;
    void makeOverlays() override;
    void updateSubtitles() override;

private:
    // The decimals of the contract shown; none without one.
    std::optional<int> contractDecimals() const;
    // The read-out takes the look of the quote, the trading lines that of the quote and the
    // trade link: live, or a link lost.
    void showQuoteLook();
    struct Views;
    void setupUI();
    void setupBehaviors();
    void clearChart();
    void reloadContract();
    void loadFromCacheOrRequest();
    void applyCycle(const KlineCycleModel& cycle);
    // The chart, the analysis overlay (and the line being drawn) and the subtitles take the
    // cycle of the bars, so that the lines shown are always those of the bars shown.
    void followCycle();
    void showBars(const KLineBarsModel::Page& page);
    // The market's newest bars asked for again came: the quotes joined meanwhile join them.
    void showRefreshedBars();
    // A first page that could not come: the chart keeps the bars kept of its cycle (none of
    // another cycle's), and the quotes heard meanwhile join them unless they miss trades.
    void firstPageFailed();
    void afterBarsShown();
    // Joins the quotes heard since the bars were last joined, each to the bar of its own time:
    // the chart's and the cache's in view, the cache's out of view. Quotes the bars just answered
    // already hold are passed over.
    void joinHeardQuotes();
    // Whether the trading day of `quote` began trading within the quote's own bar of an intraday
    // cycle: nothing of its day traded before that bar.
    bool dayOpensInBarOf(const RspQuote& quote) const;
    void stopTicker();
    void saveCache();
    // Opens the bar of `quote`'s time, at its price, once the newest one's period is over (for
    // days and longer: once the trading day moved on), saving the cache; true when one opened.
    // Only a quote opens a bar: the clock cannot tell a quiet market from a link gone silent.
    bool openNextBarIfDue(const RspQuote& quote);
    // The newest bar's period is over and no quote opened the next (a break, the close, a quiet
    // minute): once its last trades can be in the market's history, its bars are asked for, once.
    void settleEndedBar();
    void layoutDrawingOverlays();
    // The overlays over the chart's price range now; `reset` drops their selected lines.
    void rebuildDrawnLines(bool reset);
    // Moves the lines of both overlays in place onto the main chart's content and axis as they
    // are now.
    void followChartScale();
    template <class T>
    std::shared_ptr<T> self() {
        return std::static_pointer_cast<T>(std::static_pointer_cast<KlineVC>(shared_from_this()));
    }

    std::unique_ptr<KLineBarsModel> bars_;
    // The cycle of the bars on the chart: the countdown counts to their next bar only, not while
    // another cycle's first page is on its way.
    std::optional<KlineCycleModel> barsCycle_;
    // The bars hold every trade up to the quotes heard: the market link was up, or the market's
    // bars came since it was lost (until they did, each quote heard asks for them, and the clock
    // opens no bar).
    bool heardLive_ = true;
    // The newest quote the bars hold: what the chart reads while its bars miss trades.
    std::optional<RspQuote> barsHold_;
    // This contract's quotes heard while bars were on their way, to be joined once they are shown.
    std::vector<RspQuote> heardQuotes_;
    // The quotes joined since the newest bars were asked for again: the bars that come may not
    // hold them all, and they join those bars again (each lot once).
    std::vector<RspQuote> joinedWhileRefreshing_;
    // The start of the newest bar whose end was settled (settleEndedBar).
    std::optional<std::string> settledBar_;
    std::unique_ptr<Views> views_;
    std::unique_ptr<KLineCycleBehavior> cycleBehavior_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The K-line page of a contract detail, on the app's services.
std::shared_ptr<KlineVC> makeKlinePage(AppContext& context);

}  // namespace fc
