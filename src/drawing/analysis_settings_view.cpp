/*
 * Shows the settings of an analysis line at the bottom of its frame: where the price label goes
 * and, for a golden section, which ratios are drawn and their values. The view works on its own
 * copies of the settings, and a change updates the copy and then sends all of them to the delegate
 * through `send()`. Tapping a ratio input opens a keypad and raises the body above it; typed text
 * comes back through `textFieldDidChangeText()`, and `keyboardDidClose()` checks the last entry
 * and lowers the body. Check images, check areas and inputs are parallel lists that share the row
 * index.
 */
#include "drawing/analysis_settings_view.h"

#include <QtWidgets/qlabel.h>

#include "base/decimal.h"
#include "drawing/draw_order_input.h"
#include "intl/number_text.h"
#include "keyboards/stop_loss_price_keyboard.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/gesture.h"
#include "ui/input_view.h"
#include "ui/named_image.h"
#include "ui/text_metrics.h"

namespace fc {

namespace {

constexpr int kRowHeight = 48;
constexpr int kRatioRowHeight = 40;
constexpr int kSide = 6;
// Indexed by the wire number of `DrawLineGoldPrice`, so the order must match that enum.
constexpr const char* kTitles[] = {"隐藏", "左侧", "右侧"};
// The keypad's title, and what a refused ratio tells.
constexpr const char* kRatioRange = "取值范围: 大于0且小于1";

// Rounds to thousandths, as fine as the keypad's rule allows: 0.6184 becomes 0.618. `takeRatios()`
// reads all inputs back from their text, so an edit of one ratio also replaces the others by their
// rounded values.
QString ratioText(double ratio) {
    return QString::fromStdString(formatNumber(Decimal::fromDouble(ratio).rounded(3), 3, 3));
}

QLabel* titleLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(ui::qtFont(ui::Font::system(14)));
    ui::setTextColor(label, ui::DynamicColor::named("c.main"));
    return label;
}

}  // namespace

DrawLineAnalysisSettingsView::DrawLineAnalysisSettingsView(
    std::optional<DrawAnalysisType> lineType, DrawLineGoldPrice goldPrice,
    std::vector<double> goldRatios, std::vector<bool> goldRatioSelects,
    DrawLineAnalysisDelegate* delegate, const QRect& frame, int bottomInset, QWidget* parent)
    : BaseView(parent),
      gold_(lineType == DrawAnalysisType::gold),
      goldPrice_(goldPrice),
      goldRatios_(std::move(goldRatios)),
      goldRatioSelects_(std::move(goldRatioSelects)),
      delegate_(delegate),
      bottomInset_(bottomInset) {
    setObjectName("analysisSettings");
    setGeometry(frame);
    ui::setBackground(this, std::nullopt);
    setAttribute(Qt::WA_NoSystemBackground);
    // Comes after `setGeometry()`, because `buildViews()` ends by placing the body from the view's
    // width and height.
    buildViews();
}

DrawLineAnalysisSettingsView::~DrawLineAnalysisSettingsView() = default;

void DrawLineAnalysisSettingsView::buildViews() {
    bgView_ = new QWidget(this);
    bgView_->setObjectName("analysisSettingsBody");
    ui::setBackground(bgView_, ui::DynamicColor::named("c.bg"));
    // Only a golden section gets an area above the body that closes the popover when tapped. For
    // other kinds `cancelArea_` stays null, which `placeBody()` allows for.
    if (gold_) {
        cancelArea_ = new QWidget(this);
        cancelArea_->setObjectName("analysisSettingsCancel");
        auto tap = std::make_unique<ui::TapGesture>(cancelArea_);
        tap->action = [this](ui::GestureRecognizer&) {
            if (delegate_) delegate_->onClosePopover();
        };
        // The view owns the recognizer, so it has to be kept here to outlive this block.
        taps_.push_back(std::move(tap));
    }
    setupPriceLabelRow();
    placeBody();
}

