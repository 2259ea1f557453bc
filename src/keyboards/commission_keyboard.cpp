/*
 * Shows a short list of order-price types as tappable rows and passes the chosen one to the
 * delegate. The constructor makes a row for each entry of ds_, in the same order, so one index
 * serves both vectors; create() then sizes the keyboard and fills the rows. reloadData() renews
 * texts and hidden rows, and layoutList() gives each row a fixed slot. A tap runs didSelectRow(),
 * which moves the chosen look, reports the item and asks to close.
 */
#include "keyboards/commission_keyboard.h"

#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qlineedit.h>

#include <algorithm>
#include <cmath>

#include "keyboards/commission_keyboard_layout.h"
#include "keyboards/text_fields.h"
#include "model/price_terms.h"
#include "shell/base_view.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/hairline.h"
#include "ui/text_metrics.h"

namespace fc {

namespace {

constexpr int kCommissionTitleLeft = 10;
constexpr int kCommissionDetailLeft = 70;
constexpr int kCommissionDetailRight = 8;

}  // namespace

// One choice: the cell's background "c.cell.check0" under a content view whose background shows
// the chosen look once a tap gave it one, the title and the detail, and a separator along the
// bottom (none under the last row).
class CommissionKeyboard::Row : public QAbstractButton {
public:
    explicit Row(QWidget* parent)
        : QAbstractButton(parent),
          content_(new QWidget(this)),
          title_(new QLabel(content_)),
          detail_(new QLabel(content_)),
          separator_(new ui::Hairline(this)) {
        setFocusPolicy(Qt::NoFocus);
        ui::setBackground(this, ui::DynamicColor::named("c.cell.check0"));
        content_->setObjectName(QStringLiteral("commission.content"));
        // The content covers the whole row, so mouse events must pass through it and its labels
        // for the button beneath to be clicked.
        content_->setAttribute(Qt::WA_TransparentForMouseEvents);
        title_->setObjectName(QStringLiteral("commission.title"));
        title_->setFont(ui::qtFont(ui::Font::system(17)));
        detail_->setObjectName(QStringLiteral("commission.detail"));
        detail_->setFont(ui::qtFont(ui::Font::system(12)));
        detail_->setWordWrap(true);
        for (QLabel* label : {title_, detail_})
            ui::setTextColor(label, ui::DynamicColor::named("c.main"));
        separator_->setColor(ui::DynamicColor::named("c.separator"));
    }

    QWidget* content() const { return content_; }

    void fill(const Item& item, bool last) {
        title_->setText(QString::fromStdString(item.first));
        detail_->setText(QString::fromStdString(item.second));
        separator_->setVisible(!last);
        // Title and detail sizes depend on their texts, and a new text alone causes no resize
        // event for the row.
        placeViews();
    }

protected:
    // QAbstractButton leaves paintEvent pure virtual; the row draws nothing itself, as its
    // background and child views make up its look.
    void paintEvent(QPaintEvent*) override {}
    void resizeEvent(QResizeEvent* event) override {
        QAbstractButton::resizeEvent(event);
        placeViews();
    }

private:
    // The title gets at least 60 (70 - 10), and more if its text is wider. The detail takes the
    // rest: a row 355 wide leaves it 355 - 70 - 8 = 277, wrapped, centred and held to the row's
    // height.
    void placeViews() {
        content_->setGeometry(rect());
        const QSize title = title_->sizeHint();
        title_->setGeometry(kCommissionTitleLeft, (height() - title.height()) / 2,
                            std::max(kCommissionDetailLeft - kCommissionTitleLeft, title.width()),
                            title.height());
        const int detailWidth =
            std::max(width() - kCommissionDetailLeft - kCommissionDetailRight, 0);
        const int detailHeight = std::min(detail_->heightForWidth(detailWidth), height());
        detail_->setGeometry(kCommissionDetailLeft, (height() - detailHeight) / 2, detailWidth,
                             std::max(detailHeight, 0));
        separator_->setGeometry(0, height() - 1, width(), 1);
    }

