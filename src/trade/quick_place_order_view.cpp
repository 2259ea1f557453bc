#include "trade/quick_place_order_view.h"

#include <QtCore/qcoreevent.h>
#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qlabel.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "base/app_events.h"
#include "base/json_codec.h"
#include "db/db.h"
#include "intl/number_text.h"
#include "keyboards/number_keyboard.h"
#include "keyboards/price_keyboard.h"
#include "keyboards/text_fields.h"
#include "model/contract_cell_model.h"
#include "model/data_cache.h"
#include "model/shared_enums.h"
#include "net/data_dispatcher.h"
#include "net/presenter.h"
#include "net/trade_log.h"
#include "shell/app_context.h"
#include "shell/navigation_state.h"
#include "shell/utils.h"
#include "store/commodity_setting.h"
#include "store/position_details_provider.h"
#include "store/system_setting.h"
#include "trade/close_position.h"
#include "trade/order_prices.h"
#include "ui/dynamic_color.h"
#include "ui/gesture.h"
#include "ui/input_view.h"
#include "ui/safe_area.h"
#include "ui/screen.h"
#include "ui/text_metrics.h"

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
constexpr int kStripTypedPriceDecimals = 8;  // a typed price without a contract
constexpr const char* kStripErrorImage = "i.hud.error";

QString stripText(const char* text) {
    return QString::fromUtf8(text);
}

// A cell of the strip; its views are placed by `layout` whenever it changes size.
class QuickStripCell : public QWidget {
public:
    QuickStripCell(int tag, QWidget* parent) : QWidget(parent), tag_(tag) {
        setObjectName(QStringLiteral("quickOrderCell%1").arg(tag));
    }
    int tag() const { return tag_; }
    std::function<void(QSize)> layout;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (layout) layout(size());
    }

private:
    int tag_;
};

QLabel* quickLabel(const QString& text, double fontSize, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(ui::qtFont(ui::Font::system(fontSize)));
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A quote's price as the buttons show it: rounded half away from zero to the quote's decimals
// and written with exactly that many.
QString quotePriceText(const Decimal& price, std::int64_t decimals) {
    return QString::fromStdString(fixedPriceText(price, decimals));  // "--" without a valid tick
}

QString stripLabelPrice(const QLabel* label) {
    const QString text = label->text();
    return text.isEmpty() ? stripText(strip_texts::noPrice) : text;
}

bool isStripPrice(const QString& text) {
    return !text.isEmpty() && text != stripText(strip_texts::noPrice);
}

// What of a contract's positions decides the strip's lots and close price.
using StripPositionKey =
    std::tuple<std::string, std::optional<Direction>, std::int64_t, std::vector<std::string>>;
std::vector<StripPositionKey> stripPositionKeys(
    const std::vector<std::shared_ptr<RspPosition>>& list) {
    std::vector<StripPositionKey> keys;
    keys.reserve(list.size());
    for (const auto& p : list)
        keys.emplace_back(p->positionId, p->direction, p->volume, p->mergedIds);
    return keys;
}

}  // namespace

QuickOrderServices QuickOrderServices::of(AppContext& context) {
    QuickOrderServices services;
    services.hub = &context.hub();
    services.positions = &context.positions();
    services.events = &context.events();
    services.orders =
        OpenOrderServices{TradeChannel{&context.hub(), &context.tradeSocket()}, &context.db(),
                          &context.quoteCache(), &TradeLog::shared(), &context.presenter()};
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

    QuickPlaceOrderView* view;
};

struct QuickPlaceOrderView::Views {
    NoSelectTextField* tfCount = nullptr;
    NoSelectTextField* tfPrice = nullptr;
    QLabel* lblBuy = nullptr;
    QLabel* lblSell = nullptr;
    QLabel* lblClose = nullptr;
    std::vector<QuickStripCell*> cells;
    std::vector<std::unique_ptr<ui::TapGesture>> taps;
};

QuickPlaceOrderView::QuickPlaceOrderView(QuickOrderServices services, QWidget* parent)
    : QWidget(parent),
      services_(services),
      views_(std::make_unique<Views>()),
      receiver_(std::make_shared<Receiver>(this)) {
    setObjectName("quickPlaceOrderView");
    setupUI();
    if (services_.positions) {
        // A pushed change, and a full list (a login, a reconnection) alike.
        connections_.push_back(
            services_.positions->positionChanged.connect([this] { refreshPositions(false); }));
        connections_.push_back(
            services_.positions->positionsChanged.connect([this] { refreshPositions(false); }));
    }
    if (services_.events) {
        connections_.push_back(services_.events->switchContract.connect([this] {
            const auto& current = ShellEnv::navigation().currentContract();
            setContract(current ? current->contract : nullptr);
        }));
    }
}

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
    return views_->cells.at(static_cast<std::size_t>(tag));
}

