/*
 * Implements the chain from a key tap to the bound field. A KeyView's button calls the key's
 * delegate, the KeyboardView, which passes the key's model on to its own weakly held delegate; a
 * tap with no delegate left has no effect. KeyboardBehavior::bind ties field, keyboard and
 * behaviour together and has to run on a behaviour already owned by a shared_ptr. Live keyboards
 * are also kept in a list shared by the whole process, which shownFor searches.
 */
#include "keyboards/keyboard_view.h"

#include <QtGui/qpainter.h>
#include <QtWidgets/qlineedit.h>

#include <algorithm>
#include <cmath>

#include "keyboards/text_fields.h"
#include "shell/utils.h"
#include "ui/dynamic_color.h"
#include "ui/input_view.h"
#include "ui/key_answers.h"
#include "ui/layout_constants.h"
#include "ui/named_image.h"
#include "ui/text_metrics.h"
#include "ui/window.h"

namespace fc {

namespace {

constexpr int kKeyFaceImageSize = 24;
constexpr int kKeyboardCloseImageSize = 24;
constexpr int kKeyboardTitleInset = 8;  // the title's inset, and the gap before a hint

// The close button of the top bar: the image "i.kb.close" in "c.kb.close", over "c.kb.light"
// while held.
class KeyboardCloseButton : public QAbstractButton {
public:
    explicit KeyboardCloseButton(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("keyboard.close"));
        // A button that took the focus when tapped would take it away from the field being edited.
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override {
        return {static_cast<int>(keyboardCloseButtonWidth), static_cast<int>(keyboardTopBarHeight)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (isDown()) painter.fillRect(rect(), ui::namedQColor("c.kb.light"));
        const QSize size(kKeyboardCloseImageSize, kKeyboardCloseImageSize);
        const QPixmap image = ui::templatePixmap("i.kb.close", size, ui::namedQColor("c.kb.close"),
                                                 devicePixelRatioF());
        painter.drawPixmap(
            QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size),
            image);
    }
};

}  // namespace

QString keyObjectName(const std::string& title) {
    return QStringLiteral("key:") + QString::fromStdString(title);
}

// ---- KeyView ----

KeyView::KeyButton::KeyButton(const KeyModel& model, QWidget* parent)
    : QAbstractButton(parent), model_(model) {
    setFocusPolicy(Qt::NoFocus);
    if (model.title) setText(QString::fromStdString(*model.title));
    setFont(titleFont(model));
    ui::setTextColor(this, ui::DynamicColor::named("c.main"));
}

QFont KeyView::KeyButton::titleFont(const KeyModel& model) {
    using W = ui::Font::Weight;
    // An empty text is found in every string, so without the empty check an empty title would
    // count as a sign and get the large font.
    const bool plusMinus = model.title && !model.title->empty() &&
                           std::string_view("+-").find(*model.title) != std::string_view::npos;
    switch (model.type) {
        case KeyboardKeyType::number:
            return ui::qtFont(ui::Font::system(28, W::bold));
        case KeyboardKeyType::function:
            return ui::qtFont(plusMinus ? ui::Font::system(30, W::medium)
                                        : ui::Font::system(19, W::medium));
        case KeyboardKeyType::delete_:
            return ui::qtFont(ui::Font::system(18, W::regular));
        case KeyboardKeyType::other:
            break;
    }
    return ui::qtFont(ui::Font::system(19, W::medium));
}

void KeyView::KeyButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (isDown()) painter.fillRect(rect(), ui::namedQColor("c.kb.light"));
    // One palette colour serves both faces: it tints the image or draws the title.
    const QColor main = palette().color(QPalette::ButtonText);
    if (model_.image) {
        const QSize size(kKeyFaceImageSize, kKeyFaceImageSize);
        const QPixmap image = ui::templatePixmap(*model_.image, size, main, devicePixelRatioF());
        painter.drawPixmap(
            QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size),
            image);
        return;
    }
    painter.setPen(main);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

// The button must be given the member model_, not the parameter, which has been moved from:
// KeyButton keeps a reference to what it gets. This relies on model_ being declared before
// button_.
KeyView::KeyView(KeyModel model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), button_(new KeyButton(model_, this)) {
    if (model_.title) setObjectName(keyObjectName(*model_.title));
    setFocusPolicy(Qt::NoFocus);
    ui::setBackground(this, ui::DynamicColor::named(
                                model_.type == KeyboardKeyType::number ? "c.kb.num" : "c.kb.func"));
    QObject::connect(button_, &QAbstractButton::clicked, this, [this] { clickAction(); });
}

void KeyView::clickAction() {
    if (delegate_ != nullptr) delegate_->keyViewClicked(*this);
}

void KeyView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    button_->setGeometry(rect());
}

// ---- KeyboardView ----

namespace {

// Every keyboard made and not yet gone, so a field can find its keyboard by type.
std::vector<KeyboardView*>& liveKeyboards() {
    // Made on first use, so it exists before the first keyboard adds itself. The pointers own
    // nothing; the constructor adds them and the destructor takes them out.
    static std::vector<KeyboardView*> keyboards;
    return keyboards;
}

}  // namespace

