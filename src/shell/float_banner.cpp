/*
 * Builds a notice card and runs its life on a host view. show() drops the previous card, creates a
 * new one, slides it in and attaches its gestures; the end of the slide starts the time-out.
 * Time-out, tap, swipe, replacement and logout all leave through dismiss(), which marks the card
 * with the "fc.dismissing" property so that a second exit does nothing. The time-out and a swipe
 * report the notice as closed, a tap as opened. Cards are held in QPointers, because the host view
 * or a finished slide may delete them first.
 */
#include "shell/float_banner.h"

#include <QtCore/qpropertyanimation.h>
#include <QtCore/qtimer.h>
#include <QtGui/qfontmetrics.h>
#include <QtGui/qpainter.h>
#include <QtGui/qpainterpath.h>
#include <QtWidgets/qgraphicseffect.h>
#include <QtWidgets/qlabel.h>

#include <cmath>

#include "base/app_events.h"
#include "model/env.h"
#include "shell/utils.h"
#include "store/user_message_provider.h"
#include "ui/animation.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc {

namespace {

const ui::Font& titleFont() {
    static const ui::Font font = ui::Font::system(17, ui::Font::Weight::medium);
    return font;
}
const ui::Font& contentFont() {
    static const ui::Font font = ui::Font::system(14);
    return font;
}

// The height of `text` drawn in `font` without bounds, line by line with the font's leading.
double measuredHeight(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    // A rectangle far larger than the text leaves its size unlimited, so the height depends only
    // on the font and the line breaks in the text.
    constexpr qreal unbounded = 1e6;
    return metrics
        .boundingRect(QRectF(0, 0, unbounded, unbounded), Qt::AlignLeft | Qt::AlignTop, text)
        .height();
}

// The light appearance's label colour: the banner is always drawn light.
const QColor kLightText(0, 0, 0);
// The light blur's look over the app's content: a frosted, nearly white card.
const QColor kLightFrost(248, 248, 248, 240);

}  // namespace

FloatBanner::FloatBanner(QWidget* parent) : QWidget(parent) {
    setupUI();
}

FloatBanner::~FloatBanner() = default;

void FloatBanner::setupUI() {
    setAttribute(Qt::WA_TranslucentBackground);
    ui::setTextColor(this, kLightText);

    lblTitle_ = new QLabel(this);
    lblTitle_->setFont(ui::qtFont(titleFont()));
    ui::setTextColor(lblTitle_, kLightText);

    lblContent_ = new QLabel(this);
    lblContent_->setFont(ui::qtFont(contentFont()));
    ui::setTextColor(lblContent_, kLightText);
    lblContent_->setWordWrap(true);
    lblContent_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Gives both labels their blank texts and first layout, so it has to come after they are
    // created.
    setNotice(std::nullopt);
}

double FloatBanner::bannerHeight() {
    // Measured once and kept. Sample lines, not the notice, set the height, so a later setNotice()
    // leaves it valid. Margins and gap add 8 + 8 + 5 = 21 to the text heights.
    if (!bannerHeight_) {
        bannerHeight_ =
            titleHeight() + contentHeight() + topMargin + bottomMargin + titleContentGap;
    }
    return *bannerHeight_;
}

double FloatBanner::titleHeight() const {
    return measuredHeight(lblTitle_->font(), QStringLiteral("Line1"));
}

double FloatBanner::contentHeight() const {
    return measuredHeight(lblContent_->font(), QStringLiteral("Line1\nLine2"));
}

void FloatBanner::setNotice(std::optional<RspUserMessage> notice) {
    notice_ = std::move(notice);
    lblTitle_->setText(notice_ ? QString::fromStdString(notice_->messageTitle)
                               : QStringLiteral(" "));
    lblContent_->setText(notice_ ? QString::fromStdString(notice_->messageContent) : QString());
    layoutLabels();
}

void FloatBanner::addGesture(std::unique_ptr<ui::GestureRecognizer> gesture) {
    gestures_.push_back(std::move(gesture));
}

