/*
 * Draws a sideways scrolling row of text labels and animates their backgrounds and the scroll
 * position. setLabels() rebuilds the labels, and place() turns their measured sizes into geometry
 * through LabelListLayout and then refreshes the end arrows; a resize runs place() again. Presses
 * arrive through an event filter on the labels, which starts a fade and, on release, calls
 * onSelect. labels_, fills_, fades_ and sizes_ share one index, so they have to be cleared and
 * filled together.
 */
#include "quotes/commodity_list_view.h"

#include <QtCore/qcoreevent.h>
#include <QtGui/qevent.h>
#include <QtGui/qfontmetrics.h>
#include <QtWidgets/qscrollbar.h>

#include <algorithm>
#include <cmath>

#include "ui/appearance.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/named_color.h"
#include "ui/named_image.h"
#include "ui/text_metrics.h"

namespace fc {

LabelListLayout::Result LabelListLayout::layout(const std::vector<LabelCellLayout>& items,
                                                double width, double height) const {
    Result result;
    double x = insetLeft;
    for (const auto& item : items) {
        result.frames.push_back({x, insetTop, item.width, height});
        x += item.width + innerSpacing;
    }
    // After the loop x holds one spacing too many, which is taken off here. With insets of 20,
    // spacing 8 and widths 50 and 60, the frames start at 20 and 78, x ends at 146 and the content
    // is 146 + 20 - 8 = 158, or the strip's width if that is larger.
    result.contentWidth = std::max(width, x + insetRight - innerSpacing);
    return result;
}

StripArrows stripArrows(double content, double bounds, double offset) {
    if (content <= bounds) return {};
    // The right arrow goes away when less than one point is left to scroll. For content 500 in
    // bounds 300 it shows at offset 199 and is gone at 200.
    return {offset > 0, !(content - bounds < offset + 1)};
}

CommodityListView::CommodityListView(QWidget* parent) : QWidget(parent) {
    ui::setBackground(this, ui::DynamicColor::named("c.bg.table"));
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::setBackground(scroll_->viewport(), QColor(Qt::transparent));
    content_ = new QWidget;
    scroll_->setWidget(content_);
    // With resizing on, the scroll area would set the content's size itself and undo what place()
    // computes.
    scroll_->setWidgetResizable(false);
    for (auto* arrow : {&leftArrow_, &rightArrow_}) {
        *arrow = new QLabel(this);
        (*arrow)->setAlignment(Qt::AlignCenter);
        (*arrow)->setPixmap(ui::namedPixmap(arrow == &leftArrow_ ? "i.arrow.l" : "i.arrow.r",
                                            QSize(12, 12), devicePixelRatioF()));
        ui::setBackground(*arrow, ui::DynamicColor::named("c.bg.table"));
        (*arrow)->hide();
    }
    setAttribute(Qt::WA_StyledBackground);
}

void CommodityListView::setLabels(const std::vector<std::string>& names) {
    // Fades paint through the label's index, so they stop before the labels go and the indexes
    // pass to new ones.
    for (auto& fade : fades_)
        if (fade) fade->stop();
    for (auto& label : labels_) delete label.data();
    labels_.clear();
    fills_.clear();
    fades_.clear();
    sizes_.clear();
    QFontMetricsF measure(ui::qtFont(ui::Font::system(17)));
    for (std::size_t i = 0; i < names.size(); ++i) {
        QString text = QString::fromStdString(names[i]);
        auto* label = new QLabel(text, content_);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(ui::qtFont(ui::Font::system(16)));
        ui::setTextColor(label, ui::DynamicColor::named("c.main"));
        label->installEventFilter(this);
        label->setProperty("labelIndex", static_cast<int>(i));
        // A child added to a parent that is already visible stays hidden until it is shown.
        label->show();
        labels_.emplace_back(label);
        // paintLabel() writes to fills_[i] and labels_[i], so both entries have to exist before
        // the call.
        fills_.push_back(Qt::transparent);
        fades_.emplace_back();
        paintLabel(i, Qt::transparent);
        // An advance of 51.3 gives a cell 52 + 20 = 72 wide.
        sizes_.push_back({std::ceil(measure.horizontalAdvance(text)) + 20, measure.height()});
    }
    place();
}

void CommodityListView::place() {
    scroll_->setGeometry(rect());
    auto result = layout_.layout(sizes_, width(), height());
    content_->resize(static_cast<int>(std::ceil(result.contentWidth)), height());
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const auto& f = result.frames[i];
        labels_[i]->setGeometry(static_cast<int>(f.x), static_cast<int>(f.y),
                                static_cast<int>(f.width), static_cast<int>(f.height));
    }
    leftArrow_->setGeometry(0, 0, 28, height());
    rightArrow_->setGeometry(width() - 28, 0, 28, height());
    leftArrow_->raise();
    rightArrow_->raise();
    updateArrows();
}