// The container and the close button take topView_ as parent, so topView_ has to stay declared
// before them. The step starts at 0.1, read from text, until setMinimumChange replaces it.
KeyboardView::KeyboardView(QWidget* parent)
    : QWidget(parent),
      minimumChange_(*Decimal::parse("0.1")),
      topView_(new QWidget(this)),
      titleContainer_(new QWidget(topView_)),
      closeButton_(new KeyboardCloseButton(topView_)),
      keyContainer_(new QWidget(this)) {
    setFocusPolicy(Qt::NoFocus);
    ui::setBackground(this, ui::DynamicColor::named("c.kb.top"));
    QObject::connect(closeButton_, &QAbstractButton::clicked, this, [this] { closeAction(); });
    // A label whose text or visibility changed asks for a new layout of the title container.
    titleContainer_->installEventFilter(this);
    // Only the top bar's height for now; setKeyAreaHeight gives the full size once the keys'
    // height is known.
    resize(static_cast<int>(std::lround(screenWidth())), static_cast<int>(keyboardTopBarHeight));
    liveKeyboards().push_back(this);
    // On a desktop Enter and Esc put the keyboard away as its close key does, keeping what was
    // typed or chosen, also when its field does not have the focus (a picker's drop-down).
    ui::answerKeys(this, {.enter = [this] { closeAction(); }, .escape = [this] { closeAction(); }});
}

KeyboardView::~KeyboardView() {
    auto& all = liveKeyboards();
    // Without this, shownFor would go on comparing against, and could return, a keyboard that is
    // gone.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

KeyboardView* KeyboardView::shownFor(const QWidget* field) {
    const QWidget* shown = ui::shownInputView(field);
    // Both must agree: a view is showing for the field, and it is the one set as the field's input
    // view now.
    if (shown == nullptr || shown != ui::inputView(field)) return nullptr;
    // Comparing addresses with the live list finds the keyboard by its own type; an input view of
    // another kind matches none and gives nullptr.
    for (KeyboardView* keyboard : liveKeyboards()) {
        if (keyboard == shown) return keyboard;
    }
    return nullptr;
}

void KeyboardView::closeAction() {
    // The locked pointer keeps the behaviour alive during the call, even if closing makes the
    // screen let go of it.
    if (auto delegate = delegate_.lock()) delegate->keyboardViewClose(*this);
}

void KeyboardView::keyViewClicked(KeyView& key) {
    if (auto delegate = delegate_.lock()) delegate->keyboardViewClickAt(*this, key.model());
}

KeyView* KeyboardView::key(const std::string& title) const {
    for (KeyView* k : allKeys_) {
        // A key without a title does not match, and of two shown keys with the same title the one
        // made first wins. isHidden is true for a key hidden by itself, not for one whose keyboard
        // is off screen, so keys are found before the keyboard shows.
        if (k->model().title == title && !k->isHidden()) return k;
    }
    return nullptr;
}

namespace {

std::function<const ui::Window*()>& appWindow() {
    static std::function<const ui::Window*()> window;
    return window;
}

}  // namespace

double KeyboardView::screenWidth() {
    // The function is asked at every call, so the width follows the window as it is now. With no
    // function set, no window or no widget yet, the phone's width stands in.
    const ui::Window* window = appWindow() ? appWindow()() : nullptr;
    if (window && window->widget()) return window->widget()->width();
    return ui::Window::phoneSize.width;
}

void KeyboardView::useWindow(std::function<const ui::Window*()> window) {
    appWindow() = std::move(window);
}

double KeyboardView::hairline() {
    return ui::onePixel();
}

KeyView* KeyboardView::addKey(KeyModel model) {
    // The key container owns the key as its Qt parent; allKeys_ merely refers to it, so a key
    // deleted on its own would leave a dangling pointer there.
    auto* key = new KeyView(std::move(model), keyContainer_);
    key->setDelegate(this);
    allKeys_.push_back(key);
    return key;
}

// Make the title before the hints: the default layoutTitles goes through the container's children
// in order and puts the first at the left.
QLabel* KeyboardView::makeTitleLabel(const QString& text) {
    auto* label = new QLabel(text, titleContainer_);
    label->setFont(ui::qtFont(ui::Font::system(16)));
    ui::setTextColor(label, ui::DynamicColor::named("c.main"));
    return label;
}

QLabel* KeyboardView::makeHintLabel(const QString& text) {
    auto* label = new QLabel(text, titleContainer_);
    label->setFont(ui::qtFont(ui::Font::system(12)));
    ui::setTextColor(label, ui::DynamicColor::named("c.secondary"));
    return label;
}

void KeyboardView::setKeyAreaHeight(double keysHeight, double safeBottom) {
    // Stored before the resize, which on a visible keyboard runs layoutChrome at once and reads
    // it.
    keysHeight_ = keysHeight;
    resize(static_cast<int>(std::lround(screenWidth())),
           static_cast<int>(std::lround(keysHeight + keyboardTopBarHeight + safeBottom)));
    // Qt holds back the resize event of a widget that is not visible and sends none when the size
    // stays the same, so the new key height is laid out here directly.
    layoutChrome();
}

void KeyboardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChrome();
}

