/*
 * Puts the statement in a card above two buttons and records the user's answer. The day and the
 * bill are only held until the view loads; the bill is then handed to the bill view, which does
 * the drawing. Cancelling closes the screen without storing anything, while confirming saves a
 * record for the current user and the day and then closes it.
 */
#include "settings/bill_confirm_vc.h"

#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qpushbutton.h>

#include "settings/bill_view.h"
#include "shell/app_context.h"
#include "shell/base_view.h"
#include "store/confirm_statement_model.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/key_answers.h"
#include "ui/layout_builder.h"
#include "ui/text_metrics.h"

namespace fc::settings {
namespace {

constexpr int kBottomBarHeight = 60;
constexpr int kButtonHeight = 35;
constexpr int kSide = 8;

// The two colour arguments are names of dynamic colours, not colour values.
QPushButton* button(const char* title, const char* text, const char* background) {
    auto* b = new QPushButton(QString::fromUtf8(title));
    b->setFont(ui::qtFont(ui::Font::system(16)));
    b->setFlat(true);
    ui::setTextColor(b, ui::DynamicColor::named(text));
    ui::setBackground(b, ui::DynamicColor::named(background));
    return b;
}

}  // namespace

// The bill may be absent; the empty optional is passed on to the bill view as it is.
BillConfirmVC::BillConfirmVC(AppContext& context, std::string day,
                             std::optional<RspBalanceBill> bill)
    : context_(context), day_(std::move(day)), bill_(std::move(bill)) {}

BillConfirmVC::~BillConfirmVC() = default;

void BillConfirmVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    ui::setBackground(view(), ui::DynamicColor::named("c.bill.bg"));
    setupNavView(std::string(kTitle));
    navView()->applyTransparentStyle();

    auto* card = new BaseView;
    ui::setBackground(card, ui::DynamicColor::named("c.bill.bg"));
    card->setLayerCornerRadius(5);
    billView_ = new BillView;
    ui::Column(card).add(billView_, {.stretch = 1});

    auto* cancel = button("取消", "c.main", "c.cell.order");
    // White on the light cell colour would not read in the light theme: the button's blue.
    auto* ok = button("确定", "c.switch.title1", "c.btn.blue");

    auto column = ui::Column(contentView(), {.margins = {kSide, 0, kSide, 0}});
    column.add(card, {.stretch = 1});
    auto bottom = column.row({.spacing = 2 * kSide});
    // Integer division gives 12 above and below, from (60 - 35) / 2, so the bar comes to 12 + 35 +
    // 12 = 59.
    bottom.layout()->setContentsMargins(0, (kBottomBarHeight - kButtonHeight) / 2, 0,
                                        (kBottomBarHeight - kButtonHeight) / 2);
    bottom.add(cancel, {.height = kButtonHeight, .stretch = 1});
    bottom.add(ok, {.height = kButtonHeight, .stretch = 1});

    QObject::connect(cancel, &QPushButton::clicked, [this] { dismiss(true); });
    QObject::connect(ok, &QPushButton::clicked, [this] { confirm(); });
    ui::answerKeysWith(view(), ok, cancel);

    // The bill has to be set before the layout call, which works on what the view holds.
    billView_->setBill(bill_);
    billView_->layoutBill();
}

void BillConfirmVC::confirm() {
    // The user is read at the tap, not when the screen was made, so the record belongs to whoever
    // is logged in then. With no user or no day the screen stays open, and "取消" still closes it.
    const auto user = context_.loggedInUserId();
    if (!user || day_.empty()) return;
    (void)ConfirmStatementModel::save({*user, day_, true}, context_.db());  // a failure is logged
    dismiss(true);
}

}  // namespace fc::settings
