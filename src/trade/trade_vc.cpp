/*
 * Runs the trading page: an account bar, an entry panel with three order buttons, and a tab bar
 * over four record lists. Input and pushed data change `model_` first, and the render methods then
 * copy its texts into the labels. A contract picked by keypad, search, tapped position or
 * navigation state goes through `setContract`, which moves the quote subscription and redraws.
 * Position loads reach the model through the position list's reload signal. An order tap is
 * checked by the model, confirmed if the settings ask for it, and sent by `place`. Callbacks hold
 * the screen weakly, so a late one does nothing.
 */
#include "trade/trade_vc.h"

#include <QtCore/qpointer.h>
#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>
#include <QtGui/qpainterpath.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qtoolbutton.h>

#include "base/app_events.h"
#include "keyboards/number_keyboard.h"
#include "keyboards/price_keyboard.h"
#include "keyboards/text_fields.h"
#include "model/account.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "net/data_dispatcher.h"
#include "net/live_figure.h"
#include "net/presenter.h"
#include "net/socket.h"
#include "shell/app_context.h"
#include "shell/base_view.h"
#include "shell/nav_action_behavior.h"
#include "shell/navigation_state.h"
#include "shell/order_texts.h"
#include "shell/router.h"
#include "shell/spin_animation.h"
#include "shell/utils.h"
#include "store/account_info_manager.h"
#include "store/position_details_provider.h"
#include "store/search_data_provider.h"
#include "trade/close_position.h"
#include "trade/trade_child_vc.h"
#include "ui/animation.h"
#include "ui/dynamic_color.h"
#include "ui/follow_size.h"
#include "ui/input_view.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"
#include "ui/while_alive.h"

namespace fc {
namespace {

// The sizes of the trade tab, in points.
constexpr int kAccountBarHeight = 30;
constexpr int kSideMargin = 6;
constexpr int kBoxTop = 4;  // under the account bar
constexpr int kBoxGap = 4;
constexpr int kBoxHeight = 30;
// As high as the left column beside it, which stacks two boxes and one gap: 2 * 30 + 4 = 64.
constexpr int kQuoteBoxHeight = 2 * kBoxHeight + kBoxGap;
constexpr int kButtonsTop = 16;  // under the boxes, and the tab bar under the buttons
constexpr int kTabBarHeight = 35;
constexpr int kSearchButtonWidth = 30;
constexpr int kIndicatorHeight = 2;
constexpr int kCornerMark = 8;
constexpr double kIndicatorSeconds = 0.2;
constexpr double kReloadTurnSeconds = 0.8;

// Split at the spaces by `buildTabBar`, so a title may not contain one. The position of a title is
// its section index, and `selectSection` relies on 持仓 being 0 and 成交 being 3.
constexpr const char* kSectionTitles = "持仓 挂单 委托 成交(明细)";

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The height of the order buttons for the screen's width.
int orderButtonHeight(int width) {
    // Adding 0.5 before the cast rounds to the nearest whole point. A width of 375 gives 356 / 6 =
    // 59.33 and so 59; a width of 390 gives 371 / 6 = 61.83 and so 62.
    return static_cast<int>((width - 19) / 6.0 + 0.5);
}

QLabel* makeLabel(int fontSize, const char* colour, Qt::Alignment alignment,
                  const QString& text = {}) {
    // Created without a parent; the layout that the caller adds it to places it.
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(fontSize);
    label->setFont(font);
    // Callers pass just the horizontal side; vertical centring is added here for every label.
    label->setAlignment(alignment | Qt::AlignVCenter);
    ui::setTextColor(label, ui::DynamicColor::named(colour));
    return label;
}

BaseView* makeBox() {
    auto* box = new BaseView;
    ui::setBackground(box, std::nullopt);
    box->setLayerBorderWidth(1);
    box->setLayerCornerRadius(2);
    // The resting border colour. `fieldBeganEditing` replaces it while the box's field has the
    // focus, and `fieldEndedEditing` puts this same name back, so the two must stay equal.
    box->setTheme_borderColor(ui::DynamicColor::named("c.tf.border3"));
    return box;
}

NoSelectTextField* makeField() {
    auto* field = new NoSelectTextField;
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::setTextColor(field, ui::DynamicColor::named("c.main"));
    QPalette palette = field->palette();
    // A line edit fills itself with the palette's Base colour; transparent lets the box and panel
    // behind it show through.
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
    return field;
}

// One of the three order buttons: its colour with rounded corners, a white line across its
// middle, the price above the line and the title below it.
class OrderButtonView : public QWidget {
public:
    // `colour` is kept as a view of the caller's characters, not as a copy, so it must outlive the
    // button. The string literals passed by `buildInputPanel` do.
    OrderButtonView(const char* colour, const QString& title, const QString& price)
        : colour_(colour) {
        const ui::DynamicColor white = ui::DynamicColor(QColor(Qt::white));
        price_ = new QLabel(price);
        title_ = new QLabel(title);
        for (QLabel* label : {price_, title_}) {
            label->setAlignment(Qt::AlignCenter);
            // The labels cover most of the face. Without this they would be the target of the
            // press, and the tap handling below belongs to the button.
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            ui::setTextColor(label, white);
        }
        auto column = ui::Column(this, {.margins = {5, 0, 5, 0}, .spacing = 1});
        column.add(price_, {.stretch = 1});
        column.add(title_, {.stretch = 1});
    }

    QLabel* priceLabel() const { return price_; }
    std::function<void()> onTap;

    // The price comes from the quotes: the face takes the look of `figure`, which outlives it.
    void followFigure(const LiveFigure& figure) {
        // Just the pointer is stored. The figures are held by unique_ptr in `Views`, so a growing
        // vector moves the pointers and not the figures themselves.
        figure_ = &figure;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 3, 3);
        // The colour is asked for at paint time, so a change of theme or liveness needs no more
        // than an `update()`. Before `followFigure` has been called the button paints in its own
        // colour.
        p.fillPath(path, ui::resolveToQColor(
                             ui::DynamicColor::named(figure_ ? figure_->color(colour_) : colour_)));
        // The line is one point thick and centred on the middle: at a height of 59, y is 29.5 and
        // the line runs from 29 to 30, with 5 points left free at both ends.
        const double y = height() / 2.0;
        p.fillRect(QRectF(5, y - 0.5, width() - 10, 1), Qt::white);
    }
    // Accepting the press makes this widget the mouse grabber, so the matching release arrives
    // here even when the pointer has moved off the button.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The tap counts on release and inside the button, so sliding off before letting go
        // cancels it.
        if (rect().contains(event->position().toPoint()) && onTap) onTap();
    }

private:
    std::string_view colour_;
    const LiveFigure* figure_ = nullptr;
    QLabel* price_;
    QLabel* title_;
};

}  // namespace

