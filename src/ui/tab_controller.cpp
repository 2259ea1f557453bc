/*
 * Shows one page at a time above a row of checkable buttons. Clicks pass through tapped, which
 * consults the callbacks, while selection in code skips them; both paths end in select. The index
 * in selected_ is what layout, appearance forwarding and button checks read, so it changes before
 * the views do. While switching_ is set, during an animated change, taps are refused and the
 * page's geometry is left to the transition. The bar and page area exist only once the root widget
 * is built, so setScreens, setTabBarHidden and pageArea call view() first.
 */
#include "ui/tab_controller.h"

#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qtoolbutton.h>
#include <QtWidgets/qwidget.h>

#include <cmath>

#include "ui/dynamic_color.h"
#include "ui/safe_area.h"

namespace ui {

void TabController::viewDidLoad() {
    area_ = new QWidget(view());
    area_->setObjectName(QStringLiteral("tabPages"));
    bar_ = new QWidget(view());
    bar_->setObjectName(QStringLiteral("tabBar"));
    setBackground(bar_, DynamicColor::named("c.tab.bg"));
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    layoutPages();
}

QWidget* TabController::pageArea() {
    view();
    return area_;
}

Screen* TabController::selectedScreen() const {
    if (selected_ < 0 || selected_ >= static_cast<int>(pages_.size())) return nullptr;
    return pages_[static_cast<std::size_t>(selected_)].get();
}

std::vector<Screen*> TabController::shownChildren() const {
    if (Screen* s = selectedScreen()) return {s};
    return {};
}

QAbstractButton* TabController::tabButton(int index) const {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
    return buttons_[static_cast<std::size_t>(index)];
}

void TabController::setScreens(std::vector<std::shared_ptr<Screen>> screens,
                               std::vector<TabItem> items) {
    view();
    const bool shown = isAppeared();
    if (Screen* old = selectedScreen(); old && shown) old->beginAppearance(false, false);
    // selected_ still holds the old index in this loop, so the page that was told it is
    // disappearing also gets the matching endAppearance. Detaching each view keeps it from being
    // owned by the page area.
    for (auto& page : pages_) {
        page->willMoveToParent(nullptr);
        if (page->isViewLoaded()) {
            page->view()->hide();
            page->view()->setParent(nullptr);
        }
        if (shown && page.get() == selectedScreen()) page->endAppearance();
        page->removeFromParent();
    }
    for (auto& b : buttons_) delete b.data();
    buttons_.clear();

    pages_ = std::move(screens);
    items_ = std::move(items);
    // Pages without an item get an empty title; surplus items are dropped.
    items_.resize(pages_.size());
    // With no selection, select(0, false) below is not taken for a repeat of index 0, and no old
    // page is sent away.
    selected_ = -1;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        addChild(pages_[i]);
        pages_[i]->didMoveToParent(this);
        auto* button = new QToolButton(bar_);
        button->setText(QString::fromStdString(items_[i].title));
        button->setAccessibleName(QString::fromStdString(items_[i].imageName));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        const int index = static_cast<int>(i);
        // The button is the connection's context, so the handler goes with it when the next
        // setScreens deletes the buttons, and a captured index never outlives its page list.
        QObject::connect(button, &QToolButton::clicked, button, [this, index] { tapped(index); });
        bar_->layout()->addWidget(button);
        buttons_.emplace_back(button);
    }
    if (!pages_.empty()) select(0, false);
}

void TabController::setSelectedIndex(int index) {
    select(index, false);
}

void TabController::selectAnimated(int index) {
    select(index, true);
}

void TabController::tapped(int index) {
    const bool inRange = index >= 0 && index < static_cast<int>(pages_.size());
    Screen* page = inRange && !switching_ ? pages_[static_cast<std::size_t>(index)].get() : nullptr;
    const bool allowed = page && (!shouldSelect || shouldSelect(*this, *page));
    if (allowed) select(index, true);
    // A tap toggles its button: it is checked again exactly when its tab is the selected one (a
    // refused tap, or a tap on the selected tab, would leave it wrong).
    if (auto* b = tabButton(index)) b->setChecked(index == selected_);
    // Also runs for an allowed tap on the tab already selected, where select returned early. With
    // a transition it may run before the animation completes.
    if (allowed && didSelect) didSelect(*this, *page);
}

void TabController::select(int index, bool byUser) {
    if (index < 0 || index >= static_cast<int>(pages_.size()) || index == selected_) return;
    const int fromIndex = selected_;
    Screen* from = selectedScreen();
    auto to = pages_[static_cast<std::size_t>(index)];
    selected_ = index;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i]) buttons_[i]->setChecked(static_cast<int>(i) == index);
    }
    const bool shown = isAppeared();
    const bool animated = byUser && transition && from != nullptr;
    if (shown) {
        if (from) from->beginAppearance(false, animated);
        to->beginAppearance(true, animated);
    }
    QWidget* area = pageArea();
    QWidget* v = to->view();
    if (v->parentWidget() != area) v->setParent(area);
    v->setGeometry(area->rect());
    v->show();
    v->raise();

    auto self = std::static_pointer_cast<TabController>(shared_from_this());
    std::shared_ptr<Screen> fromKeep = from ? from->shared_from_this() : nullptr;
    // Holds the controller and both pages alive until the change completes. The old page is hidden
    // only if it is not selected again: when 0 to 1 is still animating and code selects 0, the
    // late completion finds 0 selected and leaves it visible. The captured `shown` pairs each
    // endAppearance with the beginAppearance sent above.
    auto done = [self, fromKeep, to, shown] {
        self->switching_ = false;
        if (fromKeep && fromKeep.get() != self->selectedScreen() && fromKeep->isViewLoaded()) {
            fromKeep->view()->hide();
        }
        if (shown) {
            if (fromKeep) fromKeep->endAppearance();
            to->endAppearance();
        }
    };
    if (!animated) {
        done();
        return;
    }
    switching_ = true;
    // The context is a local, so a transition that finishes later must copy `complete` out of it.
    // Copies share the `once` flag, which makes a second call do nothing.
    TabTransition context{area, from, to.get(), fromIndex, index, nullptr};
    auto once = std::make_shared<bool>(false);
    context.complete = [once, done] {
        if (std::exchange(*once, true)) return;
        done();
    };
    transition(context);
}

void TabController::setTabBarHidden(bool hidden) {
    view();
    barHidden_ = hidden;
    bar_->setVisible(!hidden);
    layoutPages();
}

void TabController::viewDidLayoutSubviews() {
    layoutPages();
}

void TabController::layoutPages() {
    if (area_ == nullptr) return;
    QWidget* root = view();
    const int bottom = static_cast<int>(std::lround(safeAreaInsets().bottom));
    // With a root 800 high and a bottom inset of 34, barTotal is 83: pages get 717, the bar sits
    // at 717 with height 49, and 34 stay free below it. A hidden bar gives pages the full height.
    const int barTotal = barHidden_ ? 0 : barHeight + bottom;
    area_->setGeometry(0, 0, root->width(), root->height() - barTotal);
    bar_->setGeometry(0, root->height() - barTotal, root->width(), barHeight);
    if (Screen* s = selectedScreen(); s && !switching_) s->view()->setGeometry(area_->rect());
}

}  // namespace ui
