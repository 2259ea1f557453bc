/*
 * Shows a table with one row of inputs per lot and a single button that creates the orders, on top
 * of PerLotStopLossModel. A text change goes to the model with its row and column, and the changed
 * signal leads to render(), which writes values back and rebuilds the rows when their number
 * differs. Position changes come from the provider, narrowed to the same contract and side, and
 * also pass through the model. The last price text and the colours of live or lost data go
 * straight to the labels.
 */
#include "stoploss/per_lot_stop_loss_vc.h"

#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qscrollarea.h>

#include <cmath>

#include "intl/number_text.h"
#include "keyboards/price_keyboard_behavior.h"
#include "keyboards/stop_loss_price_keyboard.h"
#include "net/data_dispatcher.h"
#include "net/live_figure.h"
#include "records/record_table_view.h"
#include "shell/app_context.h"
#include "stoploss/form_views.h"
#include "stoploss/stop_loss_rules.h"
#include "store/position_details_provider.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/key_answers.h"
#include "ui/layout_builder.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"
#include "ui/window.h"

namespace fc::stoploss {
namespace {

constexpr int kLotRowHeight = 44;
constexpr int kLotInputHeight = 32;
constexpr int kFooterHeight = 80;

// The order is fixed by index elsewhere: rebuildRows() uses column 0 for the lots, 1 to 3 for the
// inputs and 4 for the validity. Moving a column here means moving its cell there.
std::vector<records::ColumnSpec> lotColumns() {
    return {{"手数", 1.3, false},
            {"止损价", 2.5, false},
            {"浮动止损", 2.5, false},
            {"止盈价", 2.5, false},
            {"有效期", 2.2, false}};
}

// The contract's position on the position's side in the provider, if any.
std::optional<RspPosition> heldPosition(const PositionDetailsProvider& provider,
                                        const RspPosition& position) {
    // Entries can be empty, hence the test before the comparison. The match is returned as a copy,
    // which stays valid when the provider's list changes.
    for (const auto& p : provider.positions()) {
        if (p && p->contractCode == position.contractCode && p->direction == position.direction) {
            return *p;
        }
    }
    return std::nullopt;
}

// One lot's row: its inputs stay while the model's row changes.
struct LotRow {
    // Parent of the row's other widgets, so deleting it deletes them too.
    QWidget* widget = nullptr;
    QLabel* lots = nullptr;
    // Index 0 is the stop loss, 1 the trailing distance and 2 the take profit; the text handler
    // and render() rely on this order.
    InputBox inputs[3];
    QPushButton* validity = nullptr;
    std::vector<std::shared_ptr<StopLossPriceKeyboardBehavior>> keys;
};

}  // namespace

struct PerLotStopLossVC::Views {
    QLabel* positionLabel = nullptr;
    QLabel* lastPrice = nullptr;
    // The position's side and lots came over the trade link; the latest price with its quote.
    std::unique_ptr<LiveFigure> positionFigure;
    std::unique_ptr<LiveFigure> lastPriceFigure;
    // Kept after the header is built, because rows made later must use the same column widths.
    records::ColumnLayout layout;
    QWidget* rowsHost = nullptr;
    QBoxLayout* rowsLayout = nullptr;
    std::vector<LotRow> rows;
    QPushButton* add = nullptr;
};

PerLotStopLossVC::PerLotStopLossVC(AppContext& context, RspPosition position,
                                   std::shared_ptr<fc::StopLossOperations> operations)
    : context_(context), views_(std::make_unique<Views>()) {
    model_ = std::make_unique<PerLotStopLossModel>(
        std::move(position),
        PerLotStopLossModel::Services{std::move(operations), &context.presenter(),
                                      &context.quoteCache()});
}

PerLotStopLossVC::~PerLotStopLossVC() = default;

// Text that arrives before the view is loaded is dropped, not stored; viewDidLoad() then fills the
// label from the position's own last price.
void PerLotStopLossVC::setLastPriceText(const std::string& text) {
    if (views_->lastPrice) views_->lastPrice->setText(qtext(text));
    renderLiveness();
}

// The one test covers both labels and both figures, since viewDidLoad() creates them together
// before it first calls this.
void PerLotStopLossVC::renderLiveness() {
    auto& v = *views_;
    if (!v.lastPrice) return;
    ui::setTextColor(v.lastPrice, ui::DynamicColor::named(v.lastPriceFigure->color("c.main")));
    ui::setTextColor(v.positionLabel, ui::DynamicColor::named(v.positionFigure->color("c.main")));
}

void PerLotStopLossVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    auto& v = *views_;
    setupNavView(std::string());
    v.positionLabel = formLabel({}, "c.main", 16);
    v.lastPrice = formLabel({}, "c.main", 15);
    const auto& position = model_->position();
    auto& liveness = context_.hub().liveness();
    // With no position the label shows a fixed notice and not a figure from the trade link, so it
    // gets an empty source.
    v.positionFigure =
        std::make_unique<LiveFigure>(liveness, v.positionLabel, "分笔止损 持仓",
                                     position ? FigureSource::tradeRecords() : FigureSource{});
    v.lastPriceFigure = std::make_unique<LiveFigure>(
        liveness, v.lastPrice, "分笔止损 最新价",
        FigureSource::quote(position ? position->contractCode : std::string()));
    // A price that cannot be brought to the contract's decimals leaves the label empty.
    if (const auto& p = model_->position(); p && p->lastPrice) {
        v.lastPrice->setText(qtext(
            priceWithDecimals(Decimal::fromDouble(*p->lastPrice).toString(), p->contractPrecisions)
                .value_or(std::string())));
    }
    renderLiveness();
    connections_.push_back(
        ui::connectWhileAlive(*this, v.lastPriceFigure->changed(), [this] { renderLiveness(); }));

