/*
 * Ties the widgets of the order form to a ConditionOrderFormModel, which holds the form's state.
 * Typing and clicks go to the model's setters, its changed signal runs render(), and render()
 * writes the state back into the widgets. Quotes reach the model through one hub subscription that
 * follows the chosen contract. Sending is a chain: submit() hands over the last choices,
 * confirmWanted opens an alert, its button calls send(), and finished closes the dialog. The
 * constructor makes the model, but the widgets exist only once viewDidLoad() has run, which
 * render(), submit() and the field handlers rely on.
 */
#include "conditions/add_condition_order_vc.h"

#include <QtCore/qpointer.h>
#include <QtGui/qpainter.h>
#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qtoolbutton.h>

#include <algorithm>
#include <cmath>

#include "conditions/condition_choice.h"
#include "conditions/condition_choice_views.h"
#include "conditions/condition_form_views.h"
#include "conditions/condition_stop_loss_row.h"
#include "intl/number_text.h"
#include "keyboards/condition_order_keyboard.h"
#include "keyboards/contract_keyboard.h"
#include "keyboards/number_keyboard.h"
#include "keyboards/price_keyboard_behavior.h"
#include "keyboards/stop_loss_price_keyboard.h"
#include "model/contract_cell_model.h"
#include "model/data_cache.h"
#include "net/data_dispatcher.h"
#include "net/live_figure.h"
#include "records/record_columns.h"
#include "shell/app_context.h"
#include "shell/navigation_state.h"
#include "shell/order_texts.h"
#include "shell/router.h"
#include "shell/routes.h"
#include "shell/utils.h"
#include "store/search_data_provider.h"
#include "trade/time_limit_view.h"
#include "ui/alert_controller.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/input_view.h"
#include "ui/key_answers.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"
#include "ui/window.h"

namespace fc::conditions {
namespace {

constexpr int kOrderDialogInset = 15;
constexpr int kOrderControlHeight = 30;
constexpr int kOrderSpacing = 5;
constexpr int kOrderChoiceWidth = 44;
constexpr int kOrderMinContractBox = 80;
constexpr int kOrderSearchWidth = 25;
constexpr int kOrderCornerMark = 8;
constexpr int kOrderFollowUpInset = 12;

// A row of the dialog: its content over a 0.5 pt line in "c.separator".
class OrderDialogRow : public QWidget {
public:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRectF(0, height() - 0.5, width(), 0.5), ui::namedQColor("c.separator"));
    }
};

// Receives the contract's latest quotes.
struct OrderDialogQuotes : DataReceiver {
    std::function<void(const RspQuote&)> onQuote;
    void didReceiveQuote(const RspQuote& quote) override {
        if (onQuote) onQuote(quote);
    }
};

QPushButton* orderChoiceButton(const char* background) {
    auto* b = new QPushButton;
    // A flat button leaves its background unpainted until it is pressed; auto fill makes it show
    // its colour all the time.
    b->setFlat(true);
    b->setAutoFillBackground(true);
    b->setFont(ui::qtFont(ui::Font::system(15)));
    ui::setBackground(b, ui::DynamicColor::named(background));
    ui::setTextColor(b, ui::DynamicColor::named("c.main"));
    return b;
}

