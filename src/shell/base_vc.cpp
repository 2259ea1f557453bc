/*
 * Backs a screen with up to two lazily made bars and a content area under them. A setup call makes
 * the bar, parents it to the root view and then sets its text or buttons. A bar counts as present
 * once it has a parent widget: that one test drives the content's top edge, the one-time placement
 * and the clean-up at destruction. Positions come from ui::followContainer callbacks on the root
 * view, and placeContent repeats the content's rectangle when a bar arrives without a resize.
 */
#include "shell/base_vc.h"

#include <QtCore/qobject.h>
#include <QtGui/qevent.h>

#include <algorithm>
#include <cmath>

#include "ui/dynamic_color.h"
#include "ui/follow_size.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"

namespace fc {

BaseVC::BaseVC() = default;

BaseVC::~BaseVC() {
    // A bar that never reached the screen has no Qt parent to delete it.
    if (navView_ && navView_->parentWidget() == nullptr) delete navView_.data();
    if (btnsNav_ && btnsNav_->parentWidget() == nullptr) delete btnsNav_.data();
}

void BaseVC::viewDidLoad() {
    ui::Screen::viewDidLoad();
    ui::setBackground(view(), ui::DynamicColor::named("c.bg"));
}

TitleNavView* BaseVC::navView() {
    if (navView_ == nullptr) navView_ = makeView<TitleNavView>();
    return navView_;
}

BtnsNavView* BaseVC::btnsNav() {
    if (btnsNav_ == nullptr) btnsNav_ = makeView<BtnsNavView>();
    return btnsNav_;
}

int BaseVC::barHeight() {
    // The inset is rounded to whole pixels first: an inset of 20.5 gives 21, plus the bar row.
    return static_cast<int>(std::lround(ui::safeAreaInsets().top)) + ui::navBarHeight;
}

void BaseVC::addBarOnce(QWidget* bar) {
    // Having a parent marks the bar as placed, so repeated setup calls register one follow
    // callback per bar.
    if (bar->parentWidget() != nullptr) return;
    QWidget* root = view();
    bar->setParent(root);
    const int height = barHeight();
    // The bar stays on the top edge, full width, at its height.
    ui::followContainer(bar, root, [bar, height](QSize size) {
        bar->raise();
        return QRect(0, 0, size.width(), height);
    });
    bar->show();
    // Putting a bar in does not resize the root view, so content made earlier has to be moved down
    // here.
    placeContent();
}

int BaseVC::contentTop() const {
    const bool hasBar = (navView_ && navView_->parentWidget() != nullptr) ||
                        (btnsNav_ && btnsNav_->parentWidget() != nullptr);
    return hasBar ? barHeight() : 0;
}

QWidget* BaseVC::contentView() {
    if (content_ == nullptr) {
        QWidget* root = view();
        content_ = new QWidget(root);
        content_->setObjectName(QStringLiteral("content"));
        ui::followContainer(content_, root, [this](QSize size) {
            const int top = contentTop();
            return QRect(0, top, size.width(), std::max(0, size.height() - top));
        });
        // Keeps the content beneath a bar that is already on the screen.
        content_->lower();
        content_->show();
    }
    return content_;
}

void BaseVC::placeContent() {
    if (content_ == nullptr) return;
    const int top = contentTop();
    const QSize size = view()->size();
    content_->setGeometry(0, top, size.width(), std::max(0, size.height() - top));
}

bool BaseVC::backKeyPressed() {
    for (BaseNavView* bar :
         {static_cast<BaseNavView*>(navView_.data()), static_cast<BaseNavView*>(btnsNav_.data())}) {
        // A bar that was made but not placed is still hidden and is passed over.
        if (bar == nullptr || !bar->isVisibleTo(view())) continue;
        QToolButton* back = bar->btnLeft();
        if (back != nullptr && back->isVisibleTo(bar) && back->isEnabled()) {
            back->click();
            return true;
        }
    }
    return false;
}

void BaseVC::setupNavView(std::optional<std::string> title) {
    TitleNavView* bar = navView();
    addBarOnce(bar);
    bar->setTitle(std::move(title));
    // A back action the screen has set itself is kept, while the title is replaced on each call.
    if (!bar->backAction) {
        // The screen owns the bar, so a strong pointer in the bar's action would keep both alive
        // in a cycle.
        bar->backAction = [weak = weak_from_this()] {
            auto screen = weak.lock();
            if (!screen) return;
            if (auto* nav = screen->navigationController()) {
                nav->pop(true);
            } else {
                screen->dismiss(true);
            }
        };
    }
}

void BaseVC::setupBtnsNav(const std::vector<NavButtonType>& buttons) {
    BtnsNavView* bar = btnsNav();
    addBarOnce(bar);
    bar->setButtons(buttons);
    if (!bar->backAction) {
        bar->backAction = [weak = weak_from_this()] {
            auto screen = weak.lock();
            if (!screen) return;
            if (auto* nav = screen->navigationController()) nav->pop(true);
        };
    }
}

}  // namespace fc
