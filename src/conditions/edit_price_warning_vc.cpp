/*
 * Shows a dimmed dialog in which one price warning is edited. The constructor builds the model,
 * viewDidLoad lays out the widgets and wires the model's signals, and viewDidAppear reveals the
 * dialog and fades in the dimming. A tap on confirm goes to the model, which answers with failed,
 * shown as a toast, or saved, which closes the screen. The form view draws from the model's form
 * and is rendered again on each changed signal. A quote subscription runs from loading until
 * destruction, because the model's check needs a quote in the cache.
 */
#include "conditions/edit_price_warning_vc.h"

#include <QtCore/qvariantanimation.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>

#include "conditions/price_warning_view.h"
#include "net/data_dispatcher.h"
#include "shell/app_context.h"
#include "shell/toasts.h"
#include "store/price_warning_model.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/key_answers.h"
#include "ui/layout_builder.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc::conditions {
namespace {

constexpr int kEditDimAlpha = 168;  // black at 0.66
constexpr double kEditFadeSeconds = 0.2;

// Wants the contract's latest quotes (the quote cache keeps them); reacts to none.
struct EditDialogQuotes : DataReceiver {};

QPushButton* editBarButton(const char* title, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(title));
    b->setObjectName(QString::fromUtf8(name));
    b->setFlat(true);
    b->setFont(ui::qtFont(ui::Font::system(17)));
    ui::setTextColor(b, ui::DynamicColor::named("c.main"));
    return b;
}

}  // namespace

// The widget pointers do not own: the widgets belong to the view tree they are laid out in. They
// stay null until viewDidLoad, so form() returns null before that.
struct EditPriceWarningVC::Views {
    DataDispatcher* hub = nullptr;  // outlives the dialog
    QWidget* dialog = nullptr;
    PriceWarningView* form = nullptr;
    std::shared_ptr<EditDialogQuotes> quotes = std::make_shared<EditDialogQuotes>();
};

EditPriceWarningVC::EditPriceWarningVC(AppContext& context,
                                       std::shared_ptr<PriceWarningModel> warning)
    : context_(context),
      model_(std::make_unique<EditPriceWarningModel>(std::move(warning),
                                                     PriceWarningServices::of(context))),
      views_(std::make_unique<Views>()) {
    views_->hub = &context.hub();
    // Keeps the screen below visible, which the transparent background and the dimming rely on.
    presentationStyle = ui::PresentationStyle::overCurrentContext;
}

// Ends the subscription made in viewDidLoad. views_ is destroyed only after this body, so the hub
// pointer and the receiver are still valid here.
EditPriceWarningVC::~EditPriceWarningVC() {
    views_->hub->unsubscribe(views_->quotes);
}

PriceWarningView* EditPriceWarningVC::form() const {
    return views_->form;
}

void EditPriceWarningVC::viewDidLoad() {
    auto& v = *views_;
    // Starts at alpha 0, the same value the fade starts from, so there is no jump when the dimming
    // begins.
    ui::setBackground(view(), ui::DynamicColor(QColor(0, 0, 0, 0)));

    v.dialog = new QWidget;
    v.dialog->setObjectName(QStringLiteral("dialog"));
    ui::setBackground(v.dialog, ui::DynamicColor::named("c.bg"));
    // Stays hidden until viewDidAppear shows it together with the dimming.
    v.dialog->hide();

    auto* header = new QWidget;
    ui::setBackground(header, ui::DynamicColor::named("c.dialog.header"));
    auto* title = new QLabel(QString::fromStdString(model_->title()));
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setFont(ui::qtFont(ui::Font::system(17)));
    ui::setTextColor(title, ui::DynamicColor::named("c.main"));
    ui::Row(header, {.margins = {8, 0, 8, 0}}).add(title, {.stretch = 1});

    v.form = new PriceWarningView(model_->form(), context_.quoteCache());
    v.form->tell = [this](const std::string& message) { context_.toasts().toast(message); };

    auto* bar = new QWidget;
    ui::setBackground(bar, ui::DynamicColor::named("c.dialog.header"));
    auto* cancel = editBarButton("取消", "cancel");
    auto* confirm = editBarButton("确定", "confirm");
    auto* separator = new QWidget;
    ui::setBackground(separator, ui::DynamicColor::named("c.tf.border"));
    auto buttons = ui::Row(bar);
    buttons.add(cancel, {.stretch = 1});
    buttons.add(separator, {.width = 1});
    buttons.add(confirm, {.stretch = 1});

    auto dialog = ui::Column(v.dialog);
    dialog.add(header, {.height = kBarHeight});
    auto formRow = dialog.row({.margins = {kFormInset, PriceWarningView::kSpacing, kFormInset,
                                           PriceWarningView::kSpacing}});
    formRow.add(v.form, {.height = PriceWarningView::kHeight, .stretch = 1});
    dialog.add(bar, {.height = kBarHeight});

    const int top = static_cast<int>(ui::safeAreaInsets().top) + kDialogTop;
    auto column = ui::Column(view(), {.margins = {kDialogInset, top, kDialogInset, 0}});
    // The sum of the rows added above: header and button bar at 40 each, the form, and one spacing
    // above and one below the form. A change to any of those rows must be matched here.
    column.add(v.dialog, {.height = PriceWarningView::kHeight + 2 * kBarHeight +
                                    2 * PriceWarningView::kSpacing});
    column.addStretch();

    QObject::connect(cancel, &QPushButton::clicked, view(), [this] { dismiss(false); });
    ui::answerKeysWith(view(), confirm, cancel);
    QObject::connect(confirm, &QPushButton::clicked, view(), [this] {
        // Editing has to end before confirm reads the texts, since the form model rounds a number,
        // and drops a trailing "%", when its field's editing ends.
        views_->form->endEditing();
        model_->confirm();
    });
    connections_.push_back(
        ui::connectWhileAlive(*this, model_->form().changed, [this] { views_->form->render(); }));
    connections_.push_back(ui::connectWhileAlive(
        *this, model_->failed,
        [this](const std::string& message) { context_.toasts().toast(message); }));
    connections_.push_back(ui::connectWhileAlive(*this, model_->saved, [this] { dismiss(false); }));
    // The model filled its form in its constructor, before the changed connection above existed,
    // so the stored values need this first render.
    views_->form->render();

    context_.hub().subscribe(v.quotes, {model_->warning()->contractCode}, false);
}

void EditPriceWarningVC::viewDidAppear(bool animated) {
    ui::Screen::viewDidAppear(animated);
    views_->dialog->show();
    views_->form->setRemarkEditable(true);
    // The screen below dims.
    auto* fade = new QVariantAnimation(view());
    fade->setDuration(static_cast<int>(kEditFadeSeconds * 1000));
    fade->setStartValue(0);
    fade->setEndValue(kEditDimAlpha);
    // Alpha runs from 0 to 168 over 200 ms, so it is about 84 halfway. The view is the
    // connection's context object, which ends the callbacks once the view is gone.
    QObject::connect(fade, &QVariantAnimation::valueChanged, view(), [this](const QVariant& a) {
        ui::setBackground(view(), ui::DynamicColor(QColor(0, 0, 0, a.toInt())));
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace fc::conditions