void DrawLineAnalysisSettingsView::setupPriceLabelRow() {
    priceRow_ = new QWidget(bgView_);
    titleLabel("价格标注", priceRow_)->setObjectName("priceLabelTitle");
    auto* stack = new QWidget(priceRow_);
    stack->setObjectName("priceLabelButtons");
    buttons_.clear();
    for (int tag = 0; tag < 3; ++tag) {
        auto* button =
            new FUButton(QPixmap(), kTitles[tag], ButtonStyle::horizontal, QSize(22, 22), stack);
        // The button's index is the wire number of its setting, and `onClick()` relies on the same
        // match.
        const bool marked = tag == json::toWire(goldPrice_);
        ui::setBackground(button, ui::DynamicColor::named(marked ? "c.cell.select" : "c.bar"));
        if (marked) currentButton_ = button;
        button->addTarget([this, tag] { onClick(tag); });
        buttons_.push_back(button);
    }
    if (gold_) setupRatioRows();
}

// Adds the golden section's rows above the price row. The three lists must grow together, one
// entry per row, because `placeBody()` and the tap handlers use one index for all of them.
void DrawLineAnalysisSettingsView::setupRatioRows() {
    auto* separator = new QWidget(bgView_);
    separator->setObjectName("settingsSeparator");
    ui::setBackground(separator, ui::DynamicColor::named("c.bg.main"));
    for (int i = 0; i < kRatioRows; ++i) {
        auto* area = new QWidget(bgView_);
        area->setObjectName(QString("ratioCheck%1").arg(i));
        auto* image = new QLabel(area);
        image->setScaledContents(true);
        images_.push_back(image);
        checkAreas_.push_back(area);
        // Needs the image to be in `images_` already, since `setChecked()` looks it up by index. A
        // row beyond the given flags starts unchecked.
        setChecked(i, static_cast<std::size_t>(i) < goldRatioSelects_.size() &&
                          goldRatioSelects_[static_cast<std::size_t>(i)]);
        titleLabel(QString("分线比例%1").arg(i + 1), area)->setObjectName("ratioTitle");
        auto tap = std::make_unique<ui::TapGesture>(area);
        tap->action = [this, i](ui::GestureRecognizer&) { onPriceClick(i); };
        taps_.push_back(std::move(tap));

        auto* input = new DrawOrderInput(false, bgView_);
        input->setObjectName(QString("ratioInput%1").arg(i));
        input->numInput()->setAlignment(Qt::AlignCenter);
        // A row beyond the given ratios starts with an empty input.
        const bool has = static_cast<std::size_t>(i) < goldRatios_.size();
        input->numInput()->setText(has ? ratioText(goldRatios_[static_cast<std::size_t>(i)])
                                       : QString());
        input->onTap = [this, i] { onInputClick(i); };
        inputs_.push_back(input);
    }
}

void DrawLineAnalysisSettingsView::resizeEvent(QResizeEvent*) {
    placeBody();
}

