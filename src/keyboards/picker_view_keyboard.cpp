/*
 * Shows a list of choices as a wheel of two-part rows and reports the chosen element. Reloading
 * turns `ds` into one model item and one row widget per element, in the same order, so a wheel row
 * number is also an index into `ds`. A settled wheel and a tap on the centre band both end in
 * rowChosen, which hands the element to the keyboard's delegate. The behaviour, in that role,
 * passes it on to its own delegate.
 */
#include "keyboards/picker_view_keyboard.h"

#include "model/user_info.h"
#include "ui/dynamic_color.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc {

namespace {

constexpr int kPickerLabelInset = 20;

}  // namespace

PickerRowView::PickerRowView(QWidget* parent)
    : QWidget(parent),
      part0_(new QWidget(this)),
      part1_(new QWidget(this)),
      accountLabel_(new QLabel(part0_)),
      companyLabel_(new QLabel(part1_)) {
    // The wheel under the row takes the finger.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    accountLabel_->setFont(ui::qtFont(ui::Font::system(18)));
    companyLabel_->setFont(ui::qtFont(ui::Font::system(15)));
    for (QLabel* label : {accountLabel_, companyLabel_})
        ui::setTextColor(label, ui::DynamicColor::named("c.main"));
}

void PickerRowView::setAccount(std::optional<std::string> account) {
    account_ = std::move(account);
    accountLabel_->setText(QString::fromStdString(account_.value_or("")));
    // A new text changes the label's size hint but not this widget's size, so the layout is run by
    // hand. The handler never reads its event, which is why null will do here.
    resizeEvent(nullptr);
}

void PickerRowView::setCompany(std::optional<std::string> company) {
    company_ = std::move(company);
    companyLabel_->setText(QString::fromStdString(company_.value_or("")));
    resizeEvent(nullptr);
}

// At a width of 375 each half is 187 wide and the right one starts at 188, leaving the odd pixel
// between them. A label gets at most 187 - 20 = 167, so a long text is cut at its own half.
void PickerRowView::resizeEvent(QResizeEvent*) {
    const int half = width() / 2;
    part0_->setGeometry(0, 0, half, height());
    part1_->setGeometry(width() - half, 0, half, height());
    const QSize a = accountLabel_->sizeHint();
    accountLabel_->setGeometry(kPickerLabelInset, (height() - a.height()) / 2,
                               std::min(a.width(), std::max(half - kPickerLabelInset, 0)),
                               a.height());
    const QSize c = companyLabel_->sizeHint();
    const int cw = std::min(c.width(), std::max(half - kPickerLabelInset, 0));
    // Measured inside the right half: a label 100 wide starts at 187 - 20 - 100 = 67 and so ends
    // 20 before the edge.
    companyLabel_->setGeometry(half - kPickerLabelInset - cw, (height() - c.height()) / 2, cw,
                               c.height());
}

PickerViewKeyboard::PickerViewKeyboard() {
    title_ = makeTitleLabel(QStringLiteral("请选择资金账号"));
    title_->setFont(ui::qtFont(ui::Font::system(15)));
    content_ = new QWidget(keyContainer());
    ui::setBackground(content_, ui::DynamicColor::named("c.kb.bg"));
    picker_ = new WheelView(content_);
    picker_->setObjectName(QStringLiteral("picker"));
    picker_->setRowHeight(rowHeight);
    ui::setTextColor(picker_, ui::DynamicColor::named("c.main"));
    model_ = new QStandardItemModel(picker_);
    picker_->setModel(model_);
    settled_ =
        ui::connectWhileAlive(this, picker_->rowSettled, [this](int row) { rowChosen(row); });
    // Recognized beside the wheel's own handling of the same touches.
    tap_ = std::make_unique<ui::TapGesture>(picker_);
    // Acts only once the tap has ended, so its other states choose nothing.
    tap_->action = [this](ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureState::ended) tappedToSelectRow(g.location());
    };
}

// The height ratio covers the top bar as well, so the bar is subtracted to get the key area: a
// screen 400 wide gives 220 less the bar. The bottom inset is passed separately and is not part of
// the ratio.
PickerViewKeyboard* PickerViewKeyboard::createAccountPicker(double safeBottom) {
    auto* keyboard = new PickerViewKeyboard;
    keyboard->setKeyAreaHeight(screenWidth() * heightRatio - keyboardTopBarHeight, safeBottom);
    return keyboard;
}

void PickerViewKeyboard::reloadAllComponents() {
    model_->clear();
    // These are plain pointers to the previous rows, so they are dropped together with the model's
    // items.
    rows_.clear();
    for (std::size_t r = 0; r < ds.size(); ++r) {
        auto* item = new QStandardItem;
        // Enabled only: the item can be neither selected nor edited through the model's flags.
        item->setFlags(Qt::ItemIsEnabled);
        model_->appendRow(item);
        auto* row = new PickerRowView;
        // Rows of another kind than a saved account keep empty texts.
        if (const auto* account = std::get_if<AccountModel>(&ds[r])) {
            row->setAccount(account->username);
            row->setCompany(account->company);
        }
        // The item must already be in the model, as its index is what ties the widget to the row.
        picker_->setIndexWidget(model_->index(static_cast<int>(r), 0), row);
        rows_.push_back(row);
    }
    picker_->reloadRows();
}

void PickerViewKeyboard::rowChosen(int row) {
    // `ds` is public and can change after a reload, so a row number from the wheel may no longer
    // fit it; such a choice is dropped.
    if (row < 0 || static_cast<std::size_t>(row) >= ds.size()) return;
    auto d = delegate();
    if (!d) return;
    d->keyboardViewSelectRow(*this, ds[static_cast<std::size_t>(row)]);
}

void PickerViewKeyboard::tappedToSelectRow(QPointF at) {
    // The band is one row high in the middle: a picker 220 high with rows of 44 has an inset of
    // 88, so taps from 88 to 132 count.
    const double inset = (picker_->height() - picker_->rowHeight()) / 2.0;
    const QRectF band = QRectF(picker_->rect()).adjusted(0, inset, 0, -inset);
    if (!band.contains(at)) return;
    const int row = picker_->selectedRow();
    // A negative row means there is nothing to choose.
    if (row >= 0) rowChosen(row);
}

void PickerViewKeyboard::resizeEvent(QResizeEvent* event) {
    KeyboardView::resizeEvent(event);
    content_->setGeometry(keyContainer()->rect());
    picker_->setGeometry(content_->rect());
}

void PickerViewKeyboardBehavior::keyboardViewSelectRow(KeyboardView&, const PickerRow& row) {
    // The delegate is held weakly: if its owner is gone the choice is dropped, and the lock keeps
    // it alive during the call.
    if (auto d = delegate.lock()) d->didSelectItem(*this, row);
}

}  // namespace fc
