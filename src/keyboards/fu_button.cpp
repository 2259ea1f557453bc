/*
 * Shows an image and a title as one centred group and runs the added actions on a tap. The
 * constructors make the child views once; after that layoutContent does the placing, and it runs
 * again on a new image, a resize or a layout request from a child. It works from image_, title_,
 * imageSize_ and style_, so a change to one of these needs a fresh call.
 */
#include "keyboards/fu_button.h"

#include <QtCore/qcoreevent.h>

#include <algorithm>

#include "ui/dynamic_color.h"
#include "ui/text_metrics.h"

namespace fc {

// Explicit cases instead of a cast, so that a value such as 2 or -1 gives nothing and not an enum
// without a name.
std::optional<ButtonStyle> buttonStyleFromRaw(int raw) {
    switch (raw) {
        case 0:
            return ButtonStyle::vertical;
        case 1:
            return ButtonStyle::horizontal;
        default:
            return std::nullopt;
    }
}

FUButton::FUButton(QPixmap image, QString title, ButtonStyle style, QSize imageSize,
                   QWidget* parent)
    : BaseView(parent),
      image_(std::move(image)),
      title_(std::move(title)),
      imageSize_(imageSize),
      style_(style) {
    // Called from a constructor, so this class's own setupSubviews runs even when a subclass
    // overrides it.
    setupSubviews();
}

FUButton::FUButton(QWidget* parent) : BaseView(parent) {
    setupSubviews();
}

FUButton::~FUButton() = default;

void FUButton::setupSubviews() {
    centerView_ = new QWidget(this);
    centerView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    imageView_ = new QLabel(this);
    imageView_->setAlignment(Qt::AlignCenter);
    // The pixmap is stretched to the label, so imageSize_ decides the size shown, whatever the
    // pixmap's own size or proportions.
    imageView_->setScaledContents(true);
    imageView_->setPixmap(image_);
    titleLabel_ = new QLabel(title_, this);
    ui::setTextColor(titleLabel_, ui::DynamicColor::named("c.main"));
    titleLabel_->setFont(ui::qtFont(ui::Font::system(12)));
    titleLabel_->setAlignment(Qt::AlignCenter);
    layoutContent();
}

// A null pixmap hides the image and a later one shows it again; imageSize_ stays as it was made.
void FUButton::setImage(const QPixmap& image) {
    image_ = image;
    imageView_->setPixmap(image);
    layoutContent();
}

void FUButton::addTarget(std::function<void()> action) {
    auto tap = std::make_unique<ui::TapGesture>(this);
    // A recognizer may report several states in one gesture; acting on the ended state alone runs
    // the action once per tap. An empty action is passed over.
    tap->action = [action = std::move(action)](ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureState::ended && action) action();
    };
    taps_.push_back(std::move(tap));
}

void FUButton::resizeEvent(QResizeEvent* event) {
    BaseView::resizeEvent(event);
    layoutContent();
}

bool FUButton::event(QEvent* event) {
    // Qt posts this to the parent when a child label's size hint changes, so a text set through
    // titleLabel() is placed anew.
    if (event->type() == QEvent::LayoutRequest) layoutContent();
    return BaseView::event(event);
}

// The image-and-title group, centred in the button.
void FUButton::layoutContent() {
    if (centerView_ == nullptr) return;
    const bool hasImage = !image_.isNull();
    const bool hasTitle = !title_.isEmpty();
    imageView_->setVisible(hasImage);
    titleLabel_->setVisible(hasTitle);
    const QSize titleSize = hasTitle ? titleLabel_->sizeHint() : QSize();
    const QSizeF imageSize = hasImage ? QSizeF(imageSize_) : QSizeF();
    const double w = width();
    const double h = height();
    QRectF centre;
    if (style_ == ButtonStyle::vertical) {
        const double cw = std::max(0.0, w - 2 * sideInset);
        // With the default 22-point image and a title 15 high the group is 22 + 2 + 15 = 39 high,
        // so in a button 60 high it starts at 10.5.
        const double ch = imageSize.height() + (hasTitle ? gap + titleSize.height() : 0) -
                          (hasImage ? 0 : gap);  // a title alone stands on its own
        centre = QRectF((w - cw) / 2, (h - ch) / 2, cw, std::max(ch, 0.0));
        if (hasImage) {
            imageView_->setGeometry(QRectF(centre.center().x() - imageSize.width() / 2,
                                           centre.top(), imageSize.width(), imageSize.height())
                                        .toRect());
        }
        if (hasTitle) {
            const double top = hasImage ? centre.top() + imageSize.height() + gap : centre.top();
            titleLabel_->setGeometry(
                QRectF(centre.left(), top, centre.width(), titleSize.height()).toRect());
        }
    } else {
        const double needed = imageSize.width() + (hasImage && hasTitle ? gap : 0) +
                              (hasTitle ? titleSize.width() : 0);
        // At the cap the title gives way and the image keeps its size: in a button 100 wide, a
        // 22-point image and a title 60 wide need 84 but get 70. The group runs from 15 to 85, and
        // the title from 39 to 85, 46 wide.
        const double cw = std::min(needed, horizontalShare * w);
        const double ch = std::max(imageSize.height(), hasTitle ? double(titleSize.height()) : 0);
        centre = QRectF((w - cw) / 2, (h - ch) / 2, cw, ch);
        if (hasImage) {
            imageView_->setGeometry(QRectF(centre.left(),
                                           centre.center().y() - imageSize.height() / 2,
                                           imageSize.width(), imageSize.height())
                                        .toRect());
        }
        if (hasTitle) {
            const double left = hasImage ? centre.left() + imageSize.width() + gap : centre.left();
            const double right = centre.right();
            titleLabel_->setGeometry(QRectF(left, centre.center().y() - titleSize.height() / 2.0,
                                            std::max(0.0, right - left), titleSize.height())
                                         .toRect());
        }
    }
    // The image and title are siblings of this view, not its children, so moving it does not move
    // them; it only marks the group's area.
    centerView_->setGeometry(centre.toRect());
}

}  // namespace fc
