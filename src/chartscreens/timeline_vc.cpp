#include "chartscreens/timeline_vc.h"

#include <QtGui/qpixmap.h>
#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qlabel.h>

#include <algorithm>

#include "base/app_events.h"
#include "charts/stock_info_view.h"
#include "charts/time_line_view.h"
#include "chartscreens/drawing_mode.h"
#include "chartscreens/timeline_model.h"
#include "db/db.h"
#include "drawing/analysis_line_provider.h"
#include "drawing/draw_canvas.h"
#include "log/log.h"
#include "model/contract_cell_model.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "model/watchlist_model.h"
#include "net/history_operations.h"
#include "platform/timer.h"
#include "shell/app_context.h"
#include "shell/horizontal_swipe_behavior.h"
#include "shell/nav_action_behavior.h"
#include "shell/navigation_state.h"
#include "shell/router.h"
#include "shell/toasts.h"
#include "shell/utils.h"
#include "store/chart_stores.h"
#include "store/global.h"
#include "store/indicator_model.h"
#include "store/position_details_provider.h"
#include "store/pref.h"
#include "trade/quick_order_behavior.h"
#include "trade/quick_place_order_view.h"
#include "ui/animation.h"
#include "ui/dynamic_color.h"
#include "ui/follow_size.h"
#include "ui/layout_builder.h"
#include "ui/navigation_controller.h"

namespace fc {

namespace {

constexpr auto kOverlayFrameDelay = std::chrono::milliseconds(200);
constexpr auto kOverlayRangeDelay = std::chrono::milliseconds(250);
constexpr double kSlideSeconds = 0.25;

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
        if (KLineLocalSettings* settings = stores_.lineSettings ? stores_.lineSettings() : nullptr)
            settings->timeLineIntradayType = type;
    }

private:
    DB& db_;
    ChartStores stores_;
};

// The title of a contract row: the product and "主连" for a main series, else the contract's
// name.
std::string contractTitle(const ContractCellModel& cell) {
    return cell.isMainSeriel ? cell.contract->productName + "主连" : cell.contract->contractName;
}

// The first setting of `item` in `settings`, if any.
const DrawingDisplaySetting* findSetting(const std::vector<DrawingDisplaySetting>& settings,
                                         DrawingDisplayItem item) {
    auto it = std::find_if(settings.begin(), settings.end(),
                           [item](const DrawingDisplaySetting& s) { return s.item == item; });
    return it == settings.end() ? nullptr : &*it;
}

}  // namespace

struct TimelineVC::Views {
    QPointer<QWidget> container;
    QPointer<TimeLineView> timeLine;
    QPointer<StockInfoView> stockInfo;
    QPointer<QWidget> stockInfoSlot;
    QPointer<QLabel> snapshot;
    platform::Timer overlayFrame;
    platform::Timer overlayRange;
};

TimelineVC::TimelineVC(AppContext& context, std::shared_ptr<HistoryOperations> operations)
    : context_(context),
      hub_(context.hub()),
      db_(context.db()),
      data_(std::make_shared<TimelineModel>(std::move(operations), context.chartStores())),
      views_(std::make_unique<Views>()),
      analysisLines_(std::make_shared<AnalysisLineProvider>(db_)) {
    ticker_.setupDisplayLink();
}

TimelineVC::~TimelineVC() {
    // The hub holds the page weakly; the server subscription goes with it.
    if (subscribed_) hub_.unsubscribe(receiver_);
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
    navButtonTypes_ = {NavButtonType::set,    NavButtonType::reload,    NavButtonType::lighting,
                       NavButtonType::search, NavButtonType::lineOrder, NavButtonType::optional};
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
    if (model_)
        quickOrder_ =
            std::make_unique<QuickOrderBehavior>(*this, model_->contract, quickOrderServices);

    // The open quick-order strip moves with the keyboard.
    AppEvents& events = context_.events();
    auto followKeyboard = [weak, &events](double height, bool willHide) {
        if (auto page = weak.lock(); page && page->quickOrder_)
            page->quickOrder_->animateFollowKeyboard({height, events.keyboardAnimationDuration},
                                                     willHide);
    };
    connections_.push_back(events.keyboardWillShow.connect(
        [followKeyboard](double height) { followKeyboard(height, false); }));
    connections_.push_back(events.keyboardWillChangeFrame.connect(
        [followKeyboard](double height) { followKeyboard(height, false); }));
    connections_.push_back(
        events.keyboardWillHide.connect([followKeyboard] { followKeyboard(0.0, true); }));
    connections_.push_back(events.reloadWatchlist.connect([weak] {
        if (auto page = weak.lock()) page->updateOptionalButton();
    }));

    connections_.push_back(data_->daysShown.connect([weak](int) {
        if (auto page = weak.lock()) page->showDays();
    }));
    connections_.push_back(data_->answered.connect([weak] {
        if (auto page = weak.lock()) page->btnsNav()->stopReloadButton();
    }));
    connections_.push_back(
        data_->refused.connect([toasts = context_.toasts()](const std::string& message) {
            toasts.toast(message, ui::ToastPosition::center);
        }));
    connections_.push_back(data_->dayBackChanged.connect([weak] {
        if (auto page = weak.lock()) page->applyAnalysisVisibility();
    }));

    data_->makeDayWindow();
    drawAnalysisView_->tradeDate = data_->tradeDate();
    ticker_.delegate = std::static_pointer_cast<DotterTimerDelegate>(self());
    ticker_.interval = 1;
}

