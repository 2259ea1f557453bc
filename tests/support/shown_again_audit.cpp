#include "support/shown_again_audit.h"

#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qwidget.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <sstream>

#include "model/data_cache.h"
#include "net/live_figure.h"
#include "support/figure_audits.h"
#include "support/ui_driver.h"
#include "ui/chart/chart_widget.h"
#include "ui/dynamic_color.h"

namespace fc::testing {
namespace {

// A widget as both pages have it: its path from the window, each step its class, its name and
// its place among the shown siblings of its class (a page's hidden twin does not count).
std::string placeOf(const QWidget* w) {
    if (w == nullptr) return "?";
    std::string path;
    for (; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
        std::string step = w->metaObject()->className();
        if (!w->objectName().isEmpty()) step += "#" + w->objectName().toStdString();
        int index = 0;
        if (const QWidget* parent = w->parentWidget()) {
            for (const QObject* sibling : parent->children()) {
                if (sibling == w) break;
                const auto* other = qobject_cast<const QWidget*>(sibling);
                if (other && other->isVisible() && other->metaObject() == w->metaObject() &&
                    other->objectName() == w->objectName())
                    ++index;
            }
        }
        if (index > 0) step += "[" + std::to_string(index) + "]";
        path = step + (path.empty() ? "" : "/" + path);
    }
    return path;
}

// The end of a widget's path, enough to find it by.
std::string shortPlace(const std::string& path) {
    std::size_t at = path.size();
    for (int steps = 0; steps < 3 && at != std::string::npos && at > 0; ++steps)
        at = path.rfind('/', at - 1);
    return at == std::string::npos ? path : "…" + path.substr(at);
}

bool outageLook(const DrawnText& t) {
    const QRgb outage = ui::namedQColor(kOutageColor).rgb();
    return t.ink.rgb() == outage || (t.box.isValid() && t.box.rgb() == outage);
}

std::string describe(const DrawnText& t) {
    std::string s = "\u00ab" + t.text.toStdString() + "\u00bb ink " + t.ink.name().toStdString();
    if (t.box.isValid()) s += " on " + t.box.name().toStdString();
    return s;
}

bool sameText(const DrawnText& a, const DrawnText& b) {
    return a.text == b.text && a.ink.rgba() == b.ink.rgba() && a.box.isValid() == b.box.isValid() &&
           (!a.box.isValid() || a.box.rgba() == b.box.rgba());
}

template <class Set, class Values>
void addSets(std::vector<DrawnSeries>& out, const std::string& chart, const char* kind,
             const auto& data, const Values& values) {
    if (!data) return;
    int index = 0;
    for (const std::shared_ptr<Set>& set : data->dataSets()) {
        ++index;
        if (!set || !set->visible) continue;
        DrawnSeries series{chart,
                           std::string(kind) + " " +
                               (set->label.empty() ? "#" + std::to_string(index) : set->label),
                           {}};
        for (const auto& e : set->entries()) series.entries.emplace_back(e.x, values(e));
        out.push_back(std::move(series));
    }
}

std::string valuesText(const std::vector<double>& values) {
    std::ostringstream s;
    for (std::size_t i = 0; i < values.size(); ++i) s << (i ? "/" : "") << values[i];
    return s.str();
}

bool sameValues(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::isnan(a[i]) && std::isnan(b[i])) continue;
        if (!(std::abs(a[i] - b[i]) <= 1e-6 * std::max(1.0, std::abs(b[i])))) return false;
    }
    return true;
}

constexpr std::size_t kShownPerPlace = 4;  // differences told one by one, then counted
constexpr const char* kShownX = "shown x";
constexpr int kMaxShift = 60;           // bars a chart's stretch may start elsewhere
constexpr std::size_t kLastPoints = 5;  // the points read while a link is lost

// The path of the view that holds `w`'s chart when `w` draws that chart's axes: the chart widget
// itself, or a strip painted beside it (not a label or a button); empty otherwise.
std::string axesOf(const QWidget* w) {
    if (w == nullptr) return {};
    const QWidget* parent = w->parentWidget();
    if (parent == nullptr) return {};
    if (dynamic_cast<const ui::chart::ChartWidget*>(w)) return placeOf(parent);
    if (qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w)) return {};
    for (const QObject* sibling : parent->children())
        if (dynamic_cast<const ui::chart::ChartWidget*>(sibling)) return placeOf(parent);
    return {};
}

