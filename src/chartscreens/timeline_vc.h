#pragma once

#include <QtCore/qpointer.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/kline_view.h"
#include "chartscreens/chart_page_vc.h"

namespace fc {

class AnalysisLineProvider;
class AppContext;
class ContractCellModel;
class HistoryOperations;
class StockInfoView;
class TimeLineView;
class TimelineModel;

// The sizes of the time-line page.
namespace timeline_sizes {
inline constexpr int stockInfoHeight = 80;  // the quote box under the chart
inline constexpr double overlaySafeTop = ChartPageVC::kOverlaySafeTop;
inline constexpr double overlaySafeBottom = ChartPageVC::kOverlaySafeBottom;
}  // namespace timeline_sizes

// The texts of the time-line page.
namespace timeline_texts {
inline constexpr const char* subtitle = "分时图";
}  // namespace timeline_texts

// The time-line page of the contract detail: the intraday time line of the current contract
// (NavigationState) over its quote box, with the two drawing overlays over both, a button bar
// with the contract as its subtitles, the quick-order strip, a vertical swipe on the chart to the
// next or previous contract of the list the user came from and a horizontal swipe on the quote
// box to the neighbouring tab. Its data (days, cache, requests, live totals) is TimelineModel's;
// it receives its contract's quotes in batches from the hub while it lives (out of view they
// reach the model alone), and ticks once a second while shown. What it shares with the K-line
// page is ChartPageVC's.
class TimelineVC : public ChartPageVC, public ChartsDelegate {
public:
    // How long after a minute's end its last trades are taken to be in the market's history.
    static constexpr std::chrono::seconds kMinuteSettles{2};

    // Its services are the context's; the days come from `operations`.
    TimelineVC(AppContext& context, std::shared_ptr<HistoryOperations> operations);
    ~TimelineVC() override;

    // Takes the contract: the old one's quotes are no longer received, the new one's are; the
    // bar, the overlays and the chart take it. Loads nothing and clears nothing.
    void setModel(std::shared_ptr<ContractCellModel> model);

    TimelineModel& data() { return *data_; }
    TimeLineView* timeLineView() const;
    StockInfoView* stockInfoView() const;
    QWidget* containerView() const;
    DrawView* drawView() const { return drawView_.get(); }
    DrawAnalysisView* drawAnalysisView() const { return drawAnalysisView_.get(); }

    // The buttons of a drawing mode; the analysis mode also drops an unfinished line.
    void updateNavButtons(NavButtonType type) override;
    // Reloads all five days.
    void refreshData();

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
    // DotterTimerDelegate: the once-a-second tick.
    void fire() override;
    // DrawLineAnalysisDelegate: a point of an analysis line keeps the minute of day 0 under it,
    // and is drawn where that minute now lies.
    std::optional<AnalysisPoint> touchPointGetModel(double x, double y, double price) override;
    QPointF getPixelForValues(const std::optional<std::string>& date, double price) override;

    // NavActionScreen.
    NavScreenKind navScreenKind() const override { return NavScreenKind::timeLine; }
    void reloadChartData() override { refreshData(); }
    void replaceContract(const std::shared_ptr<ContractCellModel>& model) override {
        switchContract(model, false);
    }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::vector<NavButtonType> defaultNavButtons() const override;
    bool showsEarlierDays() const override;
    void updateSubtitles() override;

private:
    struct Views;

    std::shared_ptr<TimelineVC> self();
    void setupUI();
    void setupBehaviors();
    // Hands the chart the days (`day` the one just stored, as daysShown tells it).
    void showDays(int day);
    void refreshOverlayRange();
    // Moves the lines of both overlays in place onto the price chart's content and axis.
    void followChartScale();
    void applyAnalysisVisibility();
    void placeOverlays();
    void syncDayZero();
    // Opens the minute of `heard` once it is later than the chart's last one while the market
    // trades, copying day 0 back; true when one opened. Only a quote opens a minute: the clock
    // cannot tell a quiet market from a link gone silent.
    bool openMinuteIfDue(const RspQuote& heard);
    // The last minute of the chart's day 0, if any ("yyyy-MM-dd HH:mm:ss").
    std::optional<std::string> chartLastMinute() const;
    // The chart's last minute, which quotes joined, has ended with no quote after it (a break, the
    // close, a quiet minute): once its last trades can be in the market's history, day 0 is asked
    // for, once.
    void settleEndedMinute();
    std::size_t chartDayZeroBars() const;
    void catchUpQuote();
    // The read-out takes the look of the quote, the trading lines that of the quote and the
    // trade link: live, or a link lost.
    void showQuoteLook();

    std::shared_ptr<TimelineModel> data_;
    std::unique_ptr<Views> views_;
    // The page has shown its quote as not live since its last batch: the minutes of the outage
    // were not seen, and are the market's to give.
    bool outageSeen_ = false;
    // The days miss trades: quotes were heard that they could not join (out of view in a later
    // minute, or after an outage) and deals went unheard between. The number of the last request
    // made then: day 0 answered to a later one holds them. Until it comes no quote joins the
    // days, and the chart reads the market up to the newest quote the days hold.
    std::optional<std::uint64_t> missAfter_;
    std::optional<RspQuote> daysHold_;
    void daysMissTrades();
    // Day 0 is to be asked for again once the answer on its way came (a minute opened meanwhile).
    bool dayZeroAgain_ = false;
    // The last minute settled (settleEndedMinute).
    std::optional<std::string> settledMinute_;
    std::shared_ptr<AnalysisLineProvider> analysisLines_;
};

// The time-line page of a contract detail, on the app's services.
std::shared_ptr<TimelineVC> makeTimelinePage(AppContext& context);

}  // namespace fc
