/*
 * Shows a row of title buttons with a bar under the selected one. Setting the items replaces the
 * buttons and the bar, then selects the current index again. A tap is looked up by its button,
 * selected, and only then reported to the delegate. Selecting stores the bar's offset, and one
 * placing routine, also run on resize, turns that offset and the view's size into geometry.
 */
#include "keyboards/multi_section_view.h"

#include <algorithm>
#include <cmath>

#include "ui/dynamic_color.h"
#include "ui/text_metrics.h"

namespace fc {

MultiSectionView::MultiSectionView(QWidget* parent) : BaseView(parent) {
    ui::setBackground(this, ui::DynamicColor::named("c.bg.header"));
}

void MultiSectionView::setItems(const QStringList& items) {
    for (QPushButton* button : sections_) {
        // Hidden at once but deleted later: a delegate may call setItems from inside a button's
        // click, and that button must outlive its own signal.
        button->hide();
        button->deleteLater();
    }
    items_ = items;
    if (items.isEmpty()) {
        sections_.clear();
        return;
    }
    sections_.clear();
    for (const QString& title : items) {
        auto* button = new QPushButton(title, this);
        button->setFont(ui::qtFont(ui::Font::system(17, ui::Font::Weight::bold)));
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));
        ui::setTextColor(button, ui::DynamicColor::named("c.main"));
        QObject::connect(button, &QPushButton::clicked, this,
                         [this, button] { sectionTapped(button); });
        button->show();
        sections_.push_back(button);
    }
    // A second list makes a new indicator; the old one goes.
    if (indicator_ != nullptr) indicator_->deleteLater();
    indicator_ = new QWidget(this);
    ui::setBackground(indicator_, ui::DynamicColor::named("c.indicator"));
    indicator_->show();
    placeButtons();
    // The index survives a change of items, so a new list opens on the same position as the old
    // one.
    selectSection(currentSection_);
}

void MultiSectionView::sectionTapped(QPushButton* sender) {
    const auto found = std::find(sections_.begin(), sections_.end(), sender);
    if (found == sections_.end()) return;
    const int index = static_cast<int>(found - sections_.begin());
    // Selected before the delegate is told, so that currentSection() already gives the new index
    // inside switchSection.
    selectSection(index);
    if (auto d = delegate.lock()) d->switchSection(index);
}

void MultiSectionView::selectSection(int index) {
    const int count = static_cast<int>(sections_.size());
    auto valid = [count](int i) { return i >= 0 && i < count; };
    // The old index may lie outside a shorter new list, so it is checked before its button is
    // touched.
    if (valid(currentSection_)) {
        QPushButton* old = sections_[static_cast<std::size_t>(currentSection_)];
        ui::setBackground(old, std::nullopt);
        old->update();
    }
    currentSection_ = index;
    if (valid(index)) {
        QPushButton* button = sections_[static_cast<std::size_t>(index)];
        ui::setBackground(button, ui::DynamicColor::named("c.section.light"));
    }
    // An index out of range also moves the bar out of view: -1 with two items at width 200 gives
    // -100. The max keeps an empty list from dividing by zero.
    indicatorOffset_ = index * (width() / double(std::max<qsizetype>(items_.size(), 1)));
    placeButtons();
}

void MultiSectionView::resizeEvent(QResizeEvent* event) {
    BaseView::resizeEvent(event);
    placeButtons();
}

// Each title a share of the width, edge to edge; the indicator keeps the offset of its last
// selection.
void MultiSectionView::placeButtons() {
    const std::size_t n = sections_.size();
    if (n == 0) return;
    const double share = width() / double(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Both edges are rounded from the same products, so neighbours meet without a hole or
        // overlap: three titles in 100 pixels get edges 0, 33, 67 and 100, and widths 33, 34 and
        // 33.
        const int left = static_cast<int>(std::lround(share * double(i)));
        const int right = static_cast<int>(std::lround(share * double(i + 1)));
        sections_[i]->setGeometry(left, 0, right - left, height());
    }
    if (indicator_ != nullptr) {
        indicator_->setGeometry(static_cast<int>(std::lround(indicatorOffset_)),
                                height() - indicatorHeight, static_cast<int>(std::lround(share)),
                                indicatorHeight);
        // Buttons and bar are siblings, so the bar is raised to stay drawn over the titles.
        indicator_->raise();
    }
}

}  // namespace fc