// ---- Layout
// -------------------------------------------------------------------------------------

void QuickPlaceOrderView::setupUI() {
    ui::setBackground(this, ui::DynamicColor::named("c.bg.left"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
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
    views_->tfPrice->setText(defaultPriceTerm());
    price->layout = [tf = views_->tfPrice](QSize s) {
        const int inset = static_cast<int>(kStripFieldInset);
        tf->setGeometry(inset, 0, s.width() - 2 * inset, s.height());
    };

    // The buttons: the price above a white line, the title below it.
    const struct {
        Cell tag;
        const char* color;
        const char* title;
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
        c->layout = [priceLabel, titleLabel, line](QSize s) {
            const int half = s.height() / 2;
            const int inset = static_cast<int>(kStripMiddleLineInset);
            priceLabel->setGeometry(0, 0, s.width(), half);
            titleLabel->setGeometry(0, s.height() - half, s.width(), half);
            line->setGeometry(inset, half, s.width() - 2 * inset, 1);
        };
        auto tap = std::make_unique<ui::TapGesture>(c);
        tap->action = [this, tag = b.tag](ui::GestureRecognizer&) { handleOrderAction(tag); };
        views_->taps.push_back(std::move(tap));
    }
}

// ---- Contract, positions and lots
// -------------------------------------------------------------------------------

void QuickPlaceOrderView::setContract(std::shared_ptr<const ContractModel> contract) {
    if (services_.hub && !subscribedCode_.empty()) {
        services_.hub->unsubscribe(receiver_, std::vector<std::string>{subscribedCode_});
    }
    subscribedCode_.clear();
    contract_ = std::move(contract);
    // A quote of another contract prices nothing of this one.
    if (quote_ && (!contract_ || quote_->cd != contract_->contractCode)) quote_.reset();
    views_->lblBuy->setText(stripText(strip_texts::noPrice));
    views_->lblSell->setText(stripText(strip_texts::noPrice));
    views_->lblClose->setText(stripText(strip_texts::noPosition));
    views_->tfPrice->setText(defaultPriceTerm());
    if (!contract_) {
        contractPositions_.clear();
        return;
    }
    if (services_.hub && !contract_->contractCode.empty()) {
        subscribedCode_ = contract_->contractCode;
        services_.hub->subscribe(receiver_, {subscribedCode_}, false);
    }
    refreshPositions(true);
    if (views_->tfPrice->hasFocus()) updatePriceKeyboard();
}

void QuickPlaceOrderView::refreshPositions(bool force) {
    if (!contract_) return;
    std::vector<std::shared_ptr<RspPosition>> held;
    if (services_.positions) {
        for (const auto& p : services_.positions->positions()) {
            if (p && p->contractCode == contract_->contractCode) held.push_back(p);
        }
    }
    // A change of other contracts' positions leaves what the user typed here alone.
    const bool changed = force || stripPositionKeys(held) != stripPositionKeys(contractPositions_);
    contractPositions_ = std::move(held);
    if (!changed) return;
    if (!contractPositions_.empty()) {
        views_->tfCount->setText(QString::number(contractPositions_.front()->volume));
        const QString price = views_->tfPrice->text();
        setClosePrice(price.isEmpty() ? stripText(strip_texts::noPrice) : price);
        // With a quote at hand, a term word gives the close button its price at once.
        if (quote_) updateOrderPrices(fieldText(views_->tfPrice));
    } else {
        views_->lblClose->setText(stripText(strip_texts::noPosition));
        applyDefaultLots();
    }
}

void QuickPlaceOrderView::applyDefaultLots() {
    if (!contract_) return;
    const auto setting = services_.orders.db
                             ? CommoditySetting::settingOf(*contract_, *services_.orders.db)
                             : CommoditySetting::defaultSetting();
    views_->tfCount->setText(QString::number(setting.handNumber));
}

void QuickPlaceOrderView::setClosePrice(const QString& text) {
    views_->lblClose->setText(contractPositions_.empty() ? stripText(strip_texts::noPosition)
                                                         : text);
}

// ---- Prices
// -------------------------------------------------------------------------------------

Decimal QuickPlaceOrderView::tick() const {
    return contract_ ? makeDecimalNumber(contract_->tickSize) : Decimal::nan();
}

std::int64_t QuickPlaceOrderView::overpriceTicks() const {
    if (!contract_ || !services_.orders.db)
        return CommoditySetting::defaultSetting().overpricePoint;
    return CommoditySetting::settingOf(*contract_, *services_.orders.db).overpricePoint;
}

QString QuickPlaceOrderView::defaultPriceTerm() const {
    const auto term =
        services_.orders.db
            ? SystemSetting::orderPriceTerm(SettingTitle::defaultOrderPrice, *services_.orders.db)
            : PlaceOrderPriceTerm::marketPrice;
    const std::string_view word = json::toWire(term);
    return QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
}

void QuickPlaceOrderView::updateOrderPrices(const std::optional<QString>& priceText) {
    QLabel* buy = views_->lblBuy;
    QLabel* sell = views_->lblSell;
    if (!priceText) return setClosePrice(QString());
    const QString& term = *priceText;
    const std::optional<RspQuote>& q = quote_;
    const auto side = [this]() -> std::optional<Direction> {
        if (contractPositions_.empty()) return std::nullopt;
        return contractPositions_.front()->direction;
    };
    // The opposite side's button: the sell price closes a long position, the buy price a short.
    const auto closeOpposite = [&] {
        if (const auto d = side())
            setClosePrice(stripLabelPrice(*d == Direction::buy ? sell : buy));
    };
    const auto rounded = [&](const Decimal& price) { return quotePriceText(price, q->py); };

    if (term == "最新价") {
        if (!q) return;
        const QString latest = QString::fromStdString(latestPriceText(*q));
        buy->setText(latest);
        sell->setText(latest);
        setClosePrice(latest);
    } else if (term == "快速价") {
        if (!contract_ || !q) return;
        const Decimal t = tick();
        buy->setText(rounded(Decimal::fromDouble(q->bp1) + t));
        sell->setText(rounded(Decimal::fromDouble(q->ap1) - t));
        const auto d = side();
        if (!d) return;
        const Decimal last = makeDecimalNumber(latestPriceText(*q));
        if (last.isNaN() || t.isNaN()) return;
        const Decimal away = Decimal::fromInt(overpriceTicks()) * t;
        setClosePrice(rounded(*d == Direction::buy ? last - away : last + away));
    } else if (term == "对手价") {
        if (!q) return;
        buy->setText(rounded(Decimal::fromDouble(q->ap1)));
        sell->setText(rounded(Decimal::fromDouble(q->bp1)));
        closeOpposite();
    } else if (term == "卖一价") {
        if (!q) return;
        buy->setText(rounded(Decimal::fromDouble(q->ap1)));
        sell->setText(buy->text());
        if (side()) setClosePrice(stripLabelPrice(buy));
    } else if (term == "买一价") {
        if (!q) return;
        sell->setText(rounded(Decimal::fromDouble(q->bp1)));
        buy->setText(sell->text());
        if (side()) setClosePrice(stripLabelPrice(sell));
    } else if (term == "超价") {
        if (!contract_ || !q) return;
        const Decimal away = Decimal::fromInt(overpriceTicks()) * tick();
        const Decimal last = Decimal::fromDouble(q->lp);
        buy->setText(rounded(last + away));
        sell->setText(rounded(last - away));
        closeOpposite();
    } else if (term == QString::fromUtf8(kMarketPriceText.data(), kMarketPriceText.size())) {
        buy->setText(term);
        sell->setText(term);
        setClosePrice(term);
    } else {
        setClosePrice(term);
    }
}

std::optional<Decimal> QuickPlaceOrderView::priceForTerm(const std::string& term) {
    if (!quote_) return Decimal::nan();
    const RspQuote& q = *quote_;
    if (term == "最新价" || term == "市价") return Decimal::fromDouble(q.lp);
    if (term == "对手价" || term == "卖一价") return Decimal::fromDouble(q.ap1);
    if (term == "买一价") return Decimal::fromDouble(q.bp1);
    if (!contract_) return Decimal::nan();
    if (term == "快速价") return Decimal::fromDouble(q.ap1) + tick();
    if (term == "超价")
        return Decimal::fromDouble(q.lp) + Decimal::fromInt(overpriceTicks()) * tick();
    return Decimal::nan();
}

void QuickPlaceOrderView::textFieldDidChangeText(QLineEdit* textField,
                                                 const std::optional<QString>& text) {
    if (textField != views_->tfPrice) return;
    const Decimal number = makeDecimalNumber(text.value_or(QString()).toStdString());
    if (number.isNaN()) return updateOrderPrices(text);
    QString price;
    if (contract_) {
        price = QString::fromStdString(fixedPriceText(number, contract_->precisions));
    } else {
        price = QString::fromStdString(number.rounded(kStripTypedPriceDecimals).toString());
    }
    views_->lblBuy->setText(price);
    views_->lblSell->setText(price);
    setClosePrice(stripLabelPrice(views_->lblBuy));
}

void QuickPlaceOrderView::didReceiveQuote(const RspQuote& quote) {
    quote_ = quote;
    updateOrderPrices(fieldText(views_->tfPrice));
    if (alertControllerMessageUpdate_) alertControllerMessageUpdate_();
}

// ---- Editing
// -------------------------------------------------------------------------------------

bool QuickPlaceOrderView::eventFilter(QObject* watched, QEvent* event) {
    auto* field = dynamic_cast<NoSelectTextField*>(watched);
    if (field && (field == views_->tfCount || field == views_->tfPrice)) {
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
    return QWidget::eventFilter(watched, event);
}

void QuickPlaceOrderView::prepareKeyboard(NoSelectTextField* field) {
    const double safeBottom = ui::safeAreaInsets().bottom;
    if (field == views_->tfCount) {
        if (!numberKeyboardBehavior_) {
            numberKeyboardBehavior_ =
                NumberKeyboardBehavior::create(field, NumberKeybaoad::create(safeBottom));
            numberKeyboardBehavior_->setDelegate(static_cast<PriceKeyboardBehaviorDelegate*>(this));
        }
        if (auto* keyboard = dynamic_cast<NumberKeybaoad*>(ui::inputView(field))) {
            keyboard->topLabel1()->hide();
            keyboard->topLabel2()->hide();
        }
        return;
    }
    if (!priceKeyboardBehavior_) {
        priceKeyboardBehavior_ =
            PriceKeyboardBehavior::create(field, PriceKeyboard::create(safeBottom));
        priceKeyboardBehavior_->setDelegate(static_cast<PriceKeyboardBehaviorDelegate*>(this));
    }
    updatePriceKeyboard();
}

// The price keyboard steps by the contract's tick, shows it in its title and writes the
// contract's decimals.
void QuickPlaceOrderView::updatePriceKeyboard() {
    auto* keyboard = dynamic_cast<PriceKeyboard*>(ui::inputView(views_->tfPrice));
    if (!keyboard || !contract_) return;
    keyboard->setMinimumChange(tick());
    keyboard->toplbl()->setText(
        QStringLiteral("价格输入（最小变动:%1）").arg(QString::fromStdString(contract_->tickSize)));
    keyboard->toplbl()->adjustSize();
    if (priceKeyboardBehavior_) priceKeyboardBehavior_->marketDot = contract_->precisions;
}

// A typed price becomes the nearest price on the contract's tick grid (halves away from zero),
// written with the contract's decimals, and the buttons take it. A term word stays.
void QuickPlaceOrderView::priceEditingDidEnd() {
    NoSelectTextField* field = views_->tfPrice;
    const Decimal number = makeDecimalNumber(field->text().toStdString());
    if (number.isNaN()) return;
    QString text;
    if (contract_) {
        text = QString::fromStdString(
            normalizedPrice(field->text().toStdString(), tick(), contract_->precisions)
                .value_or(std::string()));
    } else {
        text = QString::fromStdString(number.rounded(kStripTypedPriceDecimals).toString());
    }
    if (text == field->text()) return;
    field->setText(text);
    textFieldDidChangeText(field, text);
}

void QuickPlaceOrderView::endEditing() {
    for (QWidget* field :
         {static_cast<QWidget*>(views_->tfCount), static_cast<QWidget*>(views_->tfPrice)}) {
        if (field->hasFocus()) ui::resignFirstResponder(field);
    }
}

// ---- Orders
// -------------------------------------------------------------------------------------

void QuickPlaceOrderView::imageToast(const char* text) {
    if (services_.orders.presenter) services_.orders.presenter->imageToast(text, kStripErrorImage);
}

void QuickPlaceOrderView::toast(const char* text) {
    if (services_.orders.presenter) services_.orders.presenter->toast(text, 2.0);
}

void QuickPlaceOrderView::handleOrderAction(Cell tag) {
    // A price being typed goes onto the tick grid before anything reads it.
    endEditing();
    if (!contract_) return imageToast(strip_texts::noContract);
    if (tag != buyCell && tag != sellCell && tag != closeCell) return;
    const auto lots = lotsFromText(views_->tfCount->text().toStdString());
    const bool confirm = !services_.orders.db || ordersAreConfirmed(*services_.orders.db);

    if (tag == closeCell) {
        if (contractPositions_.empty()) return imageToast(strip_texts::noPositionToClose);
        const auto position = contractPositions_.front();
        const QString price = views_->lblClose->text();
        if (!isStripPrice(price)) return;
        if (!lots) return;
        if (*lots < 1) return toast(strip_texts::enterCloseLots);
        if (confirm) return confirmClose(position, price, *lots);
        if (!tapGuard_.accept()) return;
        return closeFirst(position, price, *lots);
    }

    const Direction direction = tag == buyCell ? Direction::buy : Direction::sell;
    const QString price = (tag == buyCell ? views_->lblBuy : views_->lblSell)->text();
    if (!isStripPrice(price)) return;
    if (!lots) return;
    if (*lots < 1) return toast(strip_texts::enterOrderLots);
    if (confirm) return confirmOpen(direction, price, *lots);
    if (!tapGuard_.accept()) return;
    placeOpen(direction, price, *lots);
}

void QuickPlaceOrderView::placeOpen(Direction direction, const QString& price, std::int64_t lots) {
    if (!contract_) return;
    (void)placeOpenOrder(*contract_, direction, price.toStdString(), lots, 0, 0, 0, receiver_,
                         services_.orders);
}

bool QuickPlaceOrderView::trades(const std::string& contractCode) const {
    return contract_ && contract_->contractCode == contractCode;
}

void QuickPlaceOrderView::closeFirst(const std::shared_ptr<RspPosition>& position,
                                     const QString& price, std::int64_t lots) {
    (void)closePosition(*position, price.toStdString(), lots, receiver_, services_.orders);
}

void QuickPlaceOrderView::confirmOpen(Direction direction, const QString& price,
                                      std::int64_t lots) {
    auto* host = dynamic_cast<ui::Screen*>(delegate);
    if (!host || !host->view()) return;
    // An order that cannot leave is said now, not after the user confirmed it.
    if (refuseWhileTradeDisconnected(services_.orders)) return;
    const std::string summary =
        services_.orders.db
            ? Utils::orderSummaryText(*contract_, price.toStdString(), direction, lots,
                                      *services_.orders.db)
            : Utils::orderSummaryText(*contract_, price.toStdString(), direction, lots);
    QPointer<QuickPlaceOrderView> self(this);
    QLabel* label = direction == Direction::buy ? views_->lblBuy : views_->lblSell;
    QPointer<QLabel> side(label);
    alertControllerMessageUpdate_ = presentOrderConfirmation(
        host->view(),
        {stripText(strip_texts::confirmOrderTitle), QString::fromStdString(summary),
         stripText(strip_texts::confirmOrder)},
        [side] { return side ? side->text() : QString(); },
        [self, side, direction, lots, code = contract_->contractCode] {
            if (!self || !side) return;
            // The price shown now is sent, as long as it is still a price of the dialog's
            // contract.
            const QString now = side->text();
            if (!isStripPrice(now) || !self->trades(code)) {
                return self->imageToast(strip_texts::invalidPrice);
            }
            self->placeOpen(direction, now, lots);
        });
}

void QuickPlaceOrderView::confirmClose(const std::shared_ptr<RspPosition>& position,
                                       const QString& price, std::int64_t lots) {
    auto* host = dynamic_cast<ui::Screen*>(delegate);
    if (!host || !host->view()) return;
    if (refuseWhileTradeDisconnected(services_.orders)) return;
    const QString sideText = position->direction == Direction::buy ? QStringLiteral("平仓（卖）")
                                                                   : QStringLiteral("平仓（买）");
    const QString message = QStringLiteral("%1, %2, %3, %4手")
                                .arg(QString::fromStdString(contract_->contractName), price,
                                     sideText, QString::number(lots));
    QPointer<QuickPlaceOrderView> self(this);
    QPointer<QLabel> closeLabel(views_->lblClose);
    alertControllerMessageUpdate_ = presentOrderConfirmation(
        host->view(),
        {stripText(strip_texts::confirmCloseTitle), message, stripText(strip_texts::confirmClose)},
        [closeLabel] { return closeLabel ? closeLabel->text() : QString(); },
        [self, closeLabel, position, lots] {
            if (!self || !closeLabel) return;
            const QString now = closeLabel->text();
            if (!isStripPrice(now) || now == stripText(strip_texts::noPosition) ||
                !self->trades(position->contractCode)) {
                return self->imageToast(strip_texts::invalidPrice);
            }
            self->closeFirst(position, now, lots);
        });
}

}  // namespace fc
