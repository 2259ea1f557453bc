/*
 * Shows the exchange rates as three columns under a header that stays in place. viewDidLoad draws
 * the rates the provider already holds and also requests fresh ones; a successful answer goes to
 * the provider, whose ratesChanged signal runs updateRates. That stores the provider's rates in
 * ds_ and rebuilds the rows from them. The signal is connected in the constructor, so updateRates
 * must cope with running before the views exist.
 */
#include "settings/exchange_rate_vc.h"

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qscrollarea.h>

#include "intl/number_text.h"
#include "net/response.h"
#include "settings/bill_tables.h"
#include "shell/app_context.h"
#include "shell/base_view.h"
#include "store/user_message_provider.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/hairline.h"
#include "ui/layout_builder.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc::settings {
namespace {

constexpr int kHeaderHeight = 35;
constexpr int kRowHeight = 44;
constexpr double kFontSize = 14;

// Three labels side by side, a third of the width each, the second and third with a separator
// along their left edge.
QWidget* threeColumns(const std::vector<std::string>& texts, std::vector<QLabel*>* labels) {
    auto* row = new QWidget;
    auto box = ui::Row(row);
    // Three cells are built whatever the input: a missing text gives an empty label and texts past
    // the third are dropped. The labels are handed back, in column order, only if the caller
    // passes a vector.
    for (std::size_t i = 0; i < 3; ++i) {
        auto* cell = new QWidget;
        auto cellBox = ui::Row(cell);
        if (i > 0) {
            auto* line = new QWidget;
            ui::setBackground(line, ui::DynamicColor::named("c.separator"));
            cellBox.add(line, {.width = 1});
        }
        auto* label = new QLabel(QString::fromStdString(i < texts.size() ? texts[i] : ""));
        label->setFont(ui::qtFont(ui::Font::system(kFontSize)));
        ui::setTextColor(label, ui::DynamicColor::named("c.header.title"));
        cellBox.add(label, {.stretch = 1});
        box.add(cell, {.stretch = 1});
        if (labels) labels->push_back(label);
    }
    return row;
}

}  // namespace

std::string rateText(const std::string& tradeExchangeRate) {
    const Decimal rate = makeDecimalNumber(tradeExchangeRate);
    // Text that yields NaN shows as kNoValue. Otherwise ties round away from zero: 0.123456785
    // becomes 0.12345679.
    if (rate.isNaN()) return std::string(kNoValue);
    return rate.rounded(8, RoundingMode::halfAwayFromZero).toString();
}

struct ExchangeRateVC::Views {
    QScrollArea* scroll = nullptr;
    QWidget* rows = nullptr;
};

ExchangeRateVC::ExchangeRateVC(AppContext& context,
                               std::shared_ptr<AccountRecordOperations> operations)
    : context_(context), operations_(std::move(operations)), views_(std::make_unique<Views>()) {
    ratesChanged_ =
        ui::connectWhileAlive(*this, context_.rates().ratesChanged, [this] { updateRates(); });
}

ExchangeRateVC::~ExchangeRateVC() = default;

QWidget* ExchangeRateVC::list() const {
    return views_->scroll;
}

std::vector<std::vector<std::string>> ExchangeRateVC::rows() const {
    std::vector<std::vector<std::string>> out;
    for (const auto& r : ds_)
        out.push_back({r.currency, r.currencyName, rateText(r.tradeExchangeRate)});
    return out;
}

void ExchangeRateVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView(kTitle);
    auto& v = *views_;
    auto* header = threeColumns({"货币代码", "货币名称", "汇率"}, nullptr);
    ui::setBackground(header, ui::DynamicColor::named("c.bg.table"));
    v.scroll = new BaseScrollView;
    v.scroll->setWidgetResizable(true);
    ui::setBackground(v.scroll->viewport(), ui::DynamicColor::named("c.bg"));
    auto column = ui::Column(contentView());
    column.add(header, {.height = kHeaderHeight});
    column.add(v.scroll, {.stretch = 1});

    // Fresh rates from the server; the provider announces them.
    operations_->exchangeRates([&rates = context_.rates(), alive = std::weak_ptr<bool>(alive_)](
                                   Result<std::vector<ExchangeRateModel>> answer) {
        if (!answer) return;  // the provider keeps its rates
        ResponseModel<std::vector<ExchangeRateModel>> envelope;
        envelope.data = std::move(*answer);
        rates.handleRates(envelope);
    });
    updateRates();
}

void ExchangeRateVC::updateRates() {
    ds_ = context_.rates().rates();
    auto& v = *views_;
    // Before viewDidLoad there is nothing to draw into; the rates are already stored, and
    // viewDidLoad ends with its own call.
    if (!v.scroll) return;
    auto* rows = new QWidget;
    ui::setBackground(rows, ui::DynamicColor::named("c.bg"));
    auto column = ui::Column(rows);
    // The this-> is needed because the local widget hides the method of the same name.
    for (const auto& r : this->rows()) column.add(threeColumns(r, nullptr), {.height = kRowHeight});
    // The scroll area stretches its widget to fill the viewport; the stretch takes the spare
    // height, so a few rows stay at the top.
    column.addStretch();
    v.scroll->setWidget(rows);  // the previous rows go
    // setWidget has deleted the widget v.rows pointed to, so the pointer is replaced as well.
    v.rows = rows;
}

}  // namespace fc::settings
