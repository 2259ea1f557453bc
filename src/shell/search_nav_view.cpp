/*
 * Builds a search bar from plain child widgets and places them by hand. setupUI creates the
 * widgets, styles them and connects the cancel button and the return key; layoutRow computes every
 * position from the current width, once at the end of setupUI and again on each resize. The typed
 * text stays in the field, and nothing here acts on it.
 */
#include "shell/search_nav_view.h"

#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>

#include "ui/dynamic_color.h"
#include "ui/named_image.h"

namespace fc {

namespace {

constexpr int kInset = 8;
constexpr int kBoxLeft = 12;
constexpr int kBoxHeight = 30;
constexpr int kCancelWidth = 44;
constexpr int kIconSize = 20;

// The magnifier in the search box.
class SearchIcon : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The image is looked up on every paint, so nothing is cached here; a missing image leaves the
    // icon blank.
    void paintEvent(QPaintEvent*) override {
        const QIcon image = ui::namedImage("i.nav.search");
        if (image.isNull()) return;
        QPainter painter(this);
        image.paint(&painter, rect());
    }
};

}  // namespace

void SearchNavView::setupUI() {
    ui::setBackground(this, ui::DynamicColor::named("c.nav"));
    contentView_ = new QWidget(this);
    contentView_->setObjectName(QStringLiteral("contentView"));

    cancelButton_ = new QPushButton(QStringLiteral("取消"), contentView_);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setFlat(true);
    cancelButton_->setFocusPolicy(Qt::NoFocus);
    QFont cancelFont = cancelButton_->font();
    cancelFont.setPointSizeF(16);
    cancelFont.setWeight(QFont::Normal);
    cancelButton_->setFont(cancelFont);
    ui::setTextColor(cancelButton_, ui::DynamicColor::named("c.main"));
    QObject::connect(cancelButton_, &QPushButton::clicked, cancelButton_, [this] {
        if (cancelAction) {
            // Runs a copy, because the action may replace or clear cancelAction, which would
            // destroy the function while it is still running.
            auto action = cancelAction;
            action();
        }
    });

    searchBox_ = makeView<BaseView>(contentView_);
    searchBox_->setObjectName(QStringLiteral("searchBox"));
    ui::setBackground(searchBox_, std::nullopt);
    searchBox_->setLayerBorderWidth(1);
    searchBox_->setTheme_borderColor(ui::DynamicColor::named("c.tf.border2"));

    searchIcon_ = new SearchIcon(searchBox_);
    searchIcon_->setObjectName(QStringLiteral("searchIcon"));

    searchTextField_ = new QLineEdit(searchBox_);
    searchTextField_->setObjectName(QStringLiteral("searchTextField"));
    searchTextField_->setFrame(false);
    QFont fieldFont = searchTextField_->font();
    fieldFont.setPointSizeF(15);
    fieldFont.setWeight(QFont::Normal);
    searchTextField_->setFont(fieldFont);
    searchTextField_->setPlaceholderText(QStringLiteral("输入文字或拼音"));
    ui::setTextColor(searchTextField_, ui::DynamicColor::named("c.main"));
    ui::setPlaceholderColor(searchTextField_, ui::DynamicColor::named("c.main"));
    QPalette fieldPalette = searchTextField_->palette();
    // A line edit fills itself with the Base colour, so a transparent one lets the search box show
    // through.
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    searchTextField_->setPalette(fieldPalette);
    QObject::connect(searchTextField_, &QLineEdit::returnPressed, searchTextField_,
                     [this] { textFieldShouldReturn(); });
    // Resize events that came before the widgets existed were skipped, so the first layout is done
    // here.
    layoutRow();
}

bool SearchNavView::textFieldShouldReturn() {
    // Giving up focus leaves the text as it is; the connection to returnPressed ignores the
    // returned value.
    searchTextField_->clearFocus();
    return true;
}

void SearchNavView::resizeEvent(QResizeEvent* event) {
    BaseView::resizeEvent(event);
    layoutRow();
}

void SearchNavView::layoutRow() {
    // A resize can arrive before setupUI has made the row.
    if (contentView_ == nullptr) return;
    // The row sticks to the bottom edge: in a bar 88 high it starts at y = 44, leaving the space
    // above it empty.
    contentView_->setGeometry(0, height() - contentHeight, width(), contentHeight);
    const int row = width();
    cancelButton_->setGeometry(row - kInset - kCancelWidth, 0, kCancelWidth, contentHeight);
    // The box takes what the button leaves. At width 375 the button starts at 323, so the box ends
    // at 315 and is 303 wide; in a very narrow bar the width stops at 0 instead of going negative.
    const int boxRight = cancelButton_->x() - kInset;
    searchBox_->setGeometry(kBoxLeft, (contentHeight - kBoxHeight) / 2,
                            std::max(0, boxRight - kBoxLeft), kBoxHeight);
    searchIcon_->setGeometry(kInset, (kBoxHeight - kIconSize) / 2, kIconSize, kIconSize);
    // Relative to the box: 8 + 20 + 8 = 36, so a 303-wide box gives a 267-wide field.
    const int fieldLeft = searchIcon_->x() + kIconSize + kInset;
    searchTextField_->setGeometry(fieldLeft, 0, std::max(0, searchBox_->width() - fieldLeft),
                                  kBoxHeight);
}

}  // namespace fc
