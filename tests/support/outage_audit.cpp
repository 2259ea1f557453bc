#include "support/outage_audit.h"

#include <QtCore/qregularexpression.h>
#include <QtGui/qpaintdevice.h>
#include <QtGui/qpaintengine.h>
#include <QtGui/qpainter.h>
#include <QtGui/qpainterpath.h>
#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qabstractitemview.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qwidget.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "base/json_codec.h"
#include "model/account.h"
#include "model/data_cache.h"
#include "net/data_dispatcher.h"
#include "net/live_figure.h"
#include "shell/app_context.h"
#include "store/account_info_manager.h"
#include "store/order_list_providers.h"
#include "store/position_details_provider.h"
#include "support/figure_audits.h"
#include "support/ui_driver.h"
#include "ui/dynamic_color.h"

namespace fc::testing {

namespace {

// A paint engine that draws nothing and keeps every text with the pen it was drawn in and every
// fill with its brush, in the window's pixels.
class RecordingEngine : public QPaintEngine {
public:
    struct Fill {
        QRectF rect;
        QColor color;
        const QWidget* widget;
    };
    struct Text {
        QString text;
        QRectF rect;
        QColor ink;
        const QWidget* widget;
    };
    std::vector<Fill> fills;
    std::vector<Text> texts;

    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }

    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) fill(rects[i]);
    }
    void drawRects(const QRect* rects, int count) override {
        for (int i = 0; i < count; ++i) fill(QRectF(rects[i]));
    }
    void drawPath(const QPainterPath& path) override { fill(path.boundingRect()); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (mode == PolylineMode) return;
        QPolygonF polygon;
        for (int i = 0; i < count; ++i) polygon << points[i];
        fill(polygon.boundingRect());
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        if (mode == PolylineMode) return;
        QPolygonF polygon;
        for (int i = 0; i < count; ++i) polygon << QPointF(points[i]);
        fill(polygon.boundingRect());
    }
    void drawEllipse(const QRectF& r) override { fill(r); }

    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        QPainter* painter = this->painter();
        if (painter == nullptr || item.text().trimmed().isEmpty()) return;
        const QRectF local(p.x(), p.y() - item.ascent(), item.width(),
                           item.ascent() + item.descent());
        texts.push_back({item.text(), painter->deviceTransform().mapRect(local),
                         painter->pen().color(), widgetOf(painter)});
    }

private:
    static const QWidget* widgetOf(QPainter* painter) {
        QPaintDevice* device = painter->device();
        return device != nullptr && device->devType() == QInternal::Widget
                   ? static_cast<QWidget*>(device)
                   : nullptr;
    }
    void fill(const QRectF& r) {
        QPainter* painter = this->painter();
        if (painter == nullptr) return;
        const QBrush& brush = painter->brush();
        if (brush.style() != Qt::SolidPattern || brush.color().alpha() == 0) return;
        fills.push_back({painter->deviceTransform().mapRect(r), brush.color(), widgetOf(painter)});
    }
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(const QWidget* like) : like_(like) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    RecordingEngine& engine() const { return engine_; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return like_->width();
            case PdmHeight:
                return like_->height();
            case PdmWidthMM:
                return like_->widthMM();
            case PdmHeightMM:
                return like_->heightMM();
            case PdmNumColors:
                return like_->colorCount();
            case PdmDepth:
                return like_->depth();
            case PdmDpiX:
                return like_->logicalDpiX();
            case PdmDpiY:
                return like_->logicalDpiY();
            case PdmPhysicalDpiX:
                return like_->physicalDpiX();
            case PdmPhysicalDpiY:
                return like_->physicalDpiY();
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    const QWidget* like_;
    mutable RecordingEngine engine_;
};

std::string nameOf(const QWidget* w) {
    if (w == nullptr) return "?";
    std::string name = w->metaObject()->className();
    if (!w->objectName().isEmpty()) name += "#" + w->objectName().toStdString();
    return name;
}

