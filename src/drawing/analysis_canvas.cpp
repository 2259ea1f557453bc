/*
 * Maps prices and bar times to places on the canvas and back, and turns taps and drags into
 * changes of the shown lines. Stored points pass through screenPoint to be drawn, and touches pass
 * through pointUnder to be stored. layers_ runs parallel to models, so an index found among the
 * layers is used for both. currentLayer_ is the layer being worked on, pointViews_ holds its
 * handles and currentPointView_ the chosen one. A drag keeps its passing state in klinePoints_ or
 * draggedHandleAt_ until the drop, and placeLines and shownLabels behave differently while it is
 * set.
 */
#include "drawing/analysis_canvas.h"

#include <QtGui/qpainter.h>

#include <cmath>

#include "drawing/point_view.h"
#include "log/log.h"
#include "ui/chart/chart_renderer.h"
#include "ui/chart/chart_widget.h"

namespace fc {

namespace {

bool isStraight(const AnalysisDrawLineLayer* layer) {
    return layer && layer->model && layer->model->lineType == DrawAnalysisType::straight;
}

// Whether a selected line of this kind still takes points from taps beside it.
bool takesMorePoints(const DrawLineAnalysisBody& line) {
    if (!line.lineType) return false;
    const std::size_t n = line.linePoints.size();
    switch (*line.lineType) {
        case DrawAnalysisType::tendency:
        case DrawAnalysisType::gold:
            return n != 2;
        case DrawAnalysisType::passage:
            return n != 3;
        // A broken line has no fixed number of points; it takes more until isDone is set.
        case DrawAnalysisType::broken:
            return !line.isDone;
        case DrawAnalysisType::straight:
            return false;
    }
    return false;
}

}  // namespace

DrawAnalysisCanvas::DrawAnalysisCanvas(bool isTimeLine, double safeTop, double safeBottom,
                                       DrawLineAnalysisDelegate* delegate, QWidget* parent)
    : QWidget(parent),
      isTimeLine(isTimeLine),
      safeTop(safeTop),
      safeBottom(safeBottom),
      delegate(delegate) {
    setObjectName("analysisCanvas");
    // Together with the next attribute this leaves the background unpainted, so the chart beneath
    // shows through.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    tap_ = std::make_unique<ui::TapGesture>(this);
    tap_->action = [this](ui::GestureRecognizer& g) { tapAt(g.location()); };
    pan_ = std::make_unique<ui::PanGesture>(this);
    pan_->action = [this](ui::GestureRecognizer& g) {
        auto& pan = static_cast<ui::PanGesture&>(g);
        panLine(pan.state(), pan.translation(), pan.location());
    };
}

DrawAnalysisCanvas::~DrawAnalysisCanvas() = default;

// ---- Geometry

double DrawAnalysisCanvas::heightOf(double price) const {
    // A linear map from price to height: with safeTop 20, a band of 200 and prices from 10 to 20,
    // price 15 lies 100 above the band's bottom, at y = 20 + 200 - 100 = 120.
    const double band = bandHeight();
    const double span = maxPrice - minPrice;
    // A range without span would divide by zero; prices then lie on the band's bottom edge.
    const double fromBottom = span == 0 ? 0 : (price - minPrice) * band / span;
    return safeTop + band - fromBottom;
}

// The inverse of heightOf: in its example y = 120 gives 20 - 100 * 10 / 200 = 15. Heights outside
// the band run on past the price range, and the band must have height, which pointUnder checks
// before it calls this.
double DrawAnalysisCanvas::price(double y) const {
    return maxPrice - (y - safeTop) * (maxPrice - minPrice) / bandHeight();
}

QPointF DrawAnalysisCanvas::screenPoint(const AnalysisPoint& point) const {
    const double y = heightOf(point.y);
    // The empty point (0, 0) means "cannot be placed"; showPointViews, placeLines and the layers
    // test for it.
    if (!std::isfinite(y)) return {};
    if (isTimeLine) {
        // A point that knows its minute lies on that minute, wherever the chart now draws it;
        // one without (or whose minute the chart cannot place) keeps its x.
        if (point.date && delegate) {
            const QPointF at = delegate->getPixelForValues(point.date, point.y);
            if (at != QPointF()) return {at.x(), y};
        }
        return {point.x, y};
    }
    // On a K-line chart a point gets its x from its bar alone, so there is no falling back on the
    // stored x. The delegate's y is ignored: the height comes from this canvas's own scale.
    const QPointF bar = delegate ? delegate->getPixelForValues(point.date, point.y) : QPointF();
    if (bar == QPointF()) return {};
    return {bar.x(), y};
}

std::vector<QPointF> DrawAnalysisCanvas::screenPoints(
    const std::vector<AnalysisPoint>& points) const {
    // A point that cannot be placed stays in as (0, 0), so the result has one entry per point and
    // index j means the same point in both lists.
    std::vector<QPointF> out;
    out.reserve(points.size());
    for (const auto& point : points) out.push_back(screenPoint(point));
    return out;
}

std::optional<AnalysisPoint> DrawAnalysisCanvas::pointUnder(QPointF at) const {
    // Before the first layout the band has no height: no price can be made.
    if (bandHeight() <= 0) return std::nullopt;
    const double p = price(at.y());
    if (!std::isfinite(p)) return std::nullopt;
    // On the time line a touch is valid at any x and the delegate merely adds the date. On a
    // K-line chart the delegate's point is the result itself, and without one the touch is
    // refused.
    if (isTimeLine) {
        AnalysisPoint point{at.x(), p, std::nullopt};
        if (delegate) {
            if (auto timed = delegate->touchPointGetModel(at.x(), at.y(), p))
                point.date = timed->date;
        }
        return point;
    }
    auto point = delegate ? delegate->touchPointGetModel(at.x(), at.y(), p) : std::nullopt;
    if (!point) {
        Log::debug("K线的画线分析当前点击的位置没有K线");
        // The message is shown here, so callers can simply return on an empty result.
        showToast(kNoBarHere);
    }
    return point;
}

void DrawAnalysisCanvas::showToast(const std::string& text) const {
    if (toast) toast(text);
}

// ---- Layers

void DrawAnalysisCanvas::addLayer(const std::shared_ptr<DrawLineAnalysisBody>& line) {
    std::shared_ptr<AnalysisDrawLineLayer> layer = makeAnalysisLayer(line, *this);
    // A null layer is stored too: leaving it out would shift the later layers against models.
    layers_.push_back(layer);
    if (!layer) return;
    // After a rebuild currentLayer_ still holds the layer from before it. Comparing line ids
    // passes the role on to the new layer of the same line.
    const bool wasCurrent = currentLayer_ && currentLayer_->model && line &&
                            currentLayer_->model->lineId == line->lineId;
    if (line->isSelect || wasCurrent) currentLayer_ = layer;
    update();
}

void DrawAnalysisCanvas::removeAllLines() {
    clearHandles();
    // findChildren returns a list of its own, so children can be deleted while it is walked.
    for (auto* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
    layers_.clear();
    update();
}

void DrawAnalysisCanvas::clearHandles() {
    // A handle deleted elsewhere reads as null through its QPointer, and deleting null does
    // nothing.
    for (auto& handle : pointViews_) delete handle.data();
    pointViews_.clear();
    currentPointView_ = nullptr;
}

void DrawAnalysisCanvas::removePointViews() {
    clearHandles();
    currentLayer_.reset();
    update();
}

// Compares line ids rather than layer objects, so a layer kept from before a rebuild still finds
// the place of its line. The first match wins, and null layers are passed over, so the entry at a
// returned index can be dereferenced.
std::optional<std::size_t> DrawAnalysisCanvas::indexOf(const AnalysisDrawLineLayer* layer) const {
    if (!layer) return std::nullopt;
    const auto id = layer->model ? layer->model->lineId : std::nullopt;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (!layers_[i]) continue;
        const auto other = layers_[i]->model ? layers_[i]->model->lineId : std::nullopt;
        if (other == id) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> DrawAnalysisCanvas::currentLayerIndex() const {
    return indexOf(currentLayer_.get());
}

void DrawAnalysisCanvas::deselectCurrentLine() {
    const auto i = currentLayerIndex();
    if (!i) return;
    // currentLayer_ stays set here; showPointViews makes no handles for it as long as its line is
    // unselected.
    if (*i < models.size() && models[*i]) models[*i]->isSelect = false;
    clearHandles();
    update();
}

void DrawAnalysisCanvas::selectPointView(std::size_t n) {
    // Points are counted from 1: both 0 and 1 give the first handle, 3 gives index 2. Treating 0
    // apart keeps the unsigned n - 1 from wrapping round.
    const std::size_t index = n <= 1 ? 0 : n - 1;
    if (index >= pointViews_.size() || !pointViews_[index]) return;
    if (currentPointView_) currentPointView_->clearBackground();
    currentPointView_ = pointViews_[index];
    currentPointView_->isChange = true;
    currentPointView_->updateState();
}

void DrawAnalysisCanvas::refreshLine(const std::shared_ptr<DrawLineAnalysisBody>& line) {
    const auto i = currentLayerIndex();
    if (!i || !line) return;
    if (*i < models.size()) models[*i] = line;
    // Taken from layers_ and not from currentLayer_, which may be an object from before a rebuild
    // that is no longer painted.
    AnalysisDrawLineLayer& layer = *layers_[*i];
    redrawLayer(layer, [&] { layer.setModel(line, *this); });
    std::optional<AnalysisPoint> touch;
    if (!line->linePoints.empty()) touch = line->linePoints.front();
    showPointViews(touch, line, false);
}

void DrawAnalysisCanvas::redrawLayer(AnalysisDrawLineLayer& layer,
                                     const std::function<void()>& draw) {
    // Labels of other lines may move out of this one's way, or back.
    auto labelArea = [this] {
        QRectF area;
        for (const auto& labels : shownLabels()) {
            for (const auto& label : labels) area = area.united(label.frame.adjusted(-1, -1, 1, 1));
        }
        return area;
    };
    // The area is measured on both sides of draw(): the old one has to be repainted to erase what
    // stood there, the new one to show what stands there now.
    const QRectF before = layer.bounds().united(labelArea());
    draw();
    const QRectF dirty = before.united(layer.bounds()).united(labelArea());
    // toAlignedRect rounds outwards, so pixels covered in part are repainted as well.
    if (!dirty.isEmpty()) update(dirty.toAlignedRect());
}

std::vector<PointView*> DrawAnalysisCanvas::pointViews() const {
    std::vector<PointView*> out;
    for (const auto& handle : pointViews_) {
        if (handle) out.push_back(handle.data());
    }
    return out;
}

// Makes the handles anew, one for each point of the current layer's line that can be placed. The
// points come from currentLayer_; `line` decides just the look of a horizontal line's handle, and
// `touch` gives that handle its x on the time line.
void DrawAnalysisCanvas::showPointViews(const std::optional<AnalysisPoint>& touch,
                                        const std::shared_ptr<DrawLineAnalysisBody>& line,
                                        bool isAdding) {
    clearHandles();
    update();  // the labels make way for the new handles
    if (!currentLayer_ || !currentLayer_->model) return;
    const auto current = currentLayer_->model;
    if (current->linePoints.empty() || !current->isSelect) return;
    const bool straight = isStraight(currentLayer_.get());
    const bool lineIsStraight = line && line->lineType == DrawAnalysisType::straight;
    for (std::size_t i = 0; i < current->linePoints.size(); ++i) {
        QPointF at = screenPoint(current->linePoints[i]);
        if (isTimeLine && straight) {
            if (!touch) continue;
            at.setX(touch->x);
        }
        if (at == QPointF()) continue;  // a point that cannot be placed has no handle
        // The canvas owns the handle as its parent; pointViews_ merely watches it.
        auto* handle = new PointView(this);
        // The tag is the point's index in linePoints, by which panPoint and placeLines find the
        // point again.
        handle->tag = static_cast<int>(i);
        handle->centerOn(at);
        handle->hasBackground = lineIsStraight;
        if (straight) {
            handle->isChange = line ? line->isChange : true;
            handle->updateState();
        } else if (isAdding && !currentPointView_ && i + 1 == current->linePoints.size()) {
            // While a line is being added, the handle of its last point becomes the current one.
            // clearHandles above has emptied currentPointView_, so the handle of an earlier point
            // does not stand in the way.
            currentPointView_ = handle;
            handle->isChange = true;
            handle->updateState();
        } else {
            handle->clearBackground();
            if (!current->isChange) {
                handle->isChange = false;
                handle->updateState();
            }
        }
        handle->onTap = [this](PointView& view) { tapPoint(view); };
        handle->onPan = [this](PointView& view, ui::GestureState state, QPointF at) {
            panPoint(view, state, at);
        };
        handle->show();
        handle->raise();
        pointViews_.emplace_back(handle);
    }
}

void DrawAnalysisCanvas::setPriceRange(double minimum, double maximum, double centre) {
    minPrice = minimum;
    maxPrice = maximum;
    centerPrice = centre;
    // The layers hold places worked out for the old range, so they are made again from models. The
    // handles go as well and come back with the next showPointViews; followScale is the way to
    // change the scale and keep them.
    removeAllLines();
    for (const auto& line : models) addLayer(line);
}

void DrawAnalysisCanvas::followScale(double top, double bottomInset, double minimum,
                                     double maximum) {
    safeTop = top;
    safeBottom = bottomInset;
    minPrice = minimum;
    maxPrice = maximum;
    placeLines();
}

void DrawAnalysisCanvas::placeLines() {
    // A drag of the whole line fills klinePoints_, a drag of one handle sets draggedHandleAt_. In
    // both cases the current layer and its handles are left alone below, or they would jump away
    // from the finger.
    const bool dragging = !klinePoints_.empty() || draggedHandleAt_.has_value();
    for (const auto& layer : layers_) {
        if (!layer || !layer->model) continue;
        if (dragging && layer == currentLayer_) continue;
        layer->setModel(layer->model, *this);
    }
    if (!dragging && currentLayer_ && currentLayer_->model) {
        const auto& points = currentLayer_->model->linePoints;
        const bool straight = isStraight(currentLayer_.get());
        for (const auto& handle : pointViews_) {
            if (!handle) continue;
            // The tag names the point, not the handle's position in the list, because
            // showPointViews skips points it cannot place.
            const auto n = static_cast<std::size_t>(handle->tag);
            if (n >= points.size()) continue;
            QPointF at = screenPoint(points[n]);
            // A horizontal line's handle keeps the x the touch gave it and follows the price in
            // height alone. The centre is read through a QRectF because a QRect's own centre is a
            // whole number.
            if (isTimeLine && straight) at.setX(QRectF(handle->geometry()).center().x());
            if (at == QPointF()) {
                // Hidden, not deleted, so that it can come back once the chart shows the point's
                // bar again.
                handle->hide();
                continue;
            }
            handle->centerOn(at);
            handle->show();
        }
    }
    update();
}

void DrawAnalysisCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeLines();
}

// ---- Taps

void DrawAnalysisCanvas::tapAt(QPointF at) {
    // The cases are tried in order: a tap above the band is refused, a line being drawn gets its
    // next point, a finished line under the tap is selected, a selected line beside it is extended
    // or let go, and with nothing selected the tap goes to the delegate as a new point.
    if (at.y() < safeTop) return showToast(kOutsideMainChart);
    const auto point = pointUnder(at);
    if (!point) return;

    // While a line is drawn every tap is its next point, wherever other drawings lie.
    if (delegate && delegate->isDrawingLine()) {
        const auto* current = currentLayer_ ? currentLayer_->model.get() : nullptr;
        const bool continues = current && current->isSelect && !current->isDone;
        if (continues && (current->lineType == DrawAnalysisType::passage ||
                          current->lineType == DrawAnalysisType::broken)) {
            // Let go before the delegate is called, so no handle counts as current while it adds
            // the point.
            currentPointView_ = nullptr;
        }
        auto added = delegate->addAnalysisLine(*point);
        showPointViews(point, added, continues);
        return;
    }

    std::shared_ptr<AnalysisDrawLineLayer> hit;
    // Where lines overlap, the earliest in the list takes the tap.
    for (const auto& layer : layers_) {
        if (layer && layer->isHit(at, kHitTolerance, *this)) {
            hit = layer;
            break;
        }
    }
    // A hit on an unfinished line does not select it; the tap goes on to the cases below.
    if (hit && hit->model && hit->model->isDone) {
        const auto i = indexOf(hit.get());
        if (!i || *i >= models.size()) return;
        const auto& line = models[*i];
        // One selected line at most.
        for (const auto& other : models) {
            if (other && other != line) other->isSelect = false;
        }
        line->isSelect = true;
        if (isStraight(hit.get()) && !line->linePoints.empty()) {
            // A horizontal line has a single point. Its date, and on the time line its x, move to
            // the tap, while its price y stays, so selecting the line does not shift it up or
            // down.
            auto& only = line->linePoints.front();
            if (isTimeLine) {
                only.x = point->x;
                only.date = point->date;
            } else {
                only.date = point->date;
            }
        }
        currentPointView_ = nullptr;
        if (delegate) delegate->selectAnalysisLine(line, *i);
        // Must be set before showPointViews, which takes the points from currentLayer_.
        currentLayer_ = hit;
        showPointViews(point, line, false);
        update();
        return;
    }

    if (currentLayer_ && currentLayer_->model && currentLayer_->model->isSelect) {
        const auto i = currentLayerIndex();
        if (i && *i < models.size()) {
            const auto& line = models[*i];
            if (takesMorePoints(*line)) {
                if (line->lineType == DrawAnalysisType::passage ||
                    line->lineType == DrawAnalysisType::broken) {
                    currentPointView_ = nullptr;
                }
                auto added = delegate ? delegate->addAnalysisLine(*point) : nullptr;
                showPointViews(point, added, true);
                return;
            }
            line->isSelect = false;
        }
        // A tap beside a line that takes no more points just ends the selection; starting another
        // line needs a further tap.
        currentLayer_.reset();
        clearHandles();
        if (delegate) delegate->cancelAnalysisLine();
        currentPointView_ = nullptr;
        update();
        return;
    }

    // Handles appear if the delegate's work has made a selected line the current layer, as
    // addLayer does.
    auto added = delegate ? delegate->addAnalysisLine(*point) : nullptr;
    showPointViews(point, added, false);
}

void DrawAnalysisCanvas::tapPoint(PointView& handle) {
    // A line whose isChange is false ignores taps on its handles.
    if (!currentLayer_ || !currentLayer_->model || !currentLayer_->model->isChange) return;
    if (currentPointView_ && currentPointView_ != &handle) currentPointView_->clearBackground();
    handle.isChange = true;
    handle.updateState();
    currentPointView_ = &handle;
    if (delegate) delegate->selectNodePoint(currentLayer_->model);
}

// ---- Drags

void DrawAnalysisCanvas::panPoint(PointView& handle, ui::GestureState state, QPointF at) {
    const bool ends = state == ui::GestureState::ended || state == ui::GestureState::cancelled;
    const bool inside = at.y() >= safeTop && at.y() <= height() - safeBottom;
    if (!currentLayer_ || !currentLayer_->model) return;
    const auto line = currentLayer_->model;
    if (!line->isDone || !line->isChange) return;
    // The end is dealt with before the test for the band: a finger lifted outside it must still
    // finish the drag and report the change. A cancelled drag keeps its last place in the same
    // way.
    if (ends) {
        // The line keeps the place of the drag's last event inside the band: store it now.
        if (draggedHandleAt_) handle.centerOn(*draggedHandleAt_);
        handle.setDragging(false);
        draggedHandleAt_.reset();
        update();
        if (delegate) delegate->modelChange(line);
        return;
    }
    // Moves outside the band are skipped, so the line waits at its last place inside.
    if (!inside) return;
    if (state == ui::GestureState::began) {
        if (currentPointView_ && currentPointView_ != &handle) currentPointView_->clearBackground();
        handle.isChange = true;
        handle.updateState();
        currentPointView_ = &handle;
    }
    const auto point = pointUnder(at);
    if (!point) return;
    const auto i = currentLayerIndex();
    if (!i || *i >= models.size()) return;
    auto& target = *models[*i];
    if (isStraight(currentLayer_.get())) {
        if (target.linePoints.empty()) return;
        // A horizontal line keeps its one point at the front, so the handle's tag is not needed.
        target.linePoints.front() = *point;
    } else {
        const auto n = static_cast<std::size_t>(handle.tag);
        if (n >= target.linePoints.size()) return;
        target.linePoints[n] = *point;
    }
    handle.setDragging(true);
    // Reaches a whole kSize from the centre on each side, twice what a handle of that size needs,
    // which leaves room for its edge.
    const QRectF dot(-PointView::kSize, -PointView::kSize, 2 * PointView::kSize,
                     2 * PointView::kSize);
    // The old place has to be marked for repainting before draggedHandleAt_ is overwritten.
    if (draggedHandleAt_) update(dot.translated(*draggedHandleAt_).toAlignedRect());
    draggedHandleAt_ = at;
    update(dot.translated(at).toAlignedRect());
    AnalysisDrawLineLayer& layer = *layers_[*i];
    redrawLayer(layer, [&] { layer.setModel(models[*i], *this); });
}

void DrawAnalysisCanvas::panLine(ui::GestureState state, QPointF translation, QPointF at) {
    const bool ends = state == ui::GestureState::ended || state == ui::GestureState::cancelled;
    if (state == ui::GestureState::began) {
        // Reset ahead of the early returns below, so nothing left of an earlier drag enters this
        // one.
        klinePoints_.clear();
        lastTranslation_ = QPointF();
    }
    if (!currentLayer_ || !currentLayer_->model) return;
    // With a handle chosen the line as a whole stays put; panPoint moves single points.
    if (currentPointView_) {
        if (state == ui::GestureState::began) Log::debug("选中节点时则不允许移动");
        return;
    }
    const auto line = currentLayer_->model;
    if (isStraight(currentLayer_.get()) || !line->isDone || !line->isChange ||
        pointViews_.empty()) {
        return;
    }
    const auto i = currentLayerIndex();
    if (!i || *i >= models.size()) return;
    auto& target = models[*i];
    const bool inside = at.y() >= safeTop && at.y() <= height();
    if (!ends && !inside) return;
    if (state == ui::GestureState::began) klinePoints_ = screenPoints(target->linePoints);
    // A drag that began outside the band took no starting places, so its later events do nothing.
    if (klinePoints_.empty()) return;

    AnalysisDrawLineLayer& layer = *currentLayer_;
    if (!ends) {
        // translation counts from the start of the drag, so a step is its difference from the last
        // one used: 12 after 5 moves by 7. Events skipped outside the band leave lastTranslation_
        // alone, and the next one inside makes up their distance.
        const QPointF delta = translation - lastTranslation_;
        lastTranslation_ = translation;
        for (std::size_t j = 0; j < klinePoints_.size(); ++j) {
            klinePoints_[j] += delta;
            if (j < pointViews_.size() && pointViews_[j]) pointViews_[j]->centerOn(klinePoints_[j]);
        }
        // Draws from the screen places alone; the stored points do not change before the drop.
        redrawLayer(layer, [&] { layer.drawPoints(klinePoints_, *this); });
        return;
    }

    // The drop: every point is converted first; one that fails, or a drop outside the band,
    // leaves the line where it was.
    std::vector<AnalysisPoint> moved;
    bool placed = inside;
    for (std::size_t j = 0; placed && j < klinePoints_.size(); ++j) {
        auto point = pointUnder(klinePoints_[j]);
        if (!point) {
            placed = false;
            break;
        }
        moved.push_back(*point);
    }
    // Emptied before the delegate hears of the change, so a placeLines called from there places
    // this line like the others.
    klinePoints_.clear();
    if (placed && moved.size() == target->linePoints.size()) target->linePoints = std::move(moved);
    AnalysisDrawLineLayer& drawn = *layers_[*i];
    // Drawn from the stored points in either case: a placed line settles where its new points lie,
    // a refused one springs back.
    redrawLayer(drawn, [&] { drawn.setModel(target, *this); });
    std::optional<AnalysisPoint> touch;
    if (!target->linePoints.empty()) touch = target->linePoints.front();
    showPointViews(touch, target, false);
    if (placed && delegate) delegate->modelChange(target);
}

// ---- Painting

std::vector<std::vector<AnalysisDrawLineLayer::Label>> DrawAnalysisCanvas::shownLabels() const {
    std::vector<const AnalysisDrawLineLayer*> layers;
    // Null layers go in too, so that the result has the same indices as layers_, which paintEvent
    // relies on.
    for (const auto& layer : layers_) layers.push_back(layer.get());
    // The labels stay on the chart's content, clear of its top and of what lies under it.
    const double band = height() - safeTop - safeBottom;
    // They stand clear of the selected line's handles, which lie over them.
    std::vector<QRectF> handles;
    for (const auto& handle : pointViews_) {
        // A handle being dragged is drawn under the finger instead.
        if (draggedHandleAt_ && handle == currentPointView_) continue;
        if (handle && !handle->isHidden()) handles.emplace_back(handle->geometry());
    }
    if (draggedHandleAt_) {
        const double half = PointView::kSize / 2.0;
        handles.emplace_back(*draggedHandleAt_ - QPointF(half, half),
                             QSizeF(PointView::kSize, PointView::kSize));
    }
    // And of the chart's axis labels.
    for (const QRectF& gap : axisLabelGaps()) handles.push_back(gap);
    // An empty rectangle tells placeLabels that there are no bounds to keep the labels in.
    return placeLabels(layers, band > 0 ? QRectF(0, safeTop, width(), band) : QRectF(), handles);
}

std::vector<QRectF> DrawAnalysisCanvas::axisLabelGaps() const {
    std::vector<QRectF> gaps;
    // The QPointer becomes null by itself when the chart is destroyed, and the lines then have no
    // gaps.
    if (!labelChart_) return gaps;
    // The chart and the canvas may have different origins, so the boxes are carried over by way of
    // global coordinates.
    const QPointF origin = mapFromGlobal(labelChart_->mapToGlobal(QPointF(0, 0)));
    for (const QRectF& box : ui::chart::valueLabelBoxes(labelChart_->chart()))
        gaps.push_back(box.translated(origin).adjusted(-2, 0, 2, 0));
    return gaps;
}

void DrawAnalysisCanvas::keepClearOfLabels(ui::chart::ChartWidget* chart) {
    labelChart_ = chart;
    update();
}

void DrawAnalysisCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Placed once for all layers together, since the labels of one line make room for those of
    // another.
    const auto labels = shownLabels();
    // The chart's axis labels stay readable: the strokes break off around them.
    const std::vector<QRectF> gaps = axisLabelGaps();
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i]) layers_[i]->paint(painter, labels[i], gaps);
    }
    // Painted last, so the dragged handle lies over the strokes and labels.
    if (draggedHandleAt_) PointView::paintHandle(painter, *draggedHandleAt_, true, true);
}

}  // namespace fc