    // The columns share the width of the screen (the window's, once it has one).
    const QWidget* top = view()->window();
    // A view that is still its own top-level widget, or sits in a window without a width yet, says
    // nothing useful about the final width, so the phone width stands in.
    const double width =
        top && top != view() && top->width() > 0 ? top->width() : ui::Window::phoneSize.width;
    v.layout = records::layoutColumns(lotColumns(), records::columnUnit(), width);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    ui::setBackground(scroll->viewport(), ui::DynamicColor::named("c.bg"));
    auto* content = new QWidget;
    // Rounded up, so that a header of 412.3 gets 413 and its last column is not cut. In a narrower
    // window the content keeps this width and scrolls sideways.
    content->setMinimumWidth(static_cast<int>(std::ceil(v.layout.headerWidth)));
    auto contentColumn = ui::Column(content);
    contentColumn.add(new records::RecordHeaderView(v.layout),
                      {.height = records::kRecordHeaderHeight});
    // The rows have a host of their own, so rebuildRows() can delete and append them without
    // disturbing the header above or the button below.
    v.rowsHost = new QWidget;
    v.rowsLayout = ui::Column(v.rowsHost).layout();
    contentColumn.add(v.rowsHost);
    v.add = formButton("添加止盈止损单");
    v.add->setFont(ui::qtFont(ui::Font::system(17)));
    // The stretch on each side of the button centres it.
    auto footer = contentColumn.row({.margins = {0, 22, 0, 23}});
    footer.addStretch();
    footer.add(v.add, {.width = 160, .height = 35});
    footer.addStretch();
    contentColumn.addStretch();
    scroll->setWidget(content);

    auto column = ui::Column(contentView());
    auto prices = column.row({.margins = {0, 2, 0, 2}});
    prices.add(v.positionLabel, {.stretch = 1});
    prices.add(
        formLabel(QStringLiteral("最新价 "), "c.main", 15, Qt::AlignRight | Qt::AlignVCenter));
    prices.add(v.lastPrice, {.stretch = 1});
    column.add(scroll, {.stretch = 1});
    (void)kFooterHeight;

    QObject::connect(v.add, &QPushButton::clicked, [this] { model_->create(); });
    ui::answerKeysWith(view(), v.add);
    connections_.push_back(ui::connectWhileAlive(*this, model_->changed, [this] { render(); }));
    connections_.push_back(
        ui::connectWhileAlive(*this, model_->finished, [this] { dismiss(true); }));
    // The model's position supplies the contract and side to look for. Once the model has none
    // there is nothing to search with, and later changes are not passed on.
    connections_.push_back(
        ui::connectWhileAlive(*this, context_.positions().positionsChanged, [this] {
            if (const auto& p = model_->position()) {
                model_->positionChanged(heldPosition(context_.positions(), *p));
            }
        }));
    // Needs the column layout and the rows' host set up above. The new inputs are empty until
    // render() fills them.
    rebuildRows();
    render();
}

