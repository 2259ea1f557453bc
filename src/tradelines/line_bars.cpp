/*
 * Builds the trading-line bars from one shared DrawBar, whose constructor flags pick the optional
 * cells for each kind. A tap runs from a gesture to the tile's callback, then through the bar to
 * the delegate, together with the bar's line type or the chosen direction. Typed lots take another
 * path: the number keyboard's behaviour reports to KeyboardLink, which forwards the text. Starting
 * and ending lots entry flip one raised flag that barHeight reads, so the flag changes before the
 * resize, and heightChanged runs after it so that the owner can place the bar again.
 */
#include "tradelines/line_bars.h"

#include <QtWidgets/qgraphicseffect.h>
#include <QtWidgets/qlineedit.h>

#include <cmath>

#include "drawing/draw_order_input.h"
#include "keyboards/number_keyboard.h"
#include "keyboards/price_keyboard_behavior.h"
#include "keyboards/text_fields.h"
#include "platform/bundle.h"
#include "tradelines/trading_lines_model.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/gesture.h"
#include "ui/input_view.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"

namespace fc::tradelines {

namespace {

constexpr double kDimmed = 0.3;
constexpr int kRowSpacing = 10;

QLabel* tileLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(ui::qtFont(ui::Font::system(14)));
    return label;
}

// A tap recogniser on `view` running `action`, owned by the view.
void onTapOf(QWidget* view, std::function<void()> action) {
    // The recogniser is freed by the view's own destroyed signal, so neither a caller nor the bar
    // has to keep a pointer to it.
    auto* tap = new ui::TapGesture(view);
    tap->action = [action = std::move(action)](ui::GestureRecognizer&) { action(); };
    QObject::connect(view, &QObject::destroyed, [tap] { delete tap; });
}

}  // namespace

double lotsKeyboardRaise(double width, double scale) {
    // A scale of zero or less falls back to a hairline of one point instead of dividing by zero.
    // At width 320 and scale 2 the hairline is 0.5, which gives 40 + 1.5 + 4 × 39.8125 = 200.75.
    const double hairline = scale > 0 ? 1.0 / scale : 1.0;
    return 40 + 3 * hairline + 4 * ((width - 3 * hairline) / 4 * 0.5);
}

// ---- DrawButton

DrawButton::DrawButton(DrawButtonType type, QWidget* parent) : BaseView(parent) {
    setObjectName("drawButton");
    setLayerCornerRadius(3);
    label_ = tileLabel({}, this);
    switch (type) {
        case DrawButtonType::save:
        case DrawButtonType::add:
            label_->setText(type == DrawButtonType::save ? "保存" : "添加");
            ui::setBackground(this, ui::DynamicColor::named("c.main"));
            ui::setTextColor(label_, ui::DynamicColor::named("c.bg.main"));
            break;
        case DrawButtonType::delete_:
            label_->setText("删除");
            ui::setBackground(this, ui::DynamicColor::named("c.mark.main"));
            ui::setTextColor(label_, ui::DynamicColor(QColor(Qt::white)));
            break;
    }
    onTapOf(this, [this] {
        // The flag is tested here as well as in the mouse attribute, so a tap that arrives another
        // way still does nothing on a disabled button. The callback is looked up at tap time and
        // may be assigned after construction.
        if (enabled_ && onTap) onTap();
    });
}

// QWidget::setEnabled is not virtual, so a call through a QWidget pointer does not come here and
// leaves the flag and the dimming as they were.
void DrawButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    // With this attribute the mouse events go to the widget beneath, as if the button and its
    // label were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    if (enabled) {
        setGraphicsEffect(nullptr);
        return;
    }
    // The widget owns its effect and deletes the old one when another or nullptr is set, so
    // disabling twice does not dim twice.
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(kDimmed);
    setGraphicsEffect(effect);
}

void DrawButton::resizeEvent(QResizeEvent*) {
    label_->setGeometry(rect());
}

// ---- BuyAndSellView

BuyAndSellView::BuyAndSellView(QWidget* parent) : BaseView(parent) {
    setObjectName("buyAndSellView");
    setLayerCornerRadius(3);
    ui::setBackground(this, ui::DynamicColor::named("c.bg.switch0"));
    buy_ = tileLabel("买", this);
    sell_ = tileLabel("卖", this);
    for (QLabel* label : {buy_, sell_}) label->setAutoFillBackground(false);
    // A tap only reports the side; the highlight moves when the owner calls setDirection, as
    // DrawBar does in its callbacks.
    onTapOf(buy_, [this] {
        if (onBuy) onBuy();
    });
    onTapOf(sell_, [this] {
        if (onSell) onSell();
    });
    // Paints both halves in their resting colours, since neither side matches none.
    setDirection(TradeDirection::none);
}

