#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "net/liveness.h"

namespace fc {

// What a figure on a screen is worked from: the links it came over and the record it reads.
// A derived figure (an available sum, a risk ratio, an estimate, a legend) names every link it
// is worked from.
struct FigureSource {
    bool market = false;   // a contract's quote
    bool trade = false;    // the account, the positions, the orders and the deals
    std::string contract;  // the quote it reads; empty: each row's own, or none chosen yet

    static FigureSource quote(std::string contract = {}) {
        return {.market = true, .trade = false, .contract = std::move(contract)};
    }
    static FigureSource tradeRecords() { return {.market = false, .trade = true, .contract = {}}; }
    static FigureSource quoteAndTrade(std::string contract = {}) {
        return {.market = true, .trade = true, .contract = std::move(contract)};
    }
};

// A figure declared once where its screen makes it: the view that draws it, what it shows, where
// it comes from. It has the outage look while any of its links is lost and its live look only
// once every one is back and its quote is fresh; a page shown again asks it, as every repaint
// does. The hub's liveness lists every declared figure alive (what the screens show is checked
// against it). Main loop only.
class LiveFigure {
public:
    // `owner` is the view that draws the figure; `name` says what it shows.
    LiveFigure(Liveness& liveness, const void* owner, std::string name, FigureSource source);
    ~LiveFigure();
    LiveFigure(const LiveFigure&) = delete;
    LiveFigure& operator=(const LiveFigure&) = delete;

    // Another view that draws the figure (a label inside the owner, a cell's text).
    void addView(const void* view) { views_.push_back(view); }
    // Whether `view` draws the figure: the owner or a view added.
    bool drawnBy(const void* view) const;

    // The quote it reads, when the screen shows another contract.
    void setContract(std::string contract) { source_.contract = std::move(contract); }

    // Every link it is worked from is live, and its quote fresh.
    bool live() const { return live(source_.contract); }
    // The same for a figure of a row that reads the row's own quote.
    bool live(const std::string& contract) const;

    // The colour to draw it in: `liveColor` while live, the outage colour otherwise.
    std::string_view color(std::string_view liveColor) const;
    std::string_view color(std::string_view liveColor, const std::string& contract) const;
    // The colour that replaces a figure's own while it is not live; none while it is (for views
    // whose figures keep colours of their own when live).
    std::optional<std::string_view> outageColor() const;

    // Each change of a link (a quote coming back is told by the quote itself).
    Signal<>& changed() { return liveness_->changed; }

    const void* owner() const { return owner_; }
    const std::string& name() const { return name_; }
    const FigureSource& source() const { return source_; }

private:
    friend class Liveness;
    Liveness* liveness_;  // none once the hub went (a screen kept past its hub shows nothing live)
    const void* owner_;
    std::vector<const void*> views_;
    std::string name_;
    FigureSource source_;
};

}  // namespace fc
