/*
 * Lays a box with a spinner, a custom view or only text over a view and takes it through showing,
 * fading and hiding. Showing passes an optional grace wait on its way to reveal; hiding passes an
 * optional delay and a minimum show time on its way to conceal and then done, which stops the
 * timers and, if asked, takes the overlay off its view. The waits are timers owned by the overlay,
 * and a step cancels those that would contradict it. Setters that change the content's size or
 * place end in relayout, which computes the box anew.
 */
#include "ui/progress_overlay.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "platform/main_loop.h"
#include "platform/timer.h"

namespace ui {

using namespace std::chrono_literals;

// The box behind the overlay's content.
class Bezel : public QWidget {
public:
    explicit Bezel(QWidget* parent) : QWidget(parent) {}
    QColor color{QColor(0xE5, 0xE5, 0xEA)};

protected:
    void paintEvent(QPaintEvent*) override {
        if (color.alpha() == 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(rect()), 5.0, 5.0);
    }
};

// The busy indicator: twelve spokes, the brightest one going round once a second, a twelfth at
// a time.
class Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent)
        : QWidget(parent), timer_(std::make_unique<platform::Timer>()) {
        setFixedSize(37, 37);
    }
    QColor color{Qt::white};

    QSize sizeHint() const override { return {37, 37}; }

protected:
    // Ticks only while shown. 1000 ms / 12 is 83 in whole milliseconds, so a full turn takes 996
    // ms.
    void showEvent(QShowEvent*) override {
        timer_->startRepeating(std::chrono::milliseconds(1000) / 12, [this] {
            step_ = (step_ + 1) % 12;
            update();
        });
    }
    void hideEvent(QHideEvent*) override { timer_->cancel(); }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        for (int i = 0; i < 12; ++i) {
            QColor c = color;
            // Steps since spoke i was the brightest; adding 12 keeps the remainder from going
            // negative. With step_ 0, spoke 0 has age 0 and alpha 1.0, spoke 11 has age 1 and
            // 0.93, and spoke 1 has age 11 and 0.21.
            int age = (step_ - i + 12) % 12;
            c.setAlphaF(static_cast<float>(1.0 - age / 14.0));
            p.setPen(QPen(c, 3.0, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, -9), QPointF(0, -16));
            p.rotate(30.0);
        }
    }

private:
    int step_ = 0;
    std::unique_ptr<platform::Timer> timer_;
};

ProgressOverlay* ProgressOverlay::showOn(QWidget* view, bool animated) {
    auto* overlay = new ProgressOverlay(view);
    overlay->showAnimated(animated);
    return overlay;
}

ProgressOverlay* ProgressOverlay::forView(QWidget* view) {
    if (view == nullptr) return nullptr;
    const QObjectList& children = view->children();
    // Children added or raised last are at the end of the list, so the walk goes backwards. The
    // cast is dynamic_cast because the class has no Q_OBJECT, which qobject_cast needs.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* overlay = dynamic_cast<ProgressOverlay*>(*it);
        if (overlay != nullptr && !overlay->isFinished()) return overlay;
    }
    return nullptr;
}

// The overlay counts as finished once told to hide, so another call moves on to the next one below
// it.
bool ProgressOverlay::hideOn(QWidget* view, bool animated) {
    ProgressOverlay* overlay = forView(view);
    if (overlay == nullptr) return false;
    overlay->setRemoveFromViewOnHide(true);
    overlay->hideAnimated(animated);
    return true;
}

ProgressOverlay::ProgressOverlay(QWidget* view)
    : QWidget(view),
      graceTimer_(std::make_unique<platform::Timer>()),
      minShowTimer_(std::make_unique<platform::Timer>()),
      delayTimer_(std::make_unique<platform::Timer>()),
      fadeTimer_(std::make_unique<platform::Timer>()) {
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setGeometry(view->rect());
    view->installEventFilter(this);

    bezel_ = new Bezel(this);
    spinner_ = new Spinner(bezel_);
    label_ = new QLabel(bezel_);
    detailsLabel_ = new QLabel(bezel_);
    QFont main = label_->font();
    main.setPixelSize(16);
    main.setBold(true);
    label_->setFont(main);
    QFont details = detailsLabel_->font();
    details.setPixelSize(12);
    details.setBold(true);
    detailsLabel_->setFont(details);
    for (QLabel* l : {label_, detailsLabel_}) {
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
    }
    setOpacity(0.0);
    applyContentColor();
    hide();
}

