#pragma once

#include <QtCore/qpointer.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "charts/dotter_timer.h"
#include "chartscreens/drawing_mode.h"
#include "drawing/draw_analysis_view.h"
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
#include "ui/hud.h"

namespace fc {

class AnalysisLineProvider;
class LiveFigure;
class AppContext;
class ContractCellModel;
class DB;
class HorizontalSwipeBehavior;
class NavActionBehavior;
class QuickOrderBehavior;
struct RspQuote;

// What the time-line and the K-line pages of the contract detail share: the contract shown and
// its quote subscription while the page lives, the two drawing overlays and the drawing modes
// with their refusals, the button bar with its star, the quick-order strip and the swipes, the
// slide to the neighbouring contract, the once-a-second ticker and the toasts. Each page keeps
// its chart, its data and what its bar does differently.
class ChartPageVC : public MultiSectionContainerVC,
                    public DataReceiver,
                    public SwitchContractBehaviorDelegate,
                    public BtnsNavViewDelegate,
                    public DotterTimerDelegate,
                    public DrawLineAnalysisDelegate,
                    public NavActionScreen,
                    public QuickPlaceOrderViewDelegate,
                    public DetailPage {
public:
    // The slide to the neighbouring contract.
    static constexpr double kSlideSeconds = 0.25;
    // The drawing overlays' margins over the chart.
    static constexpr double kOverlaySafeTop = 20;
    static constexpr double kOverlaySafeBottom = 0.5;

    ~ChartPageVC() override;

    // The working copy of the drawing-display settings of the hosting detail; none outside one.
    std::function<std::vector<DrawingDisplaySetting>()> drawingDisplaySource;
    // The logged-in user's open positions (the stop-loss mode needs one of the contract); none
    // when not given.
    std::function<std::vector<std::shared_ptr<RspPosition>>()> positionsSource;
    // What the quick-order strip works with (set before the page loads); none given: the strip
    // shows no prices and no positions.
    QuickOrderServices quickOrderServices;
    // The three above from the app context: its positions, its strip services and the working
    // copy of the detail that hosts the page. The pages' factories call it.
    void useAppServices();

    const std::shared_ptr<ContractCellModel>& model() const { return row_; }
    // The contract's name in the bar: the product name and "主连" for a main series, else the
    // contract's name; "--" without a row.
    std::string contractName() const;

    QuickOrderBehavior* quickOrderBehavior() const { return quickOrder_.get(); }
    HorizontalSwipeBehavior* horizontalSwipeBehavior() const { return horizontalSwipe_.get(); }
    SwitchContractBehavior* contractBehavior() const { return contractBehavior_.get(); }
    const std::vector<NavButtonType>& navButtonTypes() const { return navButtonTypes_; }
    // The once-a-second ticker, running while the page shows its chart.
    const DisplayLinkTicker& ticker() const { return ticker_; }

    // ---- The bar -------------------------------------------------------------------------------
    // The star as the last button, filled when the contract is in the watchlist.
    void updateOptionalButton();
    // The buttons of a drawing mode (refresh, the mode's highlighted button, the star) or, for any
    // other type, the page's default set.
    void updateNavButtons(NavButtonType type) override;
    // The quick-order strip (behind the login gate), the order lines' login gate, then the
    // actions every bar shares.
    void didTapNavButton(NavButton& button) override;
    // The contract swipes and the tab swipe back on.
    void enableSwipes();

    // ---- Drawing modes -------------------------------------------------------------------------
    bool drawViewTakesTouches() const override;
    // Enters a drawing mode (`on` for the overlay of the mode when it is already the current
    // one), unless refused with a toast (drawingRefusal).
    void startDrawing(bool on, DrawLineType type) override;
    // Switches the overlays to `type` without checks and without touching the bar.
    void setDrawingMode(bool on, DrawLineType type) override;
    // The main menu's drawing item of `type`: its mode on while the trading-line overlay takes
    // no touches, else off.
    void toggleDrawing(DrawLineType type) { startDrawing(!drawViewTakesTouches(), type); }

    // ---- Contract ------------------------------------------------------------------------------
    std::shared_ptr<ContractCellModel> currentContractModel() const override { return row_; }
    void showNextContract() override { slideToContract(true); }
    void showPreviousContract() override { slideToContract(false); }

protected:
    explicit ChartPageVC(AppContext& context);

    // Whether the contract's quote is live (no contract: nothing to grey).
    bool quoteLive() const;
    // Declares a figure `owner` draws from the contract's quote (it follows the page to the next
    // contract); it lives as long as the page.
    const LiveFigure& declareQuoteFigure(const QWidget* owner, std::string name);
    // The links of the trading lines `overlay` draws, as its figures (declared as `name` at the
    // first call: the contract's quote and the trade link) say now.
    LinksLive tradingLinesLive(const QWidget* overlay, const char* name);

    // The page's buttons when no drawing mode is on, the star last.
    virtual std::vector<NavButtonType> defaultNavButtons() const = 0;
    // A button the page handles itself; true when it did.
    virtual bool handlePageButton(NavButton& button) {
        (void)button;
        return false;
    }
    // Closes the page's own panels before the strip opens or the bar's shared actions run.
    virtual void closePagePanels() {}
    // Whether the chart shows earlier days than the current one (no analysis lines then).
    virtual bool showsEarlierDays() const { return false; }
    // Where a refusal's toast shows.
    virtual ui::ToastPosition refusalPlace(DrawingRefusal refusal) const {
        (void)refusal;
        return ui::ToastPosition::bottom;
    }
    // Makes the overlays when the page makes them on first use.
    virtual void makeOverlays() {}

    // The bar's two subtitles for the contract.
    virtual void updateSubtitles() = 0;

    // A page's setModel: takeContract ends the old contract's subscription and takes the new
    // one; once the page's data has it too, showContract names it in the bar, subscribes to its
    // quotes and hands it to the overlays.
    void takeContract(std::shared_ptr<ContractCellModel> row);
    void showContract();
    // The contract's cached quote, if any.
    const RspQuote* cachedQuote() const;
    // Makes `contract` the current contract of the app and, with a broker account, tells it.
    void announceContract(const std::shared_ptr<ContractCellModel>& contract);
    // The tab swipe rests while a panel of this page is open; unless `keepQuickOrder`, the strip
    // closes and the tab swipe comes back.
    void panelDidShow(bool keepQuickOrder);
    // Esc closes the quick-order strip, once made, as its bar button does.
    void closeQuickOrderByKey();
    // Esc on the analysis tool bar leaves the analysis mode, as the bar's highlighted button
    // does, before Esc may leave the page; for the analysis overlay once made.
    void closeAnalysisByKey();
    // The open strip follows the keyboard, the star follows the watchlist.
    void followAppEvents();
    // The user's analysis lines when the app offers them; none otherwise.
    std::shared_ptr<AnalysisLineProvider> sharedAnalysisLines() const;
    // What the analysis overlay toasts, in the middle of the window.
    std::function<void(const std::string&)> centreToast() const;
    void toast(std::string_view text, ui::ToastPosition position) const;
    // The quote reaches both overlays.
    void setOverlayQuote(const std::optional<RspQuote>& quote);
    // Why a drawing mode cannot start now; none when it can.
    std::optional<DrawingRefusal> drawingRefusal(DrawLineType type) const;

    AppContext& context_;
    DataDispatcher& hub_;
    DB& db_;
    DisplayLinkTicker ticker_;
    std::shared_ptr<ContractCellModel> row_;
    std::vector<std::unique_ptr<LiveFigure>> quoteFigures_;
    const LiveFigure* linesQuote_ = nullptr;
    std::unique_ptr<LiveFigure> linesTrade_;
    // The chart and its quote box, which slide to the next contract.
    QPointer<QWidget> slidingContent_;
    std::vector<NavButtonType> navButtonTypes_;
    std::shared_ptr<NavActionBehavior> navActionBehavior_;
    std::unique_ptr<SwitchContractBehavior> contractBehavior_;
    std::unique_ptr<HorizontalSwipeBehavior> horizontalSwipe_;
    std::unique_ptr<QuickOrderBehavior> quickOrder_;
    std::shared_ptr<DrawView> drawView_;
    std::shared_ptr<DrawAnalysisView> drawAnalysisView_;
    std::vector<Connection> connections_;
    Connection displayChanged_;  // the hosting detail's drawing-display changes
    // Between will-appear and will-disappear: out of view the page keeps its data current (it
    // stays subscribed) and lays out and paints nothing.
    bool inView_ = false;

private:
    void slideToContract(bool next);
    void subscribe();
    void unsubscribe();

    std::optional<std::string> subscribed_;
    std::weak_ptr<DataReceiver> receiver_;
    QPointer<QWidget> snapshot_;
};

// A chart page made with the context and `args`, on the app's services (useAppServices).
template <class Page, class... Args>
std::shared_ptr<Page> makeChartPage(AppContext& context, Args&&... args) {
    auto page = ui::Screen::make<Page>(context, std::forward<Args>(args)...);
    page->useAppServices();
    return page;
}

}  // namespace fc
