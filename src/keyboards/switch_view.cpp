#include "keyboards/switch_view.h"

#include <QtGui/qimage.h>
#include <QtGui/qpainter.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/dynamic_color.h"
#include "ui/layout_constants.h"
#include "ui/text_metrics.h"

namespace fc {

namespace {

// The switch's border, drawn over its layers (a parent draws beneath its children).
class SwitchBorder : public QWidget {
public:
    explicit SwitchBorder(SwitchView* owner) : QWidget(owner), owner_(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QColor color = owner_->layerBorderColor();
        const double width = owner_->layerBorderWidth();
        if (!color.isValid() || width <= 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color, width));
        const double inset = width / 2;
        p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                          SwitchView::cornerRadius, SwitchView::cornerRadius);
    }

private:
    SwitchView* owner_;
};

}  // namespace

SwitchView::SwitchView(QStringList titles, int state, QRect frame, QWidget* parent)
    : BaseView(parent),
      titles_(std::move(titles)),
      titleFont_(ui::qtFont(ui::Font::system(14))),
      state_(state) {
    setGeometry(frame);
    setupSwitch();
}

SwitchView::SwitchView(QRect frame, QWidget* parent)
    : SwitchView({QStringLiteral("关闭"), QStringLiteral("开启")}, 0, frame, parent) {}

SwitchView::~SwitchView() {
    slide_.stop();
}

void SwitchView::setupSwitch() {
    setTheme_borderColor(ui::DynamicColor::named("c.switch.border"));
    setLayerCornerRadius(cornerRadius);
    setLayerBorderWidth(ui::onePixel());
    const int w = width();

    backBg_ = new QWidget(this);
    mask_ = new QWidget(this);  // clips what it holds, as a mask does
    topBg_ = new QWidget(mask_);
    ui::setBackground(backBg_, ui::DynamicColor::named("c.bg.switch0"));
    ui::setBackground(topBg_, ui::DynamicColor::named("c.bg.switch1"));
    for (QWidget* layer : {backBg_, topBg_}) {
        const bool front = layer == topBg_;
        std::vector<QLabel*> labels;
        for (const QString& title : titles_) {
            auto* label = new QLabel(title, layer);
            label->setFont(titleFont_);
            label->setAlignment(Qt::AlignCenter);
            ui::setTextColor(
                label, ui::DynamicColor::named(front ? "c.switch.title1" : "c.switch.title0"));
            labels.push_back(label);
        }
        lbls_.push_back(std::move(labels));
    }
    border_ = new SwitchBorder(this);

    // A tap anywhere on the switch.
    tap_ = std::make_unique<ui::TapGesture>(this);
    tap_->action = [this](ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureState::ended) handleTap(g.location());
    };

    slide_.setDuration(slideMilliseconds);
    slide_.setStartValue(0.0);
    slide_.setEndValue(1.0);
    QObject::connect(&slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double t = v.toDouble();
        auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
        setMaskFrame(QRect(mix(slideFrom_.x(), slideTo_.x()), mix(slideFrom_.y(), slideTo_.y()),
                           mix(slideFrom_.width(), slideTo_.width()),
                           mix(slideFrom_.height(), slideTo_.height())));
    });
    setMaskFrame(QRect(w / 2 * state_, 0, w / 2, height()));
}

QRect SwitchView::maskFrame() const {
    return mask_->geometry();
}

QRect SwitchView::layoutMask() const {
    const int w = width();
    return QRect(w / 2 * state_, 0, w / 2, height());
}

void SwitchView::setMaskFrame(const QRect& frame) {
    mask_->setGeometry(frame);
    // The front layer stays over the whole switch while the mask moves.
    topBg_->setGeometry(QRect(-frame.topLeft(), size()));
    if (opacity_ < 1.0) update();
}

void SwitchView::setOpacity(double opacity) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    const bool faded = opacity < 1.0;
    if (faded != (opacity_ < 1.0)) {
        // Faded, the layers are drawn by the switch itself, and neither its own background nor
        // its own border is drawn beneath or over them.
        for (QWidget* layer : {backBg_, mask_, border_}) layer->setVisible(!faded);
        ui::setBackground(this,
                          faded ? std::nullopt : std::optional(ui::DynamicColor::named("c.bg")));
        if (faded) {
            borderWidth_ = layerBorderWidth();
            setLayerBorderWidth(0);
        } else {
            setLayerBorderWidth(borderWidth_);
        }
    }
    opacity_ = opacity;
    update();
}