// The values of the point at `x` in another set of `chart` of the same kind ("bar", "line", ...)
// than `set`, among `series`; none when no other set has one there.
const std::vector<double>* pointInAnotherSet(const std::vector<DrawnSeries>& series,
                                             const std::string& chart, const std::string& set,
                                             double x) {
    const std::string kind = set.substr(0, set.find(' '));
    for (const auto& s : series) {
        if (s.chart != chart || s.set == set || s.set.substr(0, s.set.find(' ')) != kind) continue;
        for (const auto& [at, values] : s.entries)
            if (at == x) return &values;
    }
    return nullptr;
}

std::string parentOf(const std::string& path) {
    const auto at = path.rfind('/');
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

}  // namespace

std::vector<DrawnSeries> drawnSeries(QWidget* root) {
    std::vector<DrawnSeries> out;
    if (root == nullptr || !root->isVisible()) return out;
    // (The chart widget declares no meta-object of its own: found by its C++ type.)
    for (auto* child : root->findChildren<QWidget*>()) {
        auto* widget = dynamic_cast<ui::chart::ChartWidget*>(child);
        if (widget == nullptr || !widget->isVisible() || widget->width() <= 0 ||
            widget->height() <= 0)
            continue;
        if (!widget->chart().data()) continue;
        const std::string chart = placeOf(widget);
        // The stretch of x it shows.
        out.push_back(
            {chart,
             kShownX,
             {{0, {widget->chart().lowestVisibleX(), widget->chart().highestVisibleX()}}}});
        for (auto& series : chartSeries(widget->chart(), chart)) out.push_back(std::move(series));
    }
    return out;
}

std::vector<DrawnSeries> chartSeries(const ui::chart::CombinedChart& chart,
                                     const std::string& name) {
    std::vector<DrawnSeries> out;
    const auto& data = chart.data();
    if (!data) return out;
    using namespace ui::chart;
    const auto point = [](const ChartEntry& e) { return std::vector<double>{e.y}; };
    addSets<LineDataSet>(out, name, "line", data->lineData, point);
    addSets<BarDataSet>(out, name, "bar", data->barData, point);
    addSets<ScatterDataSet>(out, name, "scatter", data->scatterData, point);
    addSets<CandleDataSet>(out, name, "candle", data->candleData, [](const CandleEntry& e) {
        return std::vector<double>{e.high, e.low, e.open, e.close};
    });
    return out;
}

ShownAgainAudit::ShownAgainAudit(QWidget* window, const DataCache* quotes)
    : window_(window), quotes_(quotes) {}

void ShownAgainAudit::report(const std::string& finding) {
    ADD_FAILURE() << finding;
}

