/*
 * Shows the form that adds a stop-loss or take-profit to a position, with the contract's existing
 * orders below it. Edits, taps and quotes go to a PositionStopLossModel; its changed signal calls
 * render(), which writes the model's state back into the widgets, so the widgets decide nothing
 * themselves. LiveFigure objects choose the colours of the price and the estimates by the state of
 * the links. viewDidLoad() builds the widgets, binds the keyboards and connects the signals before
 * it subscribes to quotes, because render() and the quote handler use all of them.
 */
#include "stoploss/stop_loss_vc.h"

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qtoolbutton.h>

#include "intl/number_text.h"
#include "keyboards/number_keyboard.h"
#include "keyboards/price_keyboard_behavior.h"
#include "keyboards/stop_loss_price_keyboard.h"
#include "model/data_cache.h"
#include "net/data_dispatcher.h"
#include "net/live_figure.h"
#include "shell/app_context.h"
#include "stoploss/form_views.h"
#include "stoploss/per_lot_stop_loss_vc.h"
#include "stoploss/stop_loss_record_vc.h"
#include "trade/time_limit_view.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/key_answers.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc::stoploss {
namespace {

constexpr int kSectionHeight = 44;
constexpr int kIndicatorHeight = 2;

// Receives the position's quotes while the screen lives.
struct PositionQuotes : DataReceiver {
    // Empty until viewDidLoad() sets it; a quote that came before would be dropped.
    std::function<void(const RspQuote&)> onQuote;
    void didReceiveQuote(const RspQuote& quote) override {
        if (onQuote) onQuote(quote);
    }
};

// The tab bar: two titles and the underline of the chosen one.
class SectionBar : public QWidget {
public:
    SectionBar() {
        ui::setBackground(this, ui::DynamicColor::named("c.stoploss.section0"));
        const char* titles[] = {"止损单", "止盈单"};
        for (int i = 0; i < 2; ++i) {
            auto* b = new QPushButton(QString::fromUtf8(titles[i]), this);
            b->setFlat(true);
            b->setAutoFillBackground(true);
            QFont font = ui::qtFont(ui::Font::system(17, ui::Font::Weight::medium));
            b->setFont(font);
            ui::setTextColor(b, ui::DynamicColor::named("c.main"));
            tabs[i] = b;
        }
        indicator = new QWidget(this);
        ui::setBackground(indicator, ui::DynamicColor::named("c.indicator"));
        // Comes last because select() paints both tabs and moves the underline, which must exist
        // by then.
        select(0);
    }
    void select(int section) {
        selected = section;
        for (int i = 0; i < 2; ++i) {
            // Only the chosen tab is filled; the other has no background of its own, so the bar's
            // colour shows through.
            ui::setBackground(tabs[i], i == section
                                           ? std::optional<ui::DynamicColor>(
                                                 ui::DynamicColor::named("c.stoploss.section1"))
                                           : std::nullopt);
            tabs[i]->setAutoFillBackground(i == section);
        }
        place();
    }
    // These widgets are children of the bar, and Qt deletes them with it.
    QPushButton* tabs[2] = {};
    QWidget* indicator = nullptr;
    int selected = 0;

protected:
    // No layout manages the children, so each new size has to place them again.
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place() {
        // With an odd width the second tab takes the spare pixel: 375 gives tabs of 187 and 188,
        // while the underline stays 187 wide under either.
        const int half = width() / 2;
        tabs[0]->setGeometry(0, 0, half, height());
        tabs[1]->setGeometry(half, 0, width() - half, height());
        indicator->setGeometry(selected == 0 ? 0 : half, height() - kIndicatorHeight, half,
                               kIndicatorHeight);
    }
};

}  // namespace

