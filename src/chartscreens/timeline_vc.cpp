#include "chartscreens/timeline_vc.h"

#include <QtWidgets/qboxlayout.h>

#include <utility>

#include "charts/kline_view.h"
#include "charts/stock_info_view.h"
#include "charts/time_line_view.h"
#include "chartscreens/timeline_model.h"
#include "db/db.h"
#include "drawing/analysis_canvas.h"
#include "drawing/analysis_line_provider.h"
#include "drawing/draw_canvas.h"
#include "intl/date_text.h"
#include "log/log.h"
#include "model/contract_cell_model.h"
#include "model/data_cache.h"
#include "net/data_dispatcher.h"
#include "net/history_operations.h"
#include "platform/timer.h"
#include "shell/app_context.h"
#include "shell/horizontal_swipe_behavior.h"
#include "shell/nav_action_behavior.h"
#include "shell/navigation_state.h"
#include "shell/utils.h"
#include "store/chart_stores.h"
#include "store/global.h"
#include "store/indicator_model.h"
#include "store/pref.h"
#include "trade/quick_order_behavior.h"
#include "trade/quick_place_order_view.h"
#include "ui/dynamic_color.h"
#include "ui/follow_size.h"
#include "ui/layout_builder.h"
#include "ui/navigation_controller.h"
#include "ui/while_alive.h"

namespace fc {

namespace {

constexpr auto kOverlayFrameDelay = std::chrono::milliseconds(200);
constexpr auto kOverlayRangeDelay = std::chrono::milliseconds(250);

// The first quote of `code` stamped in a later minute than the batch's first one of `code`.
std::vector<RspQuote>::const_iterator minuteTurnIn(const std::vector<RspQuote>& quotes,
                                                   const std::string& code) {
    constexpr std::size_t kMinute = 16;  // "yyyy-MM-dd HH:mm"
    std::string first;
    for (auto it = quotes.begin(); it != quotes.end(); ++it) {
        if (it->cd != code || it->time.size() < kMinute) continue;
        const std::string_view minute(it->time.data(), kMinute);
        if (first.empty()) {
            first = minute;
        } else if (minute > first) {
            return it;
        }
    }
    return quotes.end();
}

// What the time line reads of the shared chart settings: the calendar's trading periods, the
// MACD and RSI parameters of the wave group and the sub chart's indicator.
class StoredTimeLineSources : public TimeLineSources {
public:
    StoredTimeLineSources(DB& db, ChartStores stores) : db_(db), stores_(std::move(stores)) {}

