/*
 * Shows a message box or a bottom sheet as a child that covers and dims the whole window, and runs
 * the handler of the one action chosen. Adding an action or a text field rebuilds the cards'
 * contents, and relayout then places the cards for the present size. Clicks, Enter and a dismissal
 * all end in tap(), which lets one answer through per showing, closes the alert and then calls the
 * handler. Actions are known by the order in which they were added: that index links button,
 * handler and dialog result.
 */
#include "ui/alert_controller.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "ui/dynamic_color.h"

namespace ui {

namespace {

// Alerts ignore the theme: every colour is the light one.
QColor light(std::string_view name) {
    return namedQColor(name, Appearance::light);
}

constexpr int kAlertWidth = 270;
// Used for the sheet's side and bottom margins and also for the gap between its two cards.
constexpr int kSheetInset = 8;
constexpr int kAlertButtonHeight = 44;
constexpr int kSheetButtonHeight = 57;

// Paints its own rounded background, so the corners outside the curve show the dimmed window.
class Card : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(light("c.bg"));
        p.drawRoundedRect(QRectF(rect()), 13.0, 13.0);
    }
};

// Made without a parent; the layout it is added to gives it to the card, and the next
// rebuildButtons deletes it there.
QWidget* hairline(Qt::Orientation orientation) {
    auto* line = new QWidget;
    QPalette p = line->palette();
    p.setColor(QPalette::Window, light("c.separator"));
    line->setPalette(p);
    line->setAutoFillBackground(true);
    if (orientation == Qt::Horizontal) {
        line->setFixedHeight(1);
    } else {
        line->setFixedWidth(1);
    }
    return line;
}

QLabel* makeLabel(const QString& text, int pixelSize, bool bold, const QColor& color) {
    auto* label = new QLabel(text);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    // Wrapping makes the label's height depend on its width, which is why relayout asks the layout
    // for a height at the card's width.
    label->setWordWrap(true);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

}  // namespace

AlertController::AlertController(std::optional<QString> title, std::optional<QString> message,
                                 AlertStyle style)
    : style_(style) {
    setAttribute(Qt::WA_TranslucentBackground);
    card_ = new Card(this);
    cancelCard_ = new Card(this);
    cancelCard_->hide();
    const bool sheet = style == AlertStyle::actionSheet;
    // An empty text counts as none, so no label or header space is made for it; saveChanges relies
    // on this for its message.
    if (title && !title->isEmpty()) {
        titleLabel_ =
            makeLabel(*title, sheet ? 13 : 17, true, light(sheet ? "c.secondary" : "c.main"));
    }
    if (message && !message->isEmpty()) {
        messageLabel_ = makeLabel(*message, 13, false, light(sheet ? "c.secondary" : "c.main"));
    }
    rebuildButtons();
}

AlertController::~AlertController() {
    if (parentWidget() != nullptr) parentWidget()->removeEventFilter(this);
}

std::unique_ptr<AlertController> AlertController::alert(
    std::optional<QString> title, std::optional<QString> message, AlertStyle style,
    const std::vector<QString>& actionTitles, const std::vector<AlertActionStyle>& actionStyles,
    const std::vector<std::function<void()>>& handlers) {
    // Checked before anything is built: three titles with two styles throw, while surplus styles
    // or handlers are ignored.
    if (actionStyles.size() < actionTitles.size() || handlers.size() < actionTitles.size()) {
        throw std::invalid_argument("AlertController::alert: fewer styles or handlers than titles");
    }
    auto controller =
        std::make_unique<AlertController>(std::move(title), std::move(message), style);
    for (std::size_t i = 0; i < actionTitles.size(); ++i) {
        controller->addAction({actionTitles[i], actionStyles[i], handlers[i]});
    }
    return controller;
}

std::unique_ptr<AlertController> AlertController::confirm(std::optional<QString> title,
                                                          std::optional<QString> message,
                                                          const QString& confirmTitle,
                                                          bool showCancel,
                                                          std::function<void()> handler) {
    auto controller =
        std::make_unique<AlertController>(std::move(title), std::move(message), AlertStyle::alert);
    // Cancel is added first, so it stands on the left and the confirming button on the right,
    // where confirmingAction looks for it.
    if (showCancel) controller->addAction({QStringLiteral("取消"), AlertActionStyle::cancel, {}});
    controller->addAction({confirmTitle, AlertActionStyle::defaultStyle, std::move(handler)});
    return controller;
}

std::unique_ptr<AlertController> AlertController::saveChanges(const QString& title,
                                                              std::function<void()> save,
                                                              std::function<void()> discard) {
    auto controller = std::make_unique<AlertController>(title, QString(), AlertStyle::alert);
    // Neither choice has the cancel style, so reject() finds nothing to tap and the user has to
    // choose. Enter takes the last one, which saves.
    controller->addAction(
        {QStringLiteral("不保存"), AlertActionStyle::defaultStyle, std::move(discard)});
    controller->addAction(
        {QStringLiteral("保存"), AlertActionStyle::defaultStyle, std::move(save)});
    return controller;
}