// The grey corner mark of a choice button, 1 point inside its bottom-right corner.
void addOrderCornerMark(QWidget* button, int width) {
    // The mark is a child placed by hand, outside any layout, so the width passed in must be the
    // one the button gets in its row. For a button of 44 by 30 it lands at x = 44 - 8 - 1 = 35 and
    // y = 30 - 8 - 1 = 21.
    auto* mark = new QLabel(button);
    mark->setPixmap(
        ui::templatePixmap("i.corner", QSize(kOrderCornerMark, kOrderCornerMark), Qt::gray, 3.0));
    mark->setScaledContents(true);
    mark->setGeometry(width - kOrderCornerMark - 1, kOrderControlHeight - kOrderCornerMark - 1,
                      kOrderCornerMark, kOrderCornerMark);
    // Without this the label would take the clicks made on the corner, and the button under it
    // would miss them.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace

// One object answers the contract keypad, the order price keypad and the validity toggle, and
// passes what they report to the model. The screen pointer is set in the constructor, before
// viewDidLoad() hands the object to any of them.
struct AddConditionOrderVC::Delegates : ContractKeyboardBehaviorDelegate,
                                        PriceKeyboardBehaviorDelegate,
                                        SwitchViewDelegate {
    AddConditionOrderVC* screen = nullptr;
    void didSelectContract(KeyboardView&, const std::shared_ptr<ContractCellModel>& c) override {
        if (c && c->contract) screen->model().setContract(c->contract);
    }
    std::optional<Decimal> priceForTerm(const std::string& term) override {
        return screen->model().priceForTerm(term);
    }
    // Defined below Views, because it reads a member of that struct, which is still incomplete at
    // this point.
    void switchStateChanged() override;
};

// The widgets and helpers behind the dialog, kept out of the header. The plain widget pointers are
// null until viewDidLoad() fills them, so the accessors dialog(), stopLossRow(), controlView() and
// triggerTypeView() return null before that.
struct AddConditionOrderVC::Views {
    DataDispatcher* hub = nullptr;  // outlives the dialog
    std::shared_ptr<OrderDialogQuotes> quotes = std::make_shared<OrderDialogQuotes>();
    std::shared_ptr<Delegates> delegates = std::make_shared<Delegates>();
    // The contract code that quotes is subscribed to now, or nothing. subscribeQuotes() compares
    // against it to tell whether the subscription has to change.
    std::optional<std::string> subscribed;
    QWidget* dialog = nullptr;
    OrderInputBox contract;
    // The two price boxes are easy to mix up: price feeds the model's trigger text, the level that
    // the condition compares with, while trigger feeds its order text. Their keypads, normalising
    // calls and render() lines follow the same pairing.
    OrderInputBox price;
    OrderInputBox trigger;
    OrderInputBox count;
    QToolButton* search = nullptr;
    QLabel* lastPrice = nullptr;
    std::unique_ptr<LiveFigure> lastPriceFigure;
    QPushButton* condition = nullptr;
    QPushButton* direction = nullptr;
    TimeLimitView* timeLimit = nullptr;
    DealControlConditionView* control = nullptr;
    StopLossTriggerTypeView* triggerType = nullptr;
    QPushButton* stopLossButton = nullptr;
    ConditionStopLossRow* stopLossRow = nullptr;
    QWidget* followUpRow = nullptr;
    QPushButton* confirm = nullptr;
    // Each field's keypad, made and kept with the behaviour that writes into the field.
    std::shared_ptr<ContractKeyboardBehavior> contractKeys;
    // A QPointer turns null when its keypad is deleted, so fieldBegan() can test it before
    // touching the keypad.
    QPointer<ContractKeyboard> contractKeyboard;
    std::shared_ptr<StopLossPriceKeyboardBehavior> priceKeys;
    QPointer<StopLossPriceKeyboard> priceKeyboard;
    std::shared_ptr<PriceKeyboardBehavior> triggerKeys;
    QPointer<ConditionOrderKeyboard> triggerKeyboard;
    std::shared_ptr<NumberKeyboardBehavior> countKeys;
    QPointer<NumberKeybaoad> countKeyboard;
    // Declared last and therefore destroyed first, while the keypad behaviours and the other
    // members above still exist.
    OrderFieldWatcher watcher;
};

void AddConditionOrderVC::Delegates::switchStateChanged() {
    // The toggle can be missing only before viewDidLoad() has made it. Its own value is translated
    // to the model's time condition here and once more in submit().
    if (auto* v = screen->views_->timeLimit) {
        screen->model().setTimeLimit(TimeLimitView::timeCondition(v->timeLimit));
    }
}

AddConditionOrderVC::AddConditionOrderVC(AppContext& context,
                                         std::optional<RspConditionOrder> order,
                                         std::shared_ptr<ConditionOrderOperations> operations)
    : context_(context), views_(std::make_unique<Views>()) {
    views_->hub = &context.hub();
    // Set before anything can call the delegates, since their methods use the pointer without a
    // check.
    views_->delegates->screen = this;
    presentationStyle = ui::PresentationStyle::overCurrentContext;
    std::shared_ptr<const ContractModel> current;
    // The contract open in the shell, if there is one, is offered to the model as a starting
    // point; with no current cell the model gets null.
    if (const auto& cell = context.shell().navigation().currentContract()) current = cell->contract;
    ConditionOrderFormServices services{&context.db(), &context.quoteCache(), std::move(operations),
                                        &context.presenter()};
    model_ = std::make_unique<ConditionOrderFormModel>(services, std::move(order), current);
}

AddConditionOrderVC::~AddConditionOrderVC() {
    // Ends the delivery of quotes while the model is still there, because onQuote calls it through
    // this screen. After the body the members go in reverse order of declaration: the connections,
    // then the views, and the model last.
    views_->hub->unsubscribe(views_->quotes);
    // The fields may be gone already (the screen held past its widgets): the watcher leaves
    // those still there as it goes.
}

QWidget* AddConditionOrderVC::dialog() const {
    return views_->dialog;
}
ConditionStopLossRow* AddConditionOrderVC::stopLossRow() const {
    return views_->stopLossRow;
}
DealControlConditionView* AddConditionOrderVC::controlView() const {
    return views_->control;
}
StopLossTriggerTypeView* AddConditionOrderVC::triggerTypeView() const {
    return views_->triggerType;
}

// The order of the steps matters. All widgets are made first, then the keypads, then the
// connections, and only then is the model opened, so a signal sent while it opens finds every
// field that render() touches. The choices that render() does not refresh are copied from the
// model once, after open().
void AddConditionOrderVC::viewDidLoad() {
    auto& m = *model_;
    auto& v = *views_;
    // An alpha of 204 out of 255 is 80 percent black, so the screen underneath shows through dimly
    // around the dialog.
    ui::setBackground(view(), ui::DynamicColor(QColor(0, 0, 0, 204)));
    const double safeBottom = ui::safeAreaInsets().bottom;

    v.dialog = new QWidget;
    ui::setBackground(v.dialog, ui::DynamicColor::named("c.bg"));
    auto dialogColumn = ui::Column(v.dialog);

    auto* header = new QWidget;
    ui::setBackground(header, ui::DynamicColor::named("c.dialog.header"));
    ui::Row(header).add(orderFormLabel(orderQString(ConditionOrderFormModel::kTitle), "c.main", 17),
                        {.stretch = 1});
    dialogColumn.add(header, {.height = kOrderDialogHeaderHeight});

    const int titleWidth = static_cast<int>(records::columnUnit()) + 12;
    // Makes a titled row, adds it to the dialog and returns it with its line, so that the block
    // that follows can go on adding parts after the title. The shared titleWidth makes the
    // contents of all these rows start at the same x.
    auto addRow = [&](const char* title) {
        auto* row = new OrderDialogRow;
        auto line = ui::Row(row, {.margins = {0, 0, kOrderSpacing, 0}, .spacing = kOrderSpacing});
        line.add(orderFormLabel(QString::fromUtf8(title), "c.secondary"), {.width = titleWidth});
        dialogColumn.add(row, {.height = kOrderDialogRowHeight});
        return std::make_pair(row, line);
    };

    // "合约": the contract box with its magnifier, "最新" and the latest price.
    {
        auto [row, line] = addRow("合约");
        v.contract = makeOrderInputBox(nullptr, Qt::AlignLeft, 4);
        v.search = new QToolButton;
        v.search->setAutoRaise(true);
        v.search->setIcon(QIcon(ui::templatePixmap("i.tf.search", QSize(16, 16), Qt::gray, 3.0)));
        // The magnifier goes into the box's own layout, so it sits inside the frame and is
        // disabled along with the box.
        v.contract.box->layout()->addWidget(v.search);
        v.search->setFixedWidth(kOrderSearchWidth);
        const int rowWidth = static_cast<int>(ui::Window::phoneSize.width) - 2 * kOrderDialogInset;
        // The contract box ends near the middle of the row but never gets narrower than 80. If the
        // phone were 375 wide and the title 72, the row would be 345, its half 172 and the box
        // 100; with a title of 100 the result of 72 would be raised to 80.
        const int boxWidth = std::max(kOrderMinContractBox, rowWidth / 2 - titleWidth);
        line.add(v.contract.box, {.width = boxWidth, .height = kOrderControlHeight});
        auto* latest = orderFormLabel(QStringLiteral("最新"), "c.secondary");
        // The caption keeps its natural width, so the spare room of the row goes to the price
        // beside it.
        latest->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        line.add(latest);
        v.lastPrice = orderFormLabel({}, "c.main", 15, Qt::AlignRight | Qt::AlignVCenter);
        v.lastPrice->setObjectName("lastPrice");
        v.lastPriceFigure = std::make_unique<LiveFigure>(context_.hub().liveness(), v.lastPrice,
                                                         "条件单 最新价", FigureSource::quote());
        // Ignoring the width hint keeps a long price from pushing the contract box or widening the
        // row; the label takes whatever room is left.
        v.lastPrice->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line.add(v.lastPrice, {.stretch = 1});
    }
    // "价格": the condition and the trigger price.
    {
        auto [row, line] = addRow("价格");
        v.condition = orderChoiceButton("c.btn.gray");
        addOrderCornerMark(v.condition, kOrderChoiceWidth);
        line.add(v.condition, {.width = kOrderChoiceWidth, .height = kOrderControlHeight});
        v.price = makeOrderInputBox(nullptr, Qt::AlignHCenter);
        line.add(v.price.box, {.height = kOrderControlHeight, .stretch = 1});
    }
    // "操作": direction, "自动", the order price and the lots.
    {
        auto [row, line] = addRow("操作");
        v.direction = orderChoiceButton("c.bg.buy");
        // Replaces the text colour set by orderChoiceButton(), as white has to stand on both the
        // buy and the sell background. The background itself is set again by render() whenever the
        // direction may have changed.
        ui::setTextColor(v.direction, ui::DynamicColor(QColor(Qt::white)));
        addOrderCornerMark(v.direction, kOrderChoiceWidth);
        line.add(v.direction, {.width = kOrderChoiceWidth, .height = kOrderControlHeight});
        auto* automatic = orderChoiceButton("c.btn.gray");
        automatic->setText(QStringLiteral("自动"));
        line.add(automatic, {.width = kOrderChoiceWidth, .height = kOrderControlHeight});
        v.trigger = makeOrderInputBox(nullptr, Qt::AlignHCenter);
        line.add(v.trigger.box, {.height = kOrderControlHeight, .stretch = 1});
        v.count = makeOrderInputBox("手数", Qt::AlignRight, 4);
        line.add(v.count.box, {.height = kOrderControlHeight, .stretch = 1});
    }
    // "有效": the validity toggle.
    {
        auto [row, line] = addRow("有效");
        v.timeLimit = TimeLimitView::create();
        v.timeLimit->delegate = v.delegates;
        line.add(v.timeLimit, {.width = v.timeLimit->width(), .height = TimeLimitView::viewHeight});
        line.addStretch();
    }
    // "下单": the control, fixed to "持仓不足按持仓数下单".
    {
        auto [row, line] = addRow("下单");
        v.control = makeView<DealControlConditionView>(DealControlCondition::control2);
        line.add(v.control, {.height = kOrderControlHeight, .stretch = 1});
    }
    // "止损": the follow-up switch and the trigger price type.
    const int switchWidth =
        static_cast<int>(std::ceil(QFontMetricsF(ui::qtFont(ui::Font::system(15)))
                                       .horizontalAdvance(QStringLiteral("止损开启"))));
    {
        auto [row, line] = addRow("止损");
        v.stopLossButton = new QPushButton;
        v.stopLossButton->setFlat(true);
        v.stopLossButton->setAutoFillBackground(true);
        v.stopLossButton->setFont(ui::qtFont(ui::Font::system(15)));
        // The width is measured on the four characters "止损开启", although the button shows two, and
        // rounded up so that no fraction is cut off. A measured 60.2 gives 61, and the type view
        // beside it is then at least 2 * 61 + 10 = 132 wide.
        line.add(v.stopLossButton, {.width = switchWidth, .height = kOrderControlHeight});
        // Adds 12 - 5 = 7 to the row's own spacing of 5, for a gap of 12 in all.
        line.addSpacing(12 - kOrderSpacing);
        v.triggerType = makeView<StopLossTriggerTypeView>();
        // At least twice the switch and 10 wide; to the row's inset where there is more room.
        v.triggerType->setMinimumWidth(2 * switchWidth + 10);
        line.add(v.triggerType, {.height = kOrderControlHeight, .stretch = 1});
    }
    // The follow-up triggers, under an empty title.
    {
        // Built without addRow(), as it has no title and needs its own margins. It exists from the
        // start and render() shows or hides it, so its two fields can be connected and filled even
        // while the switch is off.
        v.followUpRow = new OrderDialogRow;
        v.stopLossRow = makeView<ConditionStopLossRow>();
        ui::Row(v.followUpRow, {.margins = {kOrderFollowUpInset, 0, kOrderFollowUpInset, 0}})
            .add(v.stopLossRow, {.height = kStopLossBoxHeight, .stretch = 1});
        dialogColumn.add(v.followUpRow, {.height = kOrderDialogRowHeight});
    }
    dialogColumn.addStretch();

    auto* bar = new QWidget;
    ui::setBackground(bar, ui::DynamicColor::named("c.dialog.header"));
    auto barRow = ui::Row(bar);
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    v.confirm = new QPushButton(orderQString(m.confirmButtonTitle()));
    for (auto* b : {cancel, v.confirm}) {
        b->setFlat(true);
        b->setFont(ui::qtFont(ui::Font::system(17)));
        ui::setTextColor(b, ui::DynamicColor::named("c.main"));
    }
    auto* divider = new QWidget;
    ui::setBackground(divider, ui::DynamicColor(QColor(Qt::black)));
    barRow.add(cancel, {.stretch = 1});
    barRow.add(divider, {.width = 1});
    barRow.add(v.confirm, {.stretch = 1});
    dialogColumn.add(bar, {.height = kOrderDialogBarHeight});

    auto column = ui::Column(
        view(), {.margins = {kOrderDialogInset, static_cast<int>(ui::safeAreaInsets().top),
                             kOrderDialogInset, 0}});
    // The stretch after the dialog takes the rest of the screen's height, which keeps the dialog
    // at the top and leaves the lower part free when it grows by a row.
    column.add(v.dialog, {.height = kOrderDialogNormalHeight});
    column.addStretch();

    // The keypads.
    v.contractKeyboard = ContractKeyboard::create(safeBottom, context_.db());
    v.contractKeys =
        KeyboardBehavior::make<ContractKeyboardBehavior>(v.contract.field, v.contractKeyboard);
    // The delegates object has three bases; the cast picks the one this behaviour expects, and the
    // pointer shares ownership with the one in Views.
    v.contractKeys->setDelegate(
        std::static_pointer_cast<ContractKeyboardBehaviorDelegate>(v.delegates));
    // Lots are whole and a price has its contract's decimals; a refused key says so.
    auto tell = [presenter = &context_.presenter()](const std::string& message) {
        presenter->toast(message, 2.0);
    };
    v.priceKeyboard = StopLossPriceKeyboard::create(safeBottom);
    v.priceKeys = StopLossPriceKeyboardBehavior::create(v.price.field, v.priceKeyboard,
                                                        {"price", NumberRule::price(8, {}), tell});
    v.triggerKeyboard = ConditionOrderKeyboard::create(safeBottom);
    v.triggerKeys = PriceKeyboardBehavior::create(v.trigger.field, v.triggerKeyboard,
                                                  {"trigger", NumberRule::price(8, {}), tell});
    // The order price may be a term instead of a number. Through this delegate the behaviour can
    // ask the model which price a term stands for; the trigger price keypad above gets no such
    // delegate.
    v.triggerKeys->setDelegate(
        std::static_pointer_cast<PriceKeyboardBehaviorDelegate>(v.delegates));
    v.countKeyboard = NumberKeybaoad::create(safeBottom);
    v.countKeys = NumberKeyboardBehavior::create(v.count.field, v.countKeyboard,
                                                 {"count", NumberRule::lots("请输入手数"), tell});
    if (v.stopLossRow) v.stopLossRow->tell = tell;
    // The callbacks are set before any field is watched. The two follow-up fields are not in the
    // list below, so fieldBegan() and fieldEnded() are not called for them.
    v.watcher.began = [this](NoSelectTextField* f) { fieldBegan(f); };
    v.watcher.ended = [this](NoSelectTextField* f) { fieldEnded(f); };
    for (auto* field : {v.contract.field, v.price.field, v.trigger.field, v.count.field}) {
        v.watcher.watch(field);
    }

    // What the person does.
    QObject::connect(v.price.field, &QLineEdit::textChanged,
                     [this](const QString& t) { model_->setTriggerText(t.toStdString()); });
    // textChanged also fires when render() sets a text, so the model's setter is then called with
    // the text the model has just given out. render() skips fields whose text is already equal,
    // which stops the two from calling each other without end.
    QObject::connect(v.trigger.field, &QLineEdit::textChanged,
                     [this](const QString& t) { model_->setOrderText(t.toStdString()); });
    QObject::connect(v.count.field, &QLineEdit::textChanged,
                     [this](const QString& t) { model_->setLotsText(t.toStdString()); });
    QObject::connect(v.stopLossRow->tf0(), &QLineEdit::textChanged,
                     [this](const QString& t) { model_->setLossText(t.toStdString()); });
    QObject::connect(v.stopLossRow->tf1(), &QLineEdit::textChanged,
                     [this](const QString& t) { model_->setProfitText(t.toStdString()); });
    QObject::connect(v.search, &QToolButton::clicked, [this] { searchContract(); });
    QObject::connect(v.condition, &QPushButton::clicked, [this] { model_->toggleCondition(); });
    QObject::connect(v.direction, &QPushButton::clicked, [this] { model_->toggleDirection(); });
    QObject::connect(v.stopLossButton, &QPushButton::clicked, [this] { model_->toggleStopLoss(); });
    QObject::connect(cancel, &QPushButton::clicked, [this] { dismiss(false); });
    QObject::connect(v.confirm, &QPushButton::clicked, [this] { submit(); });
    ui::answerKeysWith(view(), v.confirm, cancel);

    // From here on the model drives the screen. These connections must stand before open(), or a
    // change signalled while it runs would be missed.
    connections_.push_back(ui::connectWhileAlive(*this, m.changed, [this] { render(); }));
    connections_.push_back(
        ui::connectWhileAlive(*this, m.contractChanged, [this] { subscribeQuotes(); }));
    connections_.push_back(
        ui::connectWhileAlive(*this, m.confirmWanted,
                              [this](const std::string& title, const std::string& message,
                                     const ConditionOrderPayload& payload) {
                                  presentConfirmation(title, message, payload);
                              }));
    connections_.push_back(ui::connectWhileAlive(*this, m.finished, [this] { dismiss(true); }));
    // A quote heard while the market link is lost fills no trigger: it is not the price now.
    v.quotes->onQuote = [this](const RspQuote& q) {
        // The quote is passed on in either case, along with whether its contract's data is live;
        // the model decides what to do with each.
        model_->receiveQuote(q, context_.quoteCache().isLive(q.cd));
    };

    // Must come before the lines below, which read the trigger type, the validity and the contract
    // lock from the opened model.
    m.open();
    // The order's own follow-up price type, and the contract locked while it is changed.
    v.triggerType->setType(m.triggerType());
    v.triggerType->lblValue()->setText(orderQString(choiceText(m.triggerType())));
    // The toggle's field and its look are set separately, so both get the same value. Later the
    // value travels the other way, from the toggle to the model.
    v.timeLimit->timeLimit = TimeLimitView::timeLimitOf(m.timeLimit());
    v.timeLimit->setState(v.timeLimit->timeLimit);
    // This choice is fixed: the value and its text are set by hand, and the control is then closed
    // to input so that the person cannot change it.
    v.control->setCondition(DealControlCondition::control2);
    v.control->lblValue()->setText(orderQString(choiceText(DealControlCondition::control2)));
    v.control->setUserInteractionEnabled(false);
    // Blocks both ways of choosing another contract, the keypad by disabling the box and the
    // search by hiding its button. Dropping the border also makes the box look like plain text.
    if (m.isContractLocked()) {
        v.contract.box->setLayerBorderWidth(0);
        v.contract.box->setTheme_borderColor(std::nullopt);
        v.contract.box->setEnabled(false);
        v.search->hide();
    }
    // Covers a contract that was there from the start without a contractChanged signal. If the
    // signal has already led to a subscription, the call finds the same code and returns.
    subscribeQuotes();
    // A link lost or back: the latest price takes the look of its quote.
    connections_.push_back(
        ui::connectWhileAlive(*this, v.lastPriceFigure->changed(), [this] { render(); }));
    render();
}

// Copies the model's state into the widgets and decides nothing itself. It may run at any time
// after the widgets exist, also while the person types, so it has to leave an unchanged field
// alone.
void AddConditionOrderVC::render() {
    auto& m = *model_;
    auto& v = *views_;
    auto setText = [](QLineEdit* field, const std::string& text) {
        const QString t = orderQString(text);
        // QLineEdit::setText moves the cursor to the end and drops the selection and undo history,
        // even for an equal text. Without the comparison, typing in the middle of a number would
        // throw the cursor to its end.
        if (field->text() != t) field->setText(t);
    };
    setText(v.contract.field, m.contractText());
    v.lastPrice->setText(orderQString(m.lastPriceText()));
    // The figure gets the contract before its colour is asked for, so that the colour belongs to
    // the price now shown. With no contract it gets an empty code.
    v.lastPriceFigure->setContract(m.contract() ? m.contract()->contractCode : std::string());
    ui::setTextColor(v.lastPrice, ui::DynamicColor::named(v.lastPriceFigure->color("c.main")));
    setText(v.price.field, m.triggerText());
    setText(v.trigger.field, m.orderText());
    setText(v.count.field, m.lotsText());
    setText(v.stopLossRow->tf0(), m.lossText());
    setText(v.stopLossRow->tf1(), m.profitText());
    v.condition->setText(orderQString(m.conditionTitle()));
    const bool buy = m.direction() == Direction::buy;
    v.direction->setText(buy ? QStringLiteral("买") : QStringLiteral("卖"));
    ui::setBackground(v.direction, ui::DynamicColor::named(buy ? "c.bg.buy" : "c.bg.sell"));
    v.stopLossRow->contract = m.contract();

    const bool shown = m.isStopLossShown();
    v.followUpRow->setVisible(shown);
    v.triggerType->setVisible(shown);
    // Six rows of 44 with the header of 40 and the bar of 44 make 348; the follow-up row brings it
    // to 392. The fixed height must change together with the row's visibility, or the rows would
    // be squeezed or leave a gap.
    v.dialog->setFixedHeight(kOrderDialogNormalHeight + (shown ? kOrderDialogRowHeight : 0));
    v.stopLossButton->setText(shown ? QStringLiteral("开启") : QStringLiteral("关闭"));
    // "开启" in the switches' selected colours, "关闭" on white.
    ui::setBackground(v.stopLossButton, shown ? ui::DynamicColor::named("c.bg.switch1")
                                              : ui::DynamicColor(QColor(255, 255, 255, 204)));
    ui::setTextColor(v.stopLossButton, shown ? ui::DynamicColor::named("c.switch.title1")
                                             : ui::DynamicColor(QColor(Qt::black)));
}

void AddConditionOrderVC::submit() {
    auto& v = *views_;
    // The trigger type view reports no changes to this screen, so its value is fetched now. Both
    // choices must reach the model before its submit(), which builds the order from what it holds.
    model_->setTriggerType(v.triggerType->type());
    model_->setTimeLimit(TimeLimitView::timeCondition(v.timeLimit->timeLimit));
    model_->submit();
}

void AddConditionOrderVC::presentConfirmation(const std::string& title, const std::string& message,
                                              const ConditionOrderPayload& payload) {
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    // The alert can still be open after this screen is gone, so its callback checks the weak
    // pointer before using this. The payload is copied into the callback: what gets sent is what
    // the message described, even if the form has changed since.
    auto alert = ui::AlertController::confirm(orderQString(title), orderQString(message),
                                              QStringLiteral("确定"), true, [weak, this, payload] {
                                                  if (weak.lock()) model_->send(payload);
                                              });
    // The label is looked up by its text and may not be found; the alert is then shown with its
    // usual alignment.
    if (auto* label = ui::AlertController::findLabel(orderQString(message), alert.get())) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    ui::AlertController::present(std::move(alert), view());
}

void AddConditionOrderVC::subscribeQuotes() {
    auto& v = *views_;
    const auto& contract = model_->contract();
    const std::optional<std::string> code =
        contract ? std::optional(contract->contractCode) : std::nullopt;
    // Going from one code to another drops the old subscription and adds the new one; going to no
    // contract only drops it; an equal code, or none both times, changes nothing.
    if (code == v.subscribed) return;
    if (v.subscribed) v.hub->unsubscribe(v.quotes);
    // Noted before subscribing, so a nested call made during subscribe() sees the new code and
    // returns at the check above.
    v.subscribed = code;
    if (code) v.hub->subscribe(v.quotes, {*code}, false);
}

void AddConditionOrderVC::fieldBegan(NoSelectTextField* field) {
    auto& v = *views_;
    // Null while no contract is chosen; keypadFace() is called with it all the same.
    const ContractModel* contract = model_->contract().get();
    if (field == v.contract.field && v.contractKeyboard) {
        // The watchlist is read again each time the field is entered, so contracts added or
        // removed since the last time show up. The list is set first and then redrawn.
        v.contractKeyboard->setDs(loadWatchlistCellModels(context_.db()));
        v.contractKeyboard->reloadData();
    }
    if (field == v.price.field && v.priceKeyboard) {
        // The keypad's face depends on the contract, which may have changed since the field was
        // last edited, so it is worked out on entry and not when the keypad is made.
        showKeypadFace(*v.priceKeyboard, v.priceKeyboard->topLabel1(), *v.priceKeys,
                       keypadFace(KeypadField::price, contract));
    }
    if (field == v.trigger.field && v.triggerKeyboard) {
        showKeypadFace(*v.triggerKeyboard, v.triggerKeyboard->topLabel1(), *v.triggerKeys,
                       keypadFace(KeypadField::trigger, contract));
    }
    if (field == v.count.field && v.countKeyboard) {
        const KeypadFace face = keypadFace(KeypadField::count, contract);
        if (face.hideTick) v.countKeyboard->topLabel1()->hide();
        if (face.hideHint) v.countKeyboard->topLabel2()->hide();
    }
    showOrderFieldEditing(field, true);
    moveCursorToEnd(field);
}

void AddConditionOrderVC::fieldEnded(NoSelectTextField* field) {
    auto& v = *views_;
    showOrderFieldEditing(field, false);
    // Tidying waits until the field is left, because rewriting a half-typed number would disturb
    // the typing. The box named price holds the trigger price and the one named trigger the order
    // price, hence the crossed names.
    if (field == v.price.field) model_->normalizeTrigger();
    if (field == v.trigger.field) model_->normalizeOrderPrice();
}

void AddConditionOrderVC::searchContract() {
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    routes::ContractSearch route;
    route.pick = [weak, this](const ContractSearchModel& picked) {
        // The search may answer after this dialog has gone, or with an entry that has no contract;
        // both are ignored. The weak pointer is tested first because everything after it goes
        // through this.
        if (!weak.lock() || !picked.contract) return;
        model_->setContract(picked.contract);
    };
    context_.router().present(*this, route);
}

}  // namespace fc::conditions