// Replaces all row widgets with new ones to match the model's rows, taking the contract's tick and
// decimals as they are now. An edit does not change the number of rows, so render() does not
// delete a field from within that field's own signal.
void PerLotStopLossVC::rebuildRows() {
    auto& v = *views_;
    // Deleting a widget also takes it out of its parent's layout, so the rows added below start
    // from an empty host.
    for (auto& row : v.rows) delete row.widget;
    v.rows.clear();
    const double safeBottom = ui::safeAreaInsets().bottom;
    KeypadContract contract;
    if (const auto& position = model_->position()) {
        contract.tick = position->contractTickSize;
        contract.decimals = static_cast<int>(position->contractPrecisions);
    }
    for (std::size_t i = 0; i < model_->rows().size(); ++i) {
        LotRow row;
        row.widget = new QWidget;
        ui::setBackground(row.widget, ui::DynamicColor::named("c.bg"));
        auto line = ui::Row(row.widget);
        // Each cell spans its column's edges as the header rounds them, so the small parts
        // lost to rounding do not add up along the row.
        const auto& columns = v.layout.columns;
        // Three columns of 60.4 have edges at 60.4, 120.8 and 181.2, rounded to 60, 121 and 181,
        // which gives cells of 60, 61 and 60. Rounding each width alone would give 180 in total
        // and drift away from the header.
        const auto cellWidth = [&columns](std::size_t column) {
            double left = 0;
            for (std::size_t c = 0; c < column; ++c) left += columns[c].width;
            return static_cast<int>(std::lround(left + columns[column].width) - std::lround(left));
        };
        row.lots = formLabel({}, "c.main");
        line.add(row.lots, {.width = cellWidth(0)});
        for (std::size_t k = 0; k < 3; ++k) {
            row.inputs[k] = makeInputBox(nullptr);
            row.inputs[k].field->setAlignment(Qt::AlignCenter);
            auto cell = line.row({.margins = {8, 6, 8, 6}});
            // The 16 taken off is the cell's left and right margin of 8 each, so cell and margins
            // together fill the column. In height, 32 plus two margins of 6 makes the row's 44.
            cell.add(row.inputs[k].box,
                     {.width = cellWidth(k + 1) - 16, .height = kLotInputHeight});
            // Each row's stop loss, trailing loss and take profit, a column each.
            constexpr const char* kColumnFields[] = {"stopLoss", "floatLoss", "takeProfit"};
            const KeypadFace face = keypadFace(KeypadField::perLotPrice, contract);
            // Each input has its own keyboard and behavior, and the field name passed with it
            // tells the three columns apart.
            auto keys = bindKeypad<StopLossPriceKeyboardBehavior>(
                row.inputs[k].field, StopLossPriceKeyboard::create(safeBottom),
                keypadPriceField(kColumnFields[k], face,
                                 [presenter = &context_.presenter()](const std::string& message) {
                                     presenter->toast(message, 2.0);
                                 }));
            showKeypadFace(*keys.keyboard, *keys.behavior, face);
            row.keys.push_back(std::move(keys.behavior));
            // Every change: the keypad writes a first key or a step as the whole text.
            QObject::connect(row.inputs[k].field, &QLineEdit::textChanged,
                             [this, i, k](const QString& t) {
                                 // The row and column are captured by value and stay right because
                                 // a change in the number of rows replaces the widgets and their
                                 // connections. Text set by render() comes through here as well,
                                 // so the model then holds the price in its formatted form. An
                                 // emptied field arrives as empty text, which the model stores as
                                 // "0".
                                 const std::string text = t.toStdString();
                                 if (k == 0) model_->setStopLoss(i, text);
                                 if (k == 1) model_->setFloatLoss(i, text);
                                 if (k == 2) model_->setTakeProfit(i, text);
                             });
        }
        row.validity = new QPushButton;
        row.validity->setFlat(true);
        row.validity->setFont(ui::qtFont(ui::Font::system(14)));
        ui::setTextColor(row.validity, ui::DynamicColor::named("c.main"));
        line.add(row.validity, {.width = cellWidth(4)});
        // A wider window leaves its room after the last column, as the header does.
        line.addStretch();
        // The click changes the model alone; the caption follows when changed brings render()
        // round.
        QObject::connect(row.validity, &QPushButton::clicked,
                         [this, i] { model_->toggleTimeCondition(i); });
        row.widget->setFixedHeight(kLotRowHeight);
        v.rowsLayout->addWidget(row.widget);
        v.rows.push_back(std::move(row));
    }
}

// Can be entered again from within itself, as setting a field edits the model, which emits
// changed. The nested call finds that field's text already equal and the number of rows the same,
// so it ends and the outer loop's row reference stays valid.
void PerLotStopLossVC::render() {
    auto& m = *model_;
    auto& v = *views_;
    v.positionLabel->setText(qtext(m.positionText()));
    // Just the number is compared. Rows made again for the other side with as many lots keep their
    // widgets and get the new values below.
    if (v.rows.size() != m.rows().size()) rebuildRows();
    for (std::size_t i = 0; i < v.rows.size(); ++i) {
        auto& row = v.rows[i];
        const auto& r = m.rows()[i];
        row.lots->setText(QString::number(r.values.volume));
        const std::string texts[3] = {m.stopLossText(i), m.floatLossText(i), m.takeProfitText(i)};
        for (std::size_t k = 0; k < 3; ++k) {
            auto* field = row.inputs[k].field;
            // A field with the focus is left alone, because the model's text comes back formatted:
            // typing "35" in a contract with one decimal would turn into "35.0" under the cursor.
            // It takes the formatted text at the first render() after the focus has left.
            if (!field->hasFocus() && field->text() != qtext(texts[k]))
                field->setText(qtext(texts[k]));
            // Matches the model, which refuses edits to a row that is done.
            row.inputs[k].box->setEnabled(!r.done);
        }
        row.validity->setText(r.values.timeCondition == TradeTimeCondition::perpetual
                                  ? QStringLiteral("永久有效")
                                  : QStringLiteral("当前交易日"));
        row.validity->setEnabled(!r.done);
    }
    // Off during a run and on again after a failure, so the same button starts the retry.
    v.add->setEnabled(!m.isSending());
}

}  // namespace fc::stoploss
