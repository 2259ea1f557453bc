/*
 * Shows the connection state and pending counts as a small icon or badge on a button's corner.
 * Socket events set socketState_, provider signals announce changed counts, and both end in
 * refresh, which picks one state and gives it to render. While socketState_ is not normal it hides
 * the counts; a timer returns it to normal after the connected icon has been shown. The views are
 * siblings of the button, created on first need and moved along by an event filter. After detach
 * nothing is drawn again.
 */
#include "shell/nav_view_state_behavior.h"

#include <QtCore/qtimer.h>
#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>

#include <algorithm>
#include <numbers>

#include "net/socket.h"
#include "shell/layer_rotation.h"
#include "store/order_list_providers.h"
#include "store/provider_links.h"
#include "store/user_message_provider.h"
#include "ui/named_image.h"
#include "ui/while_alive.h"

namespace fc {

namespace {

const QString kSpinKey = QStringLiteral("rotation");

// Null entries are skipped: states 0, 2, null, 0 give 2.
template <class Provider>
std::int64_t stateZeroCount(const Provider& provider) {
    return std::count_if(provider.orders().begin(), provider.orders().end(),
                         [](const auto& order) { return order && order->state == 0; });
}

// Keeps the corner views on the button's corner as the bar lays its buttons out.
class ButtonWatcher : public QObject {
public:
    ButtonWatcher(QWidget* button, std::function<void()> moved)
        : moved_(std::move(moved)), button_(button) {
        button->installEventFilter(this);
    }
    ~ButtonWatcher() override {
        // The button may be destroyed first, and then the guarded pointer is null.
        if (button_) button_->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) moved_();
        // False lets the button handle the event as usual; the filter only listens.
        return false;
    }

private:
    std::function<void()> moved_;
    QPointer<QWidget> button_;
};

}  // namespace

