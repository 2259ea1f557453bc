/*
 * Joins the five cells' widgets to QuickOrderModel, which works out the button prices and checks
 * the orders. Quotes arrive through the Receiver, position changes and contract switches through
 * signals, and typed prices through the keyboard delegate; these paths update the model and then
 * render() copies its lines onto the buttons. A tap ends editing, asks the model for a ticket, and
 * sends it at once or after a confirmation that keeps following the quotes. subscribedCode_
 * records the one quote subscription held, so a contract switch and the destructor know what to
 * give back.
 */
#include "trade/quick_place_order_view.h"

#include <QtCore/qcoreevent.h>
#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qlabel.h>

#include <functional>

#include "base/app_events.h"
#include "db/db.h"
#include "keyboards/number_keyboard.h"
#include "keyboards/price_keyboard.h"
#include "keyboards/text_fields.h"
#include "model/contract_cell_model.h"
#include "model/data_cache.h"
#include "net/data_dispatcher.h"
#include "net/live_figure.h"
#include "net/presenter.h"
#include "shell/app_context.h"
#include "shell/navigation_state.h"
#include "shell/utils.h"
#include "store/position_details_provider.h"
#include "trade/close_position.h"
#include "ui/dynamic_color.h"
#include "ui/gesture.h"
#include "ui/input_view.h"
#include "ui/safe_area.h"
#include "ui/screen.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc {

namespace {

namespace strip_texts = quick_order_texts;

constexpr double kStripLotsTitleLeft = 2;    // "手数" from the cell's left edge
constexpr double kStripFieldInset = 2;       // the fields from the cell's edges
constexpr double kStripDividerWidth = 1;     // the line at the lots cell's right edge
constexpr double kStripMiddleLineInset = 5;  // the buttons' middle line from their sides
constexpr double kStripTitleFontSize = 12;
constexpr double kStripFieldFontSize = 17;
constexpr double kStripButtonFontSize = 15;
constexpr const char* kStripErrorImage = "i.hud.error";

QString stripText(const char* text) {
    return QString::fromUtf8(text);
}

// A cell of the strip; its views are placed by `layout` whenever it changes size.
class QuickStripCell : public QWidget {
public:
    // The tag also names the widget, so the buy cell, tag 2, is found as "quickOrderCell2".
    QuickStripCell(int tag, QWidget* parent) : QWidget(parent), tag_(tag) {
        setObjectName(QStringLiteral("quickOrderCell%1").arg(tag));
    }
    int tag() const { return tag_; }
    // Empty until setupUI() sets it. The functions set there capture raw pointers to views that
    // are children of this cell, so they stay valid as long as the cell does.
    std::function<void(QSize)> layout;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (layout) layout(size());
    }

private:
    int tag_;
};