void CommodityListView::updateArrows() {
    // Reads the content's width, so place() calls this after it has resized the content.
    auto shown = stripArrows(content_->width(), scroll_->viewport()->width(),
                             scroll_->horizontalScrollBar()->value());
    leftArrow_->setVisible(shown.left);
    rightArrow_->setVisible(shown.right);
}

void CommodityListView::centerLabel(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= labels_.size()) return;
    const auto at = static_cast<std::size_t>(index);
    QLabel* label = labels_[at];
    QScrollBar* bar = scroll_->horizontalScrollBar();
    // A label at x 400, 60 wide, has its centre at 429; in a viewport of 300 the bar should stand
    // at 279, but content of 480 ends the range at 180, so it stops there. Labels near the left
    // end clamp to the minimum in the same way.
    const int target = std::clamp(label->geometry().center().x() - scroll_->viewport()->width() / 2,
                                  bar->minimum(), bar->maximum());
    // Two running animations would both write the bar's value.
    if (scrolling_) scrolling_->stop();
    auto* scroll = new QPropertyAnimation(bar, "value", bar);
    scroll->setStartValue(bar->value());
    scroll->setEndValue(target);
    scroll->setDuration(300);
    scroll->setEasingCurve(QEasingCurve::OutCubic);
    scrolling_ = scroll;
    scroll->start(QAbstractAnimation::DeleteWhenStopped);
    fadeLabel(at, ui::toQColor(ui::namedColor("c.light")), Qt::transparent, 250);
}

QColor CommodityListView::labelFill(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= fills_.size()) return {};
    return fills_[static_cast<std::size_t>(index)];
}

// Keeps fills_ in step with the painted background during a fade too, so a fade that replaces
// another can start from the colour reached so far.
void CommodityListView::paintLabel(std::size_t index, const QColor& fill) {
    fills_[index] = fill;
    ui::setBackground(labels_[index], fill);
}

void CommodityListView::fadeLabel(std::size_t index, const QColor& from, const QColor& to, int ms) {
    if (fades_[index]) fades_[index]->stop();
    auto* fade = new QVariantAnimation(labels_[index]);
    // Fades through the colour's own transparent form, never through black.
    QColor clearFrom = from.alpha() == 0 ? QColor(to.red(), to.green(), to.blue(), 0) : from;
    // Qt::transparent is black with alpha 0, so its red, green and blue are borrowed from the
    // other end. `from` may refer to fills_[index], which paintLabel() overwrites, so both ends
    // are copied before the first paint.
    QColor clearTo = to.alpha() == 0 ? QColor(from.red(), from.green(), from.blue(), 0) : to;
    fade->setStartValue(clearFrom);
    fade->setEndValue(clearTo);
    fade->setDuration(ms);
    QPointer<CommodityListView> self = this;
    QObject::connect(fade, &QVariantAnimation::valueChanged, fade,
                     [self, index](const QVariant& value) {
                         if (self && index < self->labels_.size())
                             self->paintLabel(index, value.value<QColor>());
                     });
    fades_[index] = fade;
    paintLabel(index, clearFrom);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void CommodityListView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

bool CommodityListView::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (press || event->type() == QEvent::MouseButtonRelease) {
        bool ok = false;
        const int index = watched->property("labelIndex").toInt(&ok);
        if (!ok || index < 0 || static_cast<std::size_t>(index) >= labels_.size()) return true;
        const auto at = static_cast<std::size_t>(index);
        // The pressed label lights up and goes dark again when the finger lifts.
        const QColor light = ui::toQColor(ui::namedColor("c.light"));
        if (press)
            fadeLabel(at, fills_[at], light, 200);
        else
            fadeLabel(at, fills_[at], Qt::transparent, 200);
        if (!press && onSelect) onSelect(index);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace fc
