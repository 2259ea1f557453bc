/*
 * Builds the modify form, ties its fields to a ModifyStopLossModel and redraws it whenever that
 * model changes. Typed text travels from a field's textChanged into a model setter, the model
 * emits changed, and render() copies the state back into the widgets. Quotes take the same road:
 * the hub calls the receiver, the receiver calls the model, the model asks for a redraw.
 * viewDidLoad() makes the widgets, then the keypads, then the connections, and ends with a first
 * render() that fills the fields. The destructor takes the receiver off the hub before the model
 * goes.
 */
#include "stoploss/modify_stop_loss_vc.h"

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>

#include <cmath>

#include "intl/number_text.h"
#include "keyboards/number_keyboard.h"
#include "keyboards/number_rule.h"
#include "keyboards/price_keyboard_behavior.h"
#include "keyboards/stop_loss_price_keyboard.h"
#include "keyboards/text_fields.h"
#include "model/contract_model.h"
#include "net/data_dispatcher.h"
#include "net/live_figure.h"
#include "shell/app_context.h"
#include "shell/base_view.h"
#include "stoploss/form_views.h"
#include "trade/time_limit_view.h"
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

// The screen's price keyboards tell it of each key.
struct KeyListener : PriceKeyboardBehaviorDelegate {
    std::function<void(QLineEdit*, const std::optional<QString>&)> onChange;
    void textFieldDidChangeText(QLineEdit* field, const std::optional<QString>& text) override {
        if (onChange) onChange(field, text);
    }
};

// Receives the order's quotes while the screen lives.
struct QuoteReceiver : DataReceiver {
    // Set in viewDidLoad() before subscribing and left empty until then, hence the test before the
    // call.
    std::function<void(const RspQuote&)> onQuote;
    void didReceiveQuote(const RspQuote& quote) override {
        if (onQuote) onQuote(quote);
    }
};

constexpr double kFixedValidityOpacity = 0.65;
// The estimate labels may shrink to 0.3 of their font size, so 13 can go down to about 3.9.
constexpr double kEstimateLeastScale = 0.3;

// The window's width once the screen is in one, else the phone's.
double modifyScreenWidth(QWidget* view) {
    // A widget that is in no window yet is its own window(), which is why top is compared with
    // view. A window not laid out yet may have no width, and then the phone's size serves too.
    const QWidget* top = view->window();
    return top && top != view && top->width() > 0 ? top->width() : ui::Window::phoneSize.width;
}

}  // namespace

// The widgets are held by plain pointers that own nothing. The keypad behaviours, the listener and
// the quote receiver are shared, and these members keep them alive for as long as the screen
// stands.
struct ModifyStopLossVC::Views {
    DataDispatcher* hub = nullptr;  // the quotes' hub, which outlives the screen
    QLabel* contractName = nullptr;
    QLabel* side = nullptr;
    QLabel* lastPrice = nullptr;
    QPushButton* captionButton = nullptr;
    InputBox trigger;
    InputBox floatBox;
    FittingLabel* percent = nullptr;
    FittingLabel* profit = nullptr;
    // The latest price; the estimate, worked from the position, which came over the trade link.
    std::unique_ptr<LiveFigure> lastPriceFigure;
    // Two figures with one source: both parts of the estimate rest on the position and so change
    // their look together.
    std::unique_ptr<LiveFigure> percentFigure;
    std::unique_ptr<LiveFigure> profitFigure;
    QPushButton* tradeSide = nullptr;
    InputBox lots;
    InputBox orderPrice;
    TimeLimitView* timeLimit = nullptr;
    QPushButton* modify = nullptr;
    QLabel* note = nullptr;
    std::shared_ptr<StopLossPriceKeyboardBehavior> triggerKeys;
    std::shared_ptr<StopLossPriceKeyboardBehavior> floatKeys;
    Keypad<NumberKeybaoad, NumberKeyboardBehavior> lotKeys;
    std::shared_ptr<KeyListener> listener = std::make_shared<KeyListener>();
    std::shared_ptr<QuoteReceiver> quotes = std::make_shared<QuoteReceiver>();
};

// The hub pointer is kept in views_ for the destructor, and the model is made here, before any
// widget, so model() can be used before the view has loaded.
ModifyStopLossVC::ModifyStopLossVC(AppContext& context, ModifyStopLossInputs inputs,
                                   std::shared_ptr<fc::StopLossOperations> operations)
    : context_(context), views_(std::make_unique<Views>()) {
    views_->hub = &context.hub();
    // Looked up before inputs is moved into the model; after the move the contract's id could no
    // longer be read from it.
    auto contract = ContractModel::find(inputs.order.contractId, context.db());
    model_ = std::make_unique<ModifyStopLossModel>(
        std::move(inputs), std::move(contract),
        ModifyStopLossModel::Services{std::move(operations), &context.presenter()});
}