// Defined here because the unique_ptr members need platform::Timer to be a complete type.
ProgressOverlay::~ProgressOverlay() = default;

void ProgressOverlay::showAnimated(bool animated) {
    // A hide still waiting for its minimum time must not end this new showing.
    minShowTimer_->cancel();
    finished_ = false;
    if (graceTime_ > platform::Clock::duration::zero()) {
        // With a grace time of 500 ms, work that ends after 200 ms never brings up the box:
        // hideAnimated cancels this timer.
        graceTimer_->start(graceTime_, [this, animated] {
            if (!finished_) reveal(animated);
        });
        return;
    }
    reveal(animated);
}

void ProgressOverlay::reveal(bool animated) {
    // A delayed hide left from an earlier showing must not cut this one short.
    delayTimer_->cancel();
    shownAt_ = platform::Clock::now();
    relayout();
    raise();
    show();
    if (animated) {
        // Starting from the current opacity lets a show that interrupts a fade-out go on from,
        // say, 0.4 without a jump.
        fade(opacity_, 1.0, {});
    } else {
        fadeTimer_->cancel();
        setOpacity(1.0);
    }
}

void ProgressOverlay::hideAnimated(bool animated) {
    graceTimer_->cancel();
    // Set before any wait, so isFinished and forView treat the overlay as gone while it may still
    // be visible.
    finished_ = true;
    if (minShowTime_ > platform::Clock::duration::zero() && shownAt_) {
        auto shown = platform::Clock::now() - *shownAt_;
        if (shown < minShowTime_) {
            // With a minimum of 1000 ms and 300 ms shown so far, conceal runs 700 ms from now.
            minShowTimer_->start(minShowTime_ - shown, [this, animated] { conceal(animated); });
            return;
        }
    }
    conceal(animated);
}

// finished_ is not touched until the delay is over, so forView can still find the overlay
// meanwhile.
void ProgressOverlay::hideAnimated(bool animated, platform::Clock::duration delay) {
    delayTimer_->start(delay, [this, animated] { hideAnimated(animated); });
}

void ProgressOverlay::conceal(bool animated) {
    if (animated && shownAt_ && isVisible()) {
        fade(opacity_, 0.0, [this] { done(); });
    } else {
        done();
    }
}

// Opacity 0 makes the next fade-in start from clear. Without removeOnHide_ the overlay remains a
// hidden child and can be shown again.
void ProgressOverlay::done() {
    graceTimer_->cancel();
    minShowTimer_->cancel();
    delayTimer_->cancel();
    fadeTimer_->cancel();
    setOpacity(0.0);
    hide();
    if (removeOnHide_ && parentWidget() != nullptr) {
        parentWidget()->removeEventFilter(this);
        setParent(nullptr);
        // This can run inside a callback of a timer the overlay owns, so the deletion waits for
        // the main loop. The QPointer is null if something else deleted the overlay first, and
        // deleting null does nothing.
        platform::MainLoop::shared().post(
            [self = QPointer<ProgressOverlay>(this)] { delete self.data(); });
    }
}

