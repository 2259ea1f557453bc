/*
 * Holds the behaviour of a chart page around its contract, its button bar, the quick order panel
 * and the two drawing overlays. takeContract drops the old quote subscription and stores the new
 * row; showContract then subscribes for that row and feeds the overlays. Changes of the bar end in
 * updateOptionalButton, which fills the last place and hands the buttons over. Drawing modes go
 * through startDrawing, which may refuse, or setDrawingMode, which does not; neither switches on
 * both overlays together.
 */
#include "chartscreens/chart_page_vc.h"

#include <QtGui/qpixmap.h>
#include <QtWidgets/qlabel.h>

#include <algorithm>

#include "base/app_events.h"
#include "drawing/analysis_line_provider.h"
#include "model/contract_cell_model.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "model/watchlist_model.h"
#include "net/data_dispatcher.h"
#include "net/live_figure.h"
#include "shell/app_context.h"
#include "shell/horizontal_swipe_behavior.h"
#include "shell/login_gate.h"
#include "shell/nav_action_behavior.h"
#include "shell/navigation_state.h"
#include "shell/router.h"
#include "shell/swipe_behavior.h"
#include "shell/toasts.h"
#include "shell/utils.h"
#include "store/position_details_provider.h"
#include "store/pref.h"
#include "trade/quick_order_behavior.h"
#include "ui/animation.h"
#include "ui/while_alive.h"

