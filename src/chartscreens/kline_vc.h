#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/signal.h"
#include "charts/dotter_timer.h"
#include "charts/kline_cycle_view.h"
#include "charts/kline_view.h"
#include "chartscreens/kline_bars_model.h"
#include "drawing/draw_canvas.h"
#include "drawing/draw_view.h"
#include "net/data_dispatcher.h"
#include "shell/btns_nav_view.h"
#include "shell/detail_page.h"
#include "shell/multi_section_container_vc.h"
#include "shell/nav_action_screen.h"
#include "shell/switch_contract_behavior.h"
#include "store/drawing_display.h"
#include "trade/quick_place_order_view.h"

namespace fc {

class AppContext;
class Router;
class ContractCellModel;
class DB;
class KLineCycleBehavior;
class NavActionBehavior;
class StockInfoView;
class HorizontalSwipeBehavior;
class QuickOrderBehavior;

// The K-line page of the contract detail: the candles of the current contract in one cycle with
// the volume and indicator charts (KLineView), the quote header under them, the button bar with
// the cycle and the contract as its two subtitles, and the cycle panel. Its bars come from the
// model (KLineBarsModel): cached or asked for, older pages on reaching the left edge; live quotes
// are merged into the newest bar and a once-a-second tick opens the next bar and counts down.
// The contract is the one of the navigation state; up and down swipes on the chart move through
// the list the user came from.
class KlineVC : public MultiSectionContainerVC,
                public NavActionScreen,
                public ChartsDelegate,
                public DataReceiver,
                public SwitchContractBehaviorDelegate,
                public KLineCycleDelegate,
                public DotterTimerDelegate,
                public BtnsNavViewDelegate,
                public DrawLineAnalysisDelegate,
                public QuickPlaceOrderViewDelegate,
                public DetailPage {
public:
    static constexpr int kStockInfoHeight = 80;
    // After bars were handed to the chart: the ticker restarts and the next request may go.
    static constexpr int kAfterBarsMilliseconds = 250;
    static constexpr int kSlideMilliseconds = 250;
    // After the content is built: the drawing overlays take the chart's frame.
    static constexpr int kOverlayFramingMilliseconds = 200;
    static constexpr double kOverlaySafeTop = 20;
    static constexpr double kOverlaySafeBottom = 0.5;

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
    const std::shared_ptr<ContractCellModel>& model() const { return row_; }
    // Brings the page in line with the contract of the navigation state.
    void refreshOnAppear();
    // Asks for the newest page of the current cycle (also the reload button).
    void reloadKLine();

    // ---- Views and state (also for tests) ------------------------------------------------------
    KLineView* kLineView() const;
    StockInfoView* stockInfoView() const;
    KLineBarsModel& bars() { return *bars_; }
    KLineCycleBehavior* cycleBehavior() const { return cycleBehavior_.get(); }
    QuickOrderBehavior* quickOrderBehavior() const { return quickOrder_.get(); }
    // The drawing overlays over the main chart, made on first use.
    DrawView& drawView();
    DrawAnalysisView& drawAnalysisView();
    // The detail's working copy of the drawing-display settings; none outside a detail.
    std::function<std::vector<DrawingDisplaySetting>()> drawingDisplaySource;
    // The open positions of the account (the stop-loss mode needs one in the contract); none
    // when not given.
    std::function<std::vector<std::shared_ptr<RspPosition>>()> positionsSource;
    // What the quick-order strip works with (set before the page loads); none given: the strip
    // shows no prices and no positions.
    QuickOrderServices quickOrderServices;
    // The working copy changed (the temporary drawing-display panel): both overlays take it.
    void drawingDisplayChanged();
    const std::vector<NavButtonType>& navButtonTypes() const { return navButtonTypes_; }
    // The once-a-second ticker, running while the page shows its bars.
    const DisplayLinkTicker& ticker() const { return ticker_; }
    const std::optional<KlineCycleModel>& cycleModel() const { return bars_->cycle(); }
    SwitchContractBehavior* contractBehavior() const { return contractBehavior_.get(); }
    HorizontalSwipeBehavior* horizontalSwipeBehavior() const { return horizontalSwipe_.get(); }
    // The contract's name in the bar: the product name and "主连" for a main series, else the
    // contract's name; "--" without a row.
    std::string contractName() const;

    // ---- The bar's buttons ---------------------------------------------------------------------
    void updateOptionalButton();
    void enableSwipes();
    void didTapNavButton(NavButton& button) override;

    // ---- NavActionScreen -----------------------------------------------------------------------
    NavScreenKind navScreenKind() const override { return NavScreenKind::kLine; }
    std::shared_ptr<ContractCellModel> currentContractModel() const override { return row_; }
    void reloadChartData() override;
    bool drawViewTakesTouches() const override;
    // Enters (or, for the mode on, leaves) a drawing mode after its checks; a refusal only
    // toasts.
    void startDrawing(bool on, DrawLineType kind) override;
    void setDrawingMode(bool on, DrawLineType kind) override;
    void updateNavButtons(NavButtonType type) override;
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
    void showNextContract() override { slideContract(true); }
    void showPreviousContract() override { slideContract(false); }
    void didSelectCycle(const KlineCycleModel& cycle) override;
    std::optional<AnalysisPoint> touchPointGetModel(double x, double y, double price) override;
    QPointF getPixelForValues(const std::optional<std::string>& date, double price) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    struct Views;
    void setupUI();
    void setupBehaviors();
    void setupContract();
    void clearChart();
    void reloadContract();
    void loadFromCacheOrRequest();
    void applyCycle(const KlineCycleModel& cycle);
    void updateSubtitles();
    void showBars(const KLineBarsModel::Page& page);
    void afterBarsShown();
    void slideContract(bool next);
    void stopTicker();
    void saveCache();
    void panelDidShow(bool keepQuickOrder);
    void layoutDrawingOverlays();
    // The overlays over the chart's price range now; `reset` drops their selected lines.
    void rebuildDrawnLines(bool reset);
    void subscribe();
    void unsubscribe();
    template <class T>
    std::shared_ptr<T> self() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }

    AppContext& context_;
    DataDispatcher& hub_;
    DB& db_;
    DotterTimer ticker_;
    std::unique_ptr<KLineBarsModel> bars_;
    std::unique_ptr<Views> views_;
    std::shared_ptr<ContractCellModel> row_;
    std::optional<std::string> subscribed_;
    std::weak_ptr<DataReceiver> receiver_;
    std::vector<NavButtonType> navButtonTypes_;
    std::shared_ptr<NavActionBehavior> navActionBehavior_;
    std::unique_ptr<SwitchContractBehavior> contractBehavior_;
    std::unique_ptr<HorizontalSwipeBehavior> horizontalSwipe_;
    std::unique_ptr<KLineCycleBehavior> cycleBehavior_;
    std::unique_ptr<QuickOrderBehavior> quickOrder_;
    std::shared_ptr<DrawView> drawView_;
    std::shared_ptr<DrawAnalysisView> drawAnalysisView_;
    std::vector<Connection> connections_;
    Connection displayConnection_;  // the hosting detail's drawing-display changes
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Between will-appear and will-disappear: out of view the page keeps its bars current (it
    // stays subscribed) and lays out and paints nothing.
    bool inView_ = false;
};

// The K-line page of a contract detail, on the app's hub, database and positions; its drawing
// display is the detail's working copy.
std::shared_ptr<KlineVC> makeKlinePage(AppContext& context);

}  // namespace fc
