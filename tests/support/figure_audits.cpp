/*
 * Ties the texts a screen draws to the live figures declared for them, and checks that each test
 * audits what the table says it does. While a test runs, audits find the figures of a widget with
 * figuresDrawnBy() and note what they read in two sets shared by the whole program.
 * expectFiguresAudited() then holds those sets against the rows that name the running test and
 * empties them, so it has to run while that test is still current and after its last audit.
 */
#include "support/figure_audits.h"

#include <QtWidgets/qabstractitemview.h>
#include <QtWidgets/qwidget.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <utility>

#include "net/live_figure.h"

namespace fc::testing {

namespace {

std::function<const Liveness*()> gLiveness;
// Keyed by audit kind and figure name rather than by pointer, so a note still holds after the hub
// that owned the figure is gone.
std::set<std::pair<FigureAudit, std::string>> gAudited;
// The figures read in an outage, with the links lost then (market, trade).
std::set<std::pair<std::string, std::pair<bool, bool>>> gOutages;

// The view a text is drawn for: an item view's rows are its own.
const QWidget* drawingView(const QWidget* w) {
    if (w == nullptr) return nullptr;
    // A widget counts as part of an item view only when it is that view's own viewport; another
    // child of the view is taken as it stands.
    if (auto* view = qobject_cast<const QAbstractItemView*>(w->parentWidget());
        view && view->viewport() == w)
        return view;
    return w;
}

std::string runningTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Between tests there is no current test and the name is empty, which matches no row that
    // names a test.
    return info == nullptr ? std::string()
                           : std::string(info->test_suite_name()) + "." + info->name();
}

}  // namespace

BoundFigures figuresDrawnBy(const Liveness& liveness, const QWidget* widget) {
    BoundFigures bound;
    const QWidget* own = drawingView(widget);
    // Climbs from the drawing view through its parents and stops at the first one with a figure,
    // so a nearer declaration hides those further out. Several figures on that same view are all
    // returned.
    for (const QWidget* w = own; w != nullptr; w = w->parentWidget()) {
        for (const LiveFigure* f : liveness.figures())
            if (f->drawnBy(w)) bound.figures.push_back(f);
        if (!bound.figures.empty()) {
            // False when a parent supplied the figures: a label inside a declared panel gets the
            // panel's figures, but not as its own.
            bound.exact = w == own;
            break;
        }
    }
    return bound;
}

void setAuditedLiveness(std::function<const Liveness*()> liveness) {
    gLiveness = std::move(liveness);
}

const Liveness* auditedLiveness() {
    return gLiveness ? gLiveness() : nullptr;
}

void noteAudited(FigureAudit audit, const LiveFigure& figure) {
    // The set lets only the first read of a figure per audit kind through, so the log gets one
    // line for it until the notes are cleared.
    if (!gAudited.emplace(audit, figure.name()).second) return;
    // FC_FIGURE_AUDITS_LOG names a file that lists what each test audits, for the table.
    if (const char* log = std::getenv("FC_FIGURE_AUDITS_LOG")) {
        std::ofstream(log, std::ios::app)
            << (audit == FigureAudit::outage ? "outage" : "shownAgain") << '\t' << runningTest()
            << '\t' << figure.name() << '\n';
    }
}

const FigureAudits* figureAuditsOf(std::string_view name) {
    const auto& table = figureAudits();
    const auto row = std::ranges::find(table, name, &FigureAudits::figure);
    return row == table.end() ? nullptr : &*row;
}

void noteAuditedInOutage(const LiveFigure& figure, bool marketLost, bool tradeLost) {
    noteAudited(FigureAudit::outage, figure);
    // Kept apart from gAudited because each combination of lost links counts: a figure read with
    // the market lost and later with both lost leaves two entries here and one there.
    gOutages.insert({figure.name(), {marketLost, tradeLost}});
}

void expectFiguresAudited() {
    const std::string test = runningTest();
    // A figure the screens declared without its row in the table.
    if (const Liveness* liveness = auditedLiveness()) {
        // A set, so that several figures declared under one name give one failure.
        std::set<std::string> unlisted;
        for (const LiveFigure* f : liveness->figures()) {
            const bool listed = std::ranges::any_of(
                figureAudits(), [&](const FigureAudits& row) { return row.figure == f->name(); });
            if (!listed) unlisted.insert(f->name());
        }
        for (const auto& name : unlisted) {
            ADD_FAILURE() << "the live figure \u00ab" << name
                          << "\u00bb has no row in the census (support/figure_audit_table.cpp)";
        }
    }
    for (const auto& row : figureAudits()) {
        for (const auto audit : {FigureAudit::outage, FigureAudit::shownAgain}) {
            const auto& tests = audit == FigureAudit::outage ? row.outage : row.shownAgain;
            for (const auto& named : tests) {
                // Rows that name other tests are passed over, so a test no row names is held only
                // to the unlisted check above.
                if (named != test) continue;
                EXPECT_TRUE(gAudited.contains({audit, std::string(row.figure)}))
                    << "the figure \u00ab" << row.figure << "\u00bb is said to be audited "
                    << (audit == FigureAudit::outage ? "in an outage" : "shown again")
                    << " by this test, but its audits never read it";
                // Worked from both links: each is lost alone once, or a declaration that names
                // one of them only would keep its live look through the other's outage.
                if (audit != FigureAudit::outage || !row.workedFrom.market ||
                    !row.workedFrom.trade) {
                    // Rows worked from one link are done here, and so is the shown-again audit,
                    // which loses no link.
                    continue;
                }
                const std::string name(row.figure);
                EXPECT_TRUE(gOutages.contains({name, {true, false}}))
                    << "the figure \u00ab" << name << "\u00bb, worked from both links, is never "
                    << "audited with the market link lost alone";
                EXPECT_TRUE(gOutages.contains({name, {false, true}}))
                    << "the figure \u00ab" << name << "\u00bb, worked from both links, is never "
                    << "audited with the trade link lost alone";
            }
        }
    }
    // The sets outlive the test, so without this a later test could pass on the reads of an
    // earlier one.
    gAudited.clear();
    gOutages.clear();
}

}  // namespace fc::testing
