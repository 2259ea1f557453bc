#include "chartscreens/kline_vc.h"

#include <QtCore/qtimer.h>

#include <algorithm>
#include <utility>

#include "base/app_events.h"
#include "charts/kline_minute_type_manager.h"
#include "charts/stock_info_view.h"
#include "chartscreens/kline_cycle_behavior.h"
#include "chartscreens/quote_volume.h"
#include "chartscreens/trading_day.h"
#include "drawing/analysis_line_provider.h"
#include "drawing/draw_canvas.h"
#include "intl/date_text.h"
#include "log/log.h"
#include "model/contract_cell_model.h"
#include "model/data_cache.h"
#include "net/data_dispatcher.h"
#include "shell/app_context.h"
#include "shell/horizontal_swipe_behavior.h"
#include "shell/nav_action_behavior.h"
#include "shell/navigation_state.h"
#include "shell/router.h"
#include "shell/routes.h"
#include "shell/toasts.h"
#include "shell/utils.h"
#include "store/global.h"
#include "store/market.h"
#include "store/pref.h"
#include "store/system_setting.h"
#include "trade/quick_order_behavior.h"
#include "ui/follow_size.h"
#include "ui/layout_builder.h"
#include "ui/navigation_controller.h"
#include "ui/while_alive.h"