// Lays everything out from the current size and `raisedBy_`, so it can be run again after a resize
// or when the keypad opens or closes. The body hangs from the bottom edge, and `raisedBy_` moves
// it up.
void DrawLineAnalysisSettingsView::placeBody() {
    const int w = width();
    const int bodyHeight = gold_ ? kGoldBodyHeight : kBodyHeight;
    bgView_->setGeometry(0, height() - bodyHeight - raisedBy_, w, bodyHeight);
    // Ends where the body starts, so it shrinks when the body rises and does not cover the
    // settings.
    if (cancelArea_) cancelArea_->setGeometry(0, 0, w, bgView_->y());
    priceRow_->setGeometry(0, bodyHeight - kRowHeight, w, kRowHeight);
    // Title, button stack and separator are not kept as fields but found by object name; the names
    // must match those given when they were built.
    if (auto* title = priceRow_->findChild<QLabel*>("priceLabelTitle"))
        title->setGeometry(kSide, 0, w / 2, kRowHeight);
    if (auto* stack = priceRow_->findChild<QWidget*>("priceLabelButtons")) {
        // With a width of 375 the stack is 206 wide and starts at 163. Each button gets 68, and
        // the 2 left over by the integer division stay free at the right.
        const int stackWidth = static_cast<int>(w * 0.55);
        stack->setGeometry(w - kSide - stackWidth, (kRowHeight - 35) / 2, stackWidth, 35);
        const int each = stackWidth / 3;
        for (std::size_t i = 0; i < buttons_.size(); ++i)
            buttons_[i]->setGeometry(static_cast<int>(i) * each, 0, each, 35);
    }
    if (auto* separator = bgView_->findChild<QWidget*>("settingsSeparator"))
        separator->setGeometry(0, bodyHeight - kRowHeight - 1, w, 1);
    for (std::size_t i = 0; i < checkAreas_.size(); ++i) {
        // Rows start at 10, 50, 90 and so on. With a width of 375 the check area takes 150, and
        // the input starts at 160 and is 209 wide, 5 below the top of its row.
        const int top = 10 + static_cast<int>(i) * kRatioRowHeight;
        const int checkWidth = static_cast<int>(w * 0.4);
        QWidget* area = checkAreas_[i];
        area->setGeometry(0, top, checkWidth, kRatioRowHeight);
        images_[i]->setGeometry(kSide, (kRatioRowHeight - 22) / 2, 22, 22);
        if (auto* title = area->findChild<QLabel*>("ratioTitle"))
            title->setGeometry(kSide + 22 + 10, 0, checkWidth - kSide - 22 - 20, kRatioRowHeight);
        inputs_[i]->setGeometry(checkWidth + 10, top + (kRatioRowHeight - 30) / 2,
                                w - checkWidth - 10 - kSide, 30);
    }
}

bool DrawLineAnalysisSettingsView::isChecked(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < images_.size() &&
           images_[static_cast<std::size_t>(i)]->property("checked").toBool();
}

QWidget* DrawLineAnalysisSettingsView::checkArea(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < checkAreas_.size()
               ? checkAreas_[static_cast<std::size_t>(i)]
               : nullptr;
}

// Stores the state on the label itself, where `isChecked()` reads it. The index is not tested
// here, so callers must pass an existing row.
void DrawLineAnalysisSettingsView::setChecked(int i, bool checked) {
    QLabel* image = images_[static_cast<std::size_t>(i)];
    image->setProperty("checked", checked);
    image->setPixmap(
        ui::namedPixmap(checked ? "i.cycle.check.1" : "i.cycle.check.0", QSize(22, 22), 2.0));
}

void DrawLineAnalysisSettingsView::send() {
    if (delegate_) delegate_->lineGoldPriceChange(goldPrice_, goldRatioSelects_, goldRatios_);
}

void DrawLineAnalysisSettingsView::onClick(int tag) {
    // Limits the tag to the three buttons, which the index into `buttons_` and the unchecked
    // `fromWire` below depend on. A tap on the marked button sends nothing.
    if (tag < 0 || tag > 2 || tag == json::toWire(goldPrice_)) return;
    if (currentButton_) ui::setBackground(currentButton_, ui::DynamicColor::named("c.bar"));
    FUButton* tapped = buttons_[static_cast<std::size_t>(tag)];
    ui::setBackground(tapped, ui::DynamicColor::named("c.cell.select"));
    currentButton_ = tapped;
    goldPrice_ = *json::fromWire<DrawLineGoldPrice>(tag);
    send();
}

void DrawLineAnalysisSettingsView::onPriceClick(int i) {
    if (i < 0 || i >= static_cast<int>(images_.size())) return;
    const auto index = static_cast<std::size_t>(i);
    // A line with fewer flags gets the missing ones, unchecked, before this one changes.
    if (goldRatioSelects_.size() <= index) goldRatioSelects_.resize(index + 1, false);
    // The shown state decides, not the stored flag; both are set to the new value before sending.
    const bool checked = !isChecked(i);
    setChecked(i, checked);
    goldRatioSelects_[index] = checked;
    send();
}