// The chosen side in the colours of the app's other two-way switches, the other side in their
// resting colours, so that the side can be read in either theme.
void BuyAndSellView::setDirection(TradeDirection direction) {
    direction_ = direction;
    const auto paint = [](QLabel* half, bool chosen) {
        ui::setBackground(half, ui::DynamicColor::named(chosen ? "c.bg.switch1" : "c.bg.switch0"));
        ui::setTextColor(half,
                         ui::DynamicColor::named(chosen ? "c.switch.title1" : "c.switch.title0"));
    };
    paint(buy_, direction == TradeDirection::buy);
    paint(sell_, direction == TradeDirection::sell);
}

void BuyAndSellView::resizeEvent(QResizeEvent*) {
    // The sell half takes the odd pixel: a width of 101 splits into 50 and 51, leaving no gap.
    const int half = width() / 2;
    buy_->setGeometry(0, 0, half, height());
    sell_->setGeometry(half, 0, width() - half, height());
}

// ---- DrawBar

struct DrawBar::KeyboardLink : PriceKeyboardBehaviorDelegate {
    // Cleared by the bar's destructor, so a link that is still held elsewhere calls nothing.
    DrawBar* bar = nullptr;
    void textFieldDidChangeText(QLineEdit*, const std::optional<QString>& text) override {
        if (bar && bar->delegate) {
            // No text stays distinct from empty text, and the text is passed on unparsed, so the
            // delegate must cope with input that is not a number.
            bar->delegate->onVolumeChange(text ? std::optional(text->toStdString()) : std::nullopt);
        }
    }
    void keyboardDidClose(KeyboardView&) override {
        if (bar) bar->endInput();
    }
};

DrawBar::DrawBar(DrawLineType type, bool withDirection, bool withLots, bool withAdd,
                 QWidget* parent)
    : BaseView(parent), type_(type) {
    ui::setBackground(this, ui::DynamicColor::named("c.bg.header"));
    // Read once, at construction; the bar's height and its keyboard both use this kept value.
    safeBottom_ = ui::safeAreaInsets().bottom;
    row_ = new QWidget(this);
    if (withDirection) {
        buyAndSell_ = new BuyAndSellView(row_);
        buyAndSell_->onBuy = [this] {
            // The switch is repainted before the delegate hears of the side, so the delegate
            // already finds the new direction in the view.
            buyAndSell_->setDirection(TradeDirection::buy);
            if (delegate) delegate->onDirectionChange(TradeDirection::buy);
        };
        buyAndSell_->onSell = [this] {
            buyAndSell_->setDirection(TradeDirection::sell);
            if (delegate) delegate->onDirectionChange(TradeDirection::sell);
        };
    }
    if (withLots) {
        input_ = new DrawOrderInput(true, row_);
        input_->onTap = [this] { beginLotsEntry(); };
        // Made without a behaviour, which follows at the first lots entry; until then the bar
        // itself must delete the keyboard.
        keyboard_ = NumberKeybaoad::create(safeBottom_);
        keyboard_->topLabel0()->setText(kLotsKeyboardTitle);
        keyboard_->setMinimumChange(Decimal::fromInt(1));
        link_ = std::make_shared<KeyboardLink>();
        link_->bar = this;
    }
    save_ = new DrawButton(DrawButtonType::save, row_);
    delete_ = new DrawButton(DrawButtonType::delete_, row_);
    if (withAdd) add_ = new DrawButton(DrawButtonType::add, row_);
    save_->onTap = [this] {
        if (delegate) delegate->onSave(type_);
    };
    delete_->onTap = [this] {
        if (delegate) delegate->onDelete(type_);
    };
    if (add_) {
        add_->onTap = [this] {
            if (delegate) delegate->onAdd(type_);
        };
    }
    resize(width(), barHeight());
}

DrawBar::~DrawBar() {
    if (link_) link_->bar = nullptr;
    // An unused keyboard belongs to nobody else.
    if (!behavior_) delete keyboard_;
}

void DrawBar::setSaveEnabled(bool enabled) {
    saveEnabled_ = enabled;
    save_->setEnabled(enabled);
}

void DrawBar::setDeleteEnabled(bool enabled) {
    deleteEnabled_ = enabled;
    delete_->setEnabled(enabled);
}

// The flag is kept even in a bar without this button, so addEnabled() returns what was last set
// there too.
void DrawBar::setAddEnabled(bool enabled) {
    addEnabled_ = enabled;
    if (add_) add_->setEnabled(enabled);
}