// Hears the three fields begin and end editing (they take and lose the focus), and the tab bar
// and its buttons change size (the line under the selected tab and the corner marks move).
class TradeVC::ViewWatcher : public QObject {
public:
    // The screen owns the watcher through `views_`, which is why a plain reference is enough.
    explicit ViewWatcher(TradeVC& screen) : screen_(screen) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // Resizes come from the tab bar and from the two buttons with corner marks. The entry
        // fields have the same filter, so their resizes also lead here, which merely repeats the
        // placement.
        if (type == QEvent::Resize) screen_.placeMarks();
        if (type != QEvent::FocusIn && type != QEvent::FocusOut) return false;
        // The tab buttons are watched too and can take the focus; for them `entryField` gives null
        // and nothing is reported.
        NoSelectTextField* field = screen_.entryField(watched);
        if (field && type == QEvent::FocusIn) screen_.fieldBeganEditing(field);
        if (field && type == QEvent::FocusOut) screen_.fieldEndedEditing(field);
        // Returning false lets the event go on to the widget, which still has to do its own focus
        // and resize work.
        return false;
    }

private:
    TradeVC& screen_;
};

// The widgets belong to their Qt parents, so they are held by QPointer, which turns null when one
// is deleted. The figures and the watcher are not widgets of the tree and are owned here.
struct TradeVC::Views {
    QPointer<QLabel> top[3];
    QPointer<BaseView> boxes[3];  // contract, lots, price
    QPointer<NoSelectTextField> contract, count, price;
    QPointer<QLabel> lblNew, countNew, lblSell, countSell, lblBuy, countBuy;
    QPointer<OrderButtonView> buttons[3];
    // The quote box's figures and the order buttons' prices follow the contract's quote; the
    // account's three follow the trade link.
    std::vector<std::unique_ptr<LiveFigure>> quoteFigures;
    // In the order of `top`, so one index serves both.
    std::vector<std::unique_ptr<LiveFigure>> accountFigures;
    std::vector<QPointer<QPushButton>> sectionButtons;
    QPointer<QWidget> tabBar;
    QPointer<QWidget> indicator;
    QPointer<QWidget> container;
    std::unique_ptr<ViewWatcher> watcher;
};

TradeVC::TradeVC(TradeScreenServices services)
    : services_(std::move(services)), model_(services_.db), views_(std::make_unique<Views>()) {}

TradeVC::~TradeVC() {
    // The last shared owner is gone when the destructor runs, so `receiver_` can no longer be
    // locked; the hub is given the weak pointer itself.
    if (subscribed_) services_.hub.unsubscribe(receiver_);
    // The fields may outlive the screen for a moment (deleted later): they no longer report.
    for (QLineEdit* field : {views_->contract.data(), views_->count.data(), views_->price.data()}) {
        if (field && views_->watcher) field->removeEventFilter(views_->watcher.get());
    }
}

std::shared_ptr<TradeVC> TradeVC::self() {
    // Needs a shared owner, so it cannot be used in the constructor or the destructor. That is why
    // the wiring waits for `viewDidLoad`.
    return std::static_pointer_cast<TradeVC>(shared_from_this());
}

// ---- Building
// ------------------------------------------------------------------------------------

void TradeVC::viewDidLoad() {
    MultiSectionContainerVC::viewDidLoad();
    // The closures below are stored in the screen or its widgets. A strong pointer in them would
    // make the screen keep itself alive.
    std::weak_ptr<TradeVC> weak = self();
    receiver_ = std::static_pointer_cast<DataReceiver>(self());
    // Gives the container base the cached list of a section, so a return to a tab finds the same
    // list with its state.
    viewControllerCreator = [weak](int section) -> std::shared_ptr<ui::Screen> {
        auto screen = weak.lock();
        return screen ? screen->child(section) : nullptr;
    };

    // `didTapNavButton` handles the reload and stop-loss buttons itself and passes the remaining
    // one to `navActionBehavior_`.
    setupBtnsNav({NavButtonType::set, NavButtonType::stopLossOpen, NavButtonType::reload});
    navActionBehavior_ = NavActionBehavior::make(std::weak_ptr<ui::Screen>(shared_from_this()));
    btnsNav()->delegate = std::static_pointer_cast<BtnsNavViewDelegate>(self());
    btnsNav()->backAction = [weak] {
        auto screen = weak.lock();
        if (!screen) return;
        if (auto* nav = screen->navigationController()) nav->pop(true);
    };

    ui::setBackground(view(), ui::DynamicColor::named("c.bg"));
    // Must exist before the tab bar and the fields are built, since both install it as their event
    // filter.
    views_->watcher = std::make_unique<ViewWatcher>(*this);
    auto* accountBar = new QWidget;
    auto* panel = new QWidget;
    auto* tabBar = new QWidget;
    auto* container = new QWidget;
    // The bars have fixed heights and the panel takes what its contents need; the container
    // stretches over the rest.
    auto column = ui::Column(contentView());
    column.add(accountBar, {.height = kAccountBarHeight});
    column.add(panel);
    column.add(tabBar, {.height = kTabBarHeight});
    column.add(container, {.stretch = 1});
    buildAccountBar(accountBar);
    buildInputPanel(panel);
    buildTabBar(tabBar);
    views_->container = container;
    setContainerView(container);
    tabBar->installEventFilter(views_->watcher.get());

    // Comes after `buildInputPanel`, which creates the fields that the keypads are bound to.
    bindKeyboards();
    if (auto current = services_.navigation.currentContract()) {
        // Sets the contract in the model alone. The quote subscription and the redraw follow in
        // `viewDidAppear`, which passes the same contract through `setContract`.
        model_.setContract(current);
        applyDefaultLots();
    }

    // The position list is there at once; its loads find the close button's position.
    auto holding = child(0);
    // The order is add, size, show, then report the move: the list is told of its parent after its
    // view is in place.
    addChild(holding);
    ui::followContainerSize(holding->view(), container);
    holding->view()->show();
    holding->didMoveToParent(this);

    // Listening starts before the query, so that the answer finds a listener.
    listenToAccount();
    queryAccount();
    // With a link lost the figures it brought show as not live, until it is back.
    connections_.push_back(ui::connectWhileAlive(*this, services_.hub.liveness().changed, [weak] {
        auto screen = weak.lock();
        if (!screen) return;
        screen->renderQuoteBox();
        screen->renderAccount();
    }));
}

