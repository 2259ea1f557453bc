#pragma once

// The census of live figures. Every figure the app declares (LiveFigure, net/live_figure.h) is
// named in the table of figure_audits.cpp with the screen tests that audit it: in an outage
// (OutageAudit) and shown again (ShownAgainAudit). The census test finds the declarations in the
// code, so a figure declared later fails it until its row is here; and a test the table names
// fails unless its audits read that figure (the screen fixture checks it as the test ends).
// The table also says which links each figure is worked from, as the figure is, not as it is
// declared: the outage audit requires the outage look of a figure while any of those links is
// lost, and a figure worked from both links must be audited with each lost alone, so that a
// declaration naming fewer links than the figure is worked from shows live in an outage.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace fc {
class LiveFigure;
class Liveness;
}  // namespace fc

namespace fc::testing {

enum class FigureAudit { outage, shownAgain };

// The links a figure's numbers are worked from.
struct WorkedFrom {
    bool market = false;  // a contract's quote
    bool trade = false;   // the account, the positions, the orders and the deals
};
inline constexpr WorkedFrom kFromQuote{.market = true, .trade = false};
inline constexpr WorkedFrom kFromTrade{.market = false, .trade = true};
inline constexpr WorkedFrom kFromBoth{.market = true, .trade = true};

struct FigureAudits {
    std::string_view figure;                   // the name it is declared with
    WorkedFrom workedFrom;                     // what its numbers are worked from
    std::vector<std::string_view> outage;      // "Suite.Test" of the tests that audit it
    std::vector<std::string_view> shownAgain;  // in an outage, and shown again
    // Why no test audits it shown again, when none does.
    std::string_view notShownAgain = {};
};
const std::vector<FigureAudits>& figureAudits();
// The row of the figure declared as `name`; none when the table has none.
const FigureAudits* figureAuditsOf(std::string_view name);

// The figures declared for the view that draws a text (`widget`, or the item view whose viewport
// it is), or else for the nearest view it lies in; none: the text is unbound.
struct BoundFigures {
    std::vector<const LiveFigure*> figures;
    bool exact = false;  // declared for the drawing view itself
};
BoundFigures figuresDrawnBy(const Liveness& liveness, const QWidget* widget);

// The liveness of the test's hub as it is at each call (a test may make a new hub), for the
// audits that are not handed one; none between tests.
void setAuditedLiveness(std::function<const Liveness*()> liveness);
const Liveness* auditedLiveness();

// An audit read the texts of `figure`.
void noteAudited(FigureAudit audit, const LiveFigure& figure);
// The outage audit read them while the market link (`marketLost`), the trade link
// (`tradeLost`) or both were lost.
void noteAuditedInOutage(const LiveFigure& figure, bool marketLost, bool tradeLost);
// Fails the running test on every figure the table says it audits and its audits did not read,
// and on every figure worked from both links it audits in an outage but never with one of them
// lost alone; forgets the notes.
void expectFiguresAudited();

}  // namespace fc::testing