void ShownAgainAudit::expectAsFresh(const std::string& page, const std::function<void()>& showFresh,
                                    const std::function<void()>& closeFresh,
                                    const Options& options) {
    // The texts, widget by widget in the order each draws them (placed while the widgets live).
    std::map<std::string, std::pair<std::vector<DrawnText>, std::vector<DrawnText>>> places;
    std::map<std::string, std::string> axes;  // a place that draws a chart's axes: the chart's view
    std::set<std::string> quoted;             // a place that draws a figure worked from the quotes
    const auto readTexts = [&](bool again) {
        processUntilIdle();
        for (auto& t : drawnTexts(window_)) {
            const std::string at = placeOf(t.widget);
            if (const Liveness* liveness = auditedLiveness(); again && liveness) {
                for (const LiveFigure* f : figuresDrawnBy(*liveness, t.widget).figures) {
                    noteAudited(FigureAudit::shownAgain, *f);
                    if (f->source().market) quoted.insert(at);
                }
            }
            if (auto view = axesOf(t.widget); !view.empty()) axes[at] = view;
            auto& place = places[at];
            t.widget = nullptr;
            (again ? place.first : place.second).push_back(std::move(t));
        }
    };
    // What the market has sent by now: each quote the app holds, by its time and prices.
    const auto heard = [&] {
        std::map<std::string, std::tuple<std::string, double, double, double, std::int64_t>> now;
        if (quotes_)
            for (const auto& [code, q] : quotes_->quotes)
                now[code] = {q.time, q.lp, q.bp1, q.ap1, q.tr};
        return now;
    };
    readTexts(true);
    const auto againSeries = drawnSeries(window_);
    const auto heardAsShown = heard();
    // The texts that move with the clock or the market (a countdown, a price) are read at another
    // moment on the fresh page: not compared. A place whose texts came or went once and then stand
    // was out of date when the page showed (a row that should have gone) and is compared as it
    // showed; one whose rows come and go in each second moves. A figure worked from the quotes
    // that changed while the market sent nothing new is compared as it showed too: it was catching
    // up with quotes the app already held, and a tap then would have taken the old price.
    const auto readLater = [&] {
        advance(std::chrono::seconds(1), std::chrono::milliseconds(100));
        processUntilIdle();
        std::map<std::string, std::vector<DrawnText>> later;
        for (auto& t : drawnTexts(window_)) later[placeOf(t.widget)].push_back(t);
        return later;
    };
    const auto changed = [](const std::vector<DrawnText>& a, const std::vector<DrawnText>& b) {
        return a.size() != b.size() || !std::equal(a.begin(), a.end(), b.begin(), sameText);
    };
    std::set<std::string> moving;
    {
        auto second = readLater();
        const bool marketMoved = heard() != heardAsShown;
        auto third = readLater();
        for (const auto& [place, texts] : places) {
            const bool caughtUp = !marketMoved && quoted.contains(place);
            if (changed(texts.first, second[place]) &&
                ((texts.first.size() == second[place].size() && !caughtUp) ||
                 changed(second[place], third[place])))
                moving.insert(place);
        }
    }
    if (options.beforeFresh) options.beforeFresh();
    showFresh();
    readTexts(false);
    const auto freshSeries = drawnSeries(window_);
    if (closeFresh) closeFresh();
    const bool lost = !options.lost.empty();
    const std::string on = " on " + page + (lost ? " (a link lost)" : "") + ", ";

    // The series, chart by chart and set by set, entry by entry.
    std::map<std::pair<std::string, std::string>, std::pair<const DrawnSeries*, const DrawnSeries*>>
        sets;
    for (const auto& s : againSeries)
        if (s.set != kShownX) sets[{s.chart, s.set}].first = &s;
    for (const auto& s : freshSeries)
        if (s.set != kShownX) sets[{s.chart, s.set}].second = &s;
    // While a link is lost a chart may hold another stretch of bars than the market has now (its
    // first bar another one), and a chart kept in view holds the bars it opened after its first
    // page (a fresh page asks for a page of the newest): its series are read against the fresh
    // page's at the shift that matches most of their points, the same for every chart of one view.
    std::map<std::string, double> shifts;
    const bool otherCount = std::any_of(sets.begin(), sets.end(), [](const auto& entry) {
        const auto& [again, fresh] = entry.second;
        return again && fresh && again->entries.size() != fresh->entries.size();
    });
    if (lost || otherCount) {
        std::map<std::string, std::map<double, int>> matches;
        for (const auto& [key, pair] : sets) {
            if (!pair.first || !pair.second) continue;
            std::map<double, const std::vector<double>*> fresh;
            for (const auto& [x, values] : pair.second->entries) fresh[x] = &values;
            auto& counts = matches[parentOf(key.first)];
            for (int d = -kMaxShift; d <= kMaxShift; ++d) {
                for (const auto& [x, values] : pair.first->entries) {
                    auto it = fresh.find(x + d);
                    if (it != fresh.end() && sameValues(values, *it->second)) ++counts[d];
                }
            }
        }
        for (const auto& [view, counts] : matches) {
            double best = 0;
            int most = counts.contains(0) ? counts.at(0) : 0;
            for (const auto& [d, n] : counts)
                if (n > most) best = d, most = n;
            shifts[view] = best;
        }
    }
    // A chart keeps the stretch of x it showed (the reader's zoom and scroll): where it shows
    // another one than the fresh page's, or holds other bars in it (read at a shift), the axes of
    // its view follow that stretch and are not compared; its series are.
    std::set<std::string> otherStretch;
    for (const auto& [view, shift] : shifts)
        if (shift != 0) otherStretch.insert(view);
    for (const auto& a : againSeries) {
        if (a.set != kShownX) continue;
        for (const auto& f : freshSeries)
            if (f.chart == a.chart && f.set == kShownX &&
                !sameValues(a.entries.at(0).second, f.entries.at(0).second))
                otherStretch.insert(parentOf(a.chart));
    }

    for (const auto& [place, texts] : places) {
        const auto& [again, fresh] = texts;
        if (moving.contains(place)) continue;
        if (auto view = axes.find(place);
            view != axes.end() && otherStretch.contains(view->second)) {
            if (again.size() != fresh.size() ||
                !std::equal(again.begin(), again.end(), fresh.begin(), sameText))
                std::cout << "[ shown-again audit ] the axes of a chart kept at another stretch "
                             "of x are not compared, on "
                          << page << ", " << shortPlace(place) << "\n";
            continue;
        }
        std::size_t told = 0, more = 0;
        for (std::size_t i = 0; i < std::max(again.size(), fresh.size()); ++i) {
            const DrawnText* a = i < again.size() ? &again[i] : nullptr;
            const DrawnText* f = i < fresh.size() ? &fresh[i] : nullptr;
            if (a && f && sameText(*a, *f)) continue;
            // While a link is lost the page may keep what it showed, in the outage look, or
            // lack what it could not hear.
            if (lost && (!a || outageLook(*a))) continue;
            if (told == kShownPerPlace) {
                ++more;
                continue;
            }
            ++told;
            std::string finding = "shown again" + on + shortPlace(place) + ": ";
            finding += a ? describe(*a) : "nothing";
            finding += ", opened fresh: ";
            finding += f ? describe(*f) : "nothing";
            if (a && f && a->text == f->text) finding += " (the same text in another look)";
            report(finding);
        }
        if (more > 0)
            report("shown again" + on + shortPlace(place) + ": " + std::to_string(more) +
                   " more texts unlike the fresh page's");
    }

    for (const auto& [key, pair] : sets) {
        const auto& [chart, set] = key;
        const std::string where = "shown again" + on + shortPlace(chart) + ", " + set + ": ";
        if (!pair.first || !pair.second) {
            if (lost && !pair.first) continue;
            report(where + (pair.first ? "drawn, where the fresh page draws no such series"
                                       : "not drawn, where the fresh page draws it"));
            continue;
        }
        const double shift = shifts.contains(parentOf(chart)) ? shifts[parentOf(chart)] : 0;
        std::map<double, const std::vector<double>*> fresh;
        for (const auto& [x, values] : pair.second->entries) fresh[x] = &values;
        // While a link is lost only the last points are read: what the page heard last before
        // the gap. The very last may fall short of the market's (the bar the link went in: a
        // count, such as its volume, no larger; a price or a figure worked from it anywhere); an
        // earlier one is the market's.
        auto entries = pair.first->entries;
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        const std::size_t from =
            lost && entries.size() > kLastPoints ? entries.size() - kLastPoints : 0;
        const auto count = [](const std::vector<double>& v) {
            return v.size() == 1 && v[0] >= 0 && v[0] == std::floor(v[0]);
        };
        std::vector<std::string> differences;
        std::set<double> seen;
        for (std::size_t i = from; i < entries.size(); ++i) {
            const auto& [x, values] = entries[i];
            // Read at a shift, the bars before the fresh page's first are older ones it does not
            // ask for.
            if (shift != 0 && x + shift < 0) continue;
            seen.insert(x + shift);
            const bool wentIn = lost && i + 1 == entries.size();
            const std::vector<double>* market = nullptr;
            if (auto it = fresh.find(x + shift); it != fresh.end()) {
                market = it->second;
            } else if (wentIn) {
                // The bar the link went in may stand in another set of the chart than the
                // market's whole bar: a rise, a fall or neither, told by quotes it never heard.
                market = pointInAnotherSet(freshSeries, chart, set, x + shift);
            }
            if (!market) {
                differences.push_back("x " + valuesText({x}) + ": " + valuesText(values) +
                                      ", which the fresh page has no point for");
                continue;
            }
            if (sameValues(values, *market)) continue;
            if (wentIn && (!count(values) || !count(*market) || values[0] <= (*market)[0]))
                continue;
            differences.push_back("x " + valuesText({x}) + ": " + valuesText(values) + ", fresh " +
                                  valuesText(*market));
        }
        if (!lost) {
            for (const auto& [x, values] : pair.second->entries)
                if (!seen.contains(x))
                    differences.push_back("x " + valuesText({x}) + ": no point, fresh " +
                                          valuesText(values));
        }
        if (differences.empty()) continue;
        std::string finding = where + std::to_string(pair.first->entries.size()) +
                              " points, fresh " + std::to_string(pair.second->entries.size()) +
                              (shift != 0 ? " (read " + valuesText({shift}) + " on)" : "") + "; " +
                              std::to_string(differences.size()) + " unlike: ";
        for (std::size_t i = 0; i < differences.size() && i < kShownPerPlace; ++i)
            finding += (i ? "; " : "") + differences[i];
        if (differences.size() > kShownPerPlace) finding += "; ... " + differences.back();
        report(finding);
    }
}

}  // namespace fc::testing
