/*
 * Builds the dialog's widgets once in viewDidLoad() and from then on repaints them from the model
 * through render(). Typed text goes from the fields into the model, the model's changed signal
 * leads back to render(), and render() writes a field just where its text differs, which ends that
 * loop. Quotes enter beside this path: a receiver subscribed at the hub puts the latest price into
 * the model as text. The confirm button hands over to the model's submit(), and an accepted order
 * comes back as finished, which dismisses the screen as the cancel button does.
 */
#include "stoploss/open_with_stop_loss_vc.h"

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>

#include "intl/number_text.h"
#include "keyboards/number_keyboard.h"
#include "keyboards/price_keyboard_behavior.h"
#include "keyboards/stop_loss_price_keyboard.h"
#include "model/contract_cell_model.h"
#include "net/data_dispatcher.h"
#include "net/live_figure.h"
#include "shell/app_context.h"
#include "stoploss/form_views.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/key_answers.h"
#include "ui/layout_builder.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc::stoploss {
namespace {

constexpr int kCardInset = 15;
constexpr int kDialogRowHeight = 44;
constexpr int kBoxHeight = 34;
constexpr int kTitleColumnWidth = 44;

// Receives the contract's quotes while the dialog lives.
struct DialogQuotes : DataReceiver {
    // Empty until viewDidLoad() fills it, and calling an empty std::function throws, so
    // didReceiveQuote() tests it first.
    std::function<void(const RspQuote&)> onQuote;
    void didReceiveQuote(const RspQuote& quote) override {
        if (onQuote) onQuote(quote);
    }
};

// The line has no thickness of its own; the caller sets it in the layout, as height 1 between the
// rows and width 1 between the two footer buttons.
QWidget* hairline(const char* color) {
    auto* line = new QWidget;
    ui::setBackground(line, ui::DynamicColor::named(color));
    return line;
}

}  // namespace

// The widget pointers are null until viewDidLoad() has run, and render() uses them without a test.
// That holds because viewDidLoad() itself makes the connections that call render(), after the
// widgets exist.
struct OpenWithStopLossVC::Views {
    DataDispatcher* hub = nullptr;  // the quotes' hub, which outlives the screen
    QLabel* lastPrice = nullptr;
    std::unique_ptr<LiveFigure> lastPriceFigure;
    QPushButton* direction = nullptr;
    InputBox lots;
    InputBox price;
    InputBox stopLoss;
    InputBox stopLossType;
    InputBox takeProfit;
    InputBox takeProfitType;
    QPushButton* confirm = nullptr;
    // The screen keeps its own shared reference to each keyboard's behavior for as long as it
    // keeps the fields they serve.
    std::shared_ptr<NumberKeyboardBehavior> lotKeys;
    std::shared_ptr<StopLossPriceKeyboardBehavior> priceKeys;
    std::shared_ptr<NumberKeyboardBehavior> lossKeys;
    std::shared_ptr<NumberKeyboardBehavior> profitKeys;
    // Created together with Views and not in viewDidLoad(), so the destructor has a receiver to
    // hand to the hub even when the view was never loaded.
    std::shared_ptr<DialogQuotes> quotes = std::make_shared<DialogQuotes>();
};

// The model is made here, before any view exists, so model() can be used as soon as the screen is
// constructed. The contract may be null; viewDidLoad() and render() test for it.
OpenWithStopLossVC::OpenWithStopLossVC(AppContext& context,
                                       std::shared_ptr<const ContractModel> contract,
                                       std::string lastPrice)
    : context_(context), views_(std::make_unique<Views>()) {
    views_->hub = &context.hub();
    presentationStyle = ui::PresentationStyle::overCurrentContext;
    model_ = std::make_unique<OpenWithStopLossModel>(
        std::move(contract), std::move(lastPrice), OpenOrderServices::of(context), context.loop());
}

// The quote callback captures this and writes to the model, so the receiver leaves the hub in the
// destructor's body, while model_ and views_ still exist. Members are destroyed only after the
// body has ended.
OpenWithStopLossVC::~OpenWithStopLossVC() {
    views_->hub->unsubscribe(views_->quotes);
}

