/*
 * Lays out and runs a bar with icon buttons at the right and a title or subtitles after the back
 * button. Setters store their value, make the missing widgets and end in layoutRow, which computes
 * the whole row anew and also runs on every resize. Buttons are cached by type in btns_, while
 * shown_ holds the current row in order. A click goes through handleTap to the weakly held
 * delegate. Setup must have run before children are made, so the label getters and setters call
 * runSetup themselves.
 */
#include "shell/btns_nav_view.h"

#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>

#include <numbers>

#include "shell/layer_rotation.h"
#include "shell/nav_view_state_behavior.h"
#include "ui/dynamic_color.h"
#include "ui/named_image.h"

namespace fc {

namespace {

constexpr int kBackButtonWidth = 44;
constexpr double kReloadHalfTurnSeconds = 0.5;
const QString kReloadSpinKey = QStringLiteral("reload.spin");

// Made hidden; shown once placed.
QLabel* makeLabel(QWidget* parent, const char* name, double size, QFont::Weight weight,
                  const ui::DynamicColor& colour) {
    auto* label = new QLabel(parent);
    label->hide();
    label->setObjectName(QString::fromUtf8(name));
    QFont font = label->font();
    font.setPointSizeF(size);
    font.setWeight(weight);
    label->setFont(font);
    // The bar is dark in both themes.
    ui::setTextColor(label, colour, ui::Appearance::dark);
    return label;
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

NavButton::NavButton(NavButtonType type, QWidget* parent) : QToolButton(parent), type_(type) {
    const auto name =
        QString::fromUtf8(imageName(type).data(), static_cast<qsizetype>(imageName(type).size()));
    setObjectName(name);
    setAccessibleName(name);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    // The rotation is applied in paintEvent, through LayerRotation::rotatePainter.
    LayerRotation::paintsOwnRotation(this);
}

void NavButton::stopSpinning() {
    // The animation goes first, then the resting angle is set to 0.
    LayerRotation::removeAll(this);
    LayerRotation::setTransform(this, 0.0);
}

// The base class is not called, so the style draws no frame, hover or pressed look; without an
// icon nothing is painted.
void NavButton::paintEvent(QPaintEvent*) {
    const QIcon image = icon();
    if (image.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The painter has to be turned before the image is drawn, since a transform affects later
    // drawing alone.
    LayerRotation::rotatePainter(painter, this);
    image.paint(&painter, rect());
}

BtnsNavView::BtnsNavView(QWidget* parent) : BaseNavView(parent) {}

BtnsNavView::~BtnsNavView() {
    if (stateBeahvior_) stateBeahvior_->detach();
}

void BtnsNavView::setupUI() {
    BaseNavView::setupUI();
    rightView_ = new QWidget(contentView());
    rightView_->setObjectName(QStringLiteral("rightView"));
    layoutRow();
}

QLabel* BtnsNavView::lblBigTitle() {
    // A label may be asked for before Qt polishes the bar. Setup runs once, so calling it from
    // each getter costs nothing later.
    runSetup();
    if (lblBigTitle_ == nullptr) {
        lblBigTitle_ =
            makeLabel(contentView(), "lblBigTitle", 20, QFont::Medium, QColor(Qt::white));
        lblBigTitle_->setAlignment(Qt::AlignCenter);
    }
    return lblBigTitle_;
}

QLabel* BtnsNavView::lblSubtitle1() {
    runSetup();
    if (lblSubtitle1_ == nullptr) {
        lblSubtitle1_ =
            makeLabel(contentView(), "lblSubtitle1", 12, QFont::Normal, QColor(Qt::white));
        lblSubtitle1_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return lblSubtitle1_;
}

QLabel* BtnsNavView::lblSubtitle2() {
    runSetup();
    if (lblSubtitle2_ == nullptr) {
        lblSubtitle2_ = makeLabel(contentView(), "lblSubtitle2", 12, QFont::Normal,
                                  ui::DynamicColor::named("c.text.yellow"));
        lblSubtitle2_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return lblSubtitle2_;
}

void BtnsNavView::setBigTitle(std::optional<std::string> title) {
    bigTitle_ = std::move(title);
    updateBigTitle();
}

void BtnsNavView::setSubtitles(std::optional<std::pair<std::string, std::string>> subtitles) {
    subtitles_ = std::move(subtitles);
    updateSubtitles();
}

void BtnsNavView::updateBigTitle() {
    if (!bigTitle_) return;
    runSetup();
    QLabel* label = lblBigTitle();
    if (titleAnchor_ == TitleAnchor::none) {
        // The left edge is fixed now; subtitles set later do not move it.
        titleAnchor_ = hasSubtitles_ ? TitleAnchor::subtitles : TitleAnchor::backButton;
        label->show();
    }
    // The label's own text may be the shortened one, so the full text is kept apart and cut afresh
    // whenever the width changes.
    label->setProperty("fullText", qs(*bigTitle_));
    layoutRow();
}

void BtnsNavView::updateSubtitles() {
    if (!subtitles_) return;
    runSetup();
    for (auto [label, text] : {std::pair{lblSubtitle1(), &subtitles_->first},
                               std::pair{lblSubtitle2(), &subtitles_->second}}) {
        label->setText(qs(*text));
        label->show();
    }
    // Set after both getters have made their labels, because layoutRow uses the two labels without
    // a null check once this is true. Nothing clears it, so a later call without a pair leaves the
    // old lines in place.
    hasSubtitles_ = true;
    layoutRow();
}

void BtnsNavView::setButtons(const std::vector<NavButtonType>& types) {
    runSetup();
    // Off the row: the buttons shown so far (they are kept for later), the connection icon and
    // the badge.
    for (QWidget* child : rightView_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
    }
    shown_.clear();
    for (NavButtonType type : types) {
        // A type seen for the first time gets a null entry here, and a button that Qt has deleted
        // reads as null too; both are made anew below.
        auto& button = btns_[type];
        if (button == nullptr) {
            button = new NavButton(type, rightView_);
            button->setIcon(ui::namedImage(imageName(type)));
            NavButton* raw = button;
            // The button is also the connection's context, so the connection ends with it. It is
            // made once per button, so showing a cached button again does not double its taps.
            QObject::connect(raw, &QToolButton::clicked, raw, [this, raw] { handleTap(*raw); });
        }
        button->raise();
        button->show();
        shown_.push_back(button);
    }
    layoutRow();
    // A settings button made now or by an earlier call gets a fresh connection icon; one that is
    // no longer shown gets a behaviour that shows nothing.
    if (auto it = btns_.find(NavButtonType::set); it != btns_.end() && it->second != nullptr) {
        if (stateBeahvior_) stateBeahvior_->detach();
        stateBeahvior_ = NavViewStateBehavior::make(it->second);
    }
}

void BtnsNavView::handleTap(NavButton& button) {
    QPointer<NavButton> guard(&button);
    // The turning starts before the delegate is told, so a delegate that stops it during the call
    // has the last word.
    if (button.type() == NavButtonType::reload) spinReloadButton();
    // The locked pointer keeps the delegate alive for the call, and the guard skips the call if
    // the button is gone by now.
    if (auto d = delegate.lock(); d && guard) d->didTapNavButton(button);
}

void BtnsNavView::spinReloadButton() {
    auto it = btns_.find(NavButtonType::reload);
    if (it == btns_.end() || it->second == nullptr) return;
    NavButton* button = it->second;
    // A second tap while turning restarts from upright instead of adding another animation.
    LayerRotation::removeAll(button);
    LayerRotation::setTransform(button, 0.0);
    LayerRotation::add(button, kReloadSpinKey, 0.0, std::numbers::pi, kReloadHalfTurnSeconds,
                       LayerRotation::endless);
}

void BtnsNavView::stopReloadButton() {
    auto it = btns_.find(NavButtonType::reload);
    if (it != btns_.end() && it->second != nullptr) it->second->stopSpinning();
}

void BtnsNavView::resizeEvent(QResizeEvent* event) {
    BaseNavView::resizeEvent(event);
    layoutRow();
}

void BtnsNavView::layoutRow() {
    if (rightView_ == nullptr) return;
    const int row = contentView()->width();
    const int count = static_cast<int>(shown_.size());
    // The first button 8 points inside the right edge, each next one 8 points left of the one
    // before; the last button's left edge is the view's left edge.
    const int width = count == 0 ? 0 : count * (buttonSize + buttonSpacing);
    // For a row 375 wide with three buttons, the width is 3 * (24 + 8) = 96 and the view starts at
    // 279. Inside it the buttons start at 64, 32 and 0, so the first ends at 279 + 88 = 367, 8
    // short of the edge.
    rightView_->setGeometry(row - width, 0, width, contentHeight);
    int right = width - buttonSpacing;
    for (auto& button : shown_) {
        if (button == nullptr) continue;
        button->setGeometry(right - buttonSize, (contentHeight - buttonSize) / 2, buttonSize,
                            buttonSize);
        right -= buttonSize + buttonSpacing;
    }

    int subtitleRight = kBackButtonWidth;
    if (hasSubtitles_) {
        const int centre = contentHeight / 2;
        // The members are read directly here, as the getters would run setup and make labels
        // during a layout.
        QLabel* first = lblSubtitle1_;
        QLabel* second = lblSubtitle2_;
        const QSize size1 = first->sizeHint();
        const QSize size2 = second->sizeHint();
        first->setGeometry(kBackButtonWidth, centre - size1.height(), size1.width(),
                           size1.height());
        second->setGeometry(kBackButtonWidth, centre, size2.width(), size2.height());
        subtitleRight = kBackButtonWidth + size2.width();
    }

    if (lblBigTitle_ != nullptr && titleAnchor_ != TitleAnchor::none) {
        const int left = titleAnchor_ == TitleAnchor::subtitles ? subtitleRight : kBackButtonWidth;
        // With the buttons starting at 279 and the title at 44, 235 is left for the text; when
        // they would overlap, the width is 0 instead of negative.
        const int available = std::max(0, rightView_->x() - left);
        // A long title is cut short with an ellipsis before any button moves.
        const QString full = lblBigTitle_->property("fullText").toString();
        const QString shown =
            lblBigTitle_->fontMetrics().elidedText(full, Qt::ElideRight, available);
        lblBigTitle_->setText(shown);
        lblBigTitle_->setGeometry(left, 0, available, contentHeight);
    }
}

}  // namespace fc