NavStateImageView::NavStateImageView(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("stateImageView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    LayerRotation::paintsOwnRotation(this);
}

void NavStateImageView::setImageName(std::optional<std::string> name) {
    if (name == imageName_) return;
    imageName_ = std::move(name);
    update();
}

void NavStateImageView::paintEvent(QPaintEvent*) {
    if (!imageName_) return;
    const QIcon image = ui::namedImage(*imageName_);
    if (image.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    LayerRotation::rotatePainter(painter, this);
    image.paint(&painter, rect());
}

// Missing providers keep the functions that return 0, so refresh can call all three unchecked. The
// others capture raw provider pointers, so the providers must outlive the counts.
NavBadgeCounts NavBadgeCounts::fromProviders() {
    const auto& providers = providerLinks();
    NavBadgeCounts counts{[] { return std::int64_t{0}; },
                          [] { return std::int64_t{0}; },
                          [] { return std::int64_t{0}; },
                          {}};
    if (auto* messages = providers.messages) {
        counts.unread = [messages] { return messages->unread(); };
        counts.changes.push_back(&messages->unreadChanged);
    }
    if (auto* conditions = providers.conditionOrders) {
        counts.conditionOrdersInStateZero = [conditions] { return stateZeroCount(*conditions); };
        counts.changes.push_back(&conditions->orderChanged);
        counts.changes.push_back(&conditions->recordsChanged);
    }
    if (auto* stopLoss = providers.stopLosses) {
        counts.stopLossInStateZero = [stopLoss] { return stateZeroCount(*stopLoss); };
        counts.changes.push_back(&stopLoss->recordsChanged);
        counts.changes.push_back(&stopLoss->orderChanged);
    }
    return counts;
}

std::shared_ptr<NavViewStateBehavior> NavViewStateBehavior::make(QAbstractButton* button,
                                                                 NavBadgeCounts counts) {
    // The constructor only stores its arguments: weak_from_this gives an empty pointer until a
    // shared_ptr owns the object, so subscribing has to wait until here.
    std::shared_ptr<NavViewStateBehavior> behavior(
        new NavViewStateBehavior(button, std::move(counts)));
    behavior->addObservers();
    behavior->refresh();
    return behavior;
}

NavViewStateBehavior::NavViewStateBehavior(QAbstractButton* button, NavBadgeCounts counts)
    : rightSettingButton_(button), counts_(std::move(counts)) {}

NavViewStateBehavior::~NavViewStateBehavior() {
    detach();
}

// detached_ is set first so that a late timer or signal finds refresh and render closed. The badge
// may have no parent at this point, so nothing else would delete it. A second call finds the
// guarded pointers null and deletes nothing.
void NavViewStateBehavior::detach() {
    detached_ = true;
    observers_.clear();
    buttonWatcher_.reset();
    if (stateImageView_ && *stateImageView_) delete stateImageView_->data();
    if (badge_) delete badge_.data();
}

void NavViewStateBehavior::addObservers() {
    std::weak_ptr<NavViewStateBehavior> weak = weak_from_this();
    observers_.push_back(ui::connectWhileAlive(rightSettingButton_, Socket::stateChanges(),
                                               [weak](const SocketStateNoti& state) {
                                                   if (auto self = weak.lock())
                                                       self->appSocketStateDidChange(state);
                                               }));
    for (Signal<>* change : counts_.changes) {
        observers_.push_back(ui::connectWhileAlive(rightSettingButton_, *change, [weak] {
            if (auto self = weak.lock()) self->refresh();
        }));
    }
}

void NavViewStateBehavior::appSocketStateDidChange(const SocketStateNoti& state) {
    if (state.socket != SocketType::market) return;
    switch (state.state) {
        case SocketState::connecting:
            socketState_ = NavBadgeState::connecting;
            break;
        case SocketState::connected:
            socketState_ = NavBadgeState::connected;
            break;
        case SocketState::disconnected:
            socketState_ = NavBadgeState::disconnect;
            break;
    }
    refresh();
}

// The three count functions must be set, since calling an empty std::function throws. A socket
// state other than normal wins: with the market down, three waiting orders stay unseen until the
// stream is back and the timer has run.
void NavViewStateBehavior::refresh() {
    if (detached_) return;
    if (socketState_ != NavBadgeState::normal) {
        render(socketState_);
        return;
    }
    // A number tells more than a dot, so waiting condition orders show their count even when
    // messages or stop-loss orders wait too.
    NavBadgeState shown = NavBadgeState::normal;
    if (counts_.conditionOrdersInStateZero() > 0) {
        shown = NavBadgeState::number;
    } else if (counts_.unread() > 0 || counts_.stopLossInStateZero() > 0) {
        shown = NavBadgeState::redDot;
    }
    render(shown);
}

NavStateImageView* NavViewStateBehavior::stateImageView() {
    // The outer optional records that the choice was made, the guarded pointer inside what it was.
    // A button that is hidden, has no icon or has no parent at the first call therefore gets no
    // corner view on later calls either.
    if (!stateImageView_) {
        QAbstractButton* button = rightSettingButton_;
        if (detached_ || button == nullptr || button->isHidden() || button->icon().isNull() ||
            button->parentWidget() == nullptr) {
            stateImageView_ = QPointer<NavStateImageView>();
        } else {
            auto* view = new NavStateImageView(button->parentWidget());
            view->show();
            // Stored before placing, because placeCornerViews finds the view through this member.
            stateImageView_ = QPointer<NavStateImageView>(view);
            buttonWatcher_ =
                std::make_unique<ButtonWatcher>(button, [this] { placeCornerViews(); });
            placeCornerViews();
        }
    }
    return *stateImageView_;
}

BadgeView* NavViewStateBehavior::badge() {
    if (badge_ == nullptr) badge_ = makeView<BadgeView>();
    return badge_;
}

void NavViewStateBehavior::placeCornerViews() {
    QAbstractButton* button = rightSettingButton_;
    NavStateImageView* view = stateImageView_ ? stateImageView_->data() : nullptr;
    if (button == nullptr || view == nullptr) return;
    // The button and both views share a parent, so their coordinates match. If x is 100, the width
    // 40 and cornerOffset 8, the centre is at x = 132, and a side of 12 puts the left edge at 126.
    const QPoint corner(button->x() + button->width() - cornerOffset, button->y() + cornerOffset);
    const int side = view->width() > 0 ? view->width() : iconSize;
    view->setGeometry(corner.x() - side / 2, corner.y() - side / 2, side, side);
    if (badge_ && badge_->parentWidget() == view->parentWidget()) {
        badge_->setGeometry(corner.x() - badgeSize / 2, corner.y() - badgeSize / 2, badgeSize,
                            badgeSize);
    }
}

void NavViewStateBehavior::render(NavBadgeState state) {
    if (detached_) return;
    // Each render starts with the badge off the bar; only the number case puts it back.
    if (badge_) {
        badge_->hide();
        badge_->setParent(nullptr);
    }
    NavStateImageView* view = stateImageView();
    // Past this line view can be null only for number, which tests it itself; the other cases use
    // it directly.
    if (view == nullptr && state != NavBadgeState::number) return;
    auto resize = [&](int side) {
        view->resize(side, side);
        placeCornerViews();
    };
    // Only the reconnecting state turns the icon; every other state shows it still.
    if (view != nullptr && state != NavBadgeState::connecting) LayerRotation::removeAll(view);
    switch (state) {
        case NavBadgeState::disconnect:
            resize(iconSize);
            view->setImageName("i.net.disc");
            break;
        case NavBadgeState::connecting:
            // An earlier turn is dropped before the new one is added, so a repeated connecting
            // event starts again at angle 0.
            LayerRotation::removeAll(view);
            LayerRotation::add(view, kSpinKey, 0.0, 2 * std::numbers::pi, spinSeconds,
                               LayerRotation::endless);
            break;
        case NavBadgeState::connected: {
            resize(iconSize);
            view->setImageName("i.net.conn");
            // Back to the badges a second later, unless the stream changed state meanwhile.
            QTimer::singleShot(connectedShown, [self = shared_from_this()] {
                if (self->detached_ || self->socketState_ != NavBadgeState::connected) return;
                self->socketState_ = NavBadgeState::normal;
                self->refresh();
            });
            break;
        }
        case NavBadgeState::redDot:
            resize(dotSize);
            view->setImageName("i.net.dot");
            break;
        case NavBadgeState::number: {
            const std::int64_t count = counts_.conditionOrdersInStateZero();
            QAbstractButton* button = rightSettingButton_;
            if (count > 0 && button != nullptr && button->parentWidget() != nullptr &&
                !button->isHidden()) {
                if (view == nullptr) break;  // no corner to put the badge on
                BadgeView* b = badge();
                view->setImageName(std::nullopt);
                setBadgeNumber(count);
                // The parent is set before placing, which skips a badge with another parent; show
                // comes last because setParent hides a widget.
                b->setParent(view->parentWidget());
                placeCornerViews();
                b->raise();
                b->show();
            } else if (badge_) {
                badge_->hide();
            }
            break;
        }
        case NavBadgeState::normal:
            view->setImageName(std::nullopt);
            break;
    }
}

void NavViewStateBehavior::setBadgeNumber(std::int64_t n) {
    BadgeView* b = badge();
    b->resize(badgeSize, badgeSize);
    // Clamped before the cast, so a huge count cannot overflow int: 150 becomes 99 here and its
    // text is replaced below.
    b->setBadgeNumber(static_cast<int>(std::clamp<std::int64_t>(n, 0, 99)));
    if (n <= 99) return;
    // More than 99 reads "99+", shrunk to fit the circle.
    QLabel* label = b->lblBadge();
    label->setText(QStringLiteral("99+"));
    QFont font = label->font();
    const int room = std::max(1, badgeSize - 4);
    // One pixel at a time until the text fits, stopping at 6 even if it is still too wide. A font
    // sized in points reports -1 and is left alone.
    while (font.pixelSize() > 6 && QFontMetrics(font).horizontalAdvance(label->text()) > room) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    label->setFont(font);
}

}  // namespace fc