// The order matters here: widgets first, then the keyboards bound to their fields, then the
// connections and the quote subscription, and the first render() last, when everything it touches
// is in place.
void OpenWithStopLossVC::viewDidLoad() {
    auto& m = *model_;
    auto& v = *views_;
    // Alpha 102 of 255 is 40 percent black, so the screen below stays visible around the card.
    ui::setBackground(view(), ui::DynamicColor(QColor(0, 0, 0, 102)));
    const double safeBottom = ui::safeAreaInsets().bottom;

    auto* card = new QWidget;
    ui::setBackground(card, ui::DynamicColor::named("c.bg"));
    auto cardColumn = ui::Column(card);

    auto* header = new QWidget;
    ui::setBackground(header, ui::DynamicColor::named("c.bg.left"));
    ui::Row(header).add(formLabel(QStringLiteral("止损止盈开仓"), "c.main", 17), {.stretch = 1});
    cardColumn.add(header, {.height = kDialogRowHeight});

    // Adds a titled row and the line under it to the card, and returns the row's box for the
    // caller to fill. The card shows its rows in the order of these calls, so moving a call moves
    // the row.
    auto row = [&](const char* title, int height = kDialogRowHeight) {
        auto* r = new QWidget;
        auto line = ui::Row(r, {.margins = {0, 0, 5, 0}, .spacing = 5});
        line.add(formLabel(QString::fromUtf8(title), "c.secondary"), {.width = kTitleColumnWidth});
        cardColumn.add(r, {.height = height});
        cardColumn.add(hairline("c.separator"), {.height = 1});
        return line;
    };
    // Both boxes of a row pass stretch 1 and so share equally what the title, and in the order row
    // the direction button, leave free.
    auto boxed = [](ui::Box& line, InputBox& box, int stretch) {
        line.add(box.box, {.height = kBoxHeight, .stretch = stretch});
    };

    auto contractRow = row("合约");
    auto* name = formLabel(qtext(m.contract() ? m.contract()->contractName : std::string()),
                           "c.main", 15, Qt::AlignLeft | Qt::AlignVCenter);
    contractRow.add(name, {.stretch = 1});
    contractRow.add(formLabel(QStringLiteral("最新"), "c.secondary"));
    v.lastPrice = formLabel({}, "c.main", 15, Qt::AlignRight | Qt::AlignVCenter);
    contractRow.add(v.lastPrice, {.stretch = 1});
    // Made after the label, which it takes, and without a contract; render() supplies the contract
    // code before it asks for the colour.
    v.lastPriceFigure = std::make_unique<LiveFigure>(context_.hub().liveness(), v.lastPrice,
                                                     "开仓止损 最新价", FigureSource::quote());

    auto actionRow = row("操作");
    // The background given here lasts until the first render(), which picks it by side. The white
    // text is set once and serves both sides.
    v.direction = captionButton("c.bg.buy", "c.main");
    ui::setTextColor(v.direction, ui::DynamicColor(QColor(Qt::white)));
    actionRow.add(v.direction, {.width = 66, .height = kBoxHeight});
    v.lots = makeInputBox("手数");
    v.price = makeInputBox(nullptr);
    boxed(actionRow, v.lots, 1);
    boxed(actionRow, v.price, 1);

    auto lossRow = row("止损");
    v.stopLoss = makeInputBox("止损点数");
    v.stopLossType = makeInputBox("止损委托");
    // The two type boxes display the model's text and take no input, so they get neither a
    // keyboard nor a textChanged connection below.
    v.stopLossType.box->setEnabled(false);
    boxed(lossRow, v.stopLoss, 1);
    boxed(lossRow, v.stopLossType, 1);

    auto profitRow = row("止盈");
    v.takeProfit = makeInputBox("止盈点数");
    v.takeProfitType = makeInputBox("止盈委托");
    v.takeProfitType.box->setEnabled(false);
    boxed(profitRow, v.takeProfit, 1);
    boxed(profitRow, v.takeProfitType, 1);

    auto noteRow = row("提示", 70);
    auto* note = formLabel(qtext(std::string(OpenWithStopLossModel::kNote)), "c.secondary", 15,
                           Qt::AlignLeft | Qt::AlignVCenter);
    note->setWordWrap(true);
    noteRow.add(note, {.stretch = 1});

    auto* footer = new QWidget;
    ui::setBackground(footer, ui::DynamicColor::named("c.bg.left"));
    auto footerRow = ui::Row(footer);
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    v.confirm = new QPushButton;
    for (auto* b : {cancel, v.confirm}) {
        b->setFlat(true);
        b->setFont(ui::qtFont(ui::Font::system(17)));
        ui::setTextColor(b, ui::DynamicColor::named("c.main"));
    }
    footerRow.add(cancel, {.stretch = 1});
    footerRow.add(hairline("c.separator2"), {.width = 1});
    footerRow.add(v.confirm, {.stretch = 1});
    cardColumn.add(footer, {.height = kDialogRowHeight});

    // The top margin is the safe area plus the card's inset: an area of 20 gives 35. The stretch
    // after the card keeps it at the top at its own height instead of filling the screen.
    auto column = ui::Column(
        view(), {.margins = {kCardInset, static_cast<int>(ui::safeAreaInsets().top) + kCardInset,
                             kCardInset, 0}});
    column.add(card);
    column.addStretch();

    // The keyboards.
    KeypadContract contract;
    // With no contract the keypads work with the defaults of KeypadContract.
    if (const ContractModel* c = m.contract()) {
        contract.tick = c->tickSize;
        contract.decimals = static_cast<int>(c->precisions);
    }
    // Binds a number keyboard to a field, shows its face and returns the behavior for Views to
    // keep. A member of a local object is not moved implicitly on return, hence the std::move.
    auto numberKeys = [&](NoSelectTextField* field, KeypadField which, NumberField number) {
        auto keys = bindKeypad<NumberKeyboardBehavior>(field, NumberKeybaoad::create(safeBottom),
                                                       std::move(number));
        showKeypadFace(*keys.keyboard, keypadFace(which, contract));
        return std::move(keys.behavior);
    };
    v.lotKeys =
        numberKeys(v.lots.field, KeypadField::openWithStopLots,
                   NumberKeyboardBehavior::wholeLots("lots", [presenter = &context_.presenter()] {
                       presenter->imageToast("请输入手数", "i.hud.error");
                   }));
    // Captures the presenter and not the screen, so the callback holds no pointer to this dialog.
    auto tell = [presenter = &context_.presenter()](const std::string& message) {
        presenter->imageToast(message, "i.hud.error");
    };
    // One face serves both the field's rule and the keyboard's display, so the two cannot disagree
    // about the contract's tick and decimals.
    const KeypadFace priceFace = keypadFace(KeypadField::openWithStopPrice, contract);
    auto price = bindKeypad<StopLossPriceKeyboardBehavior>(
        v.price.field, StopLossPriceKeyboard::create(safeBottom),
        keypadPriceField("price", priceFace, tell));
    showKeypadFace(*price.keyboard, *price.behavior, priceFace);
    v.priceKeys = std::move(price.behavior);
    // Points are whole ticks, as many as the field shows.
    v.lossKeys = numberKeys(v.stopLoss.field, KeypadField::openWithStopLossPoints,
                            {"stopLossPoints", NumberRule::whole(4, "请设置止损点数"), tell});
    v.profitKeys = numberKeys(v.takeProfit.field, KeypadField::openWithStopProfitPoints,
                              {"takeProfitPoints", NumberRule::whole(4, "请设置止盈点数"), tell});

    // textChanged, unlike textEdited, also fires when code sets the text. It therefore brings in
    // what render() writes as well, and the model gets its own text back once.
    QObject::connect(v.lots.field, &QLineEdit::textChanged,
                     [this](const QString& t) { model_->setLotsText(t.toStdString()); });
    QObject::connect(v.price.field, &QLineEdit::textChanged,
                     [this](const QString& t) { model_->setPriceText(t.toStdString()); });
    QObject::connect(v.stopLoss.field, &QLineEdit::textChanged,
                     [this](const QString& t) { model_->setStopLossPointsText(t.toStdString()); });
    QObject::connect(v.takeProfit.field, &QLineEdit::textChanged, [this](const QString& t) {
        model_->setTakeProfitPointsText(t.toStdString());
    });
    // Normalizing waits for editingFinished, when Return is pressed or the focus leaves. Done at
    // every key it would rewrite a number that is still half typed.
    QObject::connect(v.price.field, &QLineEdit::editingFinished,
                     [this] { model_->normalizePrice(); });
    QObject::connect(v.stopLoss.field, &QLineEdit::editingFinished,
                     [this] { model_->normalizePoints(); });
    // normalizePoints() takes no argument, so leaving either of the two points fields runs the
    // same step.
    QObject::connect(v.takeProfit.field, &QLineEdit::editingFinished,
                     [this] { model_->normalizePoints(); });
    QObject::connect(v.direction, &QPushButton::clicked, [this] { model_->toggleDirection(); });
    QObject::connect(cancel, &QPushButton::clicked, [this] { dismiss(false); });
    QObject::connect(v.confirm, &QPushButton::clicked, [this] { model_->submit(); });
    ui::answerKeysWith(view(), v.confirm, cancel);

    connections_.push_back(ui::connectWhileAlive(*this, model_->changed, [this] { render(); }));
    connections_.push_back(
        ui::connectWhileAlive(*this, model_->finished, [this] { dismiss(false); }));
    // Set before the subscription, because the receiver drops a quote that arrives while it has no
    // callback.
    v.quotes->onQuote = [this](const RspQuote& q) { model_->setLastPriceText(latestPriceText(q)); };
    // Without a contract nothing is subscribed and the price stays the text given to the
    // constructor.
    if (m.contract()) context_.hub().subscribe(v.quotes, {m.contract()->contractCode}, false);
    // A link lost or back: the latest price takes the look of its quote.
    connections_.push_back(
        ui::connectWhileAlive(*this, v.lastPriceFigure->changed(), [this] { render(); }));
    render();
}