bool SwitchView::event(QEvent* event) {
    // Read first: a deferred delete ends this switch inside the base's handling.
    const bool themeChange = event->type() == ui::appearanceChangeEvent();
    const bool handled = BaseView::event(event);
    // Faded, the switch draws its layers' colours itself: they follow a change of theme here.
    if (themeChange && opacity_ < 1.0) update();
    return handled;
}

void SwitchView::paintEvent(QPaintEvent* event) {
    BaseView::paintEvent(event);
    if (opacity_ >= 1.0 || size().isEmpty()) return;
    QPainter p(this);
    // Composed at the pixels of what it is drawn on (a window, or a picture at another scale),
    // so the titles stay as sharp as the switch's unfaded ones.
    const QTransform onDevice = p.deviceTransform();
    const qreal ratio =
        std::clamp(std::max({devicePixelRatioF(), std::hypot(onDevice.m11(), onDevice.m12()),
                             std::hypot(onDevice.m21(), onDevice.m22())}),
                   1.0, 8.0);
    QImage whole(QSize(static_cast<int>(std::ceil(width() * ratio)),
                       static_cast<int>(std::ceil(height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    whole.setDevicePixelRatio(ratio);
    whole.fill(Qt::transparent);
    {
        QPainter p(&whole);
        p.setFont(titleFont_);
        const QRect highlight = maskFrame();
        const QRegion back = QRegion(rect()).subtracted(highlight);
        // The back layer beside the highlight, the front layer in it, each with its titles where
        // the labels stand.
        const struct {
            QRegion region;
            const char* background;
            const char* title;
            std::size_t labels;
        } layers[] = {{back, "c.bg.switch0", "c.switch.title0", 0},
                      {QRegion(highlight), "c.bg.switch1", "c.switch.title1", 1}};
        for (const auto& layer : layers) {
            p.setClipRegion(layer.region);
            p.fillRect(rect(), ui::namedQColor(layer.background));
            p.setPen(ui::namedQColor(layer.title));
            if (layer.labels >= lbls_.size()) continue;
            for (QLabel* label : lbls_[layer.labels]) {
                // A front label stands in the front layer, which lies over the whole switch.
                QRect at = label->geometry();
                if (layer.labels == 1) at.translate(topBg_->pos() + mask_->pos());
                p.drawText(at, Qt::AlignCenter, label->text());
            }
        }
        p.setClipping(false);
        const QColor border = layerBorderColor();
        if (border.isValid() && borderWidth_ > 0) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(border, borderWidth_));
            p.setBrush(Qt::NoBrush);
            const double inset = borderWidth_ / 2;
            p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius,
                              cornerRadius);
        }
    }
    p.setOpacity(opacity_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QPointF(0, 0), whole);
}

void SwitchView::animateMask() {
    slide_.stop();
    slideFrom_ = maskFrame();
    slideTo_ = layoutMask();
    slide_.start();
}

void SwitchView::setState(int state) {
    slide_.stop();
    setMaskFrame(QRect(width() / 2 * state, 0, width() / 2, height()));
    state_ = state;
    animateMask();  // to where it already is
}

void SwitchView::handleTap(QPointF at) {
    const int target = at.x() < width() / 2.0 ? 0 : 1;
    if (state_ == target) return;
    state_ = target;
    animateMask();
    if (auto d = delegate.lock()) d->switchStateChanged();
}

void SwitchView::resizeEvent(QResizeEvent* event) {
    BaseView::resizeEvent(event);
    const QRect whole = rect();
    backBg_->setGeometry(whole);
    topBg_->resize(size());
    border_->setGeometry(whole);
    border_->raise();
    // The labels: each half as wide as the switch, the first at the left, the second at the
    // right; any further title lies where the set-up put it.
    const int half = width() / 2;
    for (const auto& labels : lbls_) {
        if (!labels.empty()) labels[0]->setGeometry(0, 0, half, height());
        if (labels.size() > 1) labels[1]->setGeometry(width() - half, 0, half, height());
    }
    animateMask();
}

}  // namespace fc
