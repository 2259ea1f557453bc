#pragma once

#include <QtCore/qpointer.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/dotter_timer.h"
#include "charts/kline_view.h"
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

class AnalysisLineProvider;
class AppContext;
class ContractCellModel;
class DB;
class HistoryOperations;
class HorizontalSwipeBehavior;
class NavActionBehavior;
class QuickOrderBehavior;
class StockInfoView;
class TimeLineView;
class TimelineModel;

// The sizes of the time-line page.
namespace timeline_sizes {
inline constexpr int stockInfoHeight = 80;  // the quote box under the chart
inline constexpr double overlaySafeTop = 20;
inline constexpr double overlaySafeBottom = 0.5;
}  // namespace timeline_sizes

// The texts of the time-line page.
namespace timeline_texts {
inline constexpr const char* subtitle = "分时图";
inline constexpr const char* analysisNeedsOneDay = "仅显示当日分时才能画线";
inline constexpr const char* analysisHidden = "请现在设置里选择显示画线分析";
inline constexpr const char* noPosition = "该合约暂无持仓";
inline constexpr const char* stopLossHidden = "请现在设置里选择显示止损止盈线";
inline constexpr const char* orderLineHidden = "请现在设置里选择显示画线下单";
}  // namespace timeline_texts

// The time-line page of the contract detail: the intraday time line of the current contract
// (NavigationState) over its quote box, with the two drawing overlays over both, a button bar
// with the contract as its subtitles, the quick-order strip, a vertical swipe on the chart to the
// next or previous contract of the list the user came from and a horizontal swipe on the quote
// box to the neighbouring tab. Its data (days, cache, requests, live totals) is TimelineModel's;
// it receives its contract's quotes in batches from the hub while it lives (out of view they
// reach the model alone), and ticks once a second on the time-line ticker while shown.
class TimelineVC : public MultiSectionContainerVC,
                   public DataReceiver,
                   public ChartsDelegate,
                   public SwitchContractBehaviorDelegate,
                   public BtnsNavViewDelegate,
                   public DotterTimerDelegate,
                   public DrawLineAnalysisDelegate,
                   public NavActionScreen,
                   public QuickPlaceOrderViewDelegate,
                   public DetailPage {
public:
    // Its services are the context's; the days come from `operations`.
    TimelineVC(AppContext& context, std::shared_ptr<HistoryOperations> operations);
    ~TimelineVC() override;

    // The working copy of the drawing-display settings: the hosting detail's (DetailContainer),
    // else this source's, else an empty list.
    std::function<std::vector<DrawingDisplaySetting>()> drawingDisplaySource;
    // The logged-in user's open positions (the stop-loss mode needs one of the contract); none
    // when not given.
    std::function<std::vector<std::shared_ptr<RspPosition>>()> positionsSource;
    // What the quick-order strip works with (set before the page loads); none given: the strip
    // shows no prices and no positions.
    QuickOrderServices quickOrderServices;

    const std::shared_ptr<ContractCellModel>& model() const { return model_; }
    // Takes the contract: the old one's quotes are no longer received, the new one's are; the
    // bar, the overlays and the chart take it. Loads nothing and clears nothing.
    void setModel(std::shared_ptr<ContractCellModel> model);

    TimelineModel& data() { return *data_; }
    TimeLineView* timeLineView() const;
    StockInfoView* stockInfoView() const;
    QWidget* containerView() const;
    DrawView* drawView() const { return drawView_.get(); }
    DrawAnalysisView* drawAnalysisView() const { return drawAnalysisView_.get(); }
    QuickOrderBehavior* quickOrderBehavior() const { return quickOrder_.get(); }
    HorizontalSwipeBehavior* horizontalSwipeBehavior() const { return horizontalSwipe_.get(); }
    SwitchContractBehavior* contractBehavior() const { return contractBehavior_.get(); }
    const std::vector<NavButtonType>& navButtonTypes() const { return navButtonTypes_; }
    // The once-a-second ticker, running while the page shows its days.
    const DisplayLinkTicker& ticker() const { return ticker_; }

    // The bar: the star as the last button, filled when the contract is in the watchlist.
    void updateOptionalButton();
    // The buttons of a drawing mode (refresh, the mode's highlighted button, the star) or, for any
    // other type, the default set.
    void updateNavButtons(NavButtonType type) override;
    // Enters a drawing mode (`on` for the trading-line overlay of the same mode), unless refused
    // with a toast: analysis lines need day 0 alone and shown analysis lines, stop-loss lines a
    // position and shown stop-loss lines, order lines shown order lines.
    void startDrawing(bool on, DrawLineType type) override;
    // Switches the overlays to `type` without checks and without touching the bar.
    void setDrawingMode(bool on, DrawLineType type) override;
    // Reloads all five days.
    void refreshData();
    // Switches the contract and the tab swipes back on / the tab swipe off while `behavior` (the
    // quick-order strip) is shown; any other caller hides the strip.
    void enableSwipes();
    void suspendTabSwipe(const void* behavior);

    // The contract switch: empties the page, takes `contract`, shows its cached quote and loads
    // its days; `announce` also makes it the current contract and, with a broker account, tells
    // the app.
    void switchContract(const std::shared_ptr<ContractCellModel>& contract, bool announce);
    void clearChart();
    void reloadContract();

    // The temporary drawing display changed: both overlays take the detail's working copy.
    void drawingDisplayChanged();

    // DataReceiver: the contract's quotes since the last batch.
    void didReceiveQuotes(const std::vector<RspQuote>& quotes) override;
    // ChartsDelegate.
    void loadMore(double) override {}
    void changeDayBack(bool more) override;
    // SwitchContractBehaviorDelegate.
    void showNextContract() override;
    void showPreviousContract() override;
    // BtnsNavViewDelegate.
    void didTapNavButton(NavButton& button) override;
    // DotterTimerDelegate: the once-a-second tick.
    void fire() override;

    // NavActionScreen.
    NavScreenKind navScreenKind() const override { return NavScreenKind::timeLine; }
    std::shared_ptr<ContractCellModel> currentContractModel() const override { return model_; }
    void reloadChartData() override { refreshData(); }
    bool drawViewTakesTouches() const override;
    void replaceContract(const std::shared_ptr<ContractCellModel>& model) override {
        switchContract(model, false);
    }

    // The main menu's drawing item of `type`: its mode on while the trading-line overlay takes
    // no touches, else off.
    void toggleDrawing(DrawLineType type);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    struct Views;

    std::shared_ptr<TimelineVC> self();
    void setupUI();
    void setupBehaviors();
    void setup();
    void showDays();
    void refreshOverlayRange();
    void applyAnalysisVisibility();
    void placeOverlays();
    void slideToContract(bool next);
    void syncDayZero();
    std::size_t chartDayZeroBars() const;
    void catchUpQuote();
    void setOverlayTouches(bool drawTouches, bool analysisTouches);

    AppContext& context_;
    DataDispatcher& hub_;
    DB& db_;
    TimeLineDotterTimer ticker_;
    std::shared_ptr<TimelineModel> data_;
    std::shared_ptr<ContractCellModel> model_;
    std::optional<std::string> subscribed_;
    std::weak_ptr<DataReceiver> receiver_;
    std::vector<NavButtonType> navButtonTypes_;
    std::unique_ptr<Views> views_;
    std::shared_ptr<NavActionBehavior> navActionBehavior_;
    std::unique_ptr<SwitchContractBehavior> contractBehavior_;
    std::unique_ptr<HorizontalSwipeBehavior> horizontalSwipe_;
    std::unique_ptr<QuickOrderBehavior> quickOrder_;
    std::shared_ptr<AnalysisLineProvider> analysisLines_;
    std::shared_ptr<DrawView> drawView_;
    std::shared_ptr<DrawAnalysisView> drawAnalysisView_;
    std::vector<Connection> connections_;
    Connection displayChanged_;
    // Between will-appear and will-disappear: out of view the page keeps its model current
    // (it stays subscribed) and lays out and paints nothing.
    bool inView_ = false;
};

// The time-line page of a contract detail, on the app's hub, database, positions and history
// server.
std::shared_ptr<TimelineVC> makeTimelinePage(AppContext& context);

}  // namespace fc