// Repaints everything from the model and may be entered again from within itself, since setting a
// field fires textChanged. Say the model turns "3500" into "3500.0": the field is set,
// setPriceText("3500.0") follows, and a nested render() finds both texts equal and sets nothing.
void OpenWithStopLossVC::render() {
    auto& m = *model_;
    auto& v = *views_;
    // The comparison also protects the user's typing: QLineEdit::setText moves the cursor to the
    // end and clears the selection even when the text is the same.
    auto setText = [](QLineEdit* field, const std::string& text) {
        const QString t = qtext(text);
        if (field->text() != t) field->setText(t);
    };
    v.lastPrice->setText(qtext(m.lastPriceText()));
    // The contract goes in before color() is read on the next line, so the colour belongs to this
    // contract's quote.
    v.lastPriceFigure->setContract(m.contract() ? m.contract()->contractCode : std::string());
    ui::setTextColor(v.lastPrice, ui::DynamicColor::named(v.lastPriceFigure->color("c.main")));
    v.direction->setText(qtext(m.directionTitle()));
    ui::setBackground(v.direction, ui::DynamicColor::named(
                                       m.direction() == Direction::buy ? "c.bg.buy" : "c.bg.sell"));
    setText(v.lots.field, m.lotsText());
    setText(v.price.field, m.priceText());
    setText(v.stopLoss.field, m.stopLossPointsText());
    setText(v.takeProfit.field, m.takeProfitPointsText());
    setText(v.stopLossType.field, m.stopLossTypeText());
    setText(v.takeProfitType.field, m.takeProfitTypeText());
    v.confirm->setText(qtext(m.confirmTitle()));
    // While an order waits for its answer just this button is disabled; the cancel button still
    // works.
    v.confirm->setEnabled(m.canConfirm());
}

}  // namespace fc::stoploss