void TradeVC::listenToAccount() {
    std::weak_ptr<TradeVC> weak = self();
    // Runs at loading and again at each appearance. The connection has a member of its own, which
    // the new one replaces, instead of being added to `connections_` each time.
    accountChanged_ = ui::connectWhileAlive(*this, services_.account.accountChanged,
                                            [weak](const RspAccount& account) {
                                                if (auto screen = weak.lock()) {
                                                    screen->model_.takeAccount(account);
                                                    screen->renderAccount();
                                                }
                                            });
}

void TradeVC::buildAccountBar(QWidget* bar) {
    ui::setBackground(bar, ui::DynamicColor::named("c.ex.top"));
    auto row = ui::Row(bar);
    const Qt::Alignment alignments[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    const std::string texts[3] = {model_.equityText(), model_.availableText(), model_.riskText()};
    for (int i = 0; i < 3; ++i) {
        auto* label = makeLabel(14, "c.ex.top.title", alignments[i], qs(texts[i]));
        label->setWordWrap(true);
        // The outer labels keep 8 points from the screen's edges. The middle one has no margins,
        // so its text stays centred in its third.
        label->setContentsMargins(i == 1 ? 0 : 8, 0, i == 2 ? 8 : 0, 0);
        label->setObjectName(QString("accountLabel%1").arg(i));
        row.add(label, {.stretch = 1});
        views_->top[i] = label;
        views_->accountFigures.push_back(std::make_unique<LiveFigure>(
            services_.hub.liveness(), label, "交易 账户", FigureSource::tradeRecords()));
    }
}

// Builds two equal halves, contract above lots and price on the left and the quote box on the
// right, with the order buttons beneath. The fields get their keypads later, in `bindKeyboards`.
void TradeVC::buildInputPanel(QWidget* panel) {
    auto& v = *views_;
    ui::setBackground(panel, ui::DynamicColor::named("c.trade.top"));
    auto column = ui::Column(panel, {.margins = {kSideMargin, kBoxTop, kSideMargin, kButtonsTop}});
    auto boxes = column.row({.spacing = kBoxGap});
    auto left = boxes.column({.spacing = kBoxGap}, 1);

    // The contract box: the name and the search button.
    v.boxes[0] = makeBox();
    v.contract = makeField();
    v.contract->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    v.contract->setObjectName("contractField");
    auto* search = new QToolButton;
    search->setObjectName("contractSearch");
    search->setIcon(ui::namedImage("i.tf.search"));
    search->setAutoRaise(true);
    std::weak_ptr<TradeVC> weak = self();
    // The button is also the context of the connection, so the connection ends with the button.
    QObject::connect(search, &QToolButton::clicked, search, [weak] {
        if (auto screen = weak.lock()) screen->presentContractSearch();
    });
    {
        auto row = ui::Row(v.boxes[0]);
        row.add(v.contract, {.stretch = 1});
        row.add(search, {.width = kSearchButtonWidth});
    }
    left.add(v.boxes[0], {.height = kBoxHeight});

    // The lots and price boxes, each a caption and its field.
    auto fields = left.row({.spacing = kBoxGap});
    const char* captions[2] = {"手数", "价格"};
    for (int i = 0; i < 2; ++i) {
        // Box 1 is for lots and box 2 for the price; `bindKeyboards` makes them the owners of
        // their fields by the same numbers.
        v.boxes[i + 1] = makeBox();
        auto* field = makeField();
        auto row = ui::Row(v.boxes[i + 1], {.margins = {3, 0, 0, 0}});
        row.add(makeLabel(14, "c.secondary", Qt::AlignLeft, captions[i]));
        row.add(field, {.stretch = 1});
        fields.add(v.boxes[i + 1], {.height = kBoxHeight, .stretch = 1});
        (i == 0 ? v.count : v.price) = field;
    }
    v.count->setObjectName("lotsField");
    // A first value, so the field is not empty when there is no contract yet; `applyDefaultLots`
    // overwrites it once there is one.
    v.count->setOptionalText(QStringLiteral("1"));
    v.price->setObjectName("priceField");

    // The quote box: last, best ask and best bid with their volumes.
    auto* quoteBox = makeBox();
    {
        auto lines = ui::Column(quoteBox, {.margins = {2, 3, 2, 3}});
        // Makes one line of the quote box and stores both labels through the references. The
        // volume label's object name is derived from the price's: `quoteLast` gives
        // `quoteLastVolume`.
        auto line = [&](QPointer<QLabel>& price, QPointer<QLabel>& volume, const char* text,
                        const char* name) {
            price = makeLabel(12, "c.secondary", Qt::AlignLeft, QString::fromUtf8(text));
            price->setObjectName(name);
            volume = makeLabel(12, "c.secondary", Qt::AlignRight, QStringLiteral("0"));
            volume->setObjectName(QString(name) + "Volume");
            auto row = lines.row({}, 1);
            row.add(price, {.stretch = 1});
            row.add(volume);
        };
        line(v.lblNew, v.countNew, "新 --", "quoteLast");
        line(v.lblSell, v.countSell, "卖 --", "quoteAsk");
        line(v.lblBuy, v.countBuy, "买 --", "quoteBid");
    }
    boxes.add(quoteBox, {.height = kQuoteBoxHeight, .stretch = 1});

    // The order buttons.
    column.addSpacing(kButtonsTop);
    auto buttons = column.row({.spacing = kBoxGap});
    // Worked out from the screen's width because the panel has not been laid out yet.
    const int height = orderButtonHeight(static_cast<int>(KeyboardView::screenWidth()));
    // The three arrays are in the order of `OrderButton`: the index is cast to it below, and
    // `orderButton` and `renderPriceLines` cast between the two again.
    const char* colours[3] = {"c.bg.buy", "c.bg.sell", "c.bg.close"};
    const char* titles[3] = {"买多", "卖空", "平仓"};
    const char* names[3] = {"buyButton", "sellButton", "closeButton"};
    for (int i = 0; i < 3; ++i) {
        const auto button = static_cast<OrderButton>(i);
        auto* view = new OrderButtonView(colours[i], QString::fromUtf8(titles[i]),
                                         qs(model_.lineText(button)));
        view->setObjectName(names[i]);
        view->priceLabel()->setObjectName(QString(names[i]) + "Price");
        view->onTap = [weak, button] {
            if (auto screen = weak.lock()) screen->orderTapped(button);
        };
        buttons.add(view, {.height = height, .stretch = 1});
        v.buttons[i] = view;
    }
    // The order matters: figures 0 to 5 belong to the labels, in the order that `renderQuoteBox`
    // lists them, and 6 to 8 to the order buttons.
    const QWidget* quoted[] = {v.lblNew.data(),     v.countNew.data(),   v.lblSell.data(),
                               v.countSell.data(),  v.lblBuy.data(),     v.countBuy.data(),
                               v.buttons[0].data(), v.buttons[1].data(), v.buttons[2].data()};
    for (const QWidget* view : quoted) {
        v.quoteFigures.push_back(std::make_unique<LiveFigure>(services_.hub.liveness(), view,
                                                              "交易 报价", FigureSource::quote()));
    }
    // The buttons' prices are labels of their own inside them.
    for (std::size_t i = 0; i < 3; ++i) {
        // Figure 6 + i covers both the button's face and its price label, so the two go live or
        // not live together.
        v.quoteFigures[6 + i]->addView(v.buttons[i]->priceLabel());
        v.buttons[i]->followFigure(*v.quoteFigures[6 + i]);
    }
}

void TradeVC::buildTabBar(QWidget* bar) {
    auto& v = *views_;
    v.tabBar = bar;
    ui::setBackground(bar, ui::DynamicColor::named("c.bg.section"));
    auto row = ui::Row(bar);
    std::weak_ptr<TradeVC> weak = self();
    const QStringList titles = QString::fromUtf8(kSectionTitles).split(' ');
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new QPushButton(titles[i]);
        button->setFlat(true);
        button->setObjectName(QString("section%1").arg(i));
        ui::setBackground(button, ui::DynamicColor::named("c.section"));
        ui::setTextColor(button,
                         ui::DynamicColor::named(i == 0 ? "c.section.title1" : "c.section.title0"));
        // `i` is captured by value; it is the section index that `selectSection` expects.
        QObject::connect(button, &QPushButton::clicked, button, [weak, i] {
            if (auto screen = weak.lock()) screen->selectSection(i);
        });
        if (i == 0 || i == 3) {
            // The tabs that switch between merged and detailed rows carry a corner mark.
            auto* mark = new QLabel(button);
            mark->setPixmap(ui::templatePixmap("i.corner", QSize(kCornerMark, kCornerMark),
                                               QColor(Qt::lightGray), button->devicePixelRatioF()));
            mark->setObjectName("cornerMark");
            // Without this a tap on the mark would hit the label and not the tab under it.
            mark->setAttribute(Qt::WA_TransparentForMouseEvents);
            mark->resize(kCornerMark, kCornerMark);
            // The mark is placed from the button's own size, so the watcher has to hear this
            // button's resizes as well as the bar's.
            button->installEventFilter(views_->watcher.get());
        }
        row.add(button, {.stretch = 1});
        v.sectionButtons.emplace_back(button);
    }
    // A child of the bar but not part of its row, so the layout leaves it alone and `placeMarks`
    // and the slide in `selectSection` can move it.
    auto* indicator = new QWidget(bar);
    indicator->setObjectName("sectionIndicator");
    ui::setBackground(indicator, ui::DynamicColor::named("c.indicator"));
    v.indicator = indicator;
}

