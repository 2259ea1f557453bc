/*
 * Decides whether a figure gets its live colour, and keeps it on its hub's list while both exist.
 * The colour methods rest on `live`, which asks the hub about the links the source names. Either
 * object may go first: the figure leaves the list if the hub is still there, and a hub that goes
 * first clears the figure's pointer.
 */
#include "net/live_figure.h"

#include <algorithm>

namespace fc {

namespace {

// A figure's colour: `liveColor` while its links are live, the outage colour otherwise.
constexpr std::string_view figureColor(std::string_view liveColor, bool live) {
    return live ? liveColor : kOutageColor;
}

}  // namespace

LiveFigure::LiveFigure(Liveness& liveness, const void* owner, std::string name, FigureSource source)
    : liveness_(&liveness), owner_(owner), name_(std::move(name)), source_(std::move(source)) {
    liveness_->figures_.push_back(this);
}

LiveFigure::~LiveFigure() {
    if (liveness_) std::erase(liveness_->figures_, this);
}

bool LiveFigure::drawnBy(const void* view) const {
    return view == owner_ || std::ranges::find(views_, view) != views_.end();
}

bool LiveFigure::live(const std::string& contract) const {
    if (!liveness_) return true;
    if (source_.trade && !liveness_->trade()) return false;
    // With no contract chosen only the trade link counts, so a quote-and-trade figure is live once
    // that link is.
    return !source_.market || contract.empty() || liveness_->quote(contract);
}

std::string_view LiveFigure::color(std::string_view liveColor) const {
    return figureColor(liveColor, live());
}

std::string_view LiveFigure::color(std::string_view liveColor, const std::string& contract) const {
    return figureColor(liveColor, live(contract));
}

std::optional<std::string_view> LiveFigure::outageColor() const {
    if (live()) return std::nullopt;
    return figureColor({}, false);
}

}  // namespace fc