namespace fc {

struct KlineVC::Views {
    QWidget* container = nullptr;
    KLineView* kline = nullptr;
    StockInfoView* stockInfo = nullptr;
};

KlineVC::KlineVC(AppContext& context, std::shared_ptr<KLineHistoryOperations> history)
    : ChartPageVC(context),
      bars_(std::make_unique<KLineBarsModel>(std::move(history), context.chartStores())),
      views_(std::make_unique<Views>()) {}

KlineVC::~KlineVC() {
    *alive_ = false;
    Log::debug("KlineVC deinit");
}

KLineView* KlineVC::kLineView() const {
    return views_->kline;
}

StockInfoView* KlineVC::stockInfoView() const {
    return views_->stockInfo;
}

// ---- Loading -----------------------------------------------------------------------------------

void KlineVC::viewDidLoad() {
    MultiSectionContainerVC::viewDidLoad();
    ui::setBackground(view(), ui::DynamicColor::named("c.bg.main"));
    updateNavButtons(NavButtonType::set);
    navActionBehavior_ = NavActionBehavior::make(weak_from_this());
    btnsNav()->delegate = self<BtnsNavViewDelegate>();
    setupUI();
    setupBehaviors();
    if (row_ && row_->contract)
        quickOrder_ =
            std::make_unique<QuickOrderBehavior>(*this, row_->contract, quickOrderServices);
    closeQuickOrderByKey();
    cycleBehavior_ =
        std::make_unique<KLineCycleBehavior>(shared_from_this(), context_.prefs(), bars_->cycle());
    cycleBehavior_->closeByKey = [this] { closePagePanels(); };
    followAppEvents();
    ticker_.delegate = self<DotterTimerDelegate>();

    connections_.push_back(ui::connectWhileAlive(
        *this, bars_->pageReady, [this](const KLineBarsModel::Page& page) { showBars(page); }));
    connections_.push_back(ui::connectWhileAlive(
        *this, bars_->notice,
        [toasts = context_.toasts()](const std::string& text, KLineBarsModel::NoticePlace place) {
            toasts.toast(text, place == KLineBarsModel::NoticePlace::bottom
                                   ? ui::ToastPosition::bottom
                                   : ui::ToastPosition::center);
        }));
    connections_.push_back(
        ui::connectWhileAlive(*this, bars_->answered, [this] { btnsNav()->stopReloadButton(); }));
    connections_.push_back(
        ui::connectWhileAlive(*this, bars_->firstPageFailed, [this] { firstPageFailed(); }));
    connections_.push_back(ui::connectWhileAlive(*this, bars_->pagingEnded, [this] {
        if (views_->kline) views_->kline->isRefresh = false;
    }));
    connections_.push_back(
        ui::connectWhileAlive(*this, context_.events().appDidBecomeActive, [this] {
            if (inView_) refreshOnAppear();
        }));
    // A link lost or back: the read-out, the quote box and the lines take the look of the quote.
    connections_.push_back(ui::connectWhileAlive(*this, context_.hub().liveness().changed, [this] {
        if (!quoteLive()) {
            heardLive_ = false;
        } else if (inView_ && views_->kline && bars_->bars().empty() && !bars_->inFlight()) {
            // A first page that could not come while the link was lost is asked for at once: a
            // closed market may send no quote that would.
            reloadKLine();
        }
        showQuoteLook();
    }));
}

void KlineVC::setupUI() {
    QWidget* container = contentView();
    setContainerView(container);
    views_->container = container;
    slidingContent_ = container;
    setModel(context_.shell().navigation().currentContract());
    const RspQuote* cached = cachedQuote();
    std::optional<RspQuote> quote = cached ? std::optional<RspQuote>(*cached) : std::nullopt;

    views_->kline = new KLineView(context_.prefs(), quote, self<ChartsDelegate>(), container);
    views_->stockInfo = new StockInfoView(context_.prefs(), quote, container);
    views_->stockInfo->figure = &declareQuoteFigure(views_->stockInfo, "K线 报价栏");
    views_->kline->followFigure(&declareQuoteFigure(views_->kline, "K线"));
    auto column = ui::Column(container, {});
    column.add(views_->kline, {.stretch = 1});
    column.add(views_->stockInfo, {.height = kStockInfoHeight});
    views_->kline->cycleModel = bars_->cycle();
    views_->kline->contractDecimals = contractDecimals();
    // The indicators are kept in the page's chart settings, as its cycle is.
    if (const ChartStores& stores = bars_->stores(); stores.lineSettings) {
        views_->kline->chartSettings = stores.lineSettings;
        views_->kline->saveChartSettings = stores.saveLineSettings;
    }
    views_->kline->loadIndicatorSettings();

    // The analysis overlay, then the trading-line overlay above it, over the content.
    for (ui::Screen* overlay :
         {static_cast<ui::Screen*>(&drawAnalysisView()), static_cast<ui::Screen*>(&drawView())}) {
        overlay->view()->setParent(view());
        overlay->view()->setGeometry(container->geometry());
        overlay->view()->show();
    }
    addChild(drawAnalysisView_);
    addChild(drawView_);
    // The trading lines leave the price labels and the cross-hair's read-out readable, and the
    // drawn lines' labels the price labels.
    if (DrawCanvas* canvas = drawView_->canvas()) {
        canvas->keepClearOfLabels(&views_->kline->mainWidget());
        canvas->keepClearOfReadOut(views_->kline->xyView());
    }
    if (DrawAnalysisCanvas* canvas = drawAnalysisView_->canvas())
        canvas->keepClearOfLabels(&views_->kline->mainWidget());
    setOverlayQuote(quote);
    drawAnalysisView_->model = row_;
    drawView_->model = row_;
    std::weak_ptr<bool> alive = alive_;
    QTimer::singleShot(kOverlayFramingMilliseconds, views_->kline, [this, alive] {
        if (alive.expired()) return;
        layoutDrawingOverlays();
        drawAnalysisView_->reloadLines(false);
    });
    // The overlays follow the chart wherever it is laid out, also when the page was laid out
    // while another tab was shown.
    ui::followLayout(views_->kline, {container, views_->kline, &views_->kline->mainWidget()},
                     [this, alive] {
                         if (!alive.expired()) layoutDrawingOverlays();
                     });
    views_->kline->scrolling = [this, alive] {
        if (!alive.expired()) rebuildDrawnLines(false);
    };
    // The analysis and trading lines stay on their bars and prices whatever moves the chart's
    // scale.
    views_->kline->rescaled = [this, alive] {
        if (!alive.expired()) followChartScale();
    };
}

DrawView& KlineVC::drawView() {
    if (!drawView_) {
        drawView_ = makeTradingLineOverlay(context_.router(), kOverlaySafeTop, kOverlaySafeBottom);
    }
    return *drawView_;
}

DrawAnalysisView& KlineVC::drawAnalysisView() {
    if (!drawAnalysisView_) {
        drawAnalysisView_ = ui::Screen::make<DrawAnalysisView>(
            false, bars_->cycle(), kOverlaySafeTop, kOverlaySafeBottom, this);
        // The user's stored lines, when the app offers them.
        drawAnalysisView_->lineProvider = sharedAnalysisLines();
        drawAnalysisView_->toast = centreToast();
        closeAnalysisByKey();
    }
    return *drawAnalysisView_;
}

void KlineVC::viewDidLayoutSubviews() {
    MultiSectionContainerVC::viewDidLayoutSubviews();
    layoutDrawingOverlays();
}

void KlineVC::layoutDrawingOverlays() {
    if (!views_->kline || !drawView_ || !drawAnalysisView_) return;
    for (ui::Screen* overlay : {static_cast<ui::Screen*>(drawAnalysisView_.get()),
                                static_cast<ui::Screen*>(drawView_.get())}) {
        overlay->view()->setGeometry(views_->container->geometry());
        overlay->view()->raise();
    }
    QWidget* container = views_->container;
    QWidget& main = views_->kline->mainWidget();
    const QRect chart(main.mapTo(container, QPoint(0, 0)), main.size());
    if (auto* canvas = drawView_->canvas())
        canvas->setGeometry(0, 0, chart.width(), chart.height());
    const int chartBottom = views_->kline->mapTo(container, QPoint(0, views_->kline->height())).y();
    drawAnalysisView_->updateFrame(chart, chartBottom);
    followChartScale();
}

void KlineVC::followChartScale() {
    if (!views_->kline || !drawView_ || !drawAnalysisView_) return;
    // Both canvases lie on the main chart: their band is the chart's content, on its axis.
    const auto& chart = views_->kline->mainChart();
    const auto& port = chart.viewPortHandler();
    const auto& axis = chart.leftAxis();
    if (auto* canvas = drawAnalysisView_->canvas())
        canvas->followScale(port.contentTop(), port.offsetBottom(), axis.axisMinimum(),
                            axis.axisMaximum());
    if (DrawCanvas* canvas = drawView_->canvas()) {
        const auto& quote = views_->kline->quote();
        canvas->followScale(port.contentTop(), port.offsetBottom(), axis.axisMinimum(),
                            axis.axisMaximum(), quote ? quote->lp : 0);
    }
}

void KlineVC::rebuildDrawnLines(bool reset) {
    if (!views_->kline || !drawView_ || !drawAnalysisView_) return;
    const auto& chart = views_->kline->mainChart();
    const auto& axis = chart.leftAxis();
    const double low = axis.axisMinimum(), high = axis.axisMaximum();
    const auto& quote = views_->kline->quote();
    const double lp = quote ? quote->lp : 0;
    if (auto* canvas = drawView_->canvas()) {
        canvas->safeTop = chart.viewPortHandler().contentTop();
        canvas->safeBottom = chart.viewPortHandler().offsetBottom();
        canvas->setPriceRange(low, high, lp);
    }
    drawView_->reloadLines(reset);
    if (auto* canvas = drawAnalysisView_->canvas()) {
        canvas->centerPrice = lp;
        if (reset) canvas->removePointViews();
    }
    followChartScale();
    drawAnalysisView_->reloadLines(reset);
}

void KlineVC::legendHeightChanged(double) {
    // Both overlays follow the chart's own content area, which the legend moves.
    rebuildDrawnLines(false);
}

void KlineVC::drawingDisplayChanged() {
    auto settings =
        drawingDisplaySource ? drawingDisplaySource() : std::vector<DrawingDisplaySetting>{};
    drawView().drawingDisplayTemp = settings;
    drawView_->reloadLines(true);
    drawAnalysisView().drawingDisplayTemp = std::move(settings);
    drawAnalysisView_->reloadLines(true);
}

std::optional<AnalysisPoint> KlineVC::touchPointGetModel(double x, double y, double price) {
    if (!views_->kline) return std::nullopt;
    auto bar = views_->kline->valueForPoint(QPointF(x, y));
    if (!bar) return std::nullopt;
    AnalysisPoint point;
    point.x = 0;
    point.y = price;
    point.date = bar->time;
    return point;
}

QPointF KlineVC::getPixelForValues(const std::optional<std::string>& date, double price) {
    if (!views_->kline) return {};
    return views_->kline->lastCandlePoint(date, price).value_or(QPointF());
}

void KlineVC::setupBehaviors() {
    contractBehavior_ = std::make_unique<SwitchContractBehavior>(views_->container);
    contractBehavior_->delegate = self<SwitchContractBehaviorDelegate>();
    horizontalSwipe_ =
        std::make_unique<HorizontalSwipeBehavior>(views_->stockInfo, nullptr, weak_from_this());
}

// ---- Contract ----------------------------------------------------------------------------------

void KlineVC::setModel(std::shared_ptr<ContractCellModel> row) {
    takeContract(std::move(row));
    bars_->setContract(row_);
    if (views_->kline) views_->kline->contractDecimals = contractDecimals();
    showContract();
}

std::optional<int> KlineVC::contractDecimals() const {
    if (!row_ || !row_->contract) return std::nullopt;
    return static_cast<int>(row_->contract->precisions);
}

void KlineVC::updateSubtitles() {
    std::string title = KLineMinuteTypeManager::title(bars_->cycle());
    if (title.empty()) title = "--";
    btnsNav()->setSubtitles(std::pair{title, contractName()});
}

void KlineVC::clearChart() {
    bars_->clearBars();
    if (drawView_ && drawView_->canvas()) drawView_->canvas()->removeLineViews();
    if (drawAnalysisView_ && drawAnalysisView_->canvas())
        drawAnalysisView_->canvas()->removeAllLines();
    if (views_->stockInfo) views_->stockInfo->reloadItems();
    if (views_->kline) {
        if (views_->kline->crossHairShown()) views_->kline->hideCrossHair();
        views_->kline->reloadModels({}, false);
        views_->kline->clearCharts();
    }
}

void KlineVC::reloadContract() {
    if (const RspQuote* q = cachedQuote()) {
        views_->kline->setQuote(*q);
        views_->stockInfo->updateQuote(*q);
    }
    loadFromCacheOrRequest();
}

void KlineVC::replaceContract(const std::shared_ptr<ContractCellModel>& model) {
    if (views_->kline) views_->kline->clearCharts();
    stopTicker();
    clearChart();
    setModel(model);
    reloadContract();
}

void KlineVC::refreshOnAppear() {
    auto current = context_.shell().navigation().currentContract();
    if (current && !sameKLineRow(current.get(), row_.get())) {
        replaceContract(current);
        return;
    }
    auto settings =
        drawingDisplaySource ? drawingDisplaySource() : std::vector<DrawingDisplaySetting>{};
    drawView().drawingDisplayTemp = settings;
    drawAnalysisView().drawingDisplayTemp = std::move(settings);
    loadFromCacheOrRequest();
}

void KlineVC::prepareForAppear() {
    (void)view();
    if (!displayChanged_) {
        if (auto* detail = DetailContainer::of(*this)) {
            displayChanged_ = ui::connectWhileAlive(*this, detail->drawingDisplayChanged,
                                                    [this] { drawingDisplayChanged(); });
        }
    }
    views_->stockInfo->setFixedHeight(context_.prefs().klineQuoteContentType() ==
                                              KlineQuoteContentType::hidden
                                          ? 0
                                          : kStockInfoHeight);
    // The countdown to the next bar was that of a moment gone: it shows again at the next tick.
    views_->kline->setTimeLabelText("");
    // The contract's latest quote, taken while out of view, reaches the views.
    if (row_ && row_->quote) {
        views_->kline->setQuote(*row_->quote);
        views_->stockInfo->updateQuote(*row_->quote);
        setOverlayQuote(row_->quote);
    }
    refreshOnAppear();
    if (const auto& quote = views_->stockInfo->quote()) {
        views_->stockInfo->updateQuote(*quote);
    } else {
        views_->stockInfo->reloadItems();
    }
    views_->kline->reloadIndicatorSettings();
}

void KlineVC::showQuoteLook() {
    if (views_->kline) views_->kline->showLook();
    // The quote box takes the look with its quote; a link back may bring none (a closed market).
    if (views_->stockInfo && views_->stockInfo->quote())
        views_->stockInfo->updateQuote(*views_->stockInfo->quote());
    drawView().setLinksLive(tradingLinesLive(drawView().view(), "K线 交易画线"));
}

void KlineVC::viewWillAppear(bool animated) {
    MultiSectionContainerVC::viewWillAppear(animated);
    inView_ = true;
    prepareForAppear();
    showQuoteLook();
}

void KlineVC::viewWillDisappear(bool animated) {
    MultiSectionContainerVC::viewWillDisappear(animated);
    inView_ = false;
    stopTicker();
}

// ---- Cycle and bars ----------------------------------------------------------------------------

void KlineVC::loadFromCacheOrRequest() {
    if (!row_ || !row_->contract || row_->contract->contractCode.empty()) return;
    if (!bars_->stores().lineSettings || !bars_->stores().lineSettings()) {
        // No chart settings yet (before the first login): the page keeps its cycle while it is
        // enabled, as a saved one is kept, and takes the first enabled one otherwise. Coming
        // back to the page never moves it on; only the person does.
        const auto& cycle = bars_->cycle();
        const auto enabled = context_.prefs().enabledKlineCycles();
        selectCycle(!cycle || std::find(enabled.begin(), enabled.end(), *cycle) == enabled.end());
        return;
    }
    if (bars_->inFlight()) return;
    views_->kline->isRefresh = true;
    const bool cached = bars_->openFromCache();
    followCycle();
    if (cached) return;
    selectCycle(!bars_->cycle().has_value());
}

void KlineVC::applyCycle(const KlineCycleModel& cycle) {
    bars_->setCycle(cycle);
    followCycle();
    const auto& stores = bars_->stores();
    if (KLineLocalSettings* settings = stores.lineSettings ? stores.lineSettings() : nullptr) {
        settings->cycle = cycle;
        if (stores.saveLineSettings) stores.saveLineSettings();
    }
}

void KlineVC::followCycle() {
    const auto& cycle = bars_->cycle();
    drawAnalysisView().cycleModel = cycle;
    if (drawAnalysisView_->tempLine) drawAnalysisView_->tempLine->cycleModel = cycle;
    if (KLineView* chart = views_->kline) {
        // A read-out belongs to the bar it reads: the bars of another cycle take it away.
        if (chart->cycleModel != cycle && chart->crossHairShown()) chart->hideCrossHair();
        chart->cycleModel = cycle;
    }
    updateSubtitles();
}

void KlineVC::selectCycle(bool advance) {
    if (!views_->kline || bars_->inFlight()) return;
    std::optional<KlineCycleModel> cycle = bars_->cycle();
    if (advance || !cycle)
        cycle = KLineMinuteTypeManager::nextEnabledCycle(context_.prefs(), cycle);
    if (!cycle) return;
    applyCycle(*cycle);
    reloadKLine();
}

void KlineVC::didSelectCycle(const KlineCycleModel& cycle) {
    enableSwipes();
    if (cycleBehavior_) cycleBehavior_->deactivate();
    applyCycle(cycle);
    reloadKLine();
}

void KlineVC::selectCycle(const std::optional<KlineCycleModel>& cycle) {
    if (!cycle) return;
    applyCycle(*cycle);
    reloadKLine();
}

void KlineVC::reloadKLine() {
    bars_->reloadFirstPage();
}

void KlineVC::reloadChartData() {
    reloadKLine();
    // A reload that could not start has nothing to end the turning.
    if (!bars_->inFlight()) btnsNav()->stopReloadButton();
}

void KlineVC::showBars(const KLineBarsModel::Page& page) {
    if (page.refresh) return showRefreshedBars();
    joinedWhileRefreshing_.clear();
    if (page.fromServer && row_) row_->quote.reset();
    if (!page.older) barsCycle_ = bars_->cycle();
    if (page.fromServer && !page.older) {
        // The market's bars: they hold every trade up to the quote the chart reads.
        heardLive_ = true;
        barsHold_ = views_->kline->quote();
    }
    // Bars from the cache come with the cycle they were kept under.
    followCycle();
    KLineView& view = *views_->kline;
    // A read-out names the bar under it: new bars in its place take it away.
    if (!page.older && view.crossHairShown()) view.hideCrossHair();
    const double low = view.mainChart().lowestVisibleX();
    view.reloadModels(bars_->bars(), page.scrollToEnd);
    if (page.older) {
        // The bars on screen stay where they were, the older ones before them.
        const double x = low + static_cast<double>(page.bars.size());
        for (auto* chart : {&view.mainChart(), &view.volumeChart(), &view.waveChart()})
            chart->moveViewToX(x);
        view.refresh(false);
    }
    if (!page.fromServer) {
        bars_->barsShown();
        afterBarsShown();
        joinHeardQuotes();
        // Bars the quotes built: the market's come in their place.
        if (inView_ && heardLive_ && bars_->quotesJoined()) bars_->refreshNewest();
        return;
    }
    QTimer::singleShot(kAfterBarsMilliseconds, views_->kline, [this] {
        bars_->barsShown();
        afterBarsShown();
        joinHeardQuotes();
    });
}

void KlineVC::showRefreshedBars() {
    KLineView& view = *views_->kline;
    const std::vector<RspQuote> joined = std::exchange(joinedWhileRefreshing_, {});
    // The bars on screen stay where they are; a chart that shows its newest bar goes on showing
    // it.
    const auto& shown = view.models();
    const bool atNewest =
        !shown.empty() && !view.crossHairShown() &&
        view.mainChart().highestVisibleX() + 1.5 >= static_cast<double>(shown.size());
    view.reloadModels(bars_->bars(), atNewest);
    // The quotes joined meanwhile join the market's bars where these do not hold them yet (also
    // when the link was lost since: they were heard before).
    heardQuotes_.insert(heardQuotes_.begin(), joined.begin(), joined.end());
    if (bars_->inFlight()) return;
    joinHeardQuotes();
    if (inView_) rebuildDrawnLines(false);
}

void KlineVC::firstPageFailed() {
    KLineView& chart = *views_->kline;
    if (barsCycle_ != bars_->cycle()) {
        // The chart still shows the bars of the cycle before: none rather than another cycle's
        // bars under this one's name.
        bars_->dropBars();
        if (chart.crossHairShown()) chart.hideCrossHair();
        chart.reloadModels({}, false);
        chart.clearCharts();
        barsCycle_ = bars_->cycle();
    } else if (chart.models() != bars_->bars()) {
        // Out of view the bars kept went on with the quotes the chart did not see.
        if (chart.crossHairShown()) chart.hideCrossHair();
        chart.reloadModels(bars_->bars(), true);
    }
    if (!heardLive_) {
        // The bars miss what traded since the market link was lost: the quotes heard since wait
        // for the market's bars (asked for again at the next quote), and the chart reads the
        // market up to the last quote its bars hold.
        heardQuotes_.clear();
        chart.setQuote(barsHold_);
        return;
    }
    // Quotes heard while the first page was on its way join the bars shown.
    joinHeardQuotes();
}

void KlineVC::afterBarsShown() {
    if (!inView_) return;
    ticker_.delegate = self<DotterTimerDelegate>();
    ticker_.start();
    // The countdown counts to the next bar of the bars just shown at once, not from the next tick.
    fire();
    rebuildDrawnLines(true);
}

void KlineVC::loadMore(double maxX) {
    bars_->loadMore(maxX);
}

void KlineVC::saveCache() {
    if (views_->kline) bars_->saveCache(views_->kline->models());
}

void KlineVC::stopTicker() {
    ticker_.stop();
}

// ---- Live data ---------------------------------------------------------------------------------

void KlineVC::didReceiveQuotes(const std::vector<RspQuote>& quotes) {
    if (quotes.empty() || !row_ || !row_->contract) return;
    const RspQuote& last = quotes.back();
    const std::string& code = row_->contract->contractCode;
    if (last.cd != code) return;
    row_->quote = last;
    if (!views_->kline) {
        // No bars yet: the count of what trades goes on from the last quote.
        const ChartStores& stores = bars_->stores();
        batchVolume(quotes, stores.kLineQuotes(),
                    QuoteTradingDay::byTime(row_->contract->productCode, stores.calendar()));
        return;
    }
    // Quotes heard while bars are on their way wait for them: the bars that come may hold them
    // already, and they are joined to those bars, not to the ones replaced.
    for (const RspQuote& quote : quotes) {
        if (quote.cd == code) heardQuotes_.push_back(quote);
    }
    if (!heardLive_) bars_->barsMissTrades();
    if (!inView_) {
        if (!heardLive_) {
            // Back after the market link was lost, out of view: what traded in the minutes
            // missed would all land on the newest bar. The page asks for its bars when it shows;
            // till then the count starts again from the last quote.
            heardQuotes_.clear();
            forgetQuote(bars_->stores().kLineQuotes(), code);
            batchVolume(
                std::span(&last, 1), bars_->stores().kLineQuotes(),
                QuoteTradingDay::byTime(row_->contract->productCode, bars_->stores().calendar()));
            return;
        }
        // Out of view (another tab shows): the cached bars stay current, the views wait until
        // the page comes into view again.
        if (!bars_->inFlight()) joinHeardQuotes();
        return;
    }
    if (views_->stockInfo) views_->stockInfo->updateQuote(last);
    showQuoteLook();
    drawView().setQuote(last);
    drawAnalysisView().setQuote(last);
    // Back after the market link was lost: the minutes missed, and what traded in them, come
    // from the market's bars, not from the quotes that follow. Until they come, each quote asks
    // for them again.
    if (!heardLive_ && !bars_->inFlight()) reloadKLine();
    if (bars_->inFlight()) {
        views_->kline->setQuote(last);
        return;
    }
    if (!heardLive_) {
        heardQuotes_.clear();
        return;
    }
    joinHeardQuotes();
}

void KlineVC::joinHeardQuotes() {
    if (!views_->kline || !row_ || !row_->contract) return;
    const std::vector<RspQuote> heard = std::exchange(heardQuotes_, {});
    // A refresh that ended without bars leaves nothing to join again.
    if (!bars_->refreshing()) joinedWhileRefreshing_.clear();
    const std::string& code = row_->contract->contractCode;
    const ChartStores& stores = bars_->stores();
    const auto tradingDay = QuoteTradingDay::byTime(row_->contract->productCode, stores.calendar());
    for (auto it = heard.begin(); it != heard.end(); ++it) {
        const RspQuote& quote = *it;
        if (quote.cd != code) continue;
        // A quote stamped in an earlier trading day than the count stands in (the standing quote
        // a broker kept across a restart, heard on the next day) is no trade of these bars.
        if (const auto counted = stores.kLineQuotes().find(code);
            counted != stores.kLineQuotes().end() && !counted->second.tradingDay.empty()) {
            const std::string day = tradingDay.of(quote, &counted->second);
            if (!day.empty() && day < counted->second.tradingDay) continue;
        }
        if (heldByBars(stores.kLineQuotes(), quote, tradingDay)) {
            // The bars hold its trades already: the chart reads the market up to it.
            barsHold_ = quote;
            if (inView_) views_->kline->setQuote(quote);
            continue;
        }
        // Each quote goes to the bar of its own time, with what traded since the quote before.
        // The first quote of a trading day after one of the day before brings all its day has
        // traded where the day began trading within the quote's own bar.
        const auto before = stores.kLineQuotes().find(code);
        const bool newDay = before != stores.kLineQuotes().end() &&
                            !before->second.tradingDay.empty() &&
                            tradingDay.of(quote, &before->second) > before->second.tradingDay;
        std::int64_t volume = batchVolume(std::span(&quote, 1), stores.kLineQuotes(), tradingDay);
        if (newDay && dayOpensInBarOf(quote)) {
            volume = std::max<std::int64_t>(quote.ts, 0);
        } else if (newDay && bars_->cycle() && !isDayOrLonger(*bars_->cycle())) {
            // What the new day traded before this quote lies in bars none of its quotes reached:
            // the bars miss it. They are asked for (out of view, when the page shows), and this
            // quote and those after it wait for them.
            heardLive_ = false;
            bars_->barsMissTrades();
            if (!inView_) return;
            heardQuotes_.assign(it, heard.end());
            reloadKLine();
            return;
        }
        barsHold_ = quote;
        if (!inView_) {
            // The chart waits for the page to show: the bars kept and their cache take the quote
            // (a bar one opens is theirs, not yet the chart's).
            bars_->joinQuote(quote, volume);
            continue;
        }
        // A quote past the newest bar's period opens its own bar first.
        const bool opened = openNextBarIfDue(quote);
        views_->kline->updateQuote(quote, volume);
        // The cache joins the quote as the chart did; a cache that no longer holds the chart's
        // bars takes them.
        if (!bars_->joinQuote(quote, volume, views_->kline->models().size())) saveCache();
        // The bar before has ended: the market's bars take the place of those the quotes built.
        if (opened) bars_->refreshNewest();
        constexpr std::size_t kJoinedAtMost = 3600;
        if (bars_->refreshing() && joinedWhileRefreshing_.size() < kJoinedAtMost)
            joinedWhileRefreshing_.push_back(quote);
    }
}

bool KlineVC::dayOpensInBarOf(const RspQuote& quote) const {
    const auto& cycle = bars_->cycle();
    const auto at = quoteTime(quote);
    const TradingCalendar* calendar =
        bars_->stores().calendar ? bars_->stores().calendar() : nullptr;
    if (!cycle || isDayOrLonger(*cycle) || !at || !calendar || !row_ || !row_->contract)
        return false;
    const auto opens = Market::tradingDayOpens(row_->contract->productCode, *calendar, *at);
    return opens && *opens <= *at && barStartOnGrid(*at, *cycle) <= *opens;
}

bool KlineVC::openNextBarIfDue(const RspQuote& quote) {
    if (!row_ || !row_->contract || !views_->kline) return false;
    const std::string& product = row_->contract->productCode;
    const auto& cycle = bars_->cycle();
    if (!cycle) return false;
    // A quote opens the bar of its own time: it is the market's word that it trades.
    const std::optional<TimePoint> at = quoteTime(quote);
    const TradingCalendar* calendar =
        bars_->stores().calendar ? bars_->stores().calendar() : nullptr;
    if (!at || !calendar || !Market::tradesInSecond(product, *calendar, *at)) return false;
    KLineView& view = *views_->kline;
    const auto& models = view.models();
    if (models.empty() || !models.back().time) return false;
    auto start = dateFromString("yyyy-MM-dd HH:mm:ss", *models.back().time);
    if (!start || secondsSince1970(*start) == 0) return false;
    const std::size_t count = models.size();
    // The new bar opens at the price of the quote that opens it.
    view.setQuote(quote);
    if (isDayOrLonger(*cycle)) {
        // Days and longer roll with the trading day (a night session opens the next day's bar),
        // not at midnight.
        auto day = currentTradingDay(bars_->stores(), product);
        if (!day || !day->nowDate) return false;
        auto dayStart = dateFromString("yyyy-MM-dd", *day->nowDate);
        if (!dayStart) return false;
        view.appendBarIfNeeded(*dayStart);
    } else {
        view.appendBarIfNeeded(*at);
    }
    if (view.models().size() == count) return false;
    saveCache();
    drawAnalysisView().reloadLines(true);
    return true;
}

void KlineVC::settleEndedBar() {
    const auto& cycle = bars_->cycle();
    if (!cycle || isDayOrLonger(*cycle) || barsCycle_ != cycle || !heardLive_ || !quoteLive() ||
        !bars_->quotesJoined() || bars_->inFlight() || bars_->refreshing())
        return;
    const auto& models = views_->kline->models();
    if (models.empty() || !models.back().time || settledBar_ == models.back().time) return;
    const auto start = dateFromString("yyyy-MM-dd HH:mm:ss", *models.back().time);
    if (!start || secondsSince1970(*start) == 0) return;
    const auto end = *start + std::chrono::seconds(KLineMinuteTypeManager::seconds(cycle));
    if (appNow() < end + kBarSettles) return;
    settledBar_ = models.back().time;
    bars_->refreshNewest();
}

void KlineVC::fire() {
    if (!row_ || !row_->contract || !views_->kline || !inView_) return;
    settleEndedBar();
    // Out of the market's hours there is no bar to count down to.
    if (!Market::isTrading(row_->contract->productCode)) return views_->kline->setTimeLabelText("");
    const auto& cycle = bars_->cycle();
    if (!cycle) return;
    KLineView& view = *views_->kline;
    // The bars of the cycle before are still shown: the next bar of neither is counted to.
    if (barsCycle_ != cycle) return view.setTimeLabelText("");
    const auto& models = view.models();
    if (models.empty() || !models.back().time) return;
    auto start = dateFromString("yyyy-MM-dd HH:mm:ss", *models.back().time);
    if (!start || secondsSince1970(*start) == 0) return;
    if (isDayOrLonger(*cycle)) return view.setTimeLabelText("");
    const auto countdown = SystemSetting::switchStateOf(SettingTitle::klineCycleCountdown, db_);
    const bool shown = !countdown || *countdown == 1;
    auto text = klineCountdownText(KLineMinuteTypeManager::seconds(cycle), *start, appNow(), shown);
    view.setTimeLabelText(text.value_or(""));
}

// ---- The bar's buttons -------------------------------------------------------------------------

std::vector<NavButtonType> KlineVC::defaultNavButtons() const {
    return {NavButtonType::set,      NavButtonType::reload, NavButtonType::lineSwitch,
            NavButtonType::lighting, NavButtonType::search, NavButtonType::lineOrder,
            NavButtonType::optional};
}

bool KlineVC::handlePageButton(NavButton& button) {
    if (button.type() != NavButtonType::lineSwitch) return false;
    const bool wasOpen = cycleBehavior_ && cycleBehavior_->isActive();
    enableSwipes();
    if (!cycleBehavior_) return true;
    if (wasOpen) {
        cycleBehavior_->deactivate();
        return true;
    }
    if (quickOrder_) quickOrder_->deactivate();
    cycleBehavior_->activate(bars_->cycle());
    enableSwipes();
    panelDidShow(true);
    return true;
}

void KlineVC::closePagePanels() {
    if (!cycleBehavior_ || !cycleBehavior_->isActive()) return;
    enableSwipes();
    cycleBehavior_->deactivate();
    enableSwipes();
    if (quickOrder_) quickOrder_->deactivate();
}

// ---- Drawing modes -----------------------------------------------------------------------------

ui::ToastPosition KlineVC::refusalPlace(DrawingRefusal refusal) const {
    return refusal == DrawingRefusal::analysisHidden ? ui::ToastPosition::bottom
                                                     : ui::ToastPosition::center;
}

void KlineVC::makeOverlays() {
    drawView();
    drawAnalysisView();
}

// ---- Chart callbacks ---------------------------------------------------------------------------

void KlineVC::menuWillShow() {
    enableSwipes();
    if (cycleBehavior_) cycleBehavior_->deactivate();
    enableSwipes();
    if (quickOrder_) quickOrder_->deactivate();
}

void KlineVC::openSettings(int type) {
    auto* nav = navigationController();
    if (!nav) return;
    if (type == 1) context_.router().push(nav, routes::CommonIndicator{});
    if (type == 2) context_.router().push(nav, routes::KlineCycleSetting{});
}

std::shared_ptr<KlineVC> makeKlinePage(AppContext& context) {
    return makeChartPage<KlineVC>(context);
}

}  // namespace fc
