/*
 * Shows a set of texts as bordered labels inside a scroll area without bars. setLabels() replaces
 * the label widgets and ends in reloadLayout(), which also runs on a resize: it takes one size per
 * label, has `layout` turn the sizes into frames and moves the labels there. Each label carries
 * its index as a property, from which the event filter learns what to pass to onSelect.
 */
#include "quotes/label_grid_view.h"

#include <QtCore/qcoreevent.h>
#include <QtGui/qfontmetrics.h>

#include <cmath>

#include "shell/base_view.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/named_color.h"
#include "ui/text_metrics.h"

namespace fc {

LabelGridView::LabelGridView(QWidget* parent) : QWidget(parent) {
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::setBackground(scroll_->viewport(), QColor(Qt::transparent));
    // reloadLayout() sizes the content itself, so the scroll area must not stretch it to the
    // viewport.
    scroll_->setWidgetResizable(false);
    content_ = new QWidget;
    scroll_->setWidget(content_);
}

std::vector<LabelCellLayout> LabelGridView::measuredLayouts(const std::vector<std::string>& names) {
    // The text width is rounded up before the 20 is added: an advance of 40.3 gives 41 + 20 = 61.
    QFontMetricsF measure(ui::qtFont(ui::Font::system(17)));
    std::vector<LabelCellLayout> sizes;
    sizes.reserve(names.size());
    for (const auto& name : names)
        sizes.push_back({std::ceil(measure.horizontalAdvance(QString::fromStdString(name))) + 20,
                         std::ceil(measure.height())});
    return sizes;
}

void LabelGridView::setLabels(const std::vector<std::string>& names) {
    for (auto& label : labels_) delete label.data();
    labels_.clear();
    names_ = names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto* label = new BaseLabel(content_);
        label->setText(QString::fromStdString(names[i]));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(ui::qtFont(ui::Font::system(16)));
        ui::setTextColor(label, ui::DynamicColor::named("c.main"));
        label->setTheme_borderColor(ui::DynamicColor::named("c.separator"));
        label->setLayerBorderWidth(1);
        label->setProperty("labelIndex", static_cast<int>(i));
        label->installEventFilter(this);
        // A child added to a parent that is already on screen stays hidden until it is shown.
        label->show();
        labels_.emplace_back(label);
    }
    reloadLayout();
}

void LabelGridView::reloadLayout() {
    scroll_->setGeometry(rect());
    auto sizes = labelLayouts ? labelLayouts() : measuredLayouts(names_);
    // Whatever labelLayouts returned is cut, or filled up with default sizes, to one per label,
    // since the frames are read by label index below.
    sizes.resize(labels_.size());
    auto placed = layout.layout(sizes, width(), height());
    content_->resize(static_cast<int>(std::ceil(placed.contentWidth)),
                     static_cast<int>(std::ceil(placed.contentHeight)));
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const auto& f = placed.frames[i];
        labels_[i]->setGeometry(
            static_cast<int>(std::lround(f.x)), static_cast<int>(std::lround(f.y)),
            static_cast<int>(std::lround(f.width)), static_cast<int>(std::lround(f.height)));
    }
}

QSize LabelGridView::contentSize() const {
    return content_->size();
}

void LabelGridView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    reloadLayout();
}

bool LabelGridView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        bool ok = false;
        const int index = watched->property("labelIndex").toInt(&ok);
        if (ok && onSelect) onSelect(index);
        // The release ends here even when no onSelect is set, so the label itself does not get it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace fc