void ProgressOverlay::setOpacity(qreal opacity) {
    opacity_ = opacity;
    if (opacity >= 1.0) {
        setGraphicsEffect(nullptr);  // deletes the effect
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

void ProgressOverlay::fade(qreal from, qreal to, std::function<void()> then) {
    auto start = platform::Clock::now();
    setOpacity(from);
    // Progress comes from the clock, not from counting ticks, so late ticks do not lengthen the
    // fade: 75 ms into 300 ms, a fade from 1 to 0 stands at 0.75.
    fadeTimer_->startRepeating(16ms, [this, start, from, to, then = std::move(then)] {
        double progress = std::chrono::duration<double>(platform::Clock::now() - start) /
                          std::chrono::duration<double>(kAnimationDuration);
        if (progress >= 1.0) {
            fadeTimer_->cancel();
            setOpacity(to);
            if (then) then();
            return;
        }
        setOpacity(from + (to - from) * progress);
    });
}

void ProgressOverlay::setMode(Mode mode) {
    mode_ = mode;
    relayout();
}

// Deletes the former view unless it is passed again; null just removes it. The new view becomes
// visible only in customView mode, which relayout sees to.
void ProgressOverlay::setCustomView(QWidget* view) {
    if (customView_ && customView_ != view) delete customView_.data();
    customView_ = view;
    if (view != nullptr) view->setParent(bezel_);
    relayout();
}

QString ProgressOverlay::labelText() const {
    return label_->text();
}

void ProgressOverlay::setLabelText(const QString& text) {
    label_->setText(text);
    relayout();
}

void ProgressOverlay::setLabelFont(const QFont& font) {
    label_->setFont(font);
    relayout();
}

void ProgressOverlay::setDetailsFont(const QFont& font) {
    detailsLabel_->setFont(font);
    relayout();
}

void ProgressOverlay::setMargin(qreal margin) {
    margin_ = margin;
    relayout();
}

void ProgressOverlay::setOffset(qreal offset) {
    offset_ = offset;
    relayout();
}

void ProgressOverlay::setContentColor(const QColor& color) {
    contentColor_ = color;
    applyContentColor();
}

QColor ProgressOverlay::bezelColor() const {
    return bezel_->color;
}

void ProgressOverlay::setBezelColor(const QColor& color) {
    bezel_->color = color;
    bezel_->update();
}

void ProgressOverlay::setTakesTouches(bool takes) {
    setAttribute(Qt::WA_TransparentForMouseEvents, !takes);
}

QRect ProgressOverlay::bezelGeometry() const {
    return bezel_->geometry();
}

bool ProgressOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

void ProgressOverlay::applyContentColor() {
    spinner_->color = contentColor_;
    spinner_->update();
    for (QLabel* l : {label_, detailsLabel_}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, contentColor_);
        l->setPalette(p);
    }
}

// Runs from the setters, reveal and resizes of the view; text changed straight on label() is
// placed at the next such call.
void ProgressOverlay::relayout() {
    const int m = static_cast<int>(std::lround(margin_));
    // Four margins: one on either side inside the box and one on either side outside it. At 390
    // wide with margin 20, the content gets at most 310 and the box 350.
    const int maxWidth = std::max(0, width() - 4 * m);
    const int spacing = 4;

    struct Item {
        QWidget* widget;
        QSize size;
    };
    std::vector<Item> items;
    QWidget* indicator = nullptr;
    if (mode_ == Mode::spinner) indicator = spinner_;
    if (mode_ == Mode::customView) indicator = customView_;
    spinner_->setVisible(mode_ == Mode::spinner);
    if (customView_) customView_->setVisible(mode_ == Mode::customView);
    if (indicator != nullptr) {
        QSize s = indicator->sizeHint().boundedTo(QSize(maxWidth, QWIDGETSIZE_MAX));
        auto* image = qobject_cast<QLabel*>(indicator);
        // An empty image label, or a view without a usable size hint, takes neither room nor
        // spacing.
        bool blank = image != nullptr && image->pixmap().isNull() && image->text().isEmpty();
        if (!blank && s.isValid() && !s.isEmpty()) items.push_back({indicator, s});
    }
    for (QLabel* l : {label_, detailsLabel_}) {
        l->setVisible(!l->text().isEmpty());
        if (l->text().isEmpty()) continue;
        int natural = QFontMetrics(l->font())
                          .boundingRect(QRect(0, 0, maxWidth, 100000),
                                        Qt::TextWordWrap | Qt::AlignCenter, l->text())
                          .width();
        int w = std::min(maxWidth, natural + 2);
        items.push_back({l, QSize(w, l->heightForWidth(w))});
    }

    int contentWidth = 0;
    int contentHeight = 0;
    for (const Item& item : items) {
        contentWidth = std::max(contentWidth, item.size.width());
        contentHeight += item.size.height();
    }
    // Heights of 37, 20 and 15 give 72 + 2 * 4 = 80, and so a box 120 high with margin 20.
    if (items.size() > 1) contentHeight += spacing * static_cast<int>(items.size() - 1);
    const QSize box(contentWidth + 2 * m, contentHeight + 2 * m);

    double y = (height() - box.height()) / 2.0 + offset_;
    // In a view 800 high that box sits at 340; with kMaxOffset it is held at 800 - 20 - 120 = 660.
    // The max keeps the bounds in order when the box is taller than the view.
    y = std::clamp(y, static_cast<double>(m),
                   static_cast<double>(std::max(m, height() - m - box.height())));
    bezel_->setGeometry(
        QRect(QPoint((width() - box.width()) / 2, static_cast<int>(std::lround(y))), box));

    // Positions are relative to the box, the parent of the items: the first lies at 20, the next
    // at 20 + 37 + 4 = 61.
    int top = m;
    for (const Item& item : items) {
        item.widget->setGeometry((box.width() - item.size.width()) / 2, top, item.size.width(),
                                 item.size.height());
        top += item.size.height() + spacing;
    }
}

}  // namespace ui
