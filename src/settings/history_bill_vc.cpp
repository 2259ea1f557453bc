/*
 * Builds the statement query screen and keeps it in step with its HistoryBillModel. The button
 * copies the field's day into the model and asks; the model replies through four signals, which
 * redraw the statement, the loading overlay, the refusal toast and the day field. viewDidLoad
 * connects these signals before it starts the first query, because that query emits at once. The
 * model alone checks the range and drops late answers.
 */
#include "settings/history_bill_vc.h"

#include <QtGui/qfontmetrics.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "keyboards/date_keyboard.h"
#include "keyboards/text_fields.h"
#include "net/time_server.h"
#include "settings/bill_view.h"
#include "settings/setting_rows.h"
#include "shell/app_context.h"
#include "shell/base_view.h"
#include "shell/toasts.h"
#include "store/global.h"
#include "store/trading_days.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/input_view.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc::settings {
namespace {

constexpr int kBarHeight = 44;
constexpr int kBoxHeight = 32;
constexpr int kSide = 10;
constexpr int kGap = 8;
constexpr int kButtonFont = 16;

QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

}  // namespace

struct HistoryBillVC::Views {
    NoSelectTextField* field = nullptr;
    QPushButton* query = nullptr;
    BillView* bill = nullptr;
    std::shared_ptr<DateKeyboardBehavior> keyboard;
};

// The clock is captured by reference, so the context must outlive the model. The range is worked
// out anew at each query, so a screen left open past midnight accepts the new day.
HistoryBillVC::HistoryBillVC(AppContext& context,
                             std::shared_ptr<AccountRecordOperations> operations)
    : context_(context),
      model_(std::move(operations), [&clock = context.clock()] { return clock.now(); }),
      views_(std::make_unique<Views>()) {}

// The model's answer callback does nothing once the model is gone, so no queryingChanged would
// come to take the overlay down.
HistoryBillVC::~HistoryBillVC() {
    // A query still under way keeps no overlay up after the screen went.
    if (model_.isQuerying()) context_.toasts().hideAll();
}

BillView* HistoryBillVC::billView() const {
    return views_->bill;
}

QWidget* HistoryBillVC::dayField() const {
    return views_->field;
}

void HistoryBillVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView(std::string(HistoryBillModel::kTitle));
    auto& v = *views_;

    auto* bar = new QWidget;
    ui::setBackground(bar, ui::DynamicColor::named("c.bill.top"));
    v.field = new NoSelectTextField;
    v.field->setObjectName(QStringLiteral("billDay"));
    auto* box = makeDayBox(v.field);

    v.query = new QPushButton(q(HistoryBillModel::kQuery));
    QFont font = ui::qtFont(ui::Font::system(kButtonFont));
    v.query->setFont(font);
    // Rounded up so that the title is not clipped: a text 45.3 wide gives 46 + 16 = 62.
    const int buttonWidth =
        int(std::ceil(QFontMetricsF(font).horizontalAdvance(q(HistoryBillModel::kQuery)))) + 16;
    ui::setTextColor(v.query, ui::DynamicColor::named("c.switch.title1"));
    ui::setBackground(v.query, ui::DynamicColor::named("c.btn.blue"));
    v.query->setFlat(true);

    auto barRow = ui::Row(bar, {.margins = {kSide, 0, kSide, 0}, .spacing = kGap});
    barRow.add(box, {.height = kBoxHeight, .stretch = 1, .alignment = Qt::AlignVCenter});
    barRow.add(v.query,
               {.width = buttonWidth, .height = kBoxHeight, .alignment = Qt::AlignVCenter});

    v.bill = new BillView;
    ui::setBackground(v.bill, ui::DynamicColor::named("c.bill.bg"));
    auto column = ui::Column(contentView());
    column.add(bar, {.height = kBarHeight});
    column.add(v.bill, {.stretch = 1});

    auto* keyboard = DateKeyboard::create(ui::safeAreaInsets().bottom, context_.clock());
    v.keyboard = DateKeyboardBehavior::make(v.field, keyboard);

    QObject::connect(v.query, &QPushButton::clicked, [this] { queryBill(); });
    billChanged_ = ui::connectWhileAlive(*this, model_.billChanged, [this] { renderBill(); });
    queryingChanged_ =
        ui::connectWhileAlive(*this, model_.queryingChanged, [this] { renderQuerying(); });
    refused_ = ui::connectWhileAlive(*this, model_.refused, [this](const std::string& text) {
        context_.toasts().imageToast(text, ui::namedImage("i.hud.error"));
    });

    // The field follows when queryNewest moves on to an older day, so that it names the day being
    // asked for.
    dayChanged_ = ui::connectWhileAlive(*this, model_.dayChanged, [this] {
        views_->field->setText(QString::fromStdString(model_.day()));
    });

    // It opens on the newest statement there is. The trading day closed last has its statement
    // once the broker has settled it, some time after its close; until then the newest is that
    // of the day before it, the day the login asks the user to confirm. The broker tells which.
    const auto now = context_.clock().now();
    const auto& calendar = context_.charts().tradingCalendar();
    std::vector<std::string> days;
    if (calendar) {
        if (auto closed = lastClosedTradingDate(*calendar, now)) days.push_back(std::move(*closed));
    }
    // Texts as yyyy-MM-dd sort by date. With 2024-05-10 closed and 2024-05-09 settled, both are
    // handed over, newest first; were both 2024-05-10, the second would only repeat the question
    // and is left out.
    if (auto settled = lastSettledDay(calendar, now);
        settled && (days.empty() || *settled < days.front())) {
        days.push_back(std::move(*settled));
    }
    // queryNewest does nothing for an empty list, so today stands in when neither source names a
    // day.
    if (days.empty()) days.push_back(model_.today());
    model_.queryNewest(std::move(days));
}

void HistoryBillVC::queryBill() {
    auto& v = *views_;
    model_.setDay(v.field->text().toStdString());
    // Returning here lets a running queryNewest go on to its older days, which query() would drop.
    if (model_.day().empty()) return;
    ui::resignFirstResponder(v.field);
    model_.query();
}

// The bill is empty after a failure or for a day without statement; the view is given that too, so
// an earlier day's statement does not stay up.
void HistoryBillVC::renderBill() {
    views_->bill->setBill(model_.bill());
    views_->bill->layoutBill();
}

// Runs when a query starts and when its last answer has come. The model is silent while it moves
// to an older day, so the overlay stays up without a break.
void HistoryBillVC::renderQuerying() {
    if (model_.isQuerying()) {
        context_.toasts().showLoading(HistoryBillModel::kQuerying);
    } else {
        context_.toasts().hideAll();
    }
}

}  // namespace fc::settings