    const std::vector<CalendarBody>* calendar(const std::string& productCode) override {
        const TradingCalendar* calendar = stores_.calendar ? stores_.calendar() : nullptr;
        if (!calendar) return nullptr;
        auto it = calendar->find(productCode);
        return it == calendar->end() ? nullptr : &it->second;
    }
    std::optional<std::vector<int>> waveParams(IndicatorType type) override {
        for (const IndicatorModel& m : IndicatorModel::loadGroup(IndicatorGroup::wave, db_)) {
            if (m.type != type) continue;
            std::vector<int> values;
            for (const auto& p : m.params) values.push_back(static_cast<int>(p.value));
            return values;
        }
        return std::nullopt;
    }
    std::optional<IntradayType> savedIntradayType() override {
        KLineLocalSettings* settings = stores_.lineSettings ? stores_.lineSettings() : nullptr;
        if (!settings) return std::nullopt;
        return settings->timeLineIntradayType;
    }
    void saveIntradayType(IntradayType type) override {
        KLineLocalSettings* settings = stores_.lineSettings ? stores_.lineSettings() : nullptr;
        if (!settings) return;
        settings->timeLineIntradayType = type;
        if (stores_.saveLineSettings) stores_.saveLineSettings();
    }

private:
    DB& db_;
    ChartStores stores_;
};

}  // namespace

struct TimelineVC::Views {
    QPointer<QWidget> container;
    QPointer<TimeLineView> timeLine;
    QPointer<StockInfoView> stockInfo;
    QPointer<QWidget> stockInfoSlot;
    platform::Timer overlayFrame;
    platform::Timer overlayRange;
};

TimelineVC::TimelineVC(AppContext& context, std::shared_ptr<HistoryOperations> operations)
    : ChartPageVC(context),
      data_(std::make_shared<TimelineModel>(std::move(operations), context.chartStores())),
      views_(std::make_unique<Views>()),
      analysisLines_(std::make_shared<AnalysisLineProvider>(db_)) {}

TimelineVC::~TimelineVC() {
    Log::debug("TimelineVC deinit");
}

std::shared_ptr<TimelineVC> TimelineVC::self() {
    return std::static_pointer_cast<TimelineVC>(shared_from_this());
}

TimeLineView* TimelineVC::timeLineView() const {
    return views_->timeLine;
}

StockInfoView* TimelineVC::stockInfoView() const {
    return views_->stockInfo;
}

QWidget* TimelineVC::containerView() const {
    return views_->container;
}

// ---- Loading
// -------------------------------------------------------------------------------------

void TimelineVC::viewDidLoad() {
    MultiSectionContainerVC::viewDidLoad();
    ui::setBackground(view(), ui::DynamicColor::named("c.bg.main"));
    navButtonTypes_ = defaultNavButtons();
    setupBtnsNav(navButtonTypes_);

    std::weak_ptr<TimelineVC> weak = self();
    navActionBehavior_ = NavActionBehavior::make(weak);
    btnsNav()->delegate = std::static_pointer_cast<BtnsNavViewDelegate>(self());
    // Leaving the page takes the mode bars with it.
    btnsNav()->backAction = [weak] {
        auto page = weak.lock();
        if (!page) return;
        if (page->drawView_) {
            for (QWidget* bar :
                 {page->drawView_->orderButtonsView(), page->drawView_->orderWarningView(),
                  page->drawView_->stopLossView()}) {
                if (bar) bar->hide();
            }
        }
        if (page->drawAnalysisView_ && page->drawAnalysisView_->analysisView())
            page->drawAnalysisView_->analysisView()->hide();
        if (auto* nav = page->navigationController()) nav->pop(true);
    };

    setupUI();
    setupBehaviors();
    if (row_)
        quickOrder_ =
            std::make_unique<QuickOrderBehavior>(*this, row_->contract, quickOrderServices);
    closeQuickOrderByKey();
    followAppEvents();

    connections_.push_back(ui::connectWhileAlive(*this, data_->daysShown, [weak](int day) {
        if (auto page = weak.lock()) page->showDays(day);
    }));
    connections_.push_back(ui::connectWhileAlive(*this, data_->answered, [weak] {
        if (auto page = weak.lock()) page->btnsNav()->stopReloadButton();
    }));
    connections_.push_back(ui::connectWhileAlive(*this, data_->refused, centreToast()));
    connections_.push_back(ui::connectWhileAlive(*this, data_->dayBackChanged, [weak] {
        if (auto page = weak.lock()) page->applyAnalysisVisibility();
    }));
    // A new trading day (the night session opens the next one): its lines are shown, and new
    // ones are drawn on it.
    connections_.push_back(ui::connectWhileAlive(*this, data_->tradeDateChanged, [weak] {
        auto page = weak.lock();
        if (!page || !page->drawAnalysisView_) return;
        page->drawAnalysisView_->tradeDate = page->data_->tradeDate();
        page->applyAnalysisVisibility();
    }));

    // A link lost or back: the read-out, the quote box and the lines take the look of the quote.
    connections_.push_back(ui::connectWhileAlive(*this, context_.hub().liveness().changed, [weak] {
        auto page = weak.lock();
        if (!page) return;
        // A day 0 that could not come while the link was lost is asked for at once: a closed
        // market may send no quote that would.
        if (page->inView_ && page->quoteLive() && page->data_->dayZeroBars() == 0 &&
            !page->data_->dayZeroAsked())
            page->data_->loadDay(0, true);
        page->showQuoteLook();
    }));

    data_->makeDayWindow();
    drawAnalysisView_->tradeDate = data_->tradeDate();
    ticker_.delegate = std::static_pointer_cast<DotterTimerDelegate>(self());
}

void TimelineVC::setupUI() {
    using namespace timeline_sizes;
    QWidget* content = contentView();
    auto* container = new QWidget(content);
    views_->container = container;
    slidingContent_ = container;
    ui::followContainerSize(container, content);

    setModel(context_.shell().navigation().currentContract());
    std::optional<RspQuote> quote;
    if (const RspQuote* cached = cachedQuote()) quote = *cached;
    auto* column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* timeLine =
        new TimeLineView(quote, std::static_pointer_cast<ChartsDelegate>(self()),
                         std::make_shared<StoredTimeLineSources>(db_, data_->stores()));
    timeLine->setObjectName("timeLineView");
    timeLine->model = row_;
    auto* stockInfo = new StockInfoView(context_.prefs(), quote);
    stockInfo->setObjectName("stockInfoView");
    stockInfo->figure = &declareQuoteFigure(stockInfo, "分时 报价栏");
    timeLine->followFigure(&declareQuoteFigure(timeLine, "分时"));
    stockInfo->setFixedHeight(stockInfoHeight);
    column->addWidget(timeLine, 1);
    column->addWidget(stockInfo, 0);
    views_->timeLine = timeLine;
    views_->stockInfo = stockInfo;

    drawAnalysisView_ =
        ui::Screen::make<DrawAnalysisView>(true, std::nullopt, overlaySafeTop, overlaySafeBottom,
                                           static_cast<DrawLineAnalysisDelegate*>(this));
    // The user's analysis lines are the detail's, shared with the K-line page, when it offers them.
    if (auto shared = sharedAnalysisLines()) analysisLines_ = shared;
    drawAnalysisView_->lineProvider = analysisLines_;
    drawAnalysisView_->toast = centreToast();
    closeAnalysisByKey();
    drawView_ = makeTradingLineOverlay(context_.router(), overlaySafeTop, overlaySafeBottom);
    for (const std::shared_ptr<ui::Screen>& overlay :
         {std::static_pointer_cast<ui::Screen>(drawAnalysisView_),
          std::static_pointer_cast<ui::Screen>(drawView_)}) {
        addChild(overlay);
        overlay->view()->setParent(content);
        ui::followContainerSize(overlay->view(), content);
        overlay->view()->show();
        overlay->view()->raise();
        overlay->didMoveToParent(this);
    }
    setOverlayQuote(quote);
    drawAnalysisView_->model = row_;
    drawView_->model = row_;

    // The trading lines leave the price and percentage labels and the cross-hair's read-out
    // readable, and the drawn lines' labels the price and percentage labels.
    if (DrawCanvas* canvas = drawView_->canvas()) {
        canvas->keepClearOfLabels(&timeLine->priceWidget());
        canvas->keepClearOfReadOut(timeLine->xyView());
    }
    if (DrawAnalysisCanvas* canvas = drawAnalysisView_->canvas())
        canvas->keepClearOfLabels(&timeLine->priceWidget());

    std::weak_ptr<TimelineVC> weak = self();
    // Quotes move the price axis between two loads of the days: the lines go with it.
    timeLine->rescaled = [weak] {
        if (auto page = weak.lock()) page->followChartScale();
    };
    views_->overlayFrame.start(kOverlayFrameDelay, [weak] {
        if (auto page = weak.lock()) page->placeOverlays();
    });
    // Laid out again (another window size, a page shown after it was laid out hidden), the
    // overlays follow the chart.
    ui::followLayout(timeLine, {content, timeLine, &timeLine->priceWidget()}, [weak] {
        if (auto page = weak.lock()) page->placeOverlays();
    });
}

void TimelineVC::placeOverlays() {
    TimeLineView* timeLine = views_->timeLine;
    if (!timeLine) return;
    QWidget& price = timeLine->priceWidget();
    if (auto* canvas = drawView_->canvas())
        canvas->setGeometry(0, 0, price.width(), price.height());
    const QPoint origin = price.mapTo(contentView(), QPoint(0, 0));
    const int chartBottom = timeLine->mapTo(contentView(), QPoint(0, timeLine->height())).y();
    drawAnalysisView_->updateFrame(QRect(origin, price.size()), chartBottom);
}

std::optional<AnalysisPoint> TimelineVC::touchPointGetModel(double x, double y, double price) {
    TimeLineView* timeLine = views_->timeLine;
    DrawAnalysisCanvas* canvas = drawAnalysisView_ ? drawAnalysisView_->canvas() : nullptr;
    if (!timeLine || !canvas) return std::nullopt;
    const QPointF at = timeLine->priceWidget().mapFromGlobal(canvas->mapToGlobal(QPointF(x, y)));
    auto minute = timeLine->minuteAt(at.x());
    if (!minute) return std::nullopt;
    return AnalysisPoint{x, price, std::move(minute)};
}

QPointF TimelineVC::getPixelForValues(const std::optional<std::string>& date, double) {
    TimeLineView* timeLine = views_->timeLine;
    DrawAnalysisCanvas* canvas = drawAnalysisView_ ? drawAnalysisView_->canvas() : nullptr;
    if (!timeLine || !canvas || !date) return {};
    const auto x = timeLine->xOfMinute(*date);
    if (!x) return {};
    QWidget& price = timeLine->priceWidget();
    return canvas->mapFromGlobal(price.mapToGlobal(QPointF(*x, price.height() / 2.0)));
}

void TimelineVC::setupBehaviors() {
    contractBehavior_ = std::make_unique<SwitchContractBehavior>(views_->container);
    contractBehavior_->delegate = std::static_pointer_cast<SwitchContractBehaviorDelegate>(self());
    views_->container->lower();
    horizontalSwipe_ = std::make_unique<HorizontalSwipeBehavior>(
        views_->stockInfo, views_->stockInfo, std::weak_ptr<ui::Screen>(shared_from_this()));
}

// ---- The contract
// --------------------------------------------------------------------------------

void TimelineVC::setModel(std::shared_ptr<ContractCellModel> model) {
    takeContract(std::move(model));
    data_->setContract(row_);
    showContract();
    if (TimeLineView* timeLine = views_->timeLine) {
        timeLine->model = row_;
        timeLine->setQuote(row_ ? row_->quote : std::nullopt);
    }
}

void TimelineVC::updateSubtitles() {
    btnsNav()->setSubtitles(
        std::pair<std::string, std::string>{timeline_texts::subtitle, contractName()});
}

void TimelineVC::viewWillAppear(bool animated) {
    MultiSectionContainerVC::viewWillAppear(animated);
    inView_ = true;
    showQuoteLook();
    // The page shown is the one the ticker drives.
    ticker_.delegate = std::static_pointer_cast<DotterTimerDelegate>(self());
    // The detail's temporary drawing display reaches both overlays.
    if (auto* detail = DetailContainer::of(*this); detail && !displayChanged_) {
        std::weak_ptr<TimelineVC> weak = self();
        displayChanged_ = ui::connectWhileAlive(*this, detail->drawingDisplayChanged, [weak] {
            if (auto page = weak.lock()) page->drawingDisplayChanged();
        });
    }
    const auto& current = context_.shell().navigation().currentContract();
    if (!current || (row_ && *row_ == *current)) {
        drawingDisplayChanged();
        catchUpQuote();
        data_->loadCachedDays();
        if (missAfter_ && !data_->dayZeroAsked()) data_->loadDay(0, true);
    } else {
        // Another page or screen changed the current contract.
        switchContract(current, false);
    }
    StockInfoView* stockInfo = views_->stockInfo;
    if (stockInfo->quote()) {
        stockInfo->updateQuote(*stockInfo->quote());
    } else {
        stockInfo->reloadItems();
    }
    stockInfo->setFixedHeight(context_.prefs().klineQuoteContentType() ==
                                      KlineQuoteContentType::hidden
                                  ? 0
                                  : timeline_sizes::stockInfoHeight);
}

void TimelineVC::viewWillDisappear(bool animated) {
    MultiSectionContainerVC::viewWillDisappear(animated);
    inView_ = false;
    ticker_.stop();
}

void TimelineVC::showQuoteLook() {
    const bool live = quoteLive();
    if (!live) outageSeen_ = true;
    if (views_->timeLine) views_->timeLine->showLook();
    // The quote box takes the look with its quote; a link back may bring none (a closed market).
    if (views_->stockInfo && views_->stockInfo->quote())
        views_->stockInfo->updateQuote(*views_->stockInfo->quote());
    if (drawView_) drawView_->setLinksLive(tradingLinesLive(drawView_->view(), "分时 交易画线"));
}

void TimelineVC::daysMissTrades() {
    missAfter_ = data_->lastRequest();
    if (!inView_) return;
    if (views_->timeLine) views_->timeLine->setQuote(daysHold_);
    // An answer on its way was asked before: it gives way to one asked now.
    data_->loadDay(0, true);
}

void TimelineVC::catchUpQuote() {
    // The contract's latest quote, taken while out of view, reaches the views: the one this page
    // heard last (another page showing the contract may have cleared the contract's own).
    if (!row_) return;
    const std::optional<RspQuote>& heard = data_->lastHeard();
    if (!heard && !row_->quote) return;
    const RspQuote& last = heard ? *heard : *row_->quote;
    // Days that miss trades are read up to the newest quote they hold.
    if (views_->timeLine) views_->timeLine->setQuote(missAfter_ ? daysHold_ : last);
    if (views_->stockInfo) views_->stockInfo->updateQuote(last);
    setOverlayQuote(last);
}

void TimelineVC::switchContract(const std::shared_ptr<ContractCellModel>& contract, bool announce) {
    if (!contract) return;
    if (TimeLineView* timeLine = views_->timeLine) timeLine->clearCharts();
    ticker_.stop();
    clearChart();
    setModel(contract);
    reloadContract();
    if (announce) announceContract(contract);
}

void TimelineVC::clearChart() {
    data_->clear();
    missAfter_.reset();
    daysHold_.reset();
    if (drawView_ && drawView_->canvas()) drawView_->canvas()->removeLineViews();
    if (drawAnalysisView_ && drawAnalysisView_->canvas())
        drawAnalysisView_->canvas()->removeAllLines();
    if (views_->stockInfo) views_->stockInfo->reloadItems();
    if (views_->timeLine) views_->timeLine->reset();
}

void TimelineVC::reloadContract() {
    if (const RspQuote* cached = cachedQuote()) {
        if (views_->timeLine) views_->timeLine->setQuote(*cached);
        if (views_->stockInfo) views_->stockInfo->updateQuote(*cached);
    }
    data_->loadCachedDays();
}

// ---- Days
// ----------------------------------------------------------------------------------------

void TimelineVC::refreshData() {
    data_->refreshData();
    if (drawAnalysisView_) drawAnalysisView_->tradeDate = data_->tradeDate();
    // Nothing to wait for (no contract): the reload button stops at once.
    if (!data_->waitingForAnswers() && isViewLoaded()) btnsNav()->stopReloadButton();
}

void TimelineVC::showDays(int day) {
    TimeLineView* timeLine = views_->timeLine;
    // Out of view the days wait in the model: coming into view shows them.
    if (timeLine && inView_) {
        timeLine->reloadChart(data_->days(), data_->dayBack());
        // Day 0 shown again sets the running average anew (its last minute's): the minute the
        // chart opens before the next quote takes that one, not one worked out before these
        // minutes came (across an outage, from a base they do not share).
        if (day == 0 && row_ && row_->contract)
            timeLine->setAveragePrice(data_->totalAverage(row_->contract->contractCode));
        ticker_.start();
        std::weak_ptr<TimelineVC> weak = self();
        views_->overlayRange.start(kOverlayRangeDelay, [weak] {
            if (auto page = weak.lock()) page->refreshOverlayRange();
        });
    }
    // What was heard while day 0 was on its way joins the answer, in view or not, each quote in
    // its own minute with the lots traded since the answer.
    if (day == 0 && missAfter_ && data_->dayZeroAnswered() > *missAfter_) {
        // The market's day holds what the days missed: the quotes join again.
        missAfter_.reset();
        daysHold_ = data_->lastHeard();
        if (timeLine && daysHold_) timeLine->setQuote(*daysHold_);
    }
    for (const RspQuote& quote : data_->takeHeardWhileAsked()) didReceiveQuotes({quote});
    if (day == 0 && !data_->dayZeroAsked() && std::exchange(dayZeroAgain_, false))
        data_->loadDay(0, true);
}

void TimelineVC::changeDayBack(bool more) {
    data_->changeDayBack(more);
}

void TimelineVC::applyAnalysisVisibility() {
    if (!drawAnalysisView_) return;
    if (data_->dayBack() != 0) {
        if (auto* canvas = drawAnalysisView_->canvas()) canvas->removeAllLines();
    } else {
        drawAnalysisView_->reloadLines(true);
    }
}

void TimelineVC::refreshOverlayRange() {
    TimeLineView* timeLine = views_->timeLine;
    if (!timeLine) return;
    const auto& axis = timeLine->priceChart().leftAxis();
    const double minimum = axis.axisMinimum();
    const double maximum = axis.axisMaximum();
    const double reference = timeLine->quote() ? timeLine->quote()->pslp : 0;
    DrawCanvas* lines = drawView_->canvas();
    // Days that leave the range as it was (day 0 asked again as a minute ends) leave the lines as
    // they are: made anew, they would go from under a finger about to tap one.
    if (lines && lines->minPrice == minimum && lines->maxPrice == maximum &&
        lines->centerPrice == reference)
        return applyAnalysisVisibility();
    if (lines) lines->setPriceRange(minimum, maximum, reference);
    drawView_->reloadLines(false);
    if (DrawAnalysisCanvas* canvas = drawAnalysisView_->canvas()) {
        canvas->setPriceRange(minimum, maximum, reference);
        canvas->removePointViews();
    }
    applyAnalysisVisibility();
}

void TimelineVC::followChartScale() {
    TimeLineView* timeLine = views_->timeLine;
    if (!timeLine || !drawView_ || !drawAnalysisView_) return;
    const auto& chart = timeLine->priceChart();
    const auto& port = chart.viewPortHandler();
    const auto& axis = chart.leftAxis();
    // Nothing drawn yet: the canvases take their range when the days are first shown.
    if (!(axis.axisMaximum() > axis.axisMinimum())) return;
    DrawCanvas* lines = drawView_->canvas();
    if (lines && lines->maxPrice > lines->minPrice)
        lines->followScale(port.contentTop(), port.offsetBottom(), axis.axisMinimum(),
                           axis.axisMaximum(), timeLine->quote() ? timeLine->quote()->pslp : 0);
    DrawAnalysisCanvas* analysis = drawAnalysisView_->canvas();
    if (analysis && analysis->maxPrice > analysis->minPrice)
        analysis->followScale(port.contentTop(), port.offsetBottom(), axis.axisMinimum(),
                              axis.axisMaximum());
}

// ---- Live
// ----------------------------------------------------------------------------------------

void TimelineVC::didReceiveQuotes(const std::vector<RspQuote>& quotes) {
    // Frames that came together across a minute's turn: each minute joins its own quotes, and
    // the later one opens with what traded in it.
    if (const auto& row = data_->contract(); row && row->contract) {
        if (const auto turn = minuteTurnIn(quotes, row->contract->contractCode);
            turn != quotes.end()) {
            didReceiveQuotes(std::vector<RspQuote>(quotes.begin(), turn));
            didReceiveQuotes(std::vector<RspQuote>(turn, quotes.end()));
            return;
        }
    }
    auto merge = data_->mergeQuotes(quotes);
    if (!merge) return;
    if (!inView_) {
        // Out of view (another tab shows): the days and the cache stay current, the views wait
        // until the page comes into view again. A batch of a later minute than theirs leaves
        // them to the market's, asked for when the page shows.
        if (missAfter_) return;
        if (data_->joinBatch(*merge)) {
            daysHold_ = merge->last;
        } else if (merge->joinsDayZero && !data_->dayZeroAsked()) {
            daysMissTrades();
        }
        return;
    }
    const RspQuote& last = merge->last;
    if (views_->stockInfo) views_->stockInfo->updateQuote(last);
    showQuoteLook();
    // The overlays hand the quote on to their canvases, which redraw their price lines.
    setOverlayQuote(last);
    TimeLineView* timeLine = views_->timeLine;
    if (!timeLine) return;
    if (!merge->joinsDayZero) {
        // A new trading day's days are on their way: nothing joins the old day 0.
        timeLine->setQuote(last);
        return;
    }
    // The first quotes after an outage: the minutes it passed are asked for, not made flat at the
    // price from before it; the answer holds this batch's trades too.
    if (std::exchange(outageSeen_, false)) daysMissTrades();
    if (missAfter_) {
        if (!data_->dayZeroAsked()) data_->loadDay(0, true);
        return;
    }
    // A batch in a new minute joins that minute, not the one before, even ahead of the tick and
    // of this app's clock: the minute is the one of its last quote's time.
    const bool opened = openMinuteIfDue(last);
    // A batch that cannot average (the first after the day's bars came) keeps the day's running
    // average: without one the chart could open no minute, and the next batch would join the
    // minute before.
    std::optional<double> average = merge->average;
    if (const double known = data_->totalAverage(last.cd); !average && known > 0) average = known;
    timeLine->updateQuote(last, merge->volume, average);
    daysHold_ = last;
    // The model joins the batch the same way; only a day the chart changed otherwise (its
    // first minute) is copied back.
    const bool joined = data_->joinBatch(*merge);
    if (!joined || chartDayZeroBars() != data_->dayZeroBars()) syncDayZero();
    // The minute before has ended: the market's minutes take the place of those the quotes
    // built; the quotes heard meanwhile join its answer again.
    if (!opened) return;
    // Day 0 asked for before this minute opened may hold the minute before only in part: it is
    // asked for once more after that answer.
    if (data_->dayZeroAsked()) {
        dayZeroAgain_ = true;
    } else {
        data_->loadDay(0, true);
    }
}

std::size_t TimelineVC::chartDayZeroBars() const {
    TimeLineView* timeLine = views_->timeLine;
    if (!timeLine) return 0;
    const auto& days = timeLine->allModel();
    auto zero = days.find(0);
    return zero == days.end() || !zero->second.models ? 0 : zero->second.models->size();
}

void TimelineVC::syncDayZero() {
    TimeLineView* timeLine = views_->timeLine;
    if (!timeLine) return;
    const auto& days = timeLine->allModel();
    auto zero = days.find(0);
    data_->syncDayZero(zero == days.end() ? nullptr : &zero->second);
}

void TimelineVC::fire() {
    if (!inView_) return;
    // While the quote is not live no minute came from the market: none is made.
    if (!quoteLive()) {
        outageSeen_ = true;
        return;
    }
    // A new trading day reloads the window; the minutes open with the quotes traded in them.
    data_->tick(appNow(), std::nullopt, std::nullopt);
    settleEndedMinute();
}

std::optional<std::string> TimelineVC::chartLastMinute() const {
    TimeLineView* timeLine = views_->timeLine;
    if (!timeLine) return std::nullopt;
    const auto& days = timeLine->allModel();
    if (auto zero = days.find(0);
        zero != days.end() && zero->second.models && !zero->second.models->empty())
        return zero->second.models->back().time;
    return std::nullopt;
}

void TimelineVC::settleEndedMinute() {
    const auto last = chartLastMinute();
    if (!last || last == settledMinute_ || data_->dayZeroAsked()) return;
    const auto start = dateFromString("yyyy-MM-dd HH:mm:ss", *last);
    if (!start || secondsSince1970(*start) == 0) return;
    if (appNow() < *start + std::chrono::minutes(1) + kMinuteSettles) return;
    // Only a minute quotes joined: one the market's day brought is its own already.
    const auto heldAt = daysHold_ ? quoteTime(*daysHold_) : std::nullopt;
    if (missAfter_ || !heldAt || *heldAt < *start) return;
    settledMinute_ = last;
    data_->loadDay(0, true);
}

bool TimelineVC::openMinuteIfDue(const RspQuote& heard) {
    TimeLineView* timeLine = views_->timeLine;
    if (!timeLine) return false;
    std::optional<std::string> quoteCode;
    if (timeLine->quote()) quoteCode = timeLine->quote()->cd;
    const std::optional<TimePoint> heardAt = quoteTime(heard);
    const TimePoint at = heardAt.value_or(appNow());
    if (data_->tick(at, chartLastMinute(), quoteCode, heardAt.has_value()) !=
        TimelineModel::Tick::appendMinute)
        return false;
    const std::size_t before = chartDayZeroBars();
    timeLine->appendMinuteIfNeeded(at);
    syncDayZero();
    return chartDayZeroBars() != before;
}

void TimelineVC::drawingDisplayChanged() {
    const std::vector<DrawingDisplaySetting> settings =
        drawingDisplaySource ? drawingDisplaySource() : std::vector<DrawingDisplaySetting>{};
    if (drawView_) {
        drawView_->drawingDisplayTemp = settings;
        drawView_->reloadLines(false);
    }
    if (drawAnalysisView_) {
        drawAnalysisView_->drawingDisplayTemp = std::move(settings);
        applyAnalysisVisibility();
    }
}

// ---- The bar and the drawing modes
// ---------------------------------------------------------------

std::vector<NavButtonType> TimelineVC::defaultNavButtons() const {
    return {NavButtonType::set,    NavButtonType::reload,    NavButtonType::lighting,
            NavButtonType::search, NavButtonType::lineOrder, NavButtonType::optional};
}

void TimelineVC::updateNavButtons(NavButtonType type) {
    if (type == NavButtonType::analysis && analysisLines_->removeUnfinishedLine())
        applyAnalysisVisibility();
    ChartPageVC::updateNavButtons(type);
}

bool TimelineVC::showsEarlierDays() const {
    return data_->dayBack() != 0;
}

std::shared_ptr<TimelineVC> makeTimelinePage(AppContext& context) {
    return makeChartPage<TimelineVC>(context, std::make_shared<HistoryOperations>());
}

}  // namespace fc