// The receiver's callback captures this. Unsubscribing in the destructor's body, while the members
// still exist, keeps a quote from reaching a model that is gone.
ModifyStopLossVC::~ModifyStopLossVC() {
    views_->hub->unsubscribe(views_->quotes);
}

// The order of the steps counts: the keypads bind to fields made earlier, and the connections come
// before the closing render(), whose text changes must reach the model.
void ModifyStopLossVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    auto& m = *model_;
    auto& v = *views_;
    setupNavView(m.title());
    const double safeBottom = ui::safeAreaInsets().bottom;

    auto* content = new QWidget;
    auto rows = ui::Column(content);
    // Each call adds one titled row and gives back its left and right parts, which the code below
    // fills separately.
    auto makeRow = [&](const char* title) { return addFormRow(rows, title, "c.btn.gray"); };

    // Row 0: the contract, the side and the last price.
    auto [l0, r0] = makeRow("持仓合约");
    v.contractName = formLabel({}, "c.main");
    ui::Row(l0).add(v.contractName, {.stretch = 1});
    v.side = formLabel({}, "c.secondary");
    v.lastPrice = formLabel({}, "c.secondary", 15, Qt::AlignRight | Qt::AlignVCenter);
    v.lastPrice->setObjectName("lastPrice");
    auto r0row = ui::Row(r0, {.margins = {0, 0, 8, 0}, .spacing = 8});
    r0row.add(v.side);
    r0row.add(formLabel(QStringLiteral("最新:"), "c.secondary"));
    r0row.add(v.lastPrice, {.stretch = 1});

    // Row 1: the trigger.
    auto [l1, r1] = makeRow("触发方式");
    // Its text comes from render(), since the caption changes when the user switches between price
    // and distance.
    v.captionButton = captionButton("c.bg.stoploss", "c.main", true);
    ui::Row(l1, {.margins = {8, kFormBoxInset, 8, kFormBoxInset}})
        .add(v.captionButton, {.stretch = 1});
    v.trigger = makeInputBox(nullptr);
    v.floatBox = makeInputBox("价差");
    // The estimate keeps its whole text beside either box, its font shrinking when the row is
    // short of room.
    for (FittingLabel** label : {&v.percent, &v.profit}) {
        *label = fittingFormLabel(QStringLiteral("--"), "c.secondary", 13, kEstimateLeastScale,
                                  Qt::AlignRight | Qt::AlignVCenter);
    }
    auto r1row = ui::Row(
        r1,
        {.margins = {kFormBoxInset, kFormBoxInset, kFormBoxInset, kFormBoxInset}, .spacing = 4});
    // Both boxes share this place in the row with equal stretch. One is hidden at a time, and the
    // estimate keeps its column beside whichever shows.
    r1row.add(v.trigger.box, {.stretch = 1});
    r1row.add(v.floatBox.box, {.stretch = 1});
    auto estimate = r1row.column();
    v.percent->setObjectName("estimatePercent");
    v.profit->setObjectName("estimateAmount");
    estimate.add(v.percent);
    estimate.add(v.profit);
    auto& liveness = context_.hub().liveness();
    // Tied to the contract's own quotes, whereas the two estimate figures below follow the trade
    // records.
    v.lastPriceFigure = std::make_unique<LiveFigure>(liveness, v.lastPrice, "修改止损 最新价",
                                                     FigureSource::quote(m.order().contractCode));
    v.percentFigure = std::make_unique<LiveFigure>(liveness, v.percent, "修改止损 预估",
                                                   FigureSource::tradeRecords());
    v.profitFigure = std::make_unique<LiveFigure>(liveness, v.profit, "修改止损 预估",
                                                  FigureSource::tradeRecords());
    v.floatBox.box->hide();

    // Row 2: the side that trades, the lots and the fixed order price.
    auto [l2, r2] = makeRow("下单委托");
    v.tradeSide = captionButton("c.bg.sell", "c.main");
    // Dressed as a button to match the caption above it, yet only a label: mouse events pass
    // through, so it cannot be clicked.
    v.tradeSide->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::setTextColor(v.tradeSide, ui::DynamicColor(QColor(Qt::white)));
    ui::Row(l2, {.margins = {8, kFormBoxInset, 8, kFormBoxInset}}).add(v.tradeSide, {.stretch = 1});
    v.lots = makeInputBox("手");
    v.orderPrice = makeInputBox("委托价");
    // Disabled because the order price is only shown; there is no setter for it in the model.
    v.orderPrice.box->setEnabled(false);
    auto r2row = ui::Row(
        r2,
        {.margins = {kFormBoxInset, kFormBoxInset, kFormBoxInset, kFormBoxInset}, .spacing = 8});
    r2row.add(v.lots.box, {.stretch = 4});
    r2row.add(v.orderPrice.box, {.stretch = 6});

    // The validity, fixed here.
    v.timeLimit = TimeLimitView::create();
    // 1 marks a perpetual order and 0 any other; updateSelection() comes after the assignment so
    // that it works from the new value.
    v.timeLimit->timeLimit = m.isPerpetual() ? 1 : 0;
    v.timeLimit->updateSelection();
    // Shown faded, and it takes no touches: a tap on it goes to the screen behind.
    v.timeLimit->setEnabled(false);
    v.timeLimit->setAttribute(Qt::WA_TransparentForMouseEvents);
    v.timeLimit->setOpacity(kFixedValidityOpacity);

    v.modify = formButton(m.title());

    auto* noteView = new QWidget;
    ui::setBackground(noteView, ui::DynamicColor::named("c.bg.left"));
    v.note = formLabel(qtext(m.noteText()), "c.main", 14, Qt::AlignLeft | Qt::AlignTop);
    v.note->setWordWrap(true);
    // The left and right margins of 8 are the 16 taken off the screen's width when the text is
    // measured below. If one changes, the other must follow, or the height is worked out for the
    // wrong line breaks.
    auto notes = ui::Column(noteView, {.margins = {8, 5, 8, 0}, .spacing = 3});
    notes.add(formLabel(QStringLiteral("提示:"), "c.hint", 14, Qt::AlignLeft));
    notes.add(v.note);
    notes.addStretch();
    // As high as the note's text and 50 more, over the bottom inset, so the last line stands
    // clear of the home indicator.
    const int noteHeight = static_cast<int>(std::ceil(
        ui::textHeight(ui::Font::system(14), m.noteText(), modifyScreenWidth(view()) - 16)));
    // A text height of 120.4 is rounded up to 121; with 50 and a bottom inset of 34 the view is
    // 205 high.
    const int notesHeight = noteHeight + 50 + static_cast<int>(std::lround(safeBottom));

    auto column = ui::Column(contentView());
    column.add(content);
    auto limitRow = column.row({.margins = {15, 15, 15, 0}});
    limitRow.add(v.timeLimit, {.width = v.timeLimit->width(), .height = TimeLimitView::viewHeight});
    limitRow.addStretch();
    auto buttonRow = column.row({.margins = {kFormButtonInset, 30, kFormButtonInset, 0}});
    buttonRow.add(v.modify, {.height = kFormButtonHeight, .stretch = 1});
    // Takes up the spare height, which pushes the notes to the bottom edge.
    column.addStretch();
    column.add(noteView, {.height = notesHeight});

    // The keyboards.
    const KeypadContract contract{m.tickText(), static_cast<int>(m.decimals())};
    // Captures the presenter and not the screen, so a keypad holding this function does not depend
    // on the screen's lifetime.
    const auto tell = [presenter = &context_.presenter()](const std::string& message) {
        presenter->toast(message, 2.0);
    };
    // One face serves twice: for the rule the field is bound with and for what the keyboard
    // displays, so the two agree.
    const KeypadFace triggerFace = keypadFace(KeypadField::modifyTrigger, contract);
    auto triggerPad = bindKeypad<StopLossPriceKeyboardBehavior>(
        v.trigger.field, StopLossPriceKeyboard::create(safeBottom),
        keypadPriceField("trigger", triggerFace, tell));
    showKeypadFace(*triggerPad.keyboard, *triggerPad.behavior, triggerFace);
    // The move empties triggerPad.behavior, so the face has to be shown before it.
    v.triggerKeys = std::move(triggerPad.behavior);
    v.triggerKeys->setDelegate(v.listener);
    // The distance is typed as a price is (its step is the keypad's own, unrounded).
    auto trailing = bindKeypad<StopLossPriceKeyboardBehavior>(
        v.floatBox.field, StopLossPriceKeyboard::create(safeBottom),
        {"trailing",
         contract.decimals ? NumberRule::price(*contract.decimals) : NumberRule::price(8, {}),
         tell});
    showKeypadFace(*trailing.keyboard, *trailing.behavior,
                   keypadFace(KeypadField::modifyTrailing, contract));
    v.floatKeys = std::move(trailing.behavior);
    v.floatKeys->setDelegate(v.listener);
    // The keyboard is kept along with its behaviour, unlike those of the price fields, because
    // render() gives it a new face.
    v.lotKeys = bindKeypad<NumberKeyboardBehavior>(
        v.lots.field, NumberKeybaoad::create(safeBottom),
        NumberKeyboardBehavior::wholeLots("lots", [presenter = &context_.presenter()] {
            presenter->toast("请输入下单手数", 2.0);
        }));

    // Input goes to the model.
    auto* trigger = v.trigger.field;
    // textChanged also fires when code sets the text, unlike textEdited. The first render() thus
    // passes the order's trigger to setTriggerText(), which works out the opening estimate, as the
    // model's constructor does not.
    QObject::connect(trigger, &QLineEdit::textChanged,
                     [this](const QString& t) { model_->setTriggerText(t.toStdString()); });
    QObject::connect(v.floatBox.field, &QLineEdit::textChanged,
                     [this](const QString& t) { model_->setFloatText(t.toStdString()); });
    QObject::connect(v.lots.field, &QLineEdit::textChanged,
                     [this](const QString& t) { model_->setLotsText(t.toStdString()); });
    // Decimals are settled only when editing ends; doing it on each key would rewrite a half-typed
    // number.
    QObject::connect(trigger, &QLineEdit::editingFinished, [this] { model_->normalizeTrigger(); });
    QObject::connect(v.floatBox.field, &QLineEdit::editingFinished,
                     [this] { model_->normalizeFloat(); });
    QObject::connect(v.captionButton, &QPushButton::clicked, [this] { model_->switchInput(); });
    QObject::connect(v.modify, &QPushButton::clicked, [this] { model_->modify(); });
    ui::answerKeysWith(view(), v.modify);

    connections_.push_back(ui::connectWhileAlive(*this, model_->changed, [this] { render(); }));
    connections_.push_back(
        ui::connectWhileAlive(*this, model_->finished, [this] { dismiss(true); }));
    v.quotes->onQuote = [this](const RspQuote& q) { model_->receiveQuote(q); };
    // Comes after onQuote is set, so that a quote delivered at once finds its handler.
    context_.hub().subscribe(v.quotes, {m.order().contractCode}, false);
    // A link lost or back: the latest price takes the look of its quote.
    connections_.push_back(
        ui::connectWhileAlive(*this, v.lastPriceFigure->changed(), [this] { render(); }));
    // Fills the fields for the first time; until here they are empty while the model already holds
    // the order's texts.
    render();
}