// An empty string means either an empty field or a bar without a lots box.
std::string DrawBar::lotsText() const {
    return input_ ? input_->numInput()->text().toStdString() : std::string();
}

void DrawBar::setLotsText(const std::string& text) {
    if (input_) input_->numInput()->setText(QString::fromStdString(text));
}

// The parts are summed before rounding: with an inset of 34 and a raise of 235.5 the height is 5 +
// 40 + 5 + 34 + 235.5 = 319.5, rounded to 320.
int DrawBar::barHeight() const {
    return static_cast<int>(
        std::lround(kMargin + kRowHeight + kMargin + safeBottom_ + raiseOffset()));
}

void DrawBar::beginLotsEntry() {
    if (!input_) return;
    auto* field = input_->numInput();
    // The behaviour is made once, before the field first takes the focus, and serves every later
    // entry.
    if (!behavior_) {
        behavior_ = NumberKeyboardBehavior::create(
            field, keyboard_,
            {"lots", NumberRule::lots(kEnterLots), [this](const std::string& message) {
                 // `tell` is read at the moment of refusal, so it may be set or replaced after the
                 // behaviour exists.
                 if (tell) tell(message);
             }});
        behavior_->setDelegate(std::weak_ptr<PriceKeyboardBehaviorDelegate>(link_));
    }
    field->setFocus();
    moveCursorToEnd(field);
    input_->setEntering(true);
    // Worked out anew at each entry, so a changed screen width is followed.
    raise_ = lotsKeyboardRaise(KeyboardView::screenWidth(), platform::Device::screenScale());
    raised_ = true;
    resize(width(), barHeight());
    // Called explicitly because a resize to the same size, as on a second tap while raised, sends
    // no resize event.
    layoutRow();
    if (heightChanged) heightChanged();
    // The keyboard slides up over the bar.
    if (QWidget* keys = ui::shownInputView(this)) keys->raise();
}

void DrawBar::endInput() {
    if (!input_) return;
    // Done even when the bar is not raised, so a field focused in another way lets go as well.
    ui::resignFirstResponder(input_->numInput());
    input_->setEntering(false);
    if (!raised_) return;
    // Cleared before the resize and the callback, so barHeight gives the low height and a nested
    // call stops at the check above.
    raised_ = false;
    resize(width(), barHeight());
    layoutRow();
    if (heightChanged) heightChanged();
}

void DrawBar::resizeEvent(QResizeEvent*) {
    layoutRow();
}

void DrawBar::layoutRow() {
    // The row keeps its place at the top of the bar; the raise adds its space below, which lifts
    // the row once the owner places the bar against the bottom again.
    row_->setGeometry(kMargin, kMargin, width() - 2 * kMargin, kRowHeight);
    std::vector<QWidget*> cells;
    if (buyAndSell_) cells.push_back(buyAndSell_);
    if (input_) cells.push_back(input_);
    cells.push_back(save_);
    cells.push_back(delete_);
    if (add_) cells.push_back(add_);
    const int count = static_cast<int>(cells.size());
    // Save and delete are in each bar, so the count is at least two and the division is defined.
    const double cell = (row_->width() - kRowSpacing * (count - 1)) / static_cast<double>(count);
    for (int i = 0; i < count; ++i) {
        // Both edges are rounded from the exact position, so errors do not add up. A row of 383
        // with five cells has cells of 68.6: the second runs from 78.6 to 147.2, drawn from 79 to
        // 147, and the last ends at exactly 383.
        const int left = static_cast<int>(std::lround(i * (cell + kRowSpacing)));
        const int right = static_cast<int>(std::lround(i * (cell + kRowSpacing) + cell));
        cells[static_cast<std::size_t>(i)]->setGeometry(left, 0, right - left, kRowHeight);
    }
}

// ---- The three bars

DrawOrderButtonsView::DrawOrderButtonsView(QWidget* parent)
    : DrawBar(DrawLineType::conditionOrder, true, true, true, parent) {
    // No flags are set here, so this bar's buttons start enabled until the owner says otherwise.
    setObjectName("drawOrderBar");
}

DrawWarningButtonsView::DrawWarningButtonsView(QWidget* parent)
    : DrawBar(DrawLineType::warning, false, false, true, parent) {
    setObjectName("drawWarningBar");
    // The buttons show their flags from the start.
    setSaveEnabled(false);
    setDeleteEnabled(false);
    setAddEnabled(true);
}

DrawStopLossButtonsView::DrawStopLossButtonsView(QWidget* parent)
    : DrawBar(DrawLineType::stopLoss, false, true, false, parent) {
    setObjectName("drawStopLossBar");
}

}  // namespace fc::tradelines