namespace fc {

namespace {

// The state of `item` in `settings`; none when it is missing.
std::optional<int> displayState(const std::vector<DrawingDisplaySetting>& settings,
                                DrawingDisplayItem item) {
    auto it = std::find_if(settings.begin(), settings.end(),
                           [item](const DrawingDisplaySetting& s) { return s.item == item; });
    if (it == settings.end()) return std::nullopt;
    return it->state;
}

// Only the plain form of a button has a selected form. A type that is already selected, such as
// analysisSelect, gives none, and updateNavButtons then falls back to the default bar;
// closeAnalysisByKey relies on this.
std::optional<NavButtonType> selectedForm(NavButtonType type) {
    switch (type) {
        case NavButtonType::stopLossOpen:
            return NavButtonType::stopLossOpenSelect;
        case NavButtonType::analysis:
            return NavButtonType::analysisSelect;
        case NavButtonType::lineOrder:
            return NavButtonType::lineOrderSelect;
        case NavButtonType::priceWarning:
            return NavButtonType::priceWarningSelect;
        default:
            return std::nullopt;
    }
}

}  // namespace

ChartPageVC::ChartPageVC(AppContext& context)
    : context_(context), hub_(context.hub()), db_(context.db()) {
    ticker_.setupDisplayLink();
    ticker_.interval = 1;
}

ChartPageVC::~ChartPageVC() {
    // The hub holds the page weakly; the server subscription goes with it.
    if (subscribed_) hub_.unsubscribe(receiver_);
}

// Must run once a shared_ptr owns the page: weak_from_this is empty before that, for instance in
// the constructor, and drawingDisplaySource would then return an empty list for good.
void ChartPageVC::useAppServices() {
    positionsSource = [&positions = context_.positions()] { return positions.positions(); };
    quickOrderServices = QuickOrderServices::of(context_);
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    drawingDisplaySource = [weak] {
        auto self = weak.lock();
        return self ? DetailContainer::drawingDisplayOf(*self)
                    : std::vector<DrawingDisplaySetting>{};
    };
}

// A main series is named after its product, so a product named 螺纹钢 reads "螺纹钢主连"; another row
// shows the name of its contract, and "--" stands in when there is none.
std::string ChartPageVC::contractName() const {
    if (!row_ || !row_->contract) return "--";
    return row_->isMainSeriel ? row_->contract->productName + "主连" : row_->contract->contractName;
}

// ---- Contract ----------------------------------------------------------------------------------

void ChartPageVC::subscribe() {
    if (!row_ || !row_->contract) return;
    const std::string& code = row_->contract->contractCode;
    auto receiver = std::static_pointer_cast<DataReceiver>(
        std::static_pointer_cast<ChartPageVC>(shared_from_this()));
    hub_.subscribe(receiver, {code}, true);
    // Kept for the destructor, where shared_from_this can no longer be used to name the receiver.
    receiver_ = receiver;
    // The code is remembered apart from the row, so that unsubscribe names what was subscribed
    // whatever row_ holds by then.
    subscribed_ = code;
}

void ChartPageVC::unsubscribe() {
    if (!subscribed_) return;
    hub_.unsubscribe(receiver_, std::vector<std::string>{*subscribed_});
    subscribed_.reset();
}

// Takes over the row without showing it. The old subscription ends before row_ changes, and the
// quote figures declared so far are pointed at the new code, or at an empty one when there is no
// contract. Subscribing again is left to showContract.
void ChartPageVC::takeContract(std::shared_ptr<ContractCellModel> row) {
    unsubscribe();
    row_ = std::move(row);
    const std::string code = row_ && row_->contract ? row_->contract->contractCode : std::string();
    for (auto& figure : quoteFigures_) figure->setContract(code);
}

// Creates both figures on the first call only; later calls ignore `overlay` and `name` and just
// read the two states. The quote figure also joins quoteFigures_, so it follows a change of
// contract, while the trade figure does not depend on the contract.
LinksLive ChartPageVC::tradingLinesLive(const QWidget* overlay, const char* name) {
    if (!linesTrade_) {
        linesQuote_ = &declareQuoteFigure(overlay, name);
        linesTrade_ = std::make_unique<LiveFigure>(hub_.liveness(), overlay, name,
                                                   FigureSource::tradeRecords());
    }
    return {.quote = linesQuote_->live(), .trade = linesTrade_->live()};
}

const LiveFigure& ChartPageVC::declareQuoteFigure(const QWidget* owner, std::string name) {
    const std::string code = row_ && row_->contract ? row_->contract->contractCode : std::string();
    // Each figure is allocated on its own, so the returned reference, and linesQuote_, stay valid
    // when the vector grows.
    quoteFigures_.push_back(std::make_unique<LiveFigure>(hub_.liveness(), owner, std::move(name),
                                                         FigureSource::quote(code)));
    return *quoteFigures_.back();
}

// Also valid without a row: the watchlist button is refreshed, and the overlays receive an empty
// quote and a null model in place of the previous contract's.
void ChartPageVC::showContract() {
    updateOptionalButton();
    if (row_) {
        updateSubtitles();
        subscribe();
    }
    const std::optional<RspQuote> quote = row_ ? row_->quote : std::nullopt;
    setOverlayQuote(quote);
    if (drawView_) drawView_->model = row_;
    if (drawAnalysisView_) drawAnalysisView_->model = row_;
}

const RspQuote* ChartPageVC::cachedQuote() const {
    if (!row_ || !row_->contract) return nullptr;
    return context_.quoteCache().quote(row_->contract->contractCode);
}

// The navigation state is set before the event goes out, so a listener that reads the current
// contract from it finds the new one. Without an account the state still changes, but no event is
// sent.
void ChartPageVC::announceContract(const std::shared_ptr<ContractCellModel>& contract) {
    context_.shell().navigation().setCurrentContract(contract);
    if (context_.env().account()) context_.events().switchContract.emit();
}

void ChartPageVC::setOverlayQuote(const std::optional<RspQuote>& quote) {
    if (drawView_) drawView_->setQuote(quote);
    if (drawAnalysisView_) drawAnalysisView_->setQuote(quote);
}

void ChartPageVC::slideToContract(bool next) {
    if (!row_) return;
    auto neighbour = SwitchContractBehavior::neighbour(*row_, next);
    if (!neighbour) return;
    QWidget* content = slidingContent_;
    // The picture is grabbed before replaceContract runs, while the content still shows the old
    // contract. Hidden content skips the slide and the contract changes at once.
    if (content && content->isVisible()) {
        // The old picture slides away in a snapshot, under the overlays, while the new contract
        // loads underneath.
        QPixmap picture = content->grab();
        if (snapshot_) delete snapshot_.data();  // a swipe during the last slide
        // Shares the parent of the content, so that the content's geometry is valid for it without
        // conversion.
        auto* snapshot = new QLabel(content->parentWidget());
        snapshot->setObjectName("contractSnapshot");
        snapshot->setPixmap(picture);
        snapshot->setGeometry(content->geometry());
        snapshot->show();
        if (drawAnalysisView_) snapshot->stackUnder(drawAnalysisView_->view());
        snapshot_ = snapshot;
        const QPoint home = content->pos();
        // With a height of 600 and the next contract, the offset is +600: the snapshot moves from
        // home to 600 above it while the content comes up from 600 below. For the previous
        // contract both directions are reversed.
        const QPoint offset(0, next ? content->height() : -content->height());
        content->move(home + offset);
        // A further swipe may delete this snapshot before its slide ends; the QPointer is then
        // null and the end of the slide leaves it alone.
        QPointer<QLabel> done = snapshot;
        ui::slide({{snapshot, home, home - offset}, {content, home + offset, home}}, kSlideSeconds,
                  [done] {
                      if (done) done->deleteLater();
                  });
    }
    replaceContract(neighbour);
    announceContract(neighbour);
}

// ---- The bar -----------------------------------------------------------------------------------

void ChartPageVC::updateOptionalButton() {
    if (navButtonTypes_.empty()) navButtonTypes_ = defaultNavButtons();
    const bool inWatchlist =
        row_ && row_->contract && WatchlistModel::count(*row_->contract, row_->isMainSeriel, db_);
    // The last place of the bar belongs to the watchlist button. A list put into navButtonTypes_
    // has to keep a place for it there, since whatever stands last is overwritten.
    navButtonTypes_.back() = inWatchlist ? NavButtonType::optionalSelect : NavButtonType::optional;
    setupBtnsNav(navButtonTypes_);
}

void ChartPageVC::updateNavButtons(NavButtonType type) {
    if (auto selected = selectedForm(type)) {
        // The plain `optional` only holds the place; updateOptionalButton sets its real state. For
        // lineOrder on a contract in the watchlist the bar becomes reload, lineOrderSelect,
        // optionalSelect.
        navButtonTypes_ = {NavButtonType::reload, *selected, NavButtonType::optional};
    } else {
        navButtonTypes_ = defaultNavButtons();
    }
    updateOptionalButton();
}

void ChartPageVC::enableSwipes() {
    if (contractBehavior_) {
        contractBehavior_->gestureActionEnable = true;
        contractBehavior_->swipeBehavior()->setEnabled(true);
    }
    if (horizontalSwipe_) horizontalSwipe_->setEnable(true);
}

// With `keepQuickOrder` the horizontal swipe stays off while the panel is up. Otherwise the quick
// order panel is closed and the swipe ends up on again, so only the first case leaves it disabled.
void ChartPageVC::panelDidShow(bool keepQuickOrder) {
    if (horizontalSwipe_) horizontalSwipe_->setEnable(false);
    if (keepQuickOrder) return;
    if (quickOrder_) quickOrder_->deactivate();
    if (horizontalSwipe_) horizontalSwipe_->setEnable(true);
}

void ChartPageVC::closeQuickOrderByKey() {
    if (!quickOrder_) return;
    quickOrder_->closeByKey = [this] {
        enableSwipes();
        quickOrder_->deactivate();
    };
}

// Does nothing until the analysis overlay exists, so it has to be called after the overlay is
// made. The callback holds the page weakly and returns early once the page is gone.
void ChartPageVC::closeAnalysisByKey() {
    if (!drawAnalysisView_) return;
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    drawAnalysisView_->closeByKey = [weak] {
        auto page = std::static_pointer_cast<ChartPageVC>(weak.lock());
        if (!page) return;
        // Passing the selected form restores the default bar, as it has no selected form of its
        // own.
        page->updateNavButtons(NavButtonType::analysisSelect);
        page->setDrawingMode(false, DrawLineType::analysisLine);
    };
}

// The page's own buttons come first, and a tap they handle goes no further. Quick order and line
// order need a login. Quick order is handled here completely; the other buttons close the page's
// panels and then go to the navigation behaviour.
void ChartPageVC::didTapNavButton(NavButton& button) {
    if (handlePageButton(button)) return;
    switch (button.type()) {
        case NavButtonType::lighting: {
            if (!context_.logins().check(this)) return;
            enableSwipes();
            if (!quickOrder_) return;
            if (quickOrder_->isActive()) {
                quickOrder_->deactivate();
                return;
            }
            closePagePanels();
            quickOrder_->activate();
            // The order matters: enableSwipes turns both swipes on, then panelDidShow(true) takes
            // the horizontal one away, leaving the swipe between contracts on beside the open
            // panel.
            enableSwipes();
            panelDidShow(true);
            return;
        }
        case NavButtonType::lineOrder:
            if (!context_.logins().check(this)) return;
            break;
        default:
            break;
    }
    closePagePanels();
    if (navActionBehavior_) navActionBehavior_->didTapNavButton(button);
}

void ChartPageVC::followAppEvents() {
    AppEvents& events = context_.events();
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    // The animation duration is read when the keyboard event arrives, not when the connection is
    // made, so the panel moves with the duration set at that moment.
    auto follow = [weak, &events](double height, bool willHide) {
        auto page = std::static_pointer_cast<ChartPageVC>(weak.lock());
        if (page && page->quickOrder_)
            page->quickOrder_->animateFollowKeyboard({height, events.keyboardAnimationDuration},
                                                     willHide);
    };
    connections_.push_back(ui::connectWhileAlive(
        *this, events.keyboardWillShow, [follow](double height) { follow(height, false); }));
    connections_.push_back(ui::connectWhileAlive(
        *this, events.keyboardWillChangeFrame, [follow](double height) { follow(height, false); }));
    connections_.push_back(
        ui::connectWhileAlive(*this, events.keyboardWillHide, [follow] { follow(0.0, true); }));
    connections_.push_back(ui::connectWhileAlive(*this, events.reloadWatchlist, [weak] {
        if (auto page = std::static_pointer_cast<ChartPageVC>(weak.lock()))
            page->updateOptionalButton();
    }));
}

// ---- Drawing modes -----------------------------------------------------------------------------

std::shared_ptr<AnalysisLineProvider> ChartPageVC::sharedAnalysisLines() const {
    return context_.router().service<AnalysisLineProvider>();
}

std::function<void(const std::string&)> ChartPageVC::centreToast() const {
    // Captures the toasts object and not the page, so the returned function does not reach back
    // into the page when called.
    return [toasts = context_.toasts()](const std::string& text) {
        toasts.toast(text, ui::ToastPosition::center);
    };
}

void ChartPageVC::toast(std::string_view text, ui::ToastPosition position) const {
    context_.toasts().toast(text, position);
}

bool ChartPageVC::drawViewTakesTouches() const {
    return drawView_ && drawView_->isUserInteractionEnabled();
}

// Gives the first reason that forbids the mode, or none. For analysisLine the analysis overlay
// must exist already, as it is read without a test; startDrawing makes sure of that before it
// asks.
std::optional<DrawingRefusal> ChartPageVC::drawingRefusal(DrawLineType type) const {
    switch (type) {
        case DrawLineType::analysisLine: {
            if (showsEarlierDays()) return DrawingRefusal::earlierDaysShown;
            // The detail's working copy decides; a missing entry hides the lines.
            const auto shown = displayState(drawAnalysisView_->drawingDisplayTemp,
                                            DrawingDisplayItem::analysisLine);
            // Only a state of 1 passes: a missing entry, 0 or another value refuses.
            if (!shown || *shown != 1) return DrawingRefusal::analysisHidden;
            return std::nullopt;
        }
        case DrawLineType::stopLoss: {
            // Without a contract there is nothing to match positions against, so this check is
            // skipped and only the display setting counts.
            if (row_ && row_->contract) {
                const auto positions = positionsSource
                                           ? positionsSource()
                                           : std::vector<std::shared_ptr<RspPosition>>{};
                if (filterPositionsByContract(positions, row_->contract->contractCode).empty())
                    return DrawingRefusal::noPosition;
            }
            // The stored settings decide; only an explicit 0 hides the lines.
            const auto stored = context_.prefs().drawingDisplaySettings();
            // An empty optional never equals 0, so a missing entry allows the mode, the reverse of
            // the analysis case above.
            if (displayState(stored, DrawingDisplayItem::stopLossLine) == 0)
                return DrawingRefusal::stopLossHidden;
            return std::nullopt;
        }
        case DrawLineType::conditionOrder: {
            const auto stored = context_.prefs().drawingDisplaySettings();
            if (displayState(stored, DrawingDisplayItem::orderLine) == 0)
                return DrawingRefusal::orderLineHidden;
            return std::nullopt;
        }
        case DrawLineType::warning:
        case DrawLineType::positionLine:
        case DrawLineType::pendingLine:
            break;
    }
    return std::nullopt;
}

// `on` counts only when `type` is the mode already set. If stopLoss is set, a call with false
// turns both overlays off; if warning is set, the same call still switches to stopLoss and gives
// touches to the trading overlay.
void ChartPageVC::startDrawing(bool on, DrawLineType type) {
    makeOverlays();
    if (!drawView_ || !drawAnalysisView_) return;
    // Refusal comes before any change to the touches, the mode or the bar, so a refused request
    // leaves the running mode as it was.
    if (auto refusal = drawingRefusal(type))
        return toast(drawingRefusalText(*refusal), refusalPlace(*refusal));
    const bool analysis = type == DrawLineType::analysisLine;
    if (type == drawView_->lineType) {
        // The same mode again: `on` decides for the overlay of the mode.
        drawView_->setUserInteractionEnabled(on && !analysis);
        drawAnalysisView_->setUserInteractionEnabled(on && analysis);
    } else {
        drawView_->setUserInteractionEnabled(!analysis);
        drawAnalysisView_->setUserInteractionEnabled(analysis);
    }
    // Stored only now, because the comparison above needs the previous mode.
    drawView_->lineType = type;
    drawView_->updateInteractionState();
    drawAnalysisView_->lineType = type;
    drawAnalysisView_->updateInteractionState();
    if (drawView_->isUserInteractionEnabled()) drawView_->updateButtons(type);
    updateNavButtons(drawingModeButton(type));
}

// Applies `on` as given, with no refusal and no comparison with the previous mode, and leaves the
// bar to the caller. With false both overlays stop taking touches, whatever the type.
void ChartPageVC::setDrawingMode(bool on, DrawLineType type) {
    makeOverlays();
    if (!drawView_ || !drawAnalysisView_) return;
    const bool analysis = type == DrawLineType::analysisLine;
    drawView_->setUserInteractionEnabled(on && !analysis);
    drawAnalysisView_->setUserInteractionEnabled(on && analysis);
    drawAnalysisView_->lineType = type;
    drawAnalysisView_->updateInteractionState();
    drawView_->lineType = type;
    drawView_->updateInteractionState();
}

// A page without a contract counts as live, since it has no quote that could be out of date.
bool ChartPageVC::quoteLive() const {
    return !row_ || !row_->contract ||
           context_.hub().liveness().quote(row_->contract->contractCode);
}

}  // namespace fc