// Searches depth first, starting with the view itself, and returns the first label whose text
// matches exactly, or null.
QLabel* AlertController::findLabel(const QString& text, QWidget* view) {
    if (view == nullptr) return nullptr;
    if (auto* label = qobject_cast<QLabel*>(view); label != nullptr && label->text() == text) {
        return label;
    }
    for (QObject* child : view->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            if (QLabel* found = findLabel(text, widget)) return found;
        }
    }
    return nullptr;
}

// Ownership passes to Qt here: the alert is deleted after it closes, so the returned pointer must
// not be used beyond that.
AlertController* AlertController::present(std::unique_ptr<AlertController> alert, QWidget* screen) {
    AlertController* shown = alert.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->showOver(screen);
    return shown;
}

void AlertController::showOver(QWidget* screen) {
    // Lets an alert that was answered before be shown and answered again.
    answered_ = false;
    QWidget* window = screen->window();
    // Has to come before setParent, after which the old window can no longer be reached through
    // parentWidget().
    if (parentWidget() != nullptr) parentWidget()->removeEventFilter(this);
    // The Qt::Widget flag turns the dialog into a plain child of the window instead of a window of
    // its own. setParent also hides it, hence the show() below.
    setParent(window, Qt::Widget);
    window->installEventFilter(this);
    // The size must be set before relayout, which does nothing while width or height is zero.
    setGeometry(window->rect());
    relayout();
    raise();
    show();
    setFocus();
}

void AlertController::addAction(AlertAction action) {
    actions_.push_back(std::move(action));
    // Replaces all buttons, so a pointer got from button() earlier is no longer valid.
    rebuildButtons();
}

QPushButton* AlertController::button(std::size_t index) const {
    return index < buttons_.size() ? buttons_[index] : nullptr;
}

bool AlertController::eventFilter(QObject* watched, QEvent* event) {
    // Keeps the overlay as large as its window. The event is only observed and still reaches the
    // window.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        relayout();
    }
    return QDialog::eventFilter(watched, event);
}

void AlertController::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 102));  // dims the screen below
}

void AlertController::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);  // accepts; QDialog's own would ask reject() first
}

// QDialog calls this for Escape. The first cancel action is tapped as if clicked; with no cancel
// and several choices the alert stays open, and so does a sheet without a cancel action.
void AlertController::reject() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i].style == AlertActionStyle::cancel) {
            tap(i);
            return;
        }
    }
    // A notice of one button is closed by it, whatever key closes it.
    if (style_ == AlertStyle::alert && actions_.size() == 1) tap(0);
}

// The action Enter stands for. Cancel at 0 and confirm at 1 give 1; an alert with two plain
// choices gives the last; a sheet with two gives none.
std::optional<std::size_t> AlertController::confirmingAction() const {
    std::vector<std::size_t> choices;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i].style != AlertActionStyle::cancel) choices.push_back(i);
    }
    if (choices.empty()) return std::nullopt;
    if (style_ == AlertStyle::alert) return choices.back();
    // A sheet of several choices is a menu; one of a single choice asks for it.
    return choices.size() == 1 ? std::optional(choices.front()) : std::nullopt;
}

void AlertController::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, which is masked out so that it counts as a plain
    // Enter. With Shift or Ctrl held the key goes to QDialog.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Accepted even when there is no confirming action, so that QDialog does not press a
        // default button of its own choosing.
        event->accept();
        if (const auto index = confirmingAction()) tap(*index);
        return;
    }
    QDialog::keyPressEvent(event);
}

void AlertController::tap(std::size_t index) {
    // Closing or a second click could lead here again; the flag keeps a handler from running
    // twice.
    if (answered_) return;
    answered_ = true;
    // Copied first, so the call below does not depend on the alert's own list once it has closed.
    std::function<void()> handler = actions_.at(index).handler;
    // The dialog result is the action's index and not an accepted or rejected code: confirm()
    // gives 1 for its button with cancel shown, but 0 without it.
    done(static_cast<int>(index));
    close();
    // Runs last, so a handler that presents another alert finds this one already closed.
    if (handler) handler();
}

QLineEdit* AlertController::addTextField(const QString& placeholder, bool secure) {
    auto* field = new QLineEdit(card_);
    field->setPlaceholderText(placeholder);
    field->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
    field->setFixedHeight(32);
    // Must be recorded before the rebuild, which deletes every child of the card that it does not
    // know as a label or text field.
    textFields_.push_back(field);
    rebuildButtons();
    relayout();
    return field;
}