// Binds a keypad to each field and connects the delegates. Call it once the fields and the watcher
// exist; the price keypad is set up for the model's contract straight away.
void TradeVC::bindKeyboards() {
    auto& v = *views_;
    const double safeBottom = ui::safeAreaInsets().bottom;
    contractKeys_ = bindKeypad<ContractKeyboardBehavior>(
        v.contract, ContractKeyboard::create(safeBottom, services_.db));
    contractKeys_.behavior->setDelegate(
        std::static_pointer_cast<ContractKeyboardBehaviorDelegate>(self()));
    // Lots are whole: a typed point is refused with the lots field's own message.
    countKeys_ = bindKeypad<NumberKeyboardBehavior>(
        v.count, NumberKeybaoad::create(safeBottom),
        NumberKeyboardBehavior::wholeLots("count", [weak = std::weak_ptr<TradeVC>(self())] {
            // The presenter is optional. Without one the refusal is silent.
            auto screen = weak.lock();
            if (screen && screen->services_.orders.presenter) {
                screen->services_.orders.presenter->toast(trade_texts::enterLots, 2.0);
            }
        }));
    // A price takes no more decimals than its contract's: a further digit is refused.
    priceKeys_ = bindKeypad<PriceKeyboardBehavior>(
        v.price, PriceKeyboard::create(safeBottom),
        {"price", NumberRule::price(8, {}),
         [weak = std::weak_ptr<TradeVC>(self())](const std::string& m) {
             auto screen = weak.lock();
             if (screen && screen->services_.orders.presenter) {
                 screen->services_.orders.presenter->toast(m, 2.0);
             }
         }});
    updatePriceKeyboardHeader();
    priceKeys_.behavior->setDelegate(
        std::static_pointer_cast<PriceKeyboardBehaviorDelegate>(self()));

    // The owner is the box whose border lights up while its field is being edited.
    v.contract->setOwner(v.boxes[0]);
    v.count->setOwner(v.boxes[1]);
    v.price->setOwner(v.boxes[2]);
    for (QLineEdit* field : {v.contract.data(), v.count.data(), v.price.data()}) {
        field->installEventFilter(v.watcher.get());
    }
}

// ---- Appearing and the contract
// ----------------------------------------------------------------