void FloatBanner::layoutLabels() {
    // Rounded up so that a fractional font height does not cut the text: 20.3 becomes 21, and the
    // content then starts at 8 + 21 + 5 = 34.
    const int title = static_cast<int>(std::ceil(titleHeight()));
    const int content = static_cast<int>(std::ceil(contentHeight()));
    // The title has no right edge: it takes its text's width and is cut at the card's edge.
    lblTitle_->adjustSize();
    lblTitle_->setGeometry(titleLeft, topMargin, lblTitle_->width(), title);
    const int contentTop = topMargin + title + titleContentGap;
    // A card narrower than 18 pixels (10 on the left, 8 on the right) gets a content width of 0
    // instead of a negative one.
    lblContent_->setGeometry(titleLeft, contentTop, std::max(0, width() - titleLeft - contentRight),
                             content);
}

void FloatBanner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutLabels();
}

void FloatBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(card, kLightFrost);
}

FloatBannerBehavior::FloatBannerBehavior(QWidget* floatOn, UserMessageProvider& provider,
                                         AppEvents& events)
    : floatOn_(floatOn), provider_(provider) {
    loginState_ = ui::connectWhileAlive(floatOn_, events.loginState, [this] {
        // The signal alone does not tell a login from a logout, so the state is asked for; while a
        // user is logged in the banner stays.
        if (!Env::isLoggedIn()) dismissAll();
    });
}

void FloatBannerBehavior::dismissAll() {
    // dismiss() does not change banners_, so looping over the list is fine. Entries whose banner
    // has been deleted are null and skipped.
    for (const auto& banner : banners_) {
        if (banner) dismiss(banner, ui::SwipeGesture::up);
    }
}

FloatBannerBehavior::~FloatBannerBehavior() {
    // The banners are children of the host view, not of this object, and their gesture actions
    // hold `this`, so the listed one must go now. Deleting a null pointer does nothing.
    for (const auto& banner : banners_) delete banner.data();
}

int FloatBannerBehavior::shownTop() {
    // With a top inset of 47, a shown banner rests at 47 + 16 = 63.
    return static_cast<int>(std::lround(ui::safeAreaInsets().top)) + sideInset;
}

void FloatBannerBehavior::show(std::optional<RspUserMessage> notice) {
    if (!banners_.empty()) {
        // Copied out first, because the erase destroys the entry. As each call removes the front
        // entry before adding one, the list never grows beyond one.
        QPointer<FloatBanner> previous = banners_.front();
        banners_.erase(banners_.begin());
        if (previous) dismiss(previous, ui::SwipeGesture::up);
    }
    // Without a host view the old entry is still dropped, but no new banner is made.
    if (!floatOn_) return;
    auto* banner = new FloatBanner(floatOn_);
    banner->setNotice(std::move(notice));
    banners_.emplace_back(banner);
    slideIn(banner);

    auto tap = std::make_unique<ui::TapGesture>(banner);
    tap->action = [this](ui::GestureRecognizer& r) { tapAction(r); };
    banner->addGesture(std::move(tap));
    for (auto direction : {ui::SwipeGesture::up, ui::SwipeGesture::left, ui::SwipeGesture::right}) {
        auto swipe = std::make_unique<ui::SwipeGesture>(banner, direction);
        swipe->action = [this](ui::GestureRecognizer& r) { swipeAction(r); };
        banner->addGesture(std::move(swipe));
    }
}

void FloatBannerBehavior::slideIn(FloatBanner* banner) {
    if (!floatOn_ || !banner) return;
    banner->setParent(floatOn_);
    const int height = static_cast<int>(std::ceil(banner->bannerHeight()));
    const int width = std::max(0, floatOn_->width() - 2 * sideInset);
    // Starts just above the view's top edge, out of sight. A view 375 wide gives a card of 375 - 2
    // * 16 = 343.
    banner->setGeometry(sideInset, -height, width, height);
    // A child added to a view that is already visible stays hidden until it is shown explicitly.
    banner->show();
    banner->raise();
    // The slide ends later, when the banner or this object may be gone; the guarded pointers turn
    // null in that case and no time-out is started.
    QPointer<FloatBanner> weak = banner;
    QPointer<FloatBannerBehavior> self = this;
    ui::slide({{banner, banner->pos(), QPoint(sideInset, shownTop())}}, slideSeconds, [self, weak] {
        if (self && weak) self->scheduleAutoDismiss(weak);
    });
}

