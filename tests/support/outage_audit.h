#pragma once

#include <QtCore/qrect.h>
#include <QtCore/qstring.h>
#include <QtGui/qcolor.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/signal.h"
#include "shell/app_context.h"

class QWidget;

namespace fc::testing {

// A text as the window draws it, whoever draws it: a label, a button, an item view's delegate or
// a chart's painter.
struct DrawnText {
    QString text;
    const QWidget* widget = nullptr;  // the widget whose painting drew it
    std::string widgetName;           // its class and object name
    QRectF rect;                      // in the window's pixels
    QColor ink;                       // the pen it was drawn with
    QColor box;    // the fill drawn last under it by its own painting or else by a widget it lies
                   // on (not a background as wide as the window), invalid when none
    int row = -1;  // its record's row when an item view drew it
};

// Every text the window under `root` draws now, in the order drawn, without those clipped away,
// covered by another widget or typed by a person (an editable field).
std::vector<DrawnText> drawnTexts(QWidget* root);

// The links what a screen shows can come over.
enum class Link { market, trade };

// The outage audit: walks what the window draws while a link is lost and once it is back, and
// finds the figures whose look does not follow their link. No list of widgets: a figure is
// traced to the link that fed it, from what the window draws, as
//   - a text holding a number the link brought: any number of any record the context holds from
//     it (each contract's quote and deals in the quote cache for the market; the account, the
//     positions, the orders, the deals, the stop-loss and condition orders for the trade link),
//     read through the records' own field lists, so a field or screen added later is covered;
//   - a text in the same row of a record list as such a text (a record came whole);
//   - a label's figure that changes once the market link is back and brings data, where it did
//     not change while the link was lost (a figure worked from the link's figures: a sum, a
//     percentage).
// While a link is lost such a figure must have the outage colour in its ink or its box; once
// every link is back, no text may. The screens declare their figures (LiveFigure, listed by the
// hub's liveness), and the audit reads the declarations: a figure traced to a lost link must be
// drawn by a view (or inside a view) that declares a figure naming that link, or it is reported
// as unbound; and every number a declared view draws itself while its binding says a link is
// lost must have the outage look, whatever its digits (a lot count, a derived figure).
class OutageAudit {
public:
    // Walks `window`; reads what the links brought from `services` as they are at each call
    // (a test may change them), and follows the account from now on (its provider does not
    // keep it).
    OutageAudit(const AppContext::Services& services, QWidget* window);
    ~OutageAudit();
    OutageAudit(const OutageAudit&) = delete;
    OutageAudit& operator=(const OutageAudit&) = delete;

    // While the links `lost` are lost (the others live): fails the test on every figure traced
    // to a lost link drawn in a live look. Keeps what was drawn, under `page`, for
    // `afterOutage`; `settle` (by default the app clock moved a second) tells the texts that
    // move without any link.
    void duringOutage(std::set<Link> lost, const std::string& page,
                      const std::function<void()>& settle = {});
    void duringOutage(Link lost, const std::string& page,
                      const std::function<void()>& settle = {}) {
        duringOutage(std::set<Link>{lost}, page, settle);
    }
    // With every link back and having brought data: fails the test on every text in the outage
    // look, and on every text of `page` that changed since `duringOutage` while it showed a live
    // look then.
    void afterOutage(const std::string& page);

    // Texts (exactly as drawn) left to another change, reported as expected rather than failed.
    void expectElsewhere(std::function<bool(const DrawnText&)> which, std::string why);

    // What the last call found (also reported as test failures).
    const std::vector<std::string>& findings() const { return findings_; }

private:
    struct Kept {
        std::set<Link> lost;
        std::vector<DrawnText> texts;
        std::set<std::size_t> moving;  // indices of texts that moved without the link
        std::set<std::string> live;    // the numbers the links still up carried
    };
    std::set<std::string> linkNumbers(Link link) const;
    bool outageLook(const DrawnText& t) const;
    void report(const DrawnText& t, const std::string& what);

    const AppContext::Services& services_;
    QWidget* window_;
    std::vector<std::string> accountNumbers_;
    Connection accountChanged_;
    std::map<std::string, Kept> kept_;
    std::vector<std::pair<std::function<bool(const DrawnText&)>, std::string>> elsewhere_;
    std::vector<std::string> findings_;
};

// The numbers in a text as drawn ("−0.05%", "1,234.5", "买多 3567"), each in its plain form
// ("-0.05", "1234.5", "3567").
std::vector<std::string> numbersIn(const QString& text);

}  // namespace fc::testing