void TradeVC::viewDidAppear(bool animated) {
    MultiSectionContainerVC::viewDidAppear(animated);
    // The account manager serves one screen: the trade tab shown last (another detail's tab may
    // have taken it meanwhile).
    listenToAccount();
    // The chosen contract is shared through the navigation state, so another screen may have
    // changed it since this one was last shown.
    if (auto current = services_.navigation.currentContract()) {
        setContract(current, true);
    } else {
        model_.clearContract();  // no position to find either
    }
    services_.positions.refresh();
    const auto account = services_.chosenAccount ? services_.chosenAccount() : nullptr;
    btnsNav()->setBigTitle(account ? std::optional<std::string>(account->username) : std::nullopt);
}

// The one way to change the contract on a loaded page. `refresh` asks for a search of the close
// button's position; `selectPosition` passes false because it supplies the position itself. A null
// contract leaves everything as it was.
void TradeVC::setContract(std::shared_ptr<ContractCellModel> contract, bool refresh) {
    if (!contract || !contract->contract) return;
    // The old subscription goes first, also when the same contract is set again, so the receiver
    // has at most one from here.
    if (subscribed_) {
        services_.hub.unsubscribe(receiver_);
        subscribed_ = false;
    }
    // The model changes before the header, labels and price lines below, which all read from it.
    model_.setContract(contract);
    updatePriceKeyboardHeader();
    if (auto receiver = receiver_.lock()) {
        services_.hub.subscribe(receiver, {contract->contract->contractCode}, false);
        // Set just when a subscription was really made; the next change and the destructor
        // unsubscribe by this flag.
        subscribed_ = true;
    }
    // Without a loaded view the field pointers are null. The model, the subscription and the
    // shared state are still updated.
    if (isViewLoaded()) {
        views_->price->setOptionalText(qs(model_.defaultPriceTerm()));
        btnsNav()->setSubtitles(
            std::pair<std::string, std::string>{trade_texts::subtitle, model_.contractTitle()});
        views_->contract->setOptionalText(qs(contract->contract->contractName));
        renderQuoteBox();
        renderPriceLines();
    }
    if (refresh) refreshPosition();
    services_.navigation.setCurrentContract(contract);
    if (services_.chosenAccount && services_.chosenAccount()) {
        services_.events.switchContract.emit();
    }
    // Overwrites whatever is in the lots field. `selectPosition` therefore writes the position's
    // volume after its call to `setContract`.
    applyDefaultLots();
}

void TradeVC::applyDefaultLots() {
    if (views_->count) views_->count->setOptionalText(qs(model_.defaultLots()));
}

void TradeVC::updatePriceKeyboardHeader() {
    // A contract can be set before the keypads are bound; `bindKeyboards` calls this again once
    // they are.
    if (!priceKeys_) return;
    // Every part of the face is optional, and a missing part leaves the keypad's present setting
    // as it is.
    const PriceKeypadFace face = model_.priceKeypadFace();
    if (face.tick) priceKeys_.keyboard->toplbl2()->setText(qs(*face.tick));
    if (face.step) priceKeys_.keyboard->setMinimumChange(*face.step);
    if (face.title) priceKeys_.keyboard->toplbl()->setText(qs(*face.title));
    if (face.decimals) {
        // The keypad's decimals and the rule that checks typing are set together, so the two agree
        // on the limit.
        priceKeys_.behavior->marketDot = *face.decimals;
        priceKeys_.behavior->setNumberRule(
            NumberRule::price(*face.decimals, trade_texts::invalidPrice));
    }
}

void TradeVC::didSelectContract(KeyboardView&, const std::shared_ptr<ContractCellModel>& contract) {
    // A pick from the keypad brings no position with it, so the close button's position has to be
    // searched for.
    setContract(contract, true);
}

void TradeVC::presentContractSearch() {
    std::weak_ptr<TradeVC> weak = self();
    routes::ContractSearch route;
    route.pick = [weak](const ContractSearchModel& picked) {
        auto screen = weak.lock();
        // The search may return an entry without a contract; it is ignored and the present
        // contract stays.
        if (!screen || !picked.contract) return;
        screen->setContract(
            std::make_shared<ContractCellModel>(picked.contract, picked.isMainSeriel), true);
    };
    services_.router.present(*this, route);
}

// ---- Quotes and prices
// ---------------------------------------------------------------------------

void TradeVC::didReceiveQuote(const RspQuote& quote) {
    // `takeQuote` is asked first, so the model gets the quote even when there is no view to draw
    // it in. When it returns false nothing is redrawn.
    if (!model_.takeQuote(quote) || !isViewLoaded()) return;
    renderQuoteBox();
    updatePrices();
    // Set by `presentConfirmation`, so that the order dialog follows the price. It comes after
    // `updatePrices` because the dialog reads the line that was just worked out.
    if (alertControllerMessageUpdate_) alertControllerMessageUpdate_();
}

void TradeVC::updatePrices() {
    const auto text = views_->price ? views_->price->optionalText() : std::nullopt;
    // An unset field is passed as an empty string; the model decides what that means for the three
    // lines.
    model_.updatePrices(text ? text->toStdString() : std::string());
    renderPriceLines();
}

// The labels at the end are used unchecked, so call this when the panel has been built. The
// callers test `isViewLoaded` or are connected at the end of `viewDidLoad`.
void TradeVC::renderQuoteBox() {
    auto& v = *views_;
    const auto& q = model_.shownQuote();
    // A quote kept from before the market connection was lost is no live price.
    const auto& contract = model_.contract();
    const std::string code =
        contract && contract->contract ? contract->contract->contractCode : std::string();
    // Comes before `live()` is read, since the figures answer for the contract they have been
    // given. With no contract the code is empty.
    for (auto& figure : v.quoteFigures) figure->setContract(code);
    // The nine figures share one source and one contract, so the first speaks for all of them.
    const bool live = v.quoteFigures.empty() || v.quoteFigures.front()->live();
    // Colours are touched when the state flips and not at each quote; the texts below are written
    // each time.
    if (quoteBoxLive_ != live) {
        quoteBoxLive_ = live;
        QLabel* labels[6] = {v.lblNew.data(),    v.countNew.data(), v.lblSell.data(),
                             v.countSell.data(), v.lblBuy.data(),   v.countBuy.data()};
        for (std::size_t i = 0; i < 6; ++i) {
            if (labels[i]) {
                ui::setTextColor(labels[i],
                                 ui::DynamicColor::named(v.quoteFigures[i]->color("c.secondary")));
            }
        }
        // The button's face asks its figure for the colour in `paintEvent`, so a repaint is all it
        // needs.
        for (auto& button : v.buttons) {
            if (button) button->update();
        }
    }
    v.lblNew->setText(trade_texts::lastPrefix + qs(q.last));
    v.countNew->setText(qs(model_.lastVolume()));
    v.lblSell->setText(trade_texts::askPrefix + qs(q.ask));
    v.countSell->setText(qs(model_.askVolume()));
    v.lblBuy->setText(trade_texts::bidPrefix + qs(q.bid));
    v.countBuy->setText(qs(model_.bidVolume()));
}