// The screen's widgets and the objects that feed them. The widget pointers are null until
// viewDidLoad() fills them and do not own what they point to.
struct StopLossVC::Views {
    DataDispatcher* hub = nullptr;  // the quotes' hub, which outlives the screen
    SectionBar* sections = nullptr;
    QLabel* contractName = nullptr;
    QLabel* side = nullptr;
    QLabel* lastPrice = nullptr;
    QPushButton* caption = nullptr;
    InputBox stopLoss;
    InputBox backOffset;
    InputBox stopProfit;
    QLabel* percent[2] = {};
    QLabel* profit[2] = {};
    // The latest price, then the four estimates: worked from the position and from a price
    // the last quote gave, they follow both links.
    std::vector<std::unique_ptr<LiveFigure>> figures;
    QPushButton* tradeSide = nullptr;
    InputBox lots;
    InputBox orderPrice;
    TimeLimitView* timeLimit = nullptr;
    QPushButton* add = nullptr;
    // Kept here so that the keyboards' behaviours last as long as the form they serve.
    std::vector<std::shared_ptr<StopLossPriceKeyboardBehavior>> priceKeys;
    std::shared_ptr<NumberKeyboardBehavior> lotKeys;
    std::shared_ptr<PositionQuotes> quotes = std::make_shared<PositionQuotes>();
    // Weak, so a per-lot screen that has been closed is not kept alive by this one; quotes then
    // pass it by.
    std::weak_ptr<PerLotStopLossVC> perLot;
};

StopLossVC::StopLossVC(AppContext& context, RspPosition position,
                       std::shared_ptr<fc::StopLossOperations> operations)
    : context_(context), operations_(std::move(operations)), views_(std::make_unique<Views>()) {
    views_->hub = &context.hub();
    // Both lookups use the position's contract code, so they come before the position is moved
    // into the model.
    const RspQuote* cached = context.quoteCache().quote(position.contractCode);
    const bool cachedLive = context.quoteCache().isLive(position.contractCode);
    model_ = std::make_unique<PositionStopLossModel>(
        std::move(position), PositionStopLossModel::Services{operations_, &context.presenter()},
        cached, cachedLive);
}

StopLossVC::~StopLossVC() {
    // The receiver's callback captures this screen, so it has to leave the hub before the screen
    // is gone.
    views_->hub->unsubscribe(views_->quotes);
}

void StopLossVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    auto& m = *model_;
    auto& v = *views_;
    setupNavView("添加止损止盈");
    // The per-lot form, from the bar's right button.
    auto* bar = navView();
    bar->rightAction = [this] {
        // The rows start from the last price: the one the screen has when the record has none,
        // as long as it is live (one kept through a lost market link is not the price now).
        RspPosition position = model_->position();
        if (!position.lastPrice && model_->quote() && model_->quote()->lp > 0 &&
            context_.quoteCache().isLive(position.contractCode)) {
            // Changes the local copy only; the model's position stays without a last price.
            position.lastPrice = model_->quote()->lp;
        }
        auto perLot = ui::Screen::make<PerLotStopLossVC>(context_, position, operations_);
        views_->perLot = perLot;
        present(perLot, true);
        // Hands over the price text as it is now; later quotes bring it through the weak pointer.
        perLot->setLastPriceText(model_->lastPriceText());
    };
    bar->runSetup();
    bar->rightButton()->setIcon(ui::namedImage("i.nav.menu.1"));
    bar->rightButton()->show();
    const double safeBottom = ui::safeAreaInsets().bottom;

    v.sections = new SectionBar;
    for (int i = 0; i < 2; ++i) {
        // A tap goes to the model and not to the bar: the underline moves when render() reads the
        // section back.
        QObject::connect(v.sections->tabs[i], &QPushButton::clicked,
                         [this, i] { model_->selectSection(i); });
    }

    auto* content = new QWidget;
    auto rows = ui::Column(content);
    auto [l0, r0] = addFormRow(rows, "持仓合约", "c.bg.left");
    // The contract name and the side are written once, here; render() leaves them alone because
    // they belong to the position the form was opened for.
    v.contractName = formLabel(qtext(m.contractName()), "c.main");
    ui::Row(l0).add(v.contractName, {.stretch = 1});
    v.side = formLabel(qtext(m.sideText()), "c.secondary");
    v.lastPrice = formLabel({}, "c.secondary", 15, Qt::AlignRight | Qt::AlignVCenter);
    v.lastPrice->setObjectName("lastPrice");
    auto r0row = ui::Row(r0, {.margins = {0, 0, 8, 0}, .spacing = 8});
    r0row.add(v.side);
    r0row.add(formLabel(QStringLiteral("最新:"), "c.secondary"));
    r0row.add(v.lastPrice, {.stretch = 1});

    auto [l1, r1] = addFormRow(rows, "触发方式", "c.bg.left");
    v.caption = captionButton("c.bg.stoploss", "c.main", true);
    ui::Row(l1, {.margins = {8, kFormBoxInset, 8, kFormBoxInset}}).add(v.caption, {.stretch = 1});
    v.stopLoss = makeInputBox(nullptr);
    v.backOffset = makeInputBox("价差");
    v.stopProfit = makeInputBox(nullptr);
    auto r1row = ui::Row(
        r1,
        {.margins = {kFormBoxInset, kFormBoxInset, kFormBoxInset, kFormBoxInset}, .spacing = 4});
    // Three boxes share this cell and render() shows exactly one of them: the price or the offset
    // on the stop-loss tab, the price on the take-profit tab.
    r1row.add(v.stopLoss.box, {.stretch = 1});
    r1row.add(v.backOffset.box, {.stretch = 1});
    r1row.add(v.stopProfit.box, {.stretch = 1});
    // Both pairs of estimates are in the row as well; render() shows the pair of the current tab,
    // and neither while the stop is trailing.
    for (int i = 0; i < 2; ++i) {
        auto estimate = r1row.column();
        v.percent[i] =
            formLabel(QStringLiteral("--"), "c.secondary", 13, Qt::AlignRight | Qt::AlignVCenter);
        v.profit[i] =
            formLabel(QStringLiteral("--"), "c.secondary", 13, Qt::AlignRight | Qt::AlignVCenter);
        // The estimate of the stop-loss price, then of the take-profit price.
        v.percent[i]->setObjectName(i == 0 ? "lossPercent" : "profitPercent");
        v.profit[i]->setObjectName(i == 0 ? "lossAmount" : "profitAmount");
        estimate.add(v.percent[i]);
        estimate.add(v.profit[i]);
    }
    const std::string& code = m.position().contractCode;
    auto& liveness = context_.hub().liveness();
    // The order of this list matters: render() finds the figures by index. 0 is the latest price,
    // 1 and 2 are the percent and amount of the loss, 3 and 4 those of the profit.
    v.figures.push_back(std::make_unique<LiveFigure>(liveness, v.lastPrice, "止损止盈 最新价",
                                                     FigureSource::quote(code)));
    for (int i = 0; i < 2; ++i) {
        for (QLabel* label : {v.percent[i], v.profit[i]}) {
            v.figures.push_back(std::make_unique<LiveFigure>(
                liveness, label, i == 0 ? "止损止盈 止损预估" : "止损止盈 止盈预估",
                FigureSource::quoteAndTrade(code)));
        }
    }

    auto [l2, r2] = addFormRow(rows, "下单委托", "c.bg.left");
    // The colour is that of the closing side: a short position is closed by buying, a long one by
    // selling.
    v.tradeSide = captionButton(m.isShort() ? "c.bg.buy" : "c.bg.sell", "c.main");
    ui::setTextColor(v.tradeSide, ui::DynamicColor(QColor(Qt::white)));
    // Looks like a button but only tells the side, so the mouse passes through it.
    v.tradeSide->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::Row(l2, {.margins = {8, kFormBoxInset, 8, kFormBoxInset}}).add(v.tradeSide, {.stretch = 1});
    v.lots = makeInputBox("手");
    v.orderPrice = makeInputBox("委托价");
    v.orderPrice.field->setText(QStringLiteral("市价"));
    // The order price is fixed to the market price: the box takes no input and its field is not
    // connected to the model.
    v.orderPrice.box->setEnabled(false);
    auto r2row = ui::Row(
        r2,
        {.margins = {kFormBoxInset, kFormBoxInset, kFormBoxInset, kFormBoxInset}, .spacing = 8});
    r2row.add(v.lots.box, {.stretch = 4});
    r2row.add(v.orderPrice.box, {.stretch = 6});

    v.timeLimit = TimeLimitView::create();
    v.add = formButton(m.addTitle());

    auto* bottom = new QWidget;
    ui::setBackground(bottom, ui::DynamicColor::named("c.stoploss.bottom"));

    auto column = ui::Column(contentView());
    column.add(v.sections, {.height = kSectionHeight});
    column.add(content);
    auto limitRow = column.row({.margins = {15, 15, 15, 0}});
    limitRow.add(v.timeLimit, {.width = v.timeLimit->width(), .height = TimeLimitView::viewHeight});
    limitRow.addStretch();
    auto buttonRow = column.row({.margins = {kFormButtonInset, 30, kFormButtonInset, 15}});
    buttonRow.add(v.add, {.height = kFormButtonHeight, .stretch = 1});
    column.add(bottom, {.stretch = 1});

    // The contract's orders under the form.
    orders_ = ui::Screen::make<StopLossRecordContentVC>(
        context_, RecordSection::contract, operations_, nullptr, m.position().contractCode);
    // This list was made with a null owner, so a modify screen opened from its row menu starts
    // without positions.
    addChild(orders_);
    ui::Column(bottom).add(orders_->view(), {.stretch = 1});

    // The keyboards: one price keyboard per price field, the lots keyboard.
    const KeypadContract contract{m.tickText(), static_cast<int>(m.decimals()),
                                  m.position().volume};
    // One face serves all three price fields, as it depends only on the contract's tick and
    // decimals and the position's volume.
    const KeypadFace priceFace = keypadFace(KeypadField::stopLossPrice, contract);
    for (auto [box, name] :
         {std::pair{&v.stopLoss, "stopLoss"}, std::pair{&v.stopProfit, "stopProfit"},
          std::pair{&v.backOffset, "backOffset"}}) {
        // The message callback captures the presenter and not the screen, so it does not depend on
        // the form being there.
        auto keys = bindKeypad<StopLossPriceKeyboardBehavior>(
            box->field, StopLossPriceKeyboard::create(safeBottom),
            keypadPriceField(name, priceFace,
                             [presenter = &context_.presenter()](const std::string& message) {
                                 presenter->toast(message, 2.0);
                             }));
        // Uses the behaviour, so it has to run before the next line moves that away.
        showKeypadFace(*keys.keyboard, *keys.behavior, priceFace);
        v.priceKeys.push_back(std::move(keys.behavior));
    }
    auto lots = bindKeypad<NumberKeyboardBehavior>(
        v.lots.field, NumberKeybaoad::create(safeBottom),
        NumberKeyboardBehavior::wholeLots("lots", [presenter = &context_.presenter()] {
            presenter->toast("请输入下单手数", 2.0);
        }));
    showKeypadFace(*lots.keyboard, keypadFace(KeypadField::stopLossLots, contract));
    v.lotKeys = std::move(lots.behavior);

    // The model hears of each change of text at once, so what render() shows keeps up with the
    // typing.
    QObject::connect(v.stopLoss.field, &QLineEdit::textChanged,
                     [this](const QString& t) { model_->setStopLossText(t.toStdString()); });
    QObject::connect(v.backOffset.field, &QLineEdit::textChanged,
                     [this](const QString& t) { model_->setBackOffsetText(t.toStdString()); });
    QObject::connect(v.stopProfit.field, &QLineEdit::textChanged,
                     [this](const QString& t) { model_->setStopProfitText(t.toStdString()); });
    QObject::connect(v.lots.field, &QLineEdit::textChanged,
                     [this](const QString& t) { model_->setLotsText(t.toStdString()); });
    // Normalising waits until Enter is pressed or the field loses focus; done on every key it
    // would rewrite a price that is only half typed.
    QObject::connect(v.stopLoss.field, &QLineEdit::editingFinished,
                     [this] { model_->normalizeStopLoss(); });
    QObject::connect(v.backOffset.field, &QLineEdit::editingFinished,
                     [this] { model_->normalizeBackOffset(); });
    QObject::connect(v.stopProfit.field, &QLineEdit::editingFinished,
                     [this] { model_->normalizeStopProfit(); });
    QObject::connect(v.caption, &QPushButton::clicked, [this] { model_->toggleTrailing(); });
    QObject::connect(v.add, &QPushButton::clicked, [this] {
        // The model learns the time limit only here, so it must be set before addOrder(), or the
        // order would go out with the earlier one.
        model_->setTimeLimit(views_->timeLimit->timeLimit);
        model_->addOrder();
    });
    ui::answerKeysWith(view(), v.add);

    connections_.push_back(ui::connectWhileAlive(*this, model_->changed, [this] { render(); }));
    v.quotes->onQuote = [this](const RspQuote& q) {
        // A quote heard while the market link is lost fills no price: it is not the price now.
        model_->receiveQuote(q, context_.quoteCache().isLive(q.cd));
        // An open per-lot screen gets the text after the model has taken the quote, so both
        // screens show the same price.
        if (auto perLot = views_->perLot.lock()) perLot->setLastPriceText(model_->lastPriceText());
    };
    // Subscribes once the handler is in place, so even a quote delivered at once would find it.
    context_.hub().subscribe(v.quotes, {m.position().contractCode}, false);
    // A link lost or back: the latest price takes the look of its quote.
    connections_.push_back(
        ui::connectWhileAlive(*this, v.figures.front()->changed(), [this] { render(); }));
    // The signals report later changes only; this fills the form with the state the model started
    // with.
    render();
}