void FloatBannerBehavior::scheduleAutoDismiss(FloatBanner* banner) {
    QPointer<FloatBanner> weak = banner;
    QPointer<FloatBannerBehavior> self = this;
    // The five seconds count from the end of the slide-in, so an untouched banner leaves about 5.2
    // seconds after show(). With `this` as context, the timer is dropped when the behaviour is
    // destroyed.
    QTimer::singleShot(showTime, this, [self, weak] {
        // Gone by a gesture or replaced meanwhile: already dealt with.
        if (!self || !weak || !weak->parentWidget()) return;
        if (weak->property("fc.dismissing").toBool()) return;
        // Reported while the banner and its notice still exist. Should the banner go during the
        // report, `weak` turns null and dismiss() ignores it.
        self->reportClosed(*weak);
        self->dismiss(weak, ui::SwipeGesture::up);
    });
}

void FloatBannerBehavior::dismiss(FloatBanner* banner, ui::SwipeGesture::Direction direction) {
    // A banner without a parent has finished its slide out and only waits for deletion.
    if (!banner || !banner->parentWidget()) return;
    // A banner already on its way out keeps going; it counts as gone.
    if (banner->property("fc.dismissing").toBool()) return;
    QWidget* super = banner->parentWidget();
    QPoint to;
    // Each target lies fully outside the view. For a card 343 wide in a view 375 wide, right ends
    // at x = 375 + 16 = 391 and left at x = -16 - 343 = -359.
    switch (direction) {
        case ui::SwipeGesture::right:
            to = QPoint(super->width() + sideInset, shownTop());
            break;
        case ui::SwipeGesture::left:
            to = QPoint(-sideInset - banner->width(), shownTop());
            break;
        case ui::SwipeGesture::up:
            to = QPoint(sideInset, -banner->height());
            break;
        default:
            // Leaves before the mark is set, so the banner stays up and can still be dismissed in
            // another direction.
            return;
    }
    // Set before the animations start: from here on the time-out, a further swipe and further
    // dismiss() calls treat the banner as gone, although it is still visible.
    banner->setProperty("fc.dismissing", true);
    auto* fade = new QGraphicsOpacityEffect(banner);
    fade->setOpacity(1.0);
    // The banner takes ownership of the effect. The fade has no start value, so it runs from the
    // current opacity, 1.0, to 0.3 in 200 ms, in step with the slide.
    banner->setGraphicsEffect(fade);
    auto* fading = new QPropertyAnimation(fade, "opacity", banner);
    fading->setDuration(static_cast<int>(slideSeconds * 1000));
    fading->setEndValue(dismissedOpacity);
    fading->start(QAbstractAnimation::DeleteWhenStopped);
    QPointer<FloatBanner> weak = banner;
    ui::slide({{banner, banner->pos(), to}}, slideSeconds, [weak] {
        if (!weak) return;
        weak->hide();
        // Losing the parent marks the banner as off the view. The deletion waits for the event
        // loop, so code still running on the banner can finish first.
        weak->setParent(nullptr);
        weak->deleteLater();
    });
}

void FloatBannerBehavior::reportClosed(const FloatBanner& banner) {
    if (banner.notice()) provider_.bannerClosed(*banner.notice());
}

void FloatBannerBehavior::tapAction(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureState::ended) return;
    auto* banner = dynamic_cast<FloatBanner*>(recognizer.view());
    if (!banner) return;
    // The banner may go while the message centre opens; keep what is needed.
    const std::optional<RspUserMessage> notice = banner->notice();
    // Marks the banner as leaving before anything else happens, so the time-out cannot report as
    // closed a message that was opened.
    dismiss(banner, ui::SwipeGesture::up);
    if (auto nav = ShellEnv::navigationController()) {
        // With the message centre already on top, a second one is not pushed; the notice still
        // counts as opened.
        if (!isRoute(nav->top(), RouteKind::messageCenter))
            ShellEnv::router().push(nav.get(), routes::MessageCenter{});
    }
    if (notice) provider_.bannerOpened(notice->id);
}

void FloatBannerBehavior::swipeAction(ui::GestureRecognizer& recognizer) {
    auto* banner = dynamic_cast<FloatBanner*>(recognizer.view());
    auto* swipe = dynamic_cast<ui::SwipeGesture*>(&recognizer);
    if (!banner || !swipe) return;
    // Has to be read before dismiss(), which sets the mark. A second swipe during the slide out
    // finds it set and reports nothing, so one banner is not reported twice.
    const bool shown = banner->parentWidget() && !banner->property("fc.dismissing").toBool();
    dismiss(banner, swipe->direction());
    if (shown) reportClosed(*banner);
}

}  // namespace fc