void TradeVC::renderPriceLines() {
    for (int i = 0; i < 3; ++i) {
        if (auto* button = views_->buttons[i].data()) {
            // The same text that `presentConfirmation` reads back as the price, so what the button
            // shows and what is confirmed do not differ.
            button->priceLabel()->setText(qs(model_.lineText(static_cast<OrderButton>(i))));
        }
    }
}

void TradeVC::renderAccount() {
    const std::string texts[3] = {model_.equityText(), model_.availableText(), model_.riskText()};
    for (int i = 0; i < 3; ++i) {
        if (views_->top[i]) views_->top[i]->setText(qs(texts[i]));
    }
    // The three figures are the broker's, worked by it at its own prices and sent over the trade
    // link: they are live while that link is, whatever the market link does. The app never works
    // them from its quotes, so they have one source while the positions' prices are kept.
    const auto& figures = views_->accountFigures;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const bool live = figures[i]->live();
        // The colour is set again just on a change. Each label has a remembered state of its own,
        // by the same index as its figure.
        if (views_->top[i] && accountLive_[i] != live) {
            accountLive_[i] = live;
            ui::setTextColor(views_->top[i],
                             ui::DynamicColor::named(figures[i]->color("c.ex.top.title")));
        }
    }
}

std::optional<Decimal> TradeVC::priceForTerm(const std::string& term) {
    return model_.priceForTerm(term);
}

void TradeVC::textDidChange(const std::optional<QString>& text) {
    // Uses the text as typed, so the lines follow each key. Rounding to the tick grid waits until
    // the field loses the focus.
    model_.updatePrices(text ? text->toStdString() : std::string());
    renderPriceLines();
}

NoSelectTextField* TradeVC::entryField(const QObject* watched) const {
    if (!views_) return nullptr;
    // A focused field being deleted loses the focus in QWidget's destructor, when it is a text
    // field no more: it is none of the entry fields then.
    const auto* field = dynamic_cast<const NoSelectTextField*>(watched);
    if (field == nullptr) return nullptr;
    auto& v = *views_;
    // Compares addresses, so another text field of the same type is not mistaken for an entry
    // field.
    for (const auto* entry : {&v.contract, &v.count, &v.price}) {
        if (*entry == field) return entry->data();
    }
    return nullptr;
}

void TradeVC::fieldBeganEditing(NoSelectTextField* field) {
    auto& v = *views_;
    if (field == v.contract && contractKeys_) {
        // Read from the database each time the field is entered, so changes to the watchlist since
        // the last time are shown.
        contractKeys_.keyboard->setDs(loadWatchlistCellModels(services_.db));
        contractKeys_.keyboard->reloadData();
    }
    if (field == v.price && model_.contract()) {
        // The number of decimals is taken from the contract at hand. With a value of 2, both the
        // keypad and its rule stop at two decimals.
        const int decimals = static_cast<int>(model_.contract()->contract->precisions);
        priceKeys_.behavior->marketDot = decimals;
        priceKeys_.behavior->setNumberRule(NumberRule::price(decimals, trade_texts::invalidPrice));
    }
    if (BaseView* box = field->owner())
        box->setTheme_borderColor(ui::DynamicColor::named("c.light"));
    moveCursorToEnd(field);
}

void TradeVC::fieldEndedEditing(NoSelectTextField* field) {
    if (BaseView* box = field->owner()) {
        box->setTheme_borderColor(ui::DynamicColor::named("c.tf.border3"));
    }
    // Contract and lots need nothing more than their border reset; the steps below are for the
    // price.
    if (field != views_->price) return;
    // A typed price leaves on the contract's tick grid, with the commodity's decimals.
    const auto text = field->optionalText();
    if (!text) return;
    // When the model gives no normalised price, the text stays as typed. Otherwise field and lines
    // change together, so the price shown is the one used for the order.
    if (const auto normalized = model_.normalizedPrice(text->toStdString())) {
        field->setOptionalText(qs(*normalized));
        model_.updatePrices(*normalized);
        renderPriceLines();
    }
}

// ---- The position and the lists
// -------------------------------------------------------------------------

std::shared_ptr<TradeChildVC> TradeVC::child(int section) {
    // Gives the list of a section, made at the first request and kept afterwards. Null is returned
    // for an index outside `sections`.
    if (section < 0 || section >= static_cast<int>(sections.size())) return nullptr;
    if (controllers_.size() < sections.size()) controllers_.resize(sections.size());
    auto& slot = controllers_[static_cast<std::size_t>(section)];
    if (slot) return slot;
    const TradeListType type = sections[static_cast<std::size_t>(section)];
    // The deals start with detailed rows and the other lists with merged ones, which is what the
    // first tab titles say.
    slot = ui::Screen::make<TradeChildVC>(
        type, type == TradeListType::deal ? RecordShowStyle::detail : RecordShowStyle::merge,
        TradeListSources{services_.positions, services_.quotes, services_.db}, services_.hub,
        services_.router, services_.window);
    slot->setHost(std::static_pointer_cast<TradeListHost>(self()));
    if (type == TradeListType::position) {
        holding_ = slot;
        // Every load of the positions (a full list or a pushed change) finds the close button's
        // position again.
        std::weak_ptr<TradeVC> weak = self();
        // Connected when the list is made, and the list is made once, so a load is not answered
        // twice.
        connections_.push_back(ui::connectWhileAlive(*this, slot->positionsReloaded, [weak] {
            if (auto screen = weak.lock()) screen->refreshPosition();
        }));
    }
    return slot;
}