// Copies the model's whole state into the widgets on each change. It can be entered again from
// within itself, as filling a field fires textChanged, which calls a setter, which emits changed.
void ModifyStopLossVC::render() {
    auto& m = *model_;
    auto& v = *views_;
    auto setText = [](QLineEdit* field, const std::string& text) {
        const QString t = qtext(text);
        // Setting equal text is skipped for two reasons: the nested round ends once field and
        // model agree, and the cursor stays put while the user types, since setText() moves it to
        // the end.
        if (field->text() != t) field->setText(t);
    };
    v.contractName->setText(qtext(m.contractName()));
    v.side->setText(qtext(m.sideText()));
    v.lastPrice->setText(qtext(m.lastPriceText()));
    // The neutral colour is handed in and the figure returns the one to use, so the state of its
    // link has a say in it.
    ui::setTextColor(v.lastPrice, ui::DynamicColor::named(v.lastPriceFigure->color("c.secondary")));
    v.captionButton->setText(qtext(m.caption()));
    // The two conditions are opposites, so exactly one box shows, the one whose value modify()
    // sends.
    v.trigger.box->setVisible(!m.showsFloat());
    v.floatBox.box->setVisible(m.showsFloat());
    setText(v.trigger.field, m.triggerText());
    setText(v.floatBox.field, m.floatText());
    setText(v.lots.field, m.lotsText());
    setText(v.orderPrice.field, m.orderPriceText());
    // The most the lots keypad offers is the order's lots (after a refused change, those it asked
    // for).
    if (v.lotKeys) {
        // Renewed on each render because modify() writes the requested lots into the order, and
        // the limit follows that volume.
        showKeypadFace(
            *v.lotKeys.keyboard,
            keypadFace(KeypadField::modifyLots,
                       {m.tickText(), static_cast<int>(m.decimals()), m.order().volume}));
    }
    v.tradeSide->setText(qtext(m.tradeSideText()));
    v.percent->setText(qtext(m.percentText()));
    v.profit->setText(qtext(m.profitText()));
    const char* color = m.profitSign() > 0   ? "c.rise"
                        : m.profitSign() < 0 ? "c.fall"
                                             : "c.secondary";
    // Amount and percentage share the colour chosen by the sign, and each then passes through its
    // own figure.
    ui::setTextColor(v.percent, ui::DynamicColor::named(v.percentFigure->color(color)));
    ui::setTextColor(v.profit, ui::DynamicColor::named(v.profitFigure->color(color)));
    // Off while a request is out and on again with its answer, through the changed signal the
    // model emits at both moments.
    v.modify->setEnabled(m.canModify());
}

void presentModifyStopLoss(AppContext& context, ui::Screen& from, ModifyStopLossInputs inputs,
                           std::shared_ptr<fc::StopLossOperations> operations) {
    auto screen =
        ui::Screen::make<ModifyStopLossVC>(context, std::move(inputs), std::move(operations));
    from.present(screen, true);
}

}  // namespace fc::stoploss