// The part of `w` the window shows, in the window's pixels.
QRectF shownRect(const QWidget* w, const QWidget* top) {
    QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != top; p = p->parentWidget()) {
        r &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
    }
    return QRectF(r & top->rect());
}

// The plain form of a number: no sign for zero, no trailing zeros.
std::string plainNumber(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

// A number distinctive enough to be traced: three significant digits or more (a lot count, a
// cycle's minutes or a menu's index are not).
bool distinctive(const std::string& plain) {
    int digits = 0;
    bool leading = true;
    for (char c : plain) {
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++digits;
    }
    return digits >= 3;
}

void addNumber(std::set<std::string>& out, double value) {
    if (!std::isfinite(value)) return;
    // A figure shows the value at its contract's decimals, or whole, or as a percentage's.
    for (int decimals = 0; decimals <= 4; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        const std::string s = plainNumber(std::round(value * scale) / scale);
        if (distinctive(s)) {
            out.insert(s);
            if (s.front() == '-') out.insert(s.substr(1));
        }
    }
}

void addNumbers(std::set<std::string>& out, const json::Value& v) {
    switch (v.kind()) {
        case boost::json::kind::int64:
            addNumber(out, static_cast<double>(v.get_int64()));
            break;
        case boost::json::kind::uint64:
            addNumber(out, static_cast<double>(v.get_uint64()));
            break;
        case boost::json::kind::double_:
            addNumber(out, v.get_double());
            break;
        case boost::json::kind::string: {
            // A decimal text of the server's, not a number inside a name or a code.
            static const QRegularExpression whole(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
            const QString text = QString::fromStdString(std::string(v.get_string()));
            if (whole.match(text).hasMatch()) addNumber(out, text.toDouble());
            break;
        }
        case boost::json::kind::array:
            for (const auto& e : v.get_array()) addNumbers(out, e);
            break;
        case boost::json::kind::object:
            for (const auto& e : v.get_object()) addNumbers(out, e.value());
            break;
        default:
            break;
    }
}

template <class Record>
void addRecord(std::set<std::string>& out, const Record& record) {
    addNumbers(out, json::encode(record));
}

template <class Records>
void addRecords(std::set<std::string>& out, const Records& records) {
    for (const auto& r : records) {
        if constexpr (requires { *r; }) {
            if (r) addRecord(out, *r);
        } else {
            addRecord(out, r);
        }
    }
}

QColor outageColor() {
    return ui::namedQColor(kOutageColor);
}

std::string describeText(const DrawnText& t) {
    std::string s = "\u00ab" + t.text.toStdString() + "\u00bb (" + t.widgetName;
    if (t.row >= 0) s += ", row " + std::to_string(t.row);
    s += "): ink " + t.ink.name().toStdString();
    if (t.box.isValid()) s += " on " + t.box.name().toStdString();
    return s + ")";
}

const char* linkName(Link link) {
    return link == Link::market ? "market" : "trade";
}

// A text with its digits masked: a figure that moved keeps it, a label that says something else
// does not.
QString skeleton(QString text) {
    for (auto& c : text)
        if (c.isDigit()) c = QLatin1Char('#');
    return text;
}

}  // namespace

std::vector<std::string> numbersIn(const QString& text) {
    static const QRegularExpression number(QStringLiteral("([-\u2212+]?)(\\d[\\d,]*(?:\\.\\d+)?)"));
    std::vector<std::string> out;
    auto it = number.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        QString digits = m.captured(2);
        digits.remove(QLatin1Char(','));
        bool ok = false;
        const double value = digits.toDouble(&ok);
        if (!ok) continue;
        const bool negative =
            m.captured(1) == QStringLiteral("-") || m.captured(1) == QString(QChar(0x2212));
        out.push_back(plainNumber(negative ? -value : value));
    }
    return out;
}

