#pragma once

// The census of live figures. Every figure the app declares (LiveFigure, net/live_figure.h) is
// named in the table of figure_audits.cpp with the screen tests that audit it: in an outage
// (OutageAudit) and shown again (ShownAgainAudit). The census test finds the declarations in the
// code, so a figure declared later fails it until its row is here; and a test the table names
// fails unless its audits read that figure (the screen fixture checks it as the test ends).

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

struct FigureAudits {
    std::string_view figure;                   // the name it is declared with
    std::vector<std::string_view> outage;      // "Suite.Test" of the tests that audit it
    std::vector<std::string_view> shownAgain;  // in an outage, and shown again
    // Why no test audits it shown again, when none does.
    std::string_view notShownAgain = {};
};
const std::vector<FigureAudits>& figureAudits();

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
// Fails the running test on every figure the table says it audits and its audits did not read;
// forgets the notes.
void expectFiguresAudited();

}  // namespace fc::testing