// Puts the line and the corner marks where the present sizes and section want them, without
// animation. It can run at any time, as widgets that do not exist yet are skipped.
void TradeVC::placeMarks() {
    auto& v = *views_;
    if (v.indicator && v.tabBar) {
        // Four tabs share the bar. At a width of 375 each gets 93, so section 2 has its line at x
        // = 186; with the bar 35 high the line lies at y = 33.
        const int width = v.tabBar->width() / 4;
        v.indicator->setGeometry(currentSection_ * width, v.tabBar->height() - kIndicatorHeight,
                                 width, kIndicatorHeight);
    }
    for (const auto& button : v.sectionButtons) {
        if (!button) continue;
        if (auto* mark = button->findChild<QLabel*>("cornerMark")) {
            // Leaves 2 points at the right and 3 at the bottom. In a button 35 high the mark spans
            // 24 to 32, so it clears the line, which starts at 33.
            mark->move(button->width() - kCornerMark - 2, button->height() - kCornerMark - 3);
        }
    }
}

void TradeVC::refreshPosition() {
    // Without a contract there is nothing to match positions against.
    if (!model_.contract()) return;
    auto holding = holding_.lock();
    std::vector<std::shared_ptr<RspPosition>> positions;
    // Copied from the list, which owns the loaded records. If the list is gone, the model is given
    // an empty set.
    if (holding) positions.assign(holding->positions().begin(), holding->positions().end());
    model_.refreshPosition(positions);
    if (!isViewLoaded()) return;
    // Once the quote has given the prices, the lines take their prices at once; without one
    // (none came yet, or the market link is lost) the close line still takes what the price
    // field gives it ("市价" whatever the quote).
    if (model_.contract()->quote) {
        updatePrices();
    } else {
        const auto text = views_->price ? views_->price->optionalText() : std::nullopt;
        model_.updateClosePrice(text ? text->toStdString() : std::string());
        renderPriceLines();
    }
}

// Takes a tapped position over into the entry panel. The contract is set first, because that step
// resets lots and prices, and the position's own values must come last.
void TradeVC::selectPosition(std::shared_ptr<const ContractModel> contract,
                             const std::shared_ptr<RspPosition>& position) {
    if (contract)
        setContract(std::make_shared<ContractCellModel>(std::move(contract), false), false);
    // The position is read after the model has accepted it. A refusal leaves the default lots in
    // the field and just redraws the lines.
    if (model_.selectPosition(position)) {
        views_->count->setOptionalText(QString::number(position->volume));
        updatePrices();
    } else {
        renderPriceLines();
    }
}

// Handles a tap on a tab: recolours the titles, switches the row style on a repeated tap, slides
// the line and swaps the list.
void TradeVC::selectSection(int index) {
    auto& v = *views_;
    if (index < 0 || index >= static_cast<int>(v.sectionButtons.size())) return;
    for (int i = 0; i < static_cast<int>(v.sectionButtons.size()); ++i) {
        ui::setTextColor(
            v.sectionButtons[static_cast<std::size_t>(i)],
            ui::DynamicColor::named(i == index ? "c.section.title1" : "c.section.title0"));
    }
    // A second tap on the positions or the deals switches between merged and detailed rows.
    auto toggle = [&](int i, RecordShowStyle from, const char* fromTitle, const char* toTitle) {
        auto list = child(i);
        // On the deals the first repeated tap turns detail into merge, which differs from `from`,
        // so the tab reads 成交(合计); the next tap turns it back to 成交(明细). The positions go the
        // other way, from 持仓 to 明细.
        const bool toDetail = list->showStyle() == RecordShowStyle::merge;
        list->setShowStyle(toDetail ? RecordShowStyle::detail : RecordShowStyle::merge);
        const bool leaving = list->showStyle() != from;
        v.sectionButtons[static_cast<std::size_t>(i)]->setText(
            QString::fromUtf8(leaving ? toTitle : fromTitle));
        if (list->isViewLoaded()) list->reload();
    };
    // `currentSection_` still holds the old section here, so the first tap on a tab just opens it
    // and the style changes from the second on.
    if (index == 0 && currentSection_ == 0) {
        toggle(0, RecordShowStyle::merge, "持仓", "明细");
    } else if (index == 3 && currentSection_ == 3) {
        toggle(3, RecordShowStyle::detail, "成交(明细)", "成交(合计)");
    }
    if (v.indicator && v.tabBar) {
        const int width = v.tabBar->width() / 4;
        const QPoint to(index * width, v.tabBar->height() - kIndicatorHeight);
        // Starts from where the line is now, so a tap during a slide carries on without a jump.
        ui::slide({{v.indicator, v.indicator->pos(), to}}, kIndicatorSeconds);
    }
    // Needs both the section being left and the new one, so `currentSection_` is updated after it.
    switchSection(currentSection_, index, false);
    currentSection_ = index;
}

// ---- The bar's buttons and the account
// ----------------------------------------------------------------

void TradeVC::queryAccount() {
    services_.account.query();
}

void TradeVC::didTapNavButton(NavButton& button) {
    switch (button.type()) {
        case NavButtonType::reload:
            reload(button);
            return;
        case NavButtonType::stopLossOpen: {
            const auto& contract = model_.contract();
            if (!contract) return;
            // The last price as the quote box shows it ("--" before the first quote), which the
            // dialog takes as its price: only a live one (a quote kept through a lost market
            // link is not the price now, and the dialog fills no price from it).
            const bool live = services_.quotes.isLive(contract->contract->contractCode);
            // The dialog gets the shown last price while the quote is live, and the placeholder
            // text otherwise.
            routes::OpenWithStopLoss route{
                contract->contract, live ? model_.shownQuote().last : std::string(kNoPriceText)};
            services_.router.present(*this, route, false);
            return;
        }
        default:
            navActionBehavior_->didTapNavButton(button);
    }
}