    QWidget* content_;
    QLabel* title_;
    QLabel* detail_;
    ui::Hairline* separator_;
};

CommissionKeyboard::CommissionKeyboard()
    : promptLabel_(makeTitleLabel(QStringLiteral("止损委托价"))),
      tableView_(new BaseScrollView(this)),
      tableContent_(new QWidget()),
      ds_{{std::string(price_terms::counter), ""},
          {std::string(price_terms::market), ""},
          {std::string(price_terms::over), ""}},
      blockedItems_{std::string(price_terms::counter)} {
    promptLabel_->setObjectName(QStringLiteral("keyboard.prompt"));
    tableView_->setObjectName(QStringLiteral("commission.list"));
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setFocusPolicy(Qt::NoFocus);
    tableView_->viewport()->setAutoFillBackground(false);
    tableView_->setWidget(tableContent_);
    tableContent_->setAutoFillBackground(false);
    for (std::size_t i = 0; i < ds_.size(); ++i) {
        auto* row = new Row(tableContent_);
        row->setObjectName(QStringLiteral("commission.row%1").arg(i));
        // The index is captured by value, so each row keeps its own position in ds_ and rows_ for
        // later taps.
        const int index = static_cast<int>(i);
        QObject::connect(row, &QAbstractButton::clicked, this,
                         [this, index] { didSelectRow(index); });
        rows_.push_back(row);
    }
}

CommissionKeyboard* CommissionKeyboard::create(double safeBottom) {
    auto* keyboard = new CommissionKeyboard();
    const double height = commissionKeyboardHeight(screenWidth(), safeBottom);
    keyboard->setKeyAreaHeight(height - keyboardTopBarHeight - safeBottom, safeBottom);
    keyboard->reloadData();
    return keyboard;
}

QWidget* CommissionKeyboard::tableView() const {
    return tableView_;
}

void CommissionKeyboard::reloadData() {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i]->fill(ds_[i], i + 1 == rows_.size());
        // Titles are compared whole, so a blocked title that matches no entry of ds_ hides
        // nothing.
        const bool blocked = std::find(blockedItems_.begin(), blockedItems_.end(), ds_[i].first) !=
                             blockedItems_.end();
        rows_[i]->setVisible(!blocked);
    }
    layoutList();
}

void CommissionKeyboard::didSelectRow(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    const auto index = static_cast<std::size_t>(row);
    // isHidden() tells of a row hidden by reloadData(); isVisible() would also be false while the
    // keyboard itself is not on screen.
    if (rows_[index]->isHidden()) return;
    // The old row loses the look before the new one gains it, so a second tap on the same row
    // leaves it chosen.
    if (selectedRow_ >= 0 && selectedRow_ < static_cast<int>(rows_.size()))
        ui::setBackground(rows_[static_cast<std::size_t>(selectedRow_)]->content(),
                          ui::DynamicColor::named("c.cell.check0"));
    ui::setBackground(rows_[index]->content(), ui::DynamicColor::named("c.cell.check1"));
    selectedRow_ = row;
    const Item item = ds_[index];
    if (auto delegate = this->delegate()) delegate->keyboardViewSelectItem(*this, item);
    // The delegate is fetched anew for the close call, because handling the choice may have
    // replaced or removed it.
    if (auto delegate = this->delegate()) delegate->keyboardViewClose(*this);
}

void CommissionKeyboard::resizeEvent(QResizeEvent* event) {
    KeyboardView::resizeEvent(event);
    layoutList();
}

// A keyboard 375 wide gives a list of 375 - 2 * 10 = 355, with the three rows at 0, 44 and 88 in a
// content 132 high. Hidden rows are placed too, so blocking the first leaves its 44 empty and the
// others do not move.
void CommissionKeyboard::layoutList() {
    const int top = static_cast<int>(keyboardTopBarHeight + commissionKeyboardListGap);
    const int inset = static_cast<int>(commissionKeyboardListInset);
    const int width = std::max(this->width() - 2 * inset, 0);
    tableView_->setGeometry(inset, top, width, std::max(height() - top, 0));
    const int rowHeight = static_cast<int>(commissionKeyboardRowHeight);
    tableContent_->resize(width, rowHeight * static_cast<int>(rows_.size()));
    for (std::size_t i = 0; i < rows_.size(); ++i)
        rows_[i]->setGeometry(0, rowHeight * static_cast<int>(i), width, rowHeight);
}

void CommissionKeyboardBehavior::keyboardViewSelectItem(KeyboardView&, const KeyboardItem& item) {
    // Without a bound field the choice is dropped; otherwise the title is written and the detail
    // ignored.
    if (textField() == nullptr) return;
    setFieldText(QString::fromStdString(item.first));
}

}  // namespace fc
