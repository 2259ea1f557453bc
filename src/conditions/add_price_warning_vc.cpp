/*
 * Builds the add-warning screen and joins its widgets to the model. A contract reaches the model
 * in two ways, through the keypad's delegate or the search screen's callback, and both end in
 * setContract(). From there the model speaks through signals: one redraws the form, one asks for a
 * quote subscription, one carries a failure to a toast and one leaves the screen after saving.
 * Views holds the widget pointers, which stay null until viewDidLoad() has run, and the objects
 * handed to the keypad and the quote hub.
 */
#include "conditions/add_price_warning_vc.h"

#include <QtGui/qevent.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qscrollarea.h>
#include <QtWidgets/qtoolbutton.h>

#include "conditions/price_warning_view.h"
#include "keyboards/contract_keyboard.h"
#include "keyboards/text_fields.h"
#include "model/contract_cell_model.h"
#include "net/data_dispatcher.h"
#include "shell/app_context.h"
#include "shell/base_view.h"
#include "shell/router.h"
#include "shell/routes.h"
#include "shell/toasts.h"
#include "store/search_data_provider.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/key_answers.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc::conditions {
namespace {

constexpr int kAddMargin = PriceWarningView::kSpacing;
constexpr int kAddRowHeight = PriceWarningView::kRowHeight;
constexpr int kAddSearchButtonWidth = 40;

// Wants the chosen contracts' latest quotes (the quote cache keeps them); reacts to none.
struct AddScreenQuotes : DataReceiver {};

// Hears the contract keypad's choice.
struct AddScreenContractPick final : ContractKeyboardBehaviorDelegate {
    std::function<void(std::shared_ptr<const ContractModel>)> onPick;
    void didSelectContract(KeyboardView&, const std::shared_ptr<ContractCellModel>& c) override {
        // An empty cell, a cell without a contract or an unset onPick leaves the choice unheard.
        if (c && c->contract && onPick) onPick(c->contract);
    }
};

// The contract row: its title at the left over the field, the search button at the right end
// with a line before it.
class AddScreenContractBox : public BaseView {
public:
    AddScreenContractBox(QLabel* title, QWidget* field, QWidget* search, QWidget* line)
        : title_(title), field_(field), search_(search), line_(line) {
        // The order here is the stacking order: a child added later lies over the earlier ones, so
        // the field goes first and the title, button and line stay visible on top of it. The cast
        // gives the braced list one element type, without which it would not compile.
        for (QWidget* w : {field, static_cast<QWidget*>(title), search, line}) w->setParent(this);
    }

protected:
    // The field's focus frames the row.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == field_ && event->type() == QEvent::FocusIn) {
            setTheme_borderColor(ui::DynamicColor::named("c.light"));
            // The static_cast holds only while the field given to the constructor is a QLineEdit.
            moveCursorToEnd(static_cast<QLineEdit*>(field_));
        } else if (watched == field_ && event->type() == QEvent::FocusOut) {
            setTheme_borderColor(ui::DynamicColor::named("c.tf.border"));
        }
        return BaseView::eventFilter(watched, event);
    }
    void resizeEvent(QResizeEvent* event) override {
        BaseView::resizeEvent(event);
        // Inside the border, which the box draws under its children.
        field_->setGeometry(rect().adjusted(1, 1, -1, -1));
        title_->setGeometry(4, 0, width() / 2, height());
        // In a row 300 wide the button covers x 260 to 299 and the line lies over its first
        // column, x 260. The line starts at y 1 and is 2 shorter than the row, so it meets the
        // border without crossing it.
        search_->setGeometry(width() - kAddSearchButtonWidth, 0, kAddSearchButtonWidth, height());
        line_->setGeometry(width() - kAddSearchButtonWidth, 1, 1, height() - 2);
    }

private:
    QWidget* title_;
    QWidget* field_;
    QWidget* search_;
    QWidget* line_;
};

}  // namespace

struct AddPriceWarningVC::Views {
    DataDispatcher* hub = nullptr;  // outlives the screen
    BaseView* contractBox = nullptr;
    NoSelectTextField* contract = nullptr;
    PriceWarningView* form = nullptr;
    std::shared_ptr<ContractKeyboardBehavior> contractKeys;
    std::shared_ptr<AddScreenQuotes> quotes = std::make_shared<AddScreenQuotes>();
    std::shared_ptr<AddScreenContractPick> pick = std::make_shared<AddScreenContractPick>();
};

AddPriceWarningVC::AddPriceWarningVC(AppContext& context)
    : context_(context),
      model_(std::make_unique<AddPriceWarningModel>(PriceWarningServices::of(context))),
      views_(std::make_unique<Views>()) {
    views_->hub = &context.hub();
    // The keypad has written the contract's name into the field already.
    views_->pick->onPick = [this](std::shared_ptr<const ContractModel> c) {
        model_->setContract(std::move(c));
    };
}

AddPriceWarningVC::~AddPriceWarningVC() {
    views_->hub->unsubscribe(views_->quotes);
}

NoSelectTextField* AddPriceWarningVC::contractField() const {
    return views_->contract;
}

PriceWarningView* AddPriceWarningVC::form() const {
    return views_->form;
}

void AddPriceWarningVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView(std::string(AddPriceWarningModel::kTitle));
    // The action holds the screen weakly, so it does not keep it alive, and the locked pointer
    // holds it until pop() returns.
    navView()->backAction = [weak = std::weak_ptr<ui::Screen>(weak_from_this())] {
        auto screen = weak.lock();
        if (auto* nav = screen ? screen->navigationController() : nullptr) nav->pop(true);
    };
    auto& v = *views_;

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    ui::setBackground(content, ui::DynamicColor::named("c.bg"));
    scroll->setWidget(content);
    ui::Column(contentView()).add(scroll, {.stretch = 1});

    // The contract row.
    v.contract = new NoSelectTextField;
    v.contract->setObjectName(QStringLiteral("contract"));
    v.contract->setAlignment(Qt::AlignCenter);
    ui::setTextColor(v.contract, ui::DynamicColor::named("c.main"));
    auto* title = new QLabel(QStringLiteral("合约名称"));
    title->setFont(ui::qtFont(ui::Font::system(15)));
    ui::setTextColor(title, ui::DynamicColor::named("c.secondary"));
    // Lets a tap on the title through to the field that lies under it.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* search = new QToolButton;
    search->setObjectName(QStringLiteral("search"));
    search->setAutoRaise(true);
    search->setIcon(ui::namedImage("i.tf.search"));
    auto* line = new QWidget;
    ui::setBackground(line, ui::DynamicColor::named("c.tf.border"));
    v.contractBox = new AddScreenContractBox(title, v.contract, search, line);
    v.contractBox->setTheme_borderColor(ui::DynamicColor::named("c.tf.border"));
    v.contractBox->setLayerBorderWidth(1);
    v.contractBox->setLayerCornerRadius(2);
    v.contract->setOwner(v.contractBox);
    v.contractKeys = KeyboardBehavior::make<ContractKeyboardBehavior>(
        v.contract, ContractKeyboard::create(ui::safeAreaInsets().bottom, context_.db()));
    v.contractKeys->setDelegate(v.pick);
    // The box sees the field's focus changes only through this filter; without it the border would
    // keep its resting colour.
    v.contract->installEventFilter(v.contractBox);

    v.form = new PriceWarningView(model_->form(), context_.quoteCache());
    v.form->tell = [this](const std::string& message) { context_.toasts().toast(message); };

    auto* confirm = new QPushButton(QStringLiteral("确定"));
    confirm->setFlat(true);
    confirm->setFont(ui::qtFont(ui::Font::system(17)));
    ui::setBackground(confirm, ui::DynamicColor::named("c.bg.left"));
    ui::setTextColor(confirm, ui::DynamicColor::named("c.main"));

    // The bottom margin is the safe area's inset in place of the common spacing.
    auto column = ui::Column(content, {.margins = {kAddMargin, kAddMargin, kAddMargin,
                                                   static_cast<int>(ui::safeAreaInsets().bottom)},
                                       .spacing = kAddMargin});
    column.add(v.contractBox, {.height = kAddRowHeight});
    column.add(v.form, {.height = PriceWarningView::kHeight});
    column.add(confirm, {.height = kAddRowHeight});
    column.addStretch();

    QObject::connect(search, &QToolButton::clicked, this->view(), [this] {
        // The search may answer after this screen has gone, so the callback tests the weak pointer
        // before it touches this. An answer without a contract is dropped too, which
        // pickContract() relies on.
        std::weak_ptr<ui::Screen> weak = weak_from_this();
        context_.router().present(
            *this, routes::ContractSearch{[this, weak](const ContractSearchModel& picked) {
                if (weak.expired() || !picked.contract) return;
                pickContract(picked.contract);
            }});
    });
    // Editing ends before confirm() is called, so what the fields do on losing the focus comes
    // before the model's check.
    QObject::connect(confirm, &QPushButton::clicked, this->view(), [this] {
        view()->setFocus();
        views_->form->endEditing();
        if (views_->contract->hasFocus()) views_->contract->clearFocus();
        model_->confirm();
    });
    ui::answerKeysWith(view(), confirm);
    connections_.push_back(
        ui::connectWhileAlive(*this, model_->form().changed, [this] { views_->form->render(); }));
    connections_.push_back(
        ui::connectWhileAlive(*this, model_->quoteWanted, [this](const std::string& code) {
            // One receiver is used for every code wanted, and the destructor unsubscribes that
            // same object.
            context_.hub().subscribe(views_->quotes, {code}, false);
        }));
    connections_.push_back(ui::connectWhileAlive(
        *this, model_->failed,
        [this](const std::string& message) { context_.toasts().toast(message); }));
    // A screen that is in no navigation controller stays where it is after saving.
    connections_.push_back(ui::connectWhileAlive(*this, model_->saved, [this](const auto&) {
        if (auto* nav = navigationController()) nav->pop(true);
    }));
}

void AddPriceWarningVC::pickContract(std::shared_ptr<const ContractModel> contract) {
    // The name is copied first because the next statement moves the contract away and may leave
    // the pointer empty. The contract must not be null. Unlike the keypad, the search does not
    // write the field, so it is done here.
    const std::string name = contract->contractName;
    model_->setContract(std::move(contract));
    setFieldText(views_->contract, QString::fromStdString(name));
}

void AddPriceWarningVC::viewDidAppear(bool animated) {
    BaseVC::viewDidAppear(animated);
    // Needs the form made by viewDidLoad(), so the view must have loaded before it appears.
    views_->form->setRemarkEditable(true);
}

}  // namespace fc::conditions
