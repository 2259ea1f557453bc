#include "drawing/draw_canvas.h"

#include <cmath>

#include "charts/price_line_view.h"

namespace fc {

namespace {

constexpr int kLineViewHeight = 20;

}  // namespace

DrawCanvas::DrawCanvas(std::vector<std::shared_ptr<DrawLineBody>> models,
                       std::optional<RspQuote> quote, double safeTop, double safeBottom,
                       QWidget* parent)
    : QWidget(parent),
      quote(std::move(quote)),
      safeTop(safeTop),
      safeBottom(safeBottom),
      models(std::move(models)) {
    setAttribute(Qt::WA_NoSystemBackground);
}

double DrawCanvas::lineViewTop(double price) const {
    const double band = height() - safeTop - safeBottom;
    const double span = maxPrice - minPrice;
    const double fromBottom = span == 0 ? 0 : (price - minPrice) * band / span;
    return safeTop + band - fromBottom - kLineViewHeight / 2.0;
}

void DrawCanvas::addLineView(std::size_t index, const std::shared_ptr<DrawLineBody>& model) {
    (void)index;
    if (!model) return;
    const QRect frame(0, static_cast<int>(std::lround(lineViewTop(model->price.value_or(0)))),
                      width(), kLineViewHeight);
    auto* view = new PriceLineView(frame, model, quote, {}, this);
    view->show();
    lineViews_.emplace_back(view);
}

void DrawCanvas::removeLineViews() {
    for (auto& view : lineViews_) delete view.data();
    lineViews_.clear();
}

std::vector<PriceLineView*> DrawCanvas::lineViews() const {
    std::vector<PriceLineView*> out;
    for (const auto& view : lineViews_) {
        if (view) out.push_back(view.data());
    }
    return out;
}

void DrawCanvas::updateQuote() {
    for (auto* view : lineViews()) {
        view->quote = quote;
        view->update(view->model());
    }
}

void DrawCanvas::setPriceRange(double minimum, double maximum, double centre) {
    minPrice = minimum;
    maxPrice = maximum;
    centerPrice = centre;
    removeLineViews();
    for (std::size_t i = 0; i < models.size(); ++i) addLineView(i, models[i]);
}

}  // namespace fc