// The label is owned by its parent and lets mouse events through: a press on a button's price or
// title reaches the cell, where the tap gesture sits, and a press on the lots title reaches the
// field under it.
QLabel* quickLabel(const QString& text, double fontSize, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(ui::qtFont(ui::Font::system(fontSize)));
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

// The pointers are borrowed from the context, so the context must outlive a strip built from them.
QuickOrderServices QuickOrderServices::of(AppContext& context) {
    QuickOrderServices services;
    services.hub = &context.hub();
    services.positions = &context.positions();
    services.events = &context.events();
    services.navigation = &context.shell().navigation();
    services.orders = OpenOrderServices::of(context);
    return services;
}

// The strip's link with the hub, which holds its receivers and listeners weakly: it hears the
// quotes of the contract and is the order routines' listener, whose answers the order notices
// show.
class QuickPlaceOrderView::Receiver : public DataReceiver, public ResponseHandler {
public:
    explicit Receiver(QuickPlaceOrderView* view) : view(view) {}
    void didReceiveQuote(const RspQuote& quote) override {
        if (view) view->didReceiveQuote(quote);
    }
    void handle(const std::shared_ptr<const RspTrade>&) override {}

    // Not owned. The strip's destructor sets it to null, because a shared receiver may live longer
    // than the strip; didReceiveQuote() then drops the quote.
    QuickPlaceOrderView* view;
};

namespace {

// The order buttons' cells and their live colours.
constexpr std::pair<QuickPlaceOrderView::Cell, std::string_view> kButtonColors[] = {
    {QuickPlaceOrderView::buyCell, "c.bg.buy"},
    {QuickPlaceOrderView::sellCell, "c.bg.sell"},
    {QuickPlaceOrderView::closeCell, "c.bg.close"}};

}  // namespace

// The widget pointers are borrowed from the Qt parent tree. The gestures and figures are owned
// here and go first: the strip's members are destroyed before the QWidget base deletes the child
// cells they were built on.
struct QuickPlaceOrderView::Views {
    NoSelectTextField* tfCount = nullptr;
    NoSelectTextField* tfPrice = nullptr;
    QLabel* lblBuy = nullptr;
    QLabel* lblSell = nullptr;
    QLabel* lblClose = nullptr;
    // Indexed by Cell tag, which holds because setupUI() appends the cells in tag order.
    std::vector<QuickStripCell*> cells;
    std::vector<std::unique_ptr<ui::TapGesture>> taps;
    // The order buttons' prices follow the contract's quote (in the order of kButtonColors).
    std::vector<std::unique_ptr<LiveFigure>> buttonFigures;
};

QuickPlaceOrderView::QuickPlaceOrderView(QuickOrderServices services, QWidget* parent)
    : QWidget(parent),
      services_(services),
      model_(services_.orders.db),
      views_(std::make_unique<Views>()),
      receiver_(std::make_shared<Receiver>(this)) {
    // The order matters here: setupUI() fills views_ first, since the figures below index its
    // cells and the signal handlers write to its labels and fields.
    setObjectName("quickPlaceOrderView");
    setupUI();
    if (services_.positions) {
        // A pushed change, and a full list (a login, a reconnection) alike.
        connections_.push_back(ui::connectWhileAlive(this, services_.positions->positionChanged,
                                                     [this] { refreshPositions(false); }));
        connections_.push_back(ui::connectWhileAlive(this, services_.positions->positionsChanged,
                                                     [this] { refreshPositions(false); }));
    }
    if (services_.hub) {
        // Built in the order of kButtonColors, since render() pairs figure i with colour i when it
        // repaints the buttons.
        for (const auto& [tag, color] : kButtonColors) {
            views_->buttonFigures.push_back(std::make_unique<LiveFigure>(
                services_.hub->liveness(), views_->cells[tag], "快捷下单", FigureSource::quote()));
        }
        connections_.push_back(
            ui::connectWhileAlive(this, services_.hub->liveness().changed, [this] { render(); }));
    }
    if (services_.events && services_.navigation) {
        connections_.push_back(
            ui::connectWhileAlive(this, services_.events->switchContract, [this] {
                // The handler takes nothing from the signal and asks the navigation which contract
                // is current. With none, a null contract clears the strip's subscription and
                // contract.
                const auto& current = services_.navigation->currentContract();
                setContract(current ? current->contract : nullptr);
            }));
    }
}

// The signals are cut first so that no handler runs on a strip being taken down, then the receiver
// is detached from the view, and last the quote subscription is given back, if one is held.
QuickPlaceOrderView::~QuickPlaceOrderView() {
    connections_.clear();
    receiver_->view = nullptr;
    if (services_.hub && !subscribedCode_.empty()) {
        services_.hub->unsubscribe(receiver_, std::vector<std::string>{subscribedCode_});
    }
}

NoSelectTextField* QuickPlaceOrderView::lotsField() const {
    return views_->tfCount;
}
NoSelectTextField* QuickPlaceOrderView::priceField() const {
    return views_->tfPrice;
}
QLabel* QuickPlaceOrderView::buyLabel() const {
    return views_->lblBuy;
}
QLabel* QuickPlaceOrderView::sellLabel() const {
    return views_->lblSell;
}
QLabel* QuickPlaceOrderView::closeLabel() const {
    return views_->lblClose;
}
QWidget* QuickPlaceOrderView::cell(Cell tag) const {
    // at() throws on a tag outside the five cells, unlike the plain indexing used inside this
    // class.
    return views_->cells.at(static_cast<std::size_t>(tag));
}

// ---- Layout
// -------------------------------------------------------------------------------------

void QuickPlaceOrderView::setupUI() {
    ui::setBackground(this, ui::DynamicColor::named("c.bg.left"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The enum values must stay consecutive from 0, because this loop makes one cell per value and
    // other code uses the value as an index. The equal stretch of 1 shares the width evenly.
    for (int tag = lotsCell; tag <= closeCell; ++tag) {
        auto* c = new QuickStripCell(tag, this);
        views_->cells.push_back(c);
        row->addWidget(c, 1);
    }
    const auto field = [this](QWidget* parent, Qt::Alignment alignment) {
        auto* f = new NoSelectTextField();
        f->setParent(parent);
        f->setPadding({0, 0, 0, 0});
        f->setAlignment(alignment);
        f->setFont(ui::qtFont(ui::Font::system(kStripFieldFontSize)));
        ui::setTextColor(f, ui::DynamicColor::named("c.main"));
        ui::setBackground(f, std::nullopt);
        // Focus changes and presses on the fields reach the strip through this filter; it is what
        // builds the keyboards and ends the price editing.
        f->installEventFilter(this);
        return f;
    };

    // The lots: its title at the left, the field over the cell, a line at the right edge.
    QuickStripCell* lots = views_->cells[lotsCell];
    auto* lotsTitle = quickLabel(stripText(strip_texts::lots), kStripTitleFontSize, lots);
    lotsTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui::setTextColor(lotsTitle, ui::DynamicColor::named("c.secondary"));
    views_->tfCount = field(lots, Qt::AlignRight | Qt::AlignVCenter);
    views_->tfCount->setObjectName("quickOrderLots");
    views_->tfCount->setText(QStringLiteral("1"));
    auto* divider = new QWidget(lots);
    ui::setBackground(divider, ui::DynamicColor::named("c.secondary"));
    // The field spans nearly the whole cell, so the title and the divider have to be raised above
    // it. In a cell 75 wide the field takes x 0 to 72, and the divider takes the last column, x
    // 74.
    lots->layout = [lotsTitle, tf = views_->tfCount, divider](QSize s) {
        const int titleWidth = lotsTitle->sizeHint().width();
        lotsTitle->setGeometry(static_cast<int>(kStripLotsTitleLeft), 0, titleWidth, s.height());
        tf->setGeometry(0, 0, s.width() - static_cast<int>(kStripFieldInset), s.height());
        divider->setGeometry(s.width() - static_cast<int>(kStripDividerWidth), 0,
                             static_cast<int>(kStripDividerWidth), s.height());
        lotsTitle->raise();
        divider->raise();
    };

    // The price: a term word or a typed price, centred.
    QuickStripCell* price = views_->cells[priceCell];
    views_->tfPrice = field(price, Qt::AlignCenter);
    views_->tfPrice->setObjectName("quickOrderPrice");
    views_->tfPrice->setText(QString::fromStdString(model_.defaultPriceTerm()));
    // The inset comes off both sides: a cell 75 wide gives a field that starts at 2 and is 71
    // wide, which keeps the text centred.
    price->layout = [tf = views_->tfPrice](QSize s) {
        const int inset = static_cast<int>(kStripFieldInset);
        tf->setGeometry(inset, 0, s.width() - 2 * inset, s.height());
    };

    // The buttons: the price above a white line, the title below it.
    const struct {
        Cell tag;
        const char* color;
        const char* title;
        // Points at the Views member that the loop fills with the price label, so render() can
        // reach it later. The title label needs no such place, as its text stays fixed.
        QLabel** label;
    } buttons[] = {{buyCell, "c.bg.buy", strip_texts::buy, &views_->lblBuy},
                   {sellCell, "c.bg.sell", strip_texts::sell, &views_->lblSell},
                   {closeCell, "c.bg.close", strip_texts::close, &views_->lblClose}};
    for (const auto& b : buttons) {
        QuickStripCell* c = views_->cells[b.tag];
        ui::setBackground(c, ui::DynamicColor::named(b.color));
        auto* priceLabel = quickLabel(stripText(strip_texts::noPrice), kStripButtonFontSize, c);
        auto* titleLabel = quickLabel(stripText(b.title), kStripButtonFontSize, c);
        for (QLabel* l : {priceLabel, titleLabel}) ui::setTextColor(l, QColor(Qt::white));
        auto* line = new QWidget(c);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        ui::setBackground(line, QColor(Qt::white));
        *b.label = priceLabel;
        // Integer halving leaves room for the line at an odd height: at 49 the half is 24, so the
        // price takes rows 0 to 23, the line row 24 and the title rows 25 to 48. At an even height
        // the line covers the title's first row, being the child created last.
        c->layout = [priceLabel, titleLabel, line](QSize s) {
            const int half = s.height() / 2;
            const int inset = static_cast<int>(kStripMiddleLineInset);
            priceLabel->setGeometry(0, 0, s.width(), half);
            titleLabel->setGeometry(0, s.height() - half, s.width(), half);
            line->setGeometry(inset, half, s.width() - 2 * inset, 1);
        };
        auto tap = std::make_unique<ui::TapGesture>(c);
        // The tag is copied into the closure because the buttons table is a local that is gone by
        // the time of a tap.
        tap->action = [this, tag = b.tag](ui::GestureRecognizer&) { handleOrderAction(tag); };
        views_->taps.push_back(std::move(tap));
    }
}

// ---- Contract, positions and lots
// -------------------------------------------------------------------------------

void QuickPlaceOrderView::setContract(std::shared_ptr<const ContractModel> contract) {
    // The subscription is dropped by the recorded code, not by the model's contract. Clearing the
    // code afterwards means that a null contract, or one with an empty code, leaves nothing to
    // unsubscribe a second time.
    if (services_.hub && !subscribedCode_.empty()) {
        services_.hub->unsubscribe(receiver_, std::vector<std::string>{subscribedCode_});
    }
    subscribedCode_.clear();
    model_.setContract(std::move(contract));
    // The default term goes in before refreshPositions() below, which hands the price field's text
    // to the model.
    views_->tfPrice->setText(QString::fromStdString(model_.defaultPriceTerm()));
    render();
    const auto& current = model_.contract();
    // Without a contract the strip stops here, already rendered, with no subscription and no
    // positions read.
    if (!current) return;
    if (services_.hub && !current->contractCode.empty()) {
        subscribedCode_ = current->contractCode;
        services_.hub->subscribe(receiver_, {subscribedCode_}, false);
    }
    // Only a contract switch forces the reading; the provider's signals pass false and leave it to
    // the model whether anything is to be shown anew.
    refreshPositions(true);
    // A keyboard already in use still carries the previous contract's step and title. When the
    // field is not focused, the next FocusIn brings them up to date.
    if (views_->tfPrice->hasFocus()) updatePriceKeyboard();
}

void QuickPlaceOrderView::refreshPositions(bool force) {
    static const std::vector<std::shared_ptr<RspPosition>> none;
    const auto& all = services_.positions ? services_.positions->positions() : none;
    // When the model reports nothing to take, the lots field is left alone, so a lot count the
    // user typed is not overwritten.
    if (!model_.takePositions(all, force, priceText())) return;
    views_->tfCount->setText(QString::fromStdString(model_.positionLots()));
    render();
}

// ---- Prices
// -------------------------------------------------------------------------------------

std::optional<std::string> QuickPlaceOrderView::priceText() const {
    const auto text = fieldText(views_->tfPrice);
    return text ? std::optional<std::string>(text->toStdString()) : std::nullopt;
}

void QuickPlaceOrderView::render() {
    // The prices come from the quotes: while they are not live the buttons take the outage
    // colour.
    const auto& contract = model_.contract();
    auto& figures = views_->buttonFigures;
    // The figures get the contract before one of them is asked whether it is live. No contract is
    // passed as an empty code.
    for (auto& figure : figures) figure->setContract(contract ? contract->contractCode : "");
    // The three figures share the liveness source, the contract and the kind of source, so the
    // first answers for all. Without a hub there are no figures, and the strip counts as live and
    // keeps its colours from setupUI().
    const bool live = figures.empty() || figures.front()->live();
    // Backgrounds are touched only when the state flips, not on each quote. live_ starts as true,
    // which matches the colours setupUI() painted.
    if (live != live_) {
        live_ = live;
        for (std::size_t i = 0; i < figures.size(); ++i) {
            const auto& [tag, color] = kButtonColors[i];
            ui::setBackground(views_->cells[tag],
                              ui::DynamicColor::named(figures[i]->color(color)));
        }
    }
    views_->lblBuy->setText(QString::fromStdString(model_.line(QuickOrderSide::buy)));
    views_->lblSell->setText(QString::fromStdString(model_.line(QuickOrderSide::sell)));
    views_->lblClose->setText(QString::fromStdString(model_.line(QuickOrderSide::close)));
}

std::optional<Decimal> QuickPlaceOrderView::priceForTerm(const std::string& term) {
    return model_.priceForTerm(term);
}

void QuickPlaceOrderView::textFieldDidChangeText(QLineEdit* textField,
                                                 const std::optional<QString>& text) {
    // Both keypads report to this delegate, but only the price changes what the buttons show. The
    // lots are read from their field when a button is tapped.
    if (textField != views_->tfPrice) return;
    model_.priceTextChanged(text ? std::optional<std::string>(text->toStdString()) : std::nullopt);
    render();
}

void QuickPlaceOrderView::didReceiveQuote(const RspQuote& quote) {
    // The model must take the quote before the two calls below, since the buttons and an open
    // confirmation both read their text from the model.
    model_.takeQuote(quote, priceText());
    render();
    if (alertControllerMessageUpdate_) alertControllerMessageUpdate_();
}

void QuickPlaceOrderView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The quotes heard while the strip was hidden may still wait in the hub's batch: a tap now
    // must send the price of now, so the strip reads the newest quote held at once.
    const auto& contract = model_.contract();
    if (!services_.hub || !contract || subscribedCode_.empty()) return;
    const RspQuote* held = services_.hub->rectifier().cache().quote(contract->contractCode);
    // The held quote takes the same path as a delivered one. It may be absent, and its code is
    // compared so that only a quote of the shown contract sets prices.
    if (held && held->cd == contract->contractCode) didReceiveQuote(*held);
}

// ---- Editing
// -------------------------------------------------------------------------------------

bool QuickPlaceOrderView::eventFilter(QObject* watched, QEvent* event) {
    NoSelectTextField* field = nullptr;
    for (NoSelectTextField* entry : {views_->tfCount, views_->tfPrice}) {
        // The pointers can still be null here: setupUI() installs the filter on a field before it
        // stores that field in views_.
        if (entry && entry == watched) field = entry;
    }
    if (field) {
        if (event->type() == QEvent::MouseButtonPress && !field->hasFocus() &&
            !ui::inputView(field)) {
            // The first tap begins editing; its keyboard is made as the field takes the focus.
            field->setFocus(Qt::MouseFocusReason);
        } else if (event->type() == QEvent::FocusIn) {
            prepareKeyboard(field);
            moveCursorToEnd(field);
        } else if (event->type() == QEvent::FocusOut && field == views_->tfPrice) {
            priceEditingDidEnd();
        }
    }
    // The strip only watches: the base filter returns false, so the field goes on to handle the
    // event itself.
    return QWidget::eventFilter(watched, event);
}

// Runs each time a field takes the focus. A keypad is built on the first focus of its field and
// reused afterwards; the price keypad is also matched to the contract on each run, since the
// contract may have changed in between.
void QuickPlaceOrderView::prepareKeyboard(NoSelectTextField* field) {
    const double safeBottom = ui::safeAreaInsets().bottom;
    if (field == views_->tfCount) {
        if (!countKeys_.behavior) {
            // Lots are whole: a typed point is refused with the strip's lots message.
            countKeys_ = bindKeypad<NumberKeyboardBehavior>(
                field, NumberKeybaoad::create(safeBottom),
                NumberKeyboardBehavior::wholeLots("count",
                                                  [strip = QPointer<QuickPlaceOrderView>(this)] {
                                                      // The keypad's callbacks hold the strip through a
                                                      // QPointer, so a message that comes after the strip
                                                      // is gone is dropped.
                                                      if (strip)
                                                          strip->toast(strip_texts::enterOrderLots);
                                                  }));
            countKeys_.behavior->setDelegate(static_cast<PriceKeyboardBehaviorDelegate*>(this));
        }
        if (countKeys_) {
            countKeys_.keyboard->topLabel1()->hide();
            countKeys_.keyboard->topLabel2()->hide();
        }
        return;
    }
    if (!priceKeys_.behavior) {
        // A sign, a comma or a letter is refused; decimals past the tick's are put on the grid
        // in sight as the typing ends.
        priceKeys_ = bindKeypad<PriceKeyboardBehavior>(
            field, PriceKeyboard::create(safeBottom),
            {"price", NumberRule::price(8, strip_texts::invalidPrice),
             [strip = QPointer<QuickPlaceOrderView>(this)](const std::string& message) {
                 if (strip) strip->toast(message);
             }});
        priceKeys_.behavior->setDelegate(static_cast<PriceKeyboardBehaviorDelegate*>(this));
    }
    updatePriceKeyboard();
}

// The price keyboard steps by the contract's tick, shows it in its title and writes the
// contract's decimals.
void QuickPlaceOrderView::updatePriceKeyboard() {
    // The price keypad does not exist until the price field is first focused.
    if (!priceKeys_) return;
    // The parts of the face are optional, and one that is missing leaves the keypad's present
    // setting as it was.
    const PriceKeypadFace face = model_.priceKeypadFace();
    if (face.step) priceKeys_.keyboard->setMinimumChange(*face.step);
    if (face.title) {
        priceKeys_.keyboard->toplbl()->setText(QString::fromStdString(*face.title));
        priceKeys_.keyboard->toplbl()->adjustSize();
    }
    if (face.decimals) priceKeys_.behavior->marketDot = *face.decimals;
}

// A typed price goes onto the tick grid as editing ends, and the buttons take it. A term word
// stays.
void QuickPlaceOrderView::priceEditingDidEnd() {
    NoSelectTextField* field = views_->tfPrice;
    const auto ended = model_.endedPriceText(field->text().toStdString());
    // No result means the model has nothing to put in place of the text. The comparison below
    // likewise skips a text that is already in its final form, which saves a needless repaint.
    if (!ended) return;
    const QString text = QString::fromStdString(*ended);
    if (text == field->text()) return;
    field->setText(text);
    // Called directly so that the model and the buttons take the adjusted text, just as they take
    // a typed one.
    textFieldDidChangeText(field, text);
}

// Giving up the focus leads, for the price field, through FocusOut in eventFilter() to
// priceEditingDidEnd(). handleOrderAction() relies on this to have the final price in the field
// and the model before it checks the order.
void QuickPlaceOrderView::endEditing() {
    for (QWidget* field :
         {static_cast<QWidget*>(views_->tfCount), static_cast<QWidget*>(views_->tfPrice)}) {
        if (field->hasFocus()) ui::resignFirstResponder(field);
    }
}

// ---- Orders
// -------------------------------------------------------------------------------------

void QuickPlaceOrderView::imageToast(const std::string& text) {
    if (services_.orders.presenter) services_.orders.presenter->imageToast(text, kStripErrorImage);
}

void QuickPlaceOrderView::toast(const std::string& text) {
    if (services_.orders.presenter) services_.orders.presenter->toast(text, 2.0);
}

void QuickPlaceOrderView::handleOrderAction(Cell tag) {
    // A price being typed goes onto the tick grid before anything reads it.
    endEditing();
    if (!model_.contract()) return imageToast(strip_texts::noContract);
    // This must come before the mapping below, whose last branch takes whatever is not buy or sell
    // as close: without it, the lots cell's tag 0 would become a close order.
    if (tag != buyCell && tag != sellCell && tag != closeCell) return;
    const QuickOrderSide side = tag == buyCell    ? QuickOrderSide::buy
                                : tag == sellCell ? QuickOrderSide::sell
                                                  : QuickOrderSide::close;
    const QuickOrderCheck check = model_.checkOrder(side, views_->tfCount->text().toStdString());
    // No ticket means no order. The model says why in the toast, and an empty toast ends the tap
    // silently.
    if (!check.ticket) {
        if (check.toast.empty()) return;
        return check.errorImage ? imageToast(check.toast) : toast(check.toast);
    }
    // Without a database the setting cannot be read, and the strip then asks for confirmation
    // instead of sending directly.
    if (!services_.orders.db || ordersAreConfirmed(*services_.orders.db)) {
        return confirm(*check.ticket);
    }
    send(*check.ticket, check.ticket->price);
}

void QuickPlaceOrderView::send(const QuickOrderTicket& ticket, const std::string& price) {
    // A close works on the position carried in the ticket, which must be set for this side because
    // it is dereferenced here. The receiver goes along as the listener for the answer.
    if (ticket.side == QuickOrderSide::close) {
        (void)closePosition(*ticket.position, price, ticket.lots, receiver_, services_.orders);
        return;
    }
    const auto& contract = model_.contract();
    if (!contract) return;
    (void)placeOpenOrder(*contract, ticket.direction(), price, ticket.lots, 0, 0, 0, receiver_,
                         services_.orders);
}

void QuickPlaceOrderView::confirm(const QuickOrderTicket& ticket) {
    // The host screen counts only while a delegate is set. Without a usable host, nothing is
    // presented and nothing is sent.
    ui::Screen* host = delegate ? hostScreen : nullptr;
    if (!host || !host->view()) return;
    // An order that cannot leave is said now, not after the user confirmed it.
    if (refuseWhileTradeDisconnected(services_.orders)) return;
    QPointer<QuickPlaceOrderView> self(this);
    // The returned function is kept so that didReceiveQuote() can refresh the open dialog's
    // message; a later confirmation replaces it.
    alertControllerMessageUpdate_ = presentOrderConfirmation(
        host->view(),
        {QString::fromStdString(ticket.title), QString::fromStdString(ticket.message),
         QString::fromStdString(ticket.confirmTitle)},
        [self, side = ticket.side] {
            // Read anew at each refresh, so the message shows the model's current line for the
            // side, not the text the ticket was made with.
            return self ? QString::fromStdString(self->model_.line(side)) : QString();
        },
        [self, ticket] {
            // The dialog can outlive the strip, hence the check. The ticket is captured by value
            // because the caller's copy is gone when the user answers.
            if (!self) return;
            // The price is settled at the moment of confirming, not when the dialog opened. If the
            // model gives none, the user sees the invalid-price notice and no order goes out.
            const auto price = self->model_.confirmedPrice(ticket);
            if (!price) return self->imageToast(strip_texts::invalidPrice);
            self->send(ticket, *price);
        });
}

}  // namespace fc