std::vector<DrawnText> drawnTexts(QWidget* root) {
    std::vector<DrawnText> out;
    if (root == nullptr || !root->isVisible()) return out;
    QWidget* top = root->window();
    RecordingDevice device(top);
    top->render(&device, QPoint(), QRegion(),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
    const RecordingEngine& engine = device.engine();
    for (const auto& t : engine.texts) {
        if (t.widget == nullptr || !t.widget->isVisible()) continue;
        // What a person types is theirs, whatever filled the field first.
        if (auto* edit = qobject_cast<const QLineEdit*>(t.widget); edit && !edit->isReadOnly())
            continue;
        if (t.widget != root && !root->isAncestorOf(t.widget)) continue;
        const QPointF centre = t.rect.center();
        if (!shownRect(t.widget, top).contains(centre)) continue;
        // Covered by a widget that is neither the text's own nor one it lies in.
        const QWidget* at = top->childAt(centre.toPoint());
        if (at != nullptr && at != t.widget && !t.widget->isAncestorOf(at) &&
            !at->isAncestorOf(t.widget))
            continue;
        DrawnText d{t.text, t.widget, nameOf(t.widget), t.rect, t.ink, QColor(), -1};
        // The last fill of the same painting under the text's middle: its box; without one, the
        // face of a widget it lies on (a button's cell that paints its own colour), the
        // window's background aside.
        for (const auto& f : engine.fills) {
            if (f.widget == t.widget && f.rect.contains(centre) &&
                f.rect.width() < t.widget->width() * 0.98)
                d.box = f.color;
        }
        if (!d.box.isValid()) {
            for (const auto& f : engine.fills) {
                if (f.widget != nullptr && f.widget->isAncestorOf(t.widget) &&
                    f.rect.contains(centre) && f.rect.width() < top->width() * 0.98)
                    d.box = f.color;
            }
        }
        for (const QWidget* w = t.widget; w != nullptr; w = w->parentWidget()) {
            if (auto* view = qobject_cast<const QAbstractItemView*>(w)) {
                if (view->viewport() == t.widget) {
                    const QPoint local = t.widget->mapFrom(top, centre.toPoint());
                    d.row = view->indexAt(local).row();
                }
                break;
            }
        }
        out.push_back(std::move(d));
    }
    return out;
}

OutageAudit::OutageAudit(const AppContext::Services& services, QWidget* window)
    : services_(services), window_(window) {
    if (services.providers.account == nullptr) return;
    accountChanged_ =
        services.providers.account->accountChanged.connect([this](const RspAccount& account) {
            std::set<std::string> numbers;
            addRecord(numbers, account);
            accountNumbers_.assign(numbers.begin(), numbers.end());
        });
}

OutageAudit::~OutageAudit() = default;

void OutageAudit::expectElsewhere(std::function<bool(const DrawnText&)> which, std::string why) {
    elsewhere_.emplace_back(std::move(which), std::move(why));
}

std::set<std::string> OutageAudit::linkNumbers(Link link) const {
    std::set<std::string> out;
    const auto& p = services_.providers;
    if (link == Link::market) {
        if (const DataCache* cache = services_.quoteCache) {
            for (const auto& [code, quote] : cache->quotes) addRecord(out, quote);
            for (const auto& [code, deals] : cache->handicaps) addRecords(out, deals);
        }
        return out;
    }
    out.insert(accountNumbers_.begin(), accountNumbers_.end());
    if (p.positions != nullptr) {
        addRecords(out, p.positions->positions());
        addRecords(out, p.positions->originalPositions());
        addRecords(out, p.positions->pendingOrders());
        addRecords(out, p.positions->entrustOrders());
        addRecords(out, p.positions->deals());
    }
    if (p.stopLosses != nullptr) addRecords(out, p.stopLosses->orders());
    if (p.conditionOrders != nullptr) addRecords(out, p.conditionOrders->orders());
    return out;
}

bool OutageAudit::outageLook(const DrawnText& t) const {
    const QColor outage = outageColor();
    return t.ink.rgb() == outage.rgb() || (t.box.isValid() && t.box.rgb() == outage.rgb());
}

void OutageAudit::report(const DrawnText& t, const std::string& what) {
    for (const auto& [which, why] : elsewhere_) {
        if (which(t)) {
            std::cout << "[ outage audit ] left to " << why << ": " << what << " "
                      << describeText(t) << "\n";
            return;
        }
    }
    findings_.push_back(what + " " + describeText(t));
    ADD_FAILURE() << findings_.back();
}

void OutageAudit::duringOutage(std::set<Link> lost, const std::string& page,
                               const std::function<void()>& settle) {
    findings_.clear();
    processUntilIdle();
    Kept kept{lost, drawnTexts(window_), {}, {}};
    // The texts that move while the link is lost are not its figures (a countdown, a clock).
    if (settle) {
        settle();
    } else {
        advance(std::chrono::seconds(1), std::chrono::milliseconds(100));
    }
    processUntilIdle();
    const auto later = drawnTexts(window_);
    for (std::size_t i = 0; i < kept.texts.size(); ++i) {
        if (i >= later.size() || later[i].widget != kept.texts[i].widget ||
            later[i].text != kept.texts[i].text)
            kept.moving.insert(i);
    }

    // A number the lost links brought and no live one did.
    std::set<std::string> mine, other;
    std::string lostNames;
    for (const Link link : {Link::market, Link::trade}) {
        auto numbers = linkNumbers(link);
        if (lost.contains(link)) {
            mine.merge(numbers);
            lostNames += std::string(lostNames.empty() ? "" : " and ") + linkName(link);
        } else {
            other.merge(numbers);
        }
    }
    auto traced = [&](const DrawnText& t) {
        for (const auto& n : numbersIn(t.text))
            if (mine.contains(n) && !other.contains(n)) return true;
        return false;
    };
    // The links a text's numbers came over, of those lost.
    std::map<Link, std::set<std::string>> byLink;
    for (const Link link : lost) byLink[link] = linkNumbers(link);
    auto broughtBy = [&](const DrawnText& t) {
        std::set<Link> links;
        for (const auto& n : numbersIn(t.text)) {
            if (other.contains(n)) continue;
            for (const auto& [link, numbers] : byLink)
                if (numbers.contains(n)) links.insert(link);
        }
        return links;
    };
    // A record's row came whole over the trade link (a quote's row holds the contract's name
    // beside the market's figures).
    std::set<std::pair<const QWidget*, int>> rows;
    for (const auto& t : kept.texts)
        if (t.row >= 0 && broughtBy(t).contains(Link::trade)) rows.insert({t.widget, t.row});

    // The test's hub as it is now (a test may have made a new one).
    const Liveness* liveness = auditedLiveness();
    if (!liveness && services_.hub) liveness = &services_.hub->liveness();
    for (std::size_t i = 0; i < kept.texts.size(); ++i) {
        const DrawnText& t = kept.texts[i];
        const bool fromLink = traced(t) || (t.row >= 0 && rows.contains({t.widget, t.row}));
        const BoundFigures bound = liveness ? figuresDrawnBy(*liveness, t.widget) : BoundFigures{};
        if (bound.figures.empty()) {
            if (fromLink) {
                report(t, "unbound: a figure the " + lostNames +
                              " link brought, drawn by a view no live figure declares, on " + page +
                              ":");
            }
            continue;
        }
        if (!numbersIn(t.text).empty()) {
            for (const LiveFigure* f : bound.figures) {
                noteAuditedInOutage(*f, lost.contains(Link::market), lost.contains(Link::trade));
            }
        }
        // Its declaration names a link its numbers came over (digits two links brought alike
        // may have come over either).
        const auto links = broughtBy(t);
        const bool named = std::ranges::any_of(links, [&](Link link) {
            return std::ranges::any_of(bound.figures, [&](const LiveFigure* f) {
                return link == Link::market ? f->source().market : f->source().trade;
            });
        });
        if (!links.empty() && !named) {
            report(t, "declared as \u00ab" + bound.figures.front()->name() + "\u00bb without the " +
                          linkName(*links.begin()) + " link its figure came over, on " + page +
                          ":");
        }
        // A figure of its own view whose binding says a link is lost, whatever its digits.
        const bool bindingLost =
            bound.exact && !numbersIn(t.text).empty() && !kept.moving.contains(i) &&
            std::ranges::any_of(bound.figures, [](const LiveFigure* f) { return !f->live(); });
        if ((fromLink || bindingLost) && !outageLook(t)) {
            report(t, "live look while the " + lostNames + " link is lost, on " + page + ":");
            continue;
        }
        // A figure of its own view worked from a lost link (as the census says, whatever its
        // declaration names), whatever its digits; one also worked from a link still up moves
        // with that link and is its figure all the same. A view that several figures draw (a
        // list whose columns follow different links) does not tell which of them drew a text,
        // nor does a list of rows each of its own contract's quote tell a figure from the name
        // beside it: only a view of one figure, of one quote or none, is held to it here.
        const LiveFigure* workedFromLost = nullptr;
        bool movedByLiveLink = false;
        const bool oneFigure =
            bound.figures.size() == 1 && (!bound.figures.front()->source().market ||
                                          !bound.figures.front()->source().contract.empty());
        if (const FigureAudits* row =
                oneFigure ? figureAuditsOf(bound.figures.front()->name()) : nullptr;
            row && ((row->workedFrom.market && lost.contains(Link::market)) ||
                    (row->workedFrom.trade && lost.contains(Link::trade)))) {
            workedFromLost = bound.figures.front();
            movedByLiveLink = (row->workedFrom.market && !lost.contains(Link::market)) ||
                              (row->workedFrom.trade && !lost.contains(Link::trade));
        }
        if (workedFromLost && bound.exact && !numbersIn(t.text).empty() &&
            (movedByLiveLink || !kept.moving.contains(i)) && !outageLook(t)) {
            report(t,
                   "live look while the " + lostNames + " link \u00ab" + workedFromLost->name() +
                       "\u00bb is worked from is lost (its declaration names fewer links?), on " +
                       page + ":");
        }
    }
    kept.live = std::move(other);
    kept_[page] = std::move(kept);
}

void OutageAudit::afterOutage(const std::string& page) {
    findings_.clear();
    processUntilIdle();
    const auto now = drawnTexts(window_);
    for (const auto& t : now)
        if (outageLook(t)) report(t, "outage look with every link live, on " + page + ":");
    const auto found = kept_.find(page);
    if (found == kept_.end()) return;
    const Kept& kept = found->second;
    // Only the market moves by itself: a figure worked from it changes when it is back.
    if (!kept.lost.contains(Link::market)) return;
    // A figure of its own (a label, a button): a chart's axes and times move with what the page
    // shows.
    std::map<const QWidget*, int> drawn;
    for (const auto& t : kept.texts)
        if (qobject_cast<const QLabel*>(t.widget) || qobject_cast<const QAbstractButton*>(t.widget))
            ++drawn[t.widget];
    for (std::size_t i = 0; i < kept.texts.size() && i < now.size(); ++i) {
        const DrawnText& before = kept.texts[i];
        // A figure a link still up carried moves with that link's pushes, whatever the market's.
        const auto numbers = numbersIn(before.text);
        if (std::ranges::any_of(numbers, [&](const auto& n) { return kept.live.contains(n); }))
            continue;
        if (kept.moving.contains(i) || now[i].widget != before.widget ||
            drawn[before.widget] != 1 || now[i].text == before.text ||
            numbersIn(before.text).empty() || skeleton(now[i].text) != skeleton(before.text))
            continue;
        if (!outageLook(before))
            report(before, "changed once the market link was back (now \u00ab" +
                               now[i].text.toStdString() +
                               "\u00bb) but had a live look while it "
                               "was lost, on " +
                               page + ":");
    }
}

}  // namespace fc::testing