void AlertController::rebuildButtons() {
    for (QWidget* card : {card_, cancelCard_}) {
        // A widget can hold one layout at a time, so the old one goes first. Deleting it leaves
        // the widgets in place, and the loop below sorts out which to keep.
        delete card->layout();
        for (QWidget* child : card->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const bool kept =
                child == titleLabel_ || child == messageLabel_ ||
                std::find(textFields_.begin(), textFields_.end(), child) != textFields_.end();
            if (!kept) delete child;
        }
    }
    // Sized up front because the buttons are filled in by action index, and a sheet makes its
    // cancel buttons last whatever their index.
    buttons_.assign(actions_.size(), nullptr);

    const bool sheet = style_ == AlertStyle::actionSheet;
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (titleLabel_ != nullptr || messageLabel_ != nullptr) {
        auto* header = new QVBoxLayout;
        header->setContentsMargins(16, sheet ? 14 : 20, 16, sheet ? 14 : 20);
        header->setSpacing(4);
        if (titleLabel_ != nullptr) header->addWidget(titleLabel_);
        if (messageLabel_ != nullptr) header->addWidget(messageLabel_);
        column->addLayout(header);
    }
    for (QLineEdit* field : textFields_) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(16, 0, 16, 16);
        row->addWidget(field);
        column->addLayout(row);
    }

    auto makeButton = [&](std::size_t i) {
        const AlertAction& action = actions_[i];
        auto* b = new QPushButton(action.title);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedHeight(sheet ? kSheetButtonHeight : kAlertButtonHeight);
        QColor color =
            action.style == AlertActionStyle::destructive ? light("c.rise") : light("c.btn.blue");
        bool bold = action.style == AlertActionStyle::cancel;
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; "
                                        "font-size: %1px; font-weight: %2; color: %3; }")
                             .arg(sheet ? 20 : 17)
                             .arg(bold ? 600 : 400)
                             .arg(color.name()));
        // The index is captured by value, since the connection outlives this function.
        QObject::connect(b, &QPushButton::clicked, this, [this, i] { tap(i); });
        buttons_[i] = b;
        return b;
    };

    std::vector<std::size_t> inCard;
    std::vector<std::size_t> inCancelCard;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // Only a sheet moves cancel actions to the separate card; an alert keeps them in line with
        // the others.
        if (sheet && actions_[i].style == AlertActionStyle::cancel) {
            inCancelCard.push_back(i);
        } else {
            inCard.push_back(i);
        }
    }
    // Exactly two alert buttons stand side by side with a vertical line between them. Any other
    // number, and every sheet, is stacked.
    if (!sheet && inCard.size() == 2) {
        column->addWidget(hairline(Qt::Horizontal));
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(makeButton(inCard[0]));
        row->addWidget(hairline(Qt::Vertical));
        row->addWidget(makeButton(inCard[1]));
        column->addLayout(row);
    } else {
        // Without a title or message the first button gets no line above it.
        bool first = titleLabel_ == nullptr && messageLabel_ == nullptr;
        for (std::size_t i : inCard) {
            if (!first) column->addWidget(hairline(Qt::Horizontal));
            first = false;
            column->addWidget(makeButton(i));
        }
    }
    auto* cancelColumn = new QVBoxLayout(cancelCard_);
    cancelColumn->setContentsMargins(0, 0, 0, 0);
    cancelColumn->setSpacing(0);
    for (std::size_t k = 0; k < inCancelCard.size(); ++k) {
        if (k > 0) cancelColumn->addWidget(hairline(Qt::Horizontal));
        cancelColumn->addWidget(makeButton(inCancelCard[k]));
    }
    // Set before relayout, which leaves room for this card only when it is shown.
    cancelCard_->setVisible(!inCancelCard.empty());
    relayout();
}

void AlertController::relayout() {
    if (width() == 0 || height() == 0) return;
    const bool sheet = style_ == AlertStyle::actionSheet;
    // In a window 390 wide an alert is 270 wide at x = 60, and a sheet is 374 wide at x = 8.
    const int cardWidth = sheet ? width() - 2 * kSheetInset : std::min(kAlertWidth, width());
    const int x = (width() - cardWidth) / 2;
    auto heightOf = [cardWidth](QWidget* card) {
        QLayout* layout = card->layout();
        if (layout == nullptr) return 0;
        return layout->hasHeightForWidth() ? layout->heightForWidth(cardWidth)
                                           : layout->sizeHint().height();
    };
    const int cardHeight = heightOf(card_);
    if (!sheet) {
        card_->setGeometry(x, (height() - cardHeight) / 2, cardWidth, cardHeight);
        return;
    }
    // Works upwards from the bottom edge. At a height of 800 this is 792; a cancel card with one
    // button of 57 starts at 735 and leaves 727 as the lower edge of the main card.
    int bottom = height() - kSheetInset;
    // isVisibleTo answers as if the alert were shown already; isVisible would be false when
    // showOver calls this before show().
    if (cancelCard_->isVisibleTo(this)) {
        const int h = heightOf(cancelCard_);
        cancelCard_->setGeometry(x, bottom - h, cardWidth, h);
        bottom -= h + kSheetInset;
    }
    card_->setGeometry(x, bottom - cardHeight, cardWidth, cardHeight);
}

}  // namespace ui