// Writes the whole form from the model on every change. It may run while the user is typing and
// must not disturb the field being edited.
void StopLossVC::render() {
    auto& m = *model_;
    auto& v = *views_;
    auto setText = [](QLineEdit* field, const std::string& text) {
        const QString t = qtext(text);
        // Setting an equal text would still move the cursor to the end and clear the undo history.
        // The test also ends the circle of textChanged, model and render().
        if (field->text() != t) field->setText(t);
    };
    v.sections->select(m.section());
    v.lastPrice->setText(qtext(m.lastPriceText()));
    // The figure is given the usual colour and returns the one to use, which depends on whether
    // the quote is live.
    ui::setTextColor(v.lastPrice, ui::DynamicColor::named(v.figures[0]->color("c.secondary")));
    v.caption->setText(qtext(m.caption()));
    // The caption button switches between a fixed and a trailing stop, a choice only the stop-loss
    // tab has.
    v.caption->setEnabled(m.section() == 0);
    const bool loss = m.section() == 0;
    v.stopLoss.box->setVisible(loss && !m.trailing());
    v.backOffset.box->setVisible(loss && m.trailing());
    v.stopProfit.box->setVisible(!loss);
    setText(v.stopLoss.field, m.stopLossText());
    setText(v.backOffset.field, m.backOffsetText());
    setText(v.stopProfit.field, m.stopProfitText());
    setText(v.lots.field, m.lotsText());
    v.tradeSide->setText(qtext(m.tradeSideText()));
    // Loss first, then profit: the same order as the label arrays and the figures.
    const PositionStopLossModel::Estimate* estimates[] = {&m.lossEstimate(), &m.profitEstimate()};
    for (int i = 0; i < 2; ++i) {
        const auto& e = *estimates[i];
        const bool shown = i == 0 ? loss && !m.trailing() : !loss;
        // A gain and a loss take the rise and fall colours; an estimate of zero keeps the neutral
        // one.
        const char* color = e.sign > 0 ? "c.rise" : e.sign < 0 ? "c.fall" : "c.secondary";
        for (int j = 0; j < 2; ++j) {
            QLabel* label = j == 0 ? v.percent[i] : v.profit[i];
            label->setVisible(shown);
            // Skips the latest price at index 0: the loss percent (i = 0, j = 0) is at 1, the
            // profit amount (i = 1, j = 1) at 1 + 2 + 1 = 4.
            const auto& figure = *v.figures[static_cast<std::size_t>(1 + 2 * i + j)];
            ui::setTextColor(label, ui::DynamicColor::named(figure.color(color)));
        }
        // Written for the hidden pair too, so its labels already hold the current numbers when the
        // tab changes.
        v.percent[i]->setText(qtext(e.percent));
        v.profit[i]->setText(qtext(e.profit));
    }
    v.add->setText(qtext(m.addTitle()));
    // The model decides whether an order can be added; the button follows it on each render.
    v.add->setEnabled(m.canAdd());
}

}  // namespace fc::stoploss