void DrawLineAnalysisSettingsView::onInputClick(int i) {
    if (i < 0 || i >= static_cast<int>(inputs_.size())) return;
    // Must run while `currentInput_` and `ratioBefore_` still belong to the input being left;
    // otherwise a refused ratio there could not be put back.
    endRatioEditing();
    keyboardBehavior_.reset();
    if (currentInput_) currentInput_->setEntering(false);
    currentInput_ = inputs_[static_cast<std::size_t>(i)];
    // Kept as text, so that a refused entry gets back exactly what was shown, even when that was
    // empty.
    ratioBefore_ = currentInput_->numInput()->text();
    auto* keyboard = StopLossPriceKeyboard::create(bottomInset_);
    keyboard->topLabel0()->setText(QString::fromUtf8(kRatioRange));
    keyboard->setMinimumChange(Decimal::fromParts(false, 1, -3));
    // A ratio: below 1, thousandths at most; the keypad's title says so.
    keyboardBehavior_ = PriceKeyboardBehavior::create(
        currentInput_->numInput(), keyboard,
        {"ratio", NumberRule::ratio(3, kRatioRange), [this](const std::string& message) {
             if (toast) toast(message);
         }});
    keyboardBehavior_->setDelegate(static_cast<PriceKeyboardBehaviorDelegate*>(this));
    currentInput_->setEntering(true);
    currentInput_->numInput()->setFocus();
    moveCursorToEnd(currentInput_->numInput());
    // The body rises above the keypad's keys.
    const double hairline = 0.5;
    const double screen = window() ? window()->width() : width();
    // Half the window's width plus the hairlines: for a width of 375 this is 1.5 + 186.75 =
    // 188.25, cut to 188.
    raisedBy_ = static_cast<int>(3 * hairline + (screen - 3 * hairline) / 2);
    placeBody();
}

std::optional<double> DrawLineAnalysisSettingsView::ratioOf(const QString& text) {
    const auto value = parseLocalizedDecimal(text.toStdString());
    // Both bounds are excluded: 0 and 1 give none, 0.618 gives a value. NaN is tested before the
    // comparisons.
    if (!value || value->isNaN() || !(Decimal() < *value) || !(*value < Decimal::fromInt(1))) {
        return std::nullopt;
    }
    return value->toDouble();
}

// Leaves `currentInput_` set; the callers still need it to end the entering state and then replace
// or clear it.
void DrawLineAnalysisSettingsView::endRatioEditing() {
    if (!currentInput_) return;
    // A ratio outside (0, 1) is refused when its editing ends: the value before comes back.
    if (!ratioOf(currentInput_->numInput()->text())) {
        if (toast) toast(kRatioRange);
        currentInput_->numInput()->setText(ratioBefore_);
        // Needed because valid steps were already sent while typing. From 0.618, typing 0.5 sends
        // 0.5 and cutting it down to 0 keeps that; restoring the text alone would leave the
        // delegate at 0.5.
        takeRatios();
    }
}

void DrawLineAnalysisSettingsView::takeRatios() {
    // An input that holds no ratio (yet) keeps the ratio it had.
    const std::vector<double> before = goldRatios_;
    goldRatios_.clear();
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        const auto value = ratioOf(inputs_[i]->numInput()->text());
        // Adds an entry for each input, so positions keep matching the rows. Where there is
        // neither a valid text nor an earlier ratio, 0.0 fills the place.
        goldRatios_.push_back(value ? *value : i < before.size() ? before[i] : 0.0);
    }
    send();
}

void DrawLineAnalysisSettingsView::textFieldDidChangeText(QLineEdit* textField,
                                                          const std::optional<QString>& text) {
    (void)text;
    // Only the input being edited counts; a change reported for another field, or with no input
    // open, is ignored.
    if (!currentInput_ || textField != currentInput_->numInput()) return;
    takeRatios();
}

void DrawLineAnalysisSettingsView::keyboardDidClose(KeyboardView&) {
    // Comes before `currentInput_` is cleared, since the check and a possible restore work on that
    // input.
    endRatioEditing();
    if (currentInput_) {
        ui::resignFirstResponder(currentInput_->numInput());
        currentInput_->setEntering(false);
    }
    currentInput_ = nullptr;
    // Zero puts the body back on the bottom edge with the next `placeBody()`.
    raisedBy_ = 0;
    placeBody();
}

}  // namespace fc