void TradeVC::reload(NavButton& button) {
    // The market link is reopened when an account is chosen, no new login is due and the link is
    // neither up nor on its way up. An unset `needsRelogin` counts as no login due.
    if (services_.chosenAccount && services_.chosenAccount() &&
        !(services_.needsRelogin && services_.needsRelogin()) &&
        !services_.marketSocket.isConnected() && !services_.marketSocket.isConnecting()) {
        services_.marketSocket.tryReconnect();
    }
    // Ends a turn left from an earlier tap. With the trade link down the method returns below, and
    // the button stays still.
    button.stopSpinning();
    // Account and positions both come over the trade link, so with it down the tap goes into
    // reconnecting and no query is sent.
    if (!services_.tradeSocket.isConnected()) {
        reconnectTradeSocketIfNeeded(services_.tradeSocket);
        return;
    }
    queryAccount();
    // The start of the turn is called by the position provider, perhaps after the button has been
    // deleted; the QPointer then reads null and an empty action is returned.
    QPointer<NavButton> spinning(&button);
    services_.positions.refresh([spinning]() -> std::function<void()> {
        if (!spinning) return [] {};
        return spinAnimation(spinning, kReloadTurnSeconds);
    });
}

// ---- Orders
// ----------------------------------------------------------------------------------------

void TradeVC::orderTapped(OrderButton button) {
    // A price being typed leaves the field first, on the tick grid.
    if (views_->price && views_->price->hasFocus()) ui::resignFirstResponder(views_->price);
    // The model decides whether there is an order: it returns a ticket, or else a message for the
    // user. Lots are passed as text, empty when the field has none.
    const OrderCheck check =
        model_.checkOrder(button, fieldText(views_->count).value_or(QString()).toStdString());
    Presenter* presenter = services_.orders.presenter;
    if (!check.ticket) {
        // An empty message means that the tap is dropped without a word.
        if (!check.toast.empty() && presenter) {
            if (check.errorImage) {
                presenter->imageToast(check.toast, "i.hud.error");
            } else {
                presenter->toast(check.toast, 2.0);
            }
        }
        return;
    }
    // Whether orders are confirmed is read at each tap, so a changed setting applies to the next
    // order.
    if (ordersAreConfirmed(services_.db)) {
        // An order that cannot leave is said now, not after the user confirmed it.
        if (refuseWhileTradeDisconnected(services_.orders)) return;
        presentConfirmation(*check.ticket);
        return;
    }
    // Unconfirmed, the tap places the order; a quick second tap is held back where every order
    // passes.
    place(*check.ticket, check.ticket->price);
}

void TradeVC::presentConfirmation(const OrderTicket& ticket) {
    std::weak_ptr<TradeVC> weak = self();
    const OrderButton button = ticket.button;
    // Reads the button's line at the moment of the call, so the dialog shows the moving price and
    // not the one from when it was opened.
    auto currentPrice = [weak, button]() -> QString {
        auto screen = weak.lock();
        return screen ? qs(screen->model_.lineText(button)) : QString();
    };
    // The ticket is captured by value: the one passed in lives in `orderTapped`, which has
    // returned by the time the user answers.
    auto confirm = [weak, ticket] {
        auto screen = weak.lock();
        if (!screen) return;
        // The price may have moved since the dialog opened: the one shown now is sent, as long
        // as it is still a price of the dialog's contract.
        const std::string price = screen->model_.lineText(ticket.button);
        const auto& current = screen->model_.contract();
        // The contract can change while the dialog is open, and the line then shows another
        // contract's price. Comparing the codes keeps that price from being sent with this ticket.
        const bool sameContract =
            current && current->contract->contractCode == ticket.contract->contractCode;
        if (!TradeModel::isTradable(price) || !sameContract) {
            if (auto* presenter = screen->services_.orders.presenter) {
                presenter->imageToast(trade_texts::invalidPrice, "i.hud.error");
            }
            return;
        }
        // Lots, side and position stay those of the ticket; the price alone is taken afresh.
        screen->place(ticket, price);
    };
    // The returned updater is kept and run by `didReceiveQuote` on each accepted quote; a later
    // dialog replaces it.
    alertControllerMessageUpdate_ = presentOrderConfirmation(
        view(), {qs(ticket.title), qs(ticket.message), qs(ticket.confirmTitle)},
        std::move(currentPrice), std::move(confirm));
}

// `price` is separate from the ticket's own because a confirmed order goes out at the price shown
// at that moment. The screen passes itself as the handler of the response.
void TradeVC::place(const OrderTicket& ticket, const std::string& price) {
    // A refusal (an invalid price, the trade connection down) is toasted by the routines.
    auto handler = std::static_pointer_cast<ResponseHandler>(self());
    if (ticket.button == OrderButton::close) {
        // Closing needs the position the ticket was made for; without one nothing is sent.
        if (ticket.position) {
            (void)closePosition(*ticket.position, price, ticket.lots, handler, services_.orders);
        }
        return;
    }
    (void)placeOpenOrder(*ticket.contract,
                         ticket.button == OrderButton::buy ? Direction::buy : Direction::sell,
                         price, ticket.lots, 0, 0, 0, handler, services_.orders);
}

// ---- Views for the tests
// -------------------------------------------------------------------------------

NoSelectTextField* TradeVC::contractField() const {
    return views_->contract;
}
NoSelectTextField* TradeVC::lotsField() const {
    return views_->count;
}
NoSelectTextField* TradeVC::priceField() const {
    return views_->price;
}
QWidget* TradeVC::orderButton(OrderButton button) const {
    // The enum value is the index, as set up in `buildInputPanel`. The result is null until the
    // panel has been built.
    return views_->buttons[static_cast<int>(button)];
}
QLabel* TradeVC::priceLine(OrderButton button) const {
    auto* view = views_->buttons[static_cast<int>(button)].data();
    return view ? view->priceLabel() : nullptr;
}
QWidget* TradeVC::sectionButton(int index) const {
    if (index < 0 || index >= static_cast<int>(views_->sectionButtons.size())) return nullptr;
    return views_->sectionButtons[static_cast<std::size_t>(index)];
}

// Gathers the page's services from the app's context. The list follows the order of the fields in
// `TradeScreenServices`. Account and login state are passed as functions, so they are read anew at
// each use, and `context` is captured by reference and has to outlive the page.
std::shared_ptr<TradeVC> makeTradePage(AppContext& context) {
    return ui::Screen::make<TradeVC>(TradeScreenServices{
        context.hub(), context.db(), context.quoteCache(), context.positions(), context.account(),
        context.marketSocket(), context.tradeSocket(), context.router(), context.events(),
        OpenOrderServices::of(context), context.shell().navigation(),
        [&context] { return context.env().account(); }, context.shell().window(),
        [&context] { return context.shell().needsRelogin(); }});
}

}  // namespace fc
