/*
 * Shows a pie menu, animates its opening and reports the chosen slice. The constructor fills
 * pie_.entries and data_ in step, so a slice index found in the pie also finds its item. A press
 * inside the pie's square arms the menu, and the release picks the slice and calls choose; a press
 * elsewhere calls dismiss. Both tell the delegate, if it still lives, and end in removeFromScreen,
 * which schedules the widget's deletion.
 */
#include "charts/circle_menu_view.h"

#include <QtCore/qvariantanimation.h>
#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>

#include "ui/dynamic_color.h"
#include "ui/named_color.h"

namespace fc {

namespace {

// Scales the named colour's own alpha instead of replacing it: 0.5 drawn with 0.9 gives 0.45. An
// unknown name falls back to white.
ui::Color named(std::string_view name, double alpha, ui::Color fallback = {1, 1, 1}) {
    ui::Color c = ui::namedColor(name).value_or(fallback);
    c.alpha *= alpha;
    return c;
}

}  // namespace

CircleMenuView::CircleMenuView(std::string centerText, int type, std::optional<std::string> label,
                               const std::vector<CircleMenuItem>& items,
                               std::weak_ptr<CircleMenuDelegate> delegate, const QRect& frame,
                               double top, QWidget* parent)
    : QWidget(parent),
      centerText_(std::move(centerText)),
      type_(type),
      label_(std::move(label)),
      delegate_(std::move(delegate)) {
    setGeometry(frame);
    setAttribute(Qt::WA_NoSystemBackground);
    // In a frame 390 wide the pie starts at (390 - 250) * 0.5 = 70.
    pieRect_ = QRectF((frame.width() - kPieSize) * 0.5, top, kPieSize, kPieSize);

    for (const CircleMenuItem& item : items) {
        if (const auto* indicator = std::get_if<IndicatorModel>(&item)) {
            // Every entry needs its partner in data_ at the same index, or choose would report the
            // wrong item.
            pie_.entries.push_back({0, std::string(rawValue(indicator->type)), {}});
            data_.emplace_back(*indicator);
        } else if (const auto* cycle = std::get_if<KlineCycleModel>(&item)) {
            pie_.entries.push_back({0, cycle->description(), {}});
            data_.emplace_back(*cycle);
        }
    }
    if (type_ == 1) {
        pie_.entries.push_back({0, {}, "i.circle.clear"});
        data_.emplace_back(std::string("clear"));
    }
    pie_.entries.push_back({0, {}, "i.circle.setting"});
    data_.emplace_back(std::string("setting"));
    // Worked out after the fixed slices are in: three items of type 1 make five slices of 20 each.
    // "setting" is always added, so the count is never zero.
    const double share = 100.0 / static_cast<double>(pie_.entries.size());
    for (auto& e : pie_.entries) e.value = share;

    pie_.rotationAngle = 0;
    pie_.sliceSpace = 1;
    pie_.drawIcons = true;
    pie_.entryLabelFont = ui::Font::system(12);
    pie_.drawHole = true;
    pie_.holeRadiusPercent = 50;
    pie_.transparentCircleRadiusPercent = 53;
    pie_.centerText = centerText_;
    pie_.centerTextFont = ui::Font::system(18);
    pie_.phase = 0;

    // The pie opens over 0.6 s, fast at first.
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(600);
    animation_->setEasingCurve(QEasingCurve::OutQuad);
    // The animation is a child of the menu and the menu is the connection's context, so this
    // handler can't run after the menu is gone.
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        pie_.phase = v.toDouble();
        update();
    });
    animation_->start();
}

CircleMenuView::~CircleMenuView() = default;

std::optional<QRectF> CircleMenuView::pieRect() const {
    return pieRect_;
}

void CircleMenuView::paintEvent(QPaintEvent*) {
    // After dismiss there is no square left, so a late paint draws nothing.
    if (!pieRect_) return;
    // Colours are resolved at each drawing, so they follow the appearance.
    pie_.sliceColor = named("c.bg", 0.9);
    pie_.entryLabelColor = named("c.main", 1);
    pie_.holeColor = named("c.nav", 0.9);
    if (auto main = ui::namedColor("c.main")) {
        // The alpha is set to 0.5 outright here, not multiplied as in named().
        pie_.transparentCircleColor = ui::Color(main->red, main->green, main->blue, 0.5);
    } else {
        pie_.transparentCircleColor.reset();
    }
    pie_.centerTextColor = named("c.main", 1);
    QPainter painter(this);
    ui::chart::drawPie(painter, pie_, *pieRect_);
}

void CircleMenuView::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (pieRect_ && pieRect_->contains(at)) {
        // Only remembered here: the slice is taken at the release, so the pointer may slide to
        // another one first.
        pressedOnPie_ = true;
        return;
    }
    dismiss();
}

void CircleMenuView::mouseReleaseEvent(QMouseEvent* event) {
    // A release counts only after a press on the pie, and one that hits no slice leaves the menu
    // open.
    if (!pressedOnPie_ || !pieRect_) return;
    pressedOnPie_ = false;
    if (auto slice = pie_.sliceAt(*pieRect_, event->position())) choose(*slice);
}

void CircleMenuView::choose(std::size_t slice) {
    if (slice >= data_.size()) return;
    const CircleMenuData data = data_[slice];
    // The menu closes even when the delegate is gone.
    if (auto delegate = delegate_.lock()) delegate->onSwitchMenu(data, label_, type_);
    removeFromScreen();
}

void CircleMenuView::dismiss() {
    // The delegate is told before the square is cleared, so pieRect() still has a value during
    // onMenuClear.
    if (auto delegate = delegate_.lock()) delegate->onMenuClear();
    pieRect_.reset();
    // Until the widget is deleted, mouse events pass through to what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    removeFromScreen();
}

void CircleMenuView::removeFromScreen() {
    animation_->stop();
    hide();
    // Deletion waits for the event loop because this can run inside the menu's own mouse handlers,
    // which must return first.
    deleteLater();
}

}  // namespace fc