void TimelineVC::setupUI() {
    using namespace timeline_sizes;
    QWidget* content = contentView();
    auto* container = new QWidget(content);
    views_->container = container;
    ui::followContainerSize(container, content);

    setModel(context_.shell().navigation().currentContract());
    std::optional<RspQuote> quote;
    if (model_) {
        if (const RspQuote* cached = context_.quoteCache().quote(model_->contract->contractCode))
            quote = *cached;
    }
    auto* column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* timeLine =
        new TimeLineView(quote, std::static_pointer_cast<ChartsDelegate>(self()),
                         std::make_shared<StoredTimeLineSources>(db_, data_->stores()));
    timeLine->setObjectName("timeLineView");
    timeLine->model = model_;
    auto* stockInfo = new StockInfoView(quote);
    stockInfo->setObjectName("stockInfoView");
    stockInfo->setFixedHeight(stockInfoHeight);
    column->addWidget(timeLine, 1);
    column->addWidget(stockInfo, 0);
    views_->timeLine = timeLine;
    views_->stockInfo = stockInfo;

    drawAnalysisView_ =
        ui::Screen::make<DrawAnalysisView>(true, std::nullopt, overlaySafeTop, overlaySafeBottom,
                                           static_cast<DrawLineAnalysisDelegate*>(this));
    // The user's analysis lines are the detail's, shared with the K-line page, when it offers them.
    if (auto shared = context_.router().service<AnalysisLineProvider>()) analysisLines_ = shared;
    drawAnalysisView_->lineProvider = analysisLines_;
    drawAnalysisView_->toast = [toasts = context_.toasts()](const std::string& text) {
        toasts.toast(text, ui::ToastPosition::center);
    };
    drawView_ = ui::Screen::make<DrawView>(overlaySafeTop, overlaySafeBottom,
                                           std::vector<std::shared_ptr<DrawLineBody>>{});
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
    drawAnalysisView_->setQuote(quote);
    drawAnalysisView_->model = model_;
    drawView_->setQuote(quote);
    drawView_->model = model_;

    std::weak_ptr<TimelineVC> weak = self();
    views_->overlayFrame.start(kOverlayFrameDelay, [weak] {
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
    drawAnalysisView_->updateFrame(QRect(origin, price.size()));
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
    if (subscribed_) {
        hub_.unsubscribe(std::static_pointer_cast<DataReceiver>(self()),
                         std::vector<std::string>{*subscribed_});
        subscribed_.reset();
    }
    model_ = std::move(model);
    data_->setContract(model_);
    setup();
}

void TimelineVC::setup() {
    updateOptionalButton();
    if (model_) {
        btnsNav()->setSubtitles(
            std::pair<std::string, std::string>{timeline_texts::subtitle, contractTitle(*model_)});
        const std::string& code = model_->contract->contractCode;
        auto receiver = std::static_pointer_cast<DataReceiver>(self());
        receiver_ = receiver;
        hub_.subscribe(receiver, {code}, true);
        subscribed_ = code;
    }
    const std::optional<RspQuote> quote = model_ ? model_->quote : std::nullopt;
    if (drawView_) {
        drawView_->setQuote(quote);
        drawView_->model = model_;
    }
    if (drawAnalysisView_) {
        drawAnalysisView_->setQuote(quote);
        drawAnalysisView_->model = model_;
    }
    if (TimeLineView* timeLine = views_->timeLine) {
        timeLine->model = model_;
        timeLine->setQuote(quote);
    }
}

void TimelineVC::viewWillAppear(bool animated) {
    MultiSectionContainerVC::viewWillAppear(animated);
    inView_ = true;
    // The page shown is the one the ticker drives.
    ticker_.delegate = std::static_pointer_cast<DotterTimerDelegate>(self());
    // The detail's temporary drawing display reaches both overlays.
    if (auto* detail = DetailContainer::of(*this); detail && !displayChanged_) {
        std::weak_ptr<TimelineVC> weak = self();
        displayChanged_ = detail->drawingDisplayChanged.connect([weak] {
            if (auto page = weak.lock()) page->drawingDisplayChanged();
        });
    }
    const auto& current = context_.shell().navigation().currentContract();
    if (!current || (model_ && *model_ == *current)) {
        drawingDisplayChanged();
        catchUpQuote();
        data_->loadCachedDays();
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

void TimelineVC::catchUpQuote() {
    // The contract's latest quote, taken while out of view, reaches the views.
    if (!model_ || !model_->quote) return;
    const RspQuote& last = *model_->quote;
    if (views_->timeLine) views_->timeLine->setQuote(last);
    if (views_->stockInfo) views_->stockInfo->updateQuote(last);
    if (drawView_) drawView_->setQuote(last);
    if (drawAnalysisView_) drawAnalysisView_->setQuote(last);
}

void TimelineVC::switchContract(const std::shared_ptr<ContractCellModel>& contract, bool announce) {
    if (!contract) return;
    if (TimeLineView* timeLine = views_->timeLine) timeLine->clearCharts();
    ticker_.stop();
    clearChart();
    setModel(contract);
    reloadContract();
    if (!announce) return;
    context_.shell().navigation().setCurrentContract(contract);
    if (context_.env().account()) context_.events().switchContract.emit();
}

void TimelineVC::clearChart() {
    data_->clear();
    if (drawView_ && drawView_->canvas()) drawView_->canvas()->removeLineViews();
    if (drawAnalysisView_ && drawAnalysisView_->canvas())
        drawAnalysisView_->canvas()->removeAllLines();
    if (views_->stockInfo) views_->stockInfo->reloadItems();
    if (views_->timeLine) views_->timeLine->reset();
}

void TimelineVC::reloadContract() {
    if (model_) {
        if (const RspQuote* cached = context_.quoteCache().quote(model_->contract->contractCode)) {
            if (views_->timeLine) views_->timeLine->setQuote(*cached);
            if (views_->stockInfo) views_->stockInfo->updateQuote(*cached);
        }
    }
    data_->loadCachedDays();
}

void TimelineVC::showNextContract() {
    slideToContract(true);
}

void TimelineVC::showPreviousContract() {
    slideToContract(false);
}

void TimelineVC::slideToContract(bool next) {
    if (!model_) return;
    auto neighbour = SwitchContractBehavior::neighbour(*model_, next);
    if (!neighbour) return;
    QWidget* container = views_->container;
    QPixmap picture = container->grab();
    if (views_->snapshot) delete views_->snapshot.data();  // a swipe during the last slide
    auto* snapshot = new QLabel(container->parentWidget());
    snapshot->setObjectName("contractSnapshot");
    snapshot->setPixmap(picture);
    snapshot->setGeometry(container->geometry());
    snapshot->show();
    snapshot->stackUnder(drawAnalysisView_->view());
    views_->snapshot = snapshot;
    const QPoint home = container->pos();
    const QPoint offset(0, next ? container->height() : -container->height());
    container->move(home + offset);
    QPointer<QLabel> done = snapshot;
    ui::slide({{snapshot, home, home - offset}, {container, home + offset, home}}, kSlideSeconds,
              [done] {
                  if (done) done->deleteLater();
              });
    switchContract(neighbour, true);
}

// ---- Days
// ----------------------------------------------------------------------------------------

void TimelineVC::refreshData() {
    data_->refreshData();
    if (drawAnalysisView_) drawAnalysisView_->tradeDate = data_->tradeDate();
    // Nothing to wait for (no contract): the reload button stops at once.
    if (!data_->waitingForAnswers() && isViewLoaded()) btnsNav()->stopReloadButton();
}

void TimelineVC::showDays() {
    TimeLineView* timeLine = views_->timeLine;
    // Out of view the days wait in the model: coming into view shows them.
    if (!timeLine || !inView_) return;
    timeLine->reloadChart(data_->days(), data_->dayBack());
    ticker_.start();
    std::weak_ptr<TimelineVC> weak = self();
    views_->overlayRange.start(kOverlayRangeDelay, [weak] {
        if (auto page = weak.lock()) page->refreshOverlayRange();
    });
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
    if (DrawCanvas* canvas = drawView_->canvas())
        canvas->setPriceRange(minimum, maximum, reference);
    drawView_->reloadLines(false);
    if (DrawAnalysisCanvas* canvas = drawAnalysisView_->canvas()) {
        canvas->setPriceRange(minimum, maximum, reference);
        canvas->removePointViews();
    }
    applyAnalysisVisibility();
}

// ---- Live
// ----------------------------------------------------------------------------------------

void TimelineVC::didReceiveQuotes(const std::vector<RspQuote>& quotes) {
    auto merge = data_->mergeQuotes(quotes);
    if (!merge) return;
    if (!inView_) {
        // Out of view (another tab shows): the days and the cache stay current, the views wait
        // until the page comes into view again.
        data_->joinBatch(*merge);
        return;
    }
    const RspQuote& last = merge->last;
    if (views_->stockInfo) views_->stockInfo->updateQuote(last);
    // The overlays hand the quote on to their canvases, which redraw their price lines.
    if (drawView_) drawView_->setQuote(last);
    if (drawAnalysisView_) drawAnalysisView_->setQuote(last);
    TimeLineView* timeLine = views_->timeLine;
    if (!timeLine) return;
    if (!merge->joinsDayZero) {
        // A new trading day's days are on their way: nothing joins the old day 0.
        timeLine->setQuote(last);
        return;
    }
    timeLine->updateQuote(last, merge->volume, merge->average);
    // The model joins the batch the same way; only a day the chart changed otherwise (its
    // first minute) is copied back.
    const bool joined = data_->joinBatch(*merge);
    if (!joined || chartDayZeroBars() != data_->dayZeroBars()) syncDayZero();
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
    TimeLineView* timeLine = views_->timeLine;
    if (!timeLine || !inView_) return;
    std::optional<std::string> lastBar;
    const auto& days = timeLine->allModel();
    if (auto zero = days.find(0);
        zero != days.end() && zero->second.models && !zero->second.models->empty())
        lastBar = zero->second.models->back().time;
    std::optional<std::string> quoteCode;
    if (timeLine->quote()) quoteCode = timeLine->quote()->cd;
    if (data_->tick(appNow(), lastBar, quoteCode) == TimelineModel::Tick::appendMinute) {
        timeLine->appendMinuteIfNeeded(appNow());
        syncDayZero();
    }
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

void TimelineVC::updateOptionalButton() {
    const bool inWatchlist =
        model_ && WatchlistModel::count(*model_->contract, model_->isMainSeriel, db_);
    if (navButtonTypes_.empty()) navButtonTypes_.push_back(NavButtonType::optional);
    navButtonTypes_.back() = inWatchlist ? NavButtonType::optionalSelect : NavButtonType::optional;
    setupBtnsNav(navButtonTypes_);
}

void TimelineVC::updateNavButtons(NavButtonType type) {
    std::vector<NavButtonType> types;
    switch (type) {
        case NavButtonType::stopLossOpen:
            types = {NavButtonType::reload, NavButtonType::stopLossOpenSelect};
            break;
        case NavButtonType::analysis:
            types = {NavButtonType::reload, NavButtonType::analysisSelect};
            if (analysisLines_->removeUnfinishedLine()) applyAnalysisVisibility();
            break;
        case NavButtonType::lineOrder:
            types = {NavButtonType::reload, NavButtonType::lineOrderSelect};
            break;
        case NavButtonType::priceWarning:
            types = {NavButtonType::reload, NavButtonType::priceWarningSelect};
            break;
        default:
            types = {NavButtonType::set, NavButtonType::reload, NavButtonType::lighting,
                     NavButtonType::search, NavButtonType::lineOrder};
            break;
    }
    types.push_back(NavButtonType::optional);
    navButtonTypes_ = std::move(types);
    updateOptionalButton();
}

bool TimelineVC::drawViewTakesTouches() const {
    return drawView_ && drawView_->isUserInteractionEnabled();
}

void TimelineVC::startDrawing(bool on, DrawLineType type) {
    using namespace timeline_texts;
    if (!drawView_ || !drawAnalysisView_) return;
    const auto stored = context_.prefs().drawingDisplaySettings();
    auto toast = [toasts = context_.toasts()](const char* text) {
        toasts.toast(text, ui::ToastPosition::bottom);
    };
    switch (type) {
        case DrawLineType::analysisLine: {
            if (data_->dayBack() != 0) return toast(analysisNeedsOneDay);
            const auto* shown = findSetting(drawAnalysisView_->drawingDisplayTemp,
                                            DrawingDisplayItem::analysisLine);
            if (!shown || shown->state != 1) return toast(analysisHidden);
            break;
        }
        case DrawLineType::stopLoss: {
            const auto positions =
                positionsSource ? positionsSource() : std::vector<std::shared_ptr<RspPosition>>{};
            if (model_ &&
                filterPositionsByContract(positions, model_->contract->contractCode).empty())
                return toast(noPosition);
            const auto* shown = findSetting(stored, DrawingDisplayItem::stopLossLine);
            if (shown && shown->state == 0) return toast(stopLossHidden);
            break;
        }
        case DrawLineType::conditionOrder: {
            const auto* shown = findSetting(stored, DrawingDisplayItem::orderLine);
            if (shown && shown->state == 0) return toast(orderLineHidden);
            break;
        }
        case DrawLineType::warning:
        case DrawLineType::positionLine:
        case DrawLineType::pendingLine:
            break;
    }
    const bool analysis = type == DrawLineType::analysisLine;
    if (type == drawView_->lineType) {
        setOverlayTouches(on && !analysis, on && analysis);
    } else {
        setOverlayTouches(!analysis, analysis);
    }
    drawView_->lineType = type;
    drawView_->updateInteractionState();
    drawAnalysisView_->lineType = type;
    drawAnalysisView_->updateInteractionState();
    if (drawView_->isUserInteractionEnabled()) drawView_->updateButtons(type);
    updateNavButtons(drawingModeButton(type));
}

void TimelineVC::setDrawingMode(bool on, DrawLineType type) {
    if (!drawView_ || !drawAnalysisView_) return;
    const bool analysis = type == DrawLineType::analysisLine;
    setOverlayTouches(!analysis && on, analysis && on);
    drawAnalysisView_->lineType = type;
    drawAnalysisView_->updateInteractionState();
    drawView_->lineType = type;
    drawView_->updateInteractionState();
}

void TimelineVC::setOverlayTouches(bool drawTouches, bool analysisTouches) {
    drawView_->setUserInteractionEnabled(drawTouches);
    drawAnalysisView_->setUserInteractionEnabled(analysisTouches);
}

void TimelineVC::didTapNavButton(NavButton& button) {
    switch (button.type()) {
        case NavButtonType::lineOrder:
            if (!Utils::checkLogin(this)) return;
            break;
        case NavButtonType::lighting:
            if (!Utils::checkLogin(this) || !quickOrder_) return;
            if (quickOrder_->isActive()) {
                enableSwipes();
                quickOrder_->deactivate();
            } else {
                quickOrder_->activate();
                enableSwipes();
                suspendTabSwipe(quickOrder_.get());
            }
            return;
        default:
            break;
    }
    navActionBehavior_->didTapNavButton(button);
}

void TimelineVC::enableSwipes() {
    if (contractBehavior_) {
        contractBehavior_->gestureActionEnable = true;
        contractBehavior_->swipeBehavior()->setEnabled(true);
    }
    if (horizontalSwipe_) horizontalSwipe_->setEnable(true);
}

void TimelineVC::suspendTabSwipe(const void* behavior) {
    if (!horizontalSwipe_) return;
    horizontalSwipe_->setEnable(false);
    if (behavior == quickOrder_.get()) return;
    if (quickOrder_) quickOrder_->deactivate();
    horizontalSwipe_->setEnable(true);
}

// ---- The main menu
// -------------------------------------------------------------------------------

void TimelineVC::toggleDrawing(DrawLineType type) {
    startDrawing(!drawViewTakesTouches(), type);
}

std::shared_ptr<TimelineVC> makeTimelinePage(AppContext& context) {
    auto page = ui::Screen::make<TimelineVC>(context, std::make_shared<HistoryOperations>());
    page->positionsSource = [&positions = context.positions()] { return positions.positions(); };
    page->quickOrderServices = QuickOrderServices::of(context);
    std::weak_ptr<TimelineVC> weak = page;
    page->drawingDisplaySource = [weak] {
        auto self = weak.lock();
        return self ? DetailContainer::drawingDisplayOf(*self)
                    : std::vector<DrawingDisplaySetting>{};
    };
    return page;
}

}  // namespace fc