bool KeyboardView::eventFilter(QObject* watched, QEvent* event) {
    // Layout requests are posted only to a visible parent, so a label changed while the keyboard
    // is off screen is picked up by the Show event. The event still goes on to the container
    // afterwards.
    if (watched == titleContainer_ &&
        (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
        layoutTitles();
    return QWidget::eventFilter(watched, event);
}

void KeyboardView::layoutChrome() {
    const int w = width();
    const int bar = static_cast<int>(keyboardTopBarHeight);
    const int close = static_cast<int>(keyboardCloseButtonWidth);
    topView_->setGeometry(0, 0, w, bar);
    closeButton_->setGeometry(w - close, 0, close, bar);
    // Ends where the close button begins, so titles do not run under it: a keyboard 375 wide
    // leaves 331.
    titleContainer_->setGeometry(0, 0, w - close, bar);
    // Rounded up so that a fractional height does not cut off the last row: 181.5 becomes 182.
    keyContainer_->setGeometry(0, bar, w, static_cast<int>(std::ceil(keysHeight_)));
    layoutTitles();
}

void KeyboardView::layoutTitles() {
    // The first label is the title: 8 from the left, centred; hints follow it 8 to the right.
    int x = kKeyboardTitleInset;
    for (QLabel* label : titleContainer_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        // Skipped without advancing x, so a hidden hint leaves no gap. After a title 100 wide the
        // next shown hint starts at 8 + 100 + 8 = 116.
        if (label->isHidden()) continue;
        const QSize size = label->sizeHint();
        label->setGeometry(x, (titleContainer_->height() - size.height()) / 2, size.width(),
                           size.height());
        x += size.width() + kKeyboardTitleInset;
    }
}

QRect KeyboardView::pixelFrame(const ui::Rect& frame) {
    // Each edge on the pixel inside the frame, so a hairline gap always shows.
    const int left = static_cast<int>(std::ceil(frame.left() - 1e-9));
    // The small tolerance absorbs floating-point noise: an edge meant to be 151 but computed a
    // hair above it would otherwise round up to 152. For keys 75 wide and 0.5 apart, the one from
    // 75.5 to 150.5 covers 76 to 150 and the next starts at 151, which leaves one unit between
    // them.
    const int top = static_cast<int>(std::ceil(frame.top() - 1e-9));
    const int right = static_cast<int>(std::floor(frame.right() + 1e-9));
    const int bottom = static_cast<int>(std::floor(frame.bottom() + 1e-9));
    return QRect(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
}

void KeyboardView::placeKey(KeyView* key, const ui::Rect& frame) {
    key->setGeometry(pixelFrame(frame));
}

// ---- KeyboardBehavior ----

void KeyboardBehavior::bind(QLineEdit* textField, KeyboardView* keyboard,
                            std::source_location where) {
    // The members are set first and bound() is called last, so an override of bound() finds the
    // field, the keyboard and the delegate in place. Either pointer may be null; an input view is
    // set only when both are there.
    textField_ = textField;
    keyboard_ = keyboard;
    boundAt_ = where;
    if (textField != nullptr && keyboard != nullptr) ui::setInputView(textField, keyboard);
    // weak_from_this is empty until a shared_ptr owns the behaviour, which is why make binds after
    // make_shared and not in the constructor.
    if (keyboard != nullptr) keyboard->setDelegate(weak_from_this());
    bound();
}

void KeyboardBehavior::bind(NoSelectTextField* textField, KeyboardView* keyboard,
                            std::source_location where) {
    // Set before the common bind, so that bound() already reads the text of a strict field through
    // it.
    strictField_ = textField;
    // The base pointer type selects the other overload; passing textField itself would call this
    // one again without end.
    QLineEdit* field = textField;
    bind(field, keyboard, where);
}

std::optional<QString> KeyboardBehavior::fieldText() const {
    // A strict field is held in textField_ too, so it is asked first; otherwise "no text" would
    // come back as an empty string.
    if (strictField_) return strictField_->optionalText();
    if (textField_) return textField_->text();
    return std::nullopt;
}

void KeyboardBehavior::setFieldText(const std::optional<QString>& text) {
    if (strictField_) {
        strictField_->setOptionalText(text);
    } else if (textField_) {
        // A plain line edit cannot hold "no text", so nothing becomes the empty string. Once the
        // field is gone neither branch runs.
        textField_->setText(text.value_or(QString()));
    }
}

void KeyboardBehavior::keyboardViewClose(KeyboardView&) {
    // Acts on the bound field and not on the keyboard that reported, since the keyboard shows as
    // that field's input view.
    ui::resignFirstResponder(textField_.data());
}

}  // namespace fc
