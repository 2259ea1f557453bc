#include "trade/m_noti_view.h"

#include <QtGui/qpainter.h>
#include <QtGui/qtextoption.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qtoolbutton.h>

#include <algorithm>
#include <cmath>

#include "platform/timer.h"
#include "ui/dynamic_color.h"
#include "ui/named_image.h"
#include "ui/text_metrics.h"

namespace fc {
namespace {

constexpr double kSeparatorWidth = 0.5;
constexpr int kSeparatorInset = 8;  // from the banner's top and bottom
constexpr int kCloseIconSize = 16;

// The banner's colours are fixed: the same light strip in both themes.
const QColor kBannerBackground(0xFE, 0xF5, 0xC8);

// A label whose lines also break inside a word too long for a line (a QLabel breaks only
// between words), as the banner's height is measured.
class NoticeLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.setFont(font());
        QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        painter.drawText(QRectF(rect()), text(), option);
    }
};

}  // namespace

int MNotiView::heightFor(const std::string& text, int width) {
    const double textHeight =
        ui::textHeight(ui::Font::system(fontSize), text, width - textWidthInset);
    return std::max(static_cast<int>(std::ceil(textHeight)) + verticalPadding, minHeight);
}

MNotiView::MNotiView(const std::string& text, int width, QWidget* parent) : QWidget(parent) {
    setObjectName("orderNotice");
    const int height = heightFor(text, width);
    setGeometry(0, -height, width, height);
    ui::setBackground(this, ui::DynamicColor(kBannerBackground));

    closeButton_ = new QToolButton(this);
    closeButton_->setObjectName("orderNoticeClose");
    closeButton_->setAutoRaise(true);
    closeButton_->setIcon(ui::namedImage("i.x"));
    closeButton_->setIconSize(QSize(kCloseIconSize, kCloseIconSize));
    closeButton_->setGeometry(width - closeWidth, 0, closeWidth, height);
    QObject::connect(closeButton_, &QToolButton::clicked, this, [this] { hideAction(); });

    auto* separator = new QWidget(this);
    ui::setBackground(separator, ui::DynamicColor(QColor(Qt::black)));
    separator->setGeometry(QRectF(width - closeWidth - kSeparatorWidth, kSeparatorInset,
                                  kSeparatorWidth, height - 2 * kSeparatorInset)
                               .toAlignedRect());

    msgLabel_ = new NoticeLabel(QString::fromStdString(text), this);
    msgLabel_->setObjectName("orderNoticeText");
    msgLabel_->setWordWrap(true);
    msgLabel_->setFont(ui::qtFont(ui::Font::system(fontSize)));
    ui::setTextColor(msgLabel_, ui::DynamicColor(QColor(Qt::black)));
    const int labelRight = width - closeWidth - static_cast<int>(kSeparatorWidth) - textInset;
    msgLabel_->setGeometry(textInset, 0, std::max(0, labelRight - textInset), height);
}

MNotiView::~MNotiView() = default;

void MNotiView::hideAction() {
    if (delegate) delegate->notiViewDidClose(*this);
}

}  // namespace fc
