/*
 * Puts the threshold model behind a slider, a percentage label and a note. A slider movement goes
 * to the model's slide, whose changed signal runs render, and the whole number it returns is set
 * back on the slider; the end of a drag goes through SliderEnd to the model's save. The bar's back
 * button pops the screen and starts a timer for an account query that no longer needs the screen.
 * The widget pointers in Views are null until viewDidLoad has run, so render must not be called
 * earlier.
 */
#include "settings/risk_setting_vc.h"

#include <QtWidgets/qlabel.h>

#include "keyboards/custom_slider.h"
#include "platform/timer.h"
#include "settings/setting_rows.h"
#include "shell/app_context.h"
#include "shell/theme.h"
#include "store/account_info_manager.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/layout_builder.h"
#include "ui/navigation_controller.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc::settings {

namespace {

constexpr int kRiskInset = 16;
constexpr int kNoteGap = 8;
constexpr int kSliderHeight = 30;
constexpr double kLineHeight = 3;

// The account query after leaving: one pending at a time, outliving the screen (and kept to the
// end of the process, past the main loop's own end).
std::unique_ptr<platform::Timer>& pendingAccountQuery() {
    // The heap object behind the static pointer is never destroyed at exit. A plain static
    // unique_ptr would be, and would then tear down a timer whose loop has already gone.
    static auto* timer = new std::unique_ptr<platform::Timer>();
    return *timer;
}

}  // namespace

// Turns the slider's delegate callback into a function that the screen sets; while none is set,
// the end of a drag does nothing.
struct RiskSettingVC::SliderEnd : CustomSliderDelegate {
    std::function<void()> ended;
    void sliderDidEndSliding() override {
        if (ended) ended();
    }
};

struct RiskSettingVC::Views {
    QLabel* risk = nullptr;
    QLabel* note = nullptr;
    CustomSlider* slider = nullptr;
    // Held here so that the delegate lives at least as long as the views.
    std::shared_ptr<SliderEnd> end = std::make_shared<SliderEnd>();
};

RiskSettingVC::RiskSettingVC(AppContext& context, std::shared_ptr<SystemSetting> settingItem,
                             std::function<void(const SystemSetting&)> settingItemChange)
    : context_(context), views_(std::make_unique<Views>()) {
    RiskSettingModel::Services services;
    services.db = &context.db();
    // The closure refers to the context, which must therefore outlive the model.
    services.rearmAlert = [&context] { context.account().riskAlert().thresholdChanged(); };
    model_ = std::make_unique<RiskSettingModel>(std::move(services), std::move(settingItem),
                                                std::move(settingItemChange));
}

RiskSettingVC::~RiskSettingVC() = default;

void RiskSettingVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView(std::string(RiskSettingModel::kTitle));
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    navView()->backAction = [weak] {
        // The locked pointer keeps the screen alive through back, which still reads context_ after
        // the pop.
        if (auto s = std::static_pointer_cast<RiskSettingVC>(weak.lock())) s->back();
    };

    auto& v = *views_;
    auto* title = new QLabel(qtext(std::string(RiskSettingModel::kLabel)));
    ui::setTextColor(title, ui::DynamicColor::named("c.main"));
    v.risk = new QLabel;
    ui::setTextColor(v.risk, ui::DynamicColor::named("c.main"));
    v.note = new QLabel;
    v.note->setWordWrap(true);
    v.note->setFont(ui::qtFont(ui::Font::system(14)));
    ui::setTextColor(v.note, ui::DynamicColor::named("c.secondary"));

    v.slider = new CustomSlider;
    v.slider->setMaximumValue(static_cast<double>(RiskSettingModel::kMaximum));
    v.slider->setMinimumValue(static_cast<double>(RiskSettingModel::kMinimum));
    v.slider->setLineHeight(kLineHeight);
    // The colours follow the theme stored when the screen opens. On the dark page the track and
    // the thumb take colours that stand out from it.
    CustomSlider::LineColors colors;
    if (storedTheme(context_.defaults()) == Theme::dark) {
        colors.bottom = ui::DynamicColor::named("c.bd.normal");
        colors.middle = ui::DynamicColor::named("c.bd.normal");
        colors.top = ui::DynamicColor::named("c.mark.main");
        v.slider->setThumbTintColor(ui::DynamicColor::named("c.mark.main"));
    } else {
        colors.bottom = ui::DynamicColor(QColor(224, 225, 226));
        colors.middle = ui::DynamicColor(QColor(224, 225, 226));
        colors.top = ui::DynamicColor(QColor(211, 108, 52));
        v.slider->setThumbTintColor(ui::DynamicColor(QColor(211, 108, 52)));
    }
    v.slider->setLineColors(colors);
    // Set before valueChanged is connected below, so opening the screen never reaches slide: a
    // stored 150 stays 150 in the row until the slider is moved.
    v.slider->setValue(model_->sliderValue());
    v.slider->delegate = v.end;
    // A weak pointer, so the delegate's function does not keep the screen alive.
    v.end->ended = [weak] {
        if (auto s = std::static_pointer_cast<RiskSettingVC>(weak.lock())) s->model_->save();
    };
    connections_.push_back(ui::connectWhileAlive(*this, v.slider->valueChanged, [this] {
        // The unrounded position goes in and the whole percent comes back: at 42.6 the model takes
        // 43, and the slider is then set to 43. By that time the labels are up to date, because
        // slide emits changed before it returns.
        const auto whole = model_->slide(views_->slider->continuousValue());
        views_->slider->setValue(static_cast<double>(whole));
    }));
    connections_.push_back(ui::connectWhileAlive(*this, model_->changed, [this] { render(); }));

    // The column has only a top margin; the text rows bring their own side insets, which lets the
    // slider span the full width.
    auto column = ui::Column(contentView(), {.margins = {0, kRiskInset, 0, 0}});
    auto top = column.row({.margins = {kRiskInset, 0, kRiskInset, 0}});
    top.add(title);
    top.add(v.risk);
    top.addStretch();
    column.addSpacing(kNoteGap);
    auto noteRow = column.row({.margins = {kRiskInset, 0, kRiskInset, 0}});
    noteRow.add(v.note, {.stretch = 1});
    column.addSpacing(kRiskInset);
    column.add(v.slider, {.height = kSliderHeight});
    column.addStretch();
    // Nothing has emitted changed yet, so the first texts need a direct call.
    render();
}

void RiskSettingVC::render() {
    views_->risk->setText(qtext(model_->riskText()));
    views_->note->setText(qtext(model_->noteText()));
}

void RiskSettingVC::back() {
    if (auto* nav = navigationController()) nav->pop(true);
    auto& timer = pendingAccountQuery();
    // Replacing the timer drops a query still waiting from an earlier visit: leaving at 0 s and
    // again at 0.4 s gives a single query at 1.4 s.
    timer = std::make_unique<platform::Timer>(context_.loop());
    // The timer can outlast the account manager, so it holds it weakly and does nothing once the
    // manager is gone.
    std::weak_ptr<AccountInfoManager> account = context_.account().weak_from_this();
    timer->start(accountQueryDelay, [account] {
        if (auto manager = account.lock()) manager->query();
    });
}

CustomSlider* RiskSettingVC::slider() const {
    return views_->slider;
}
QLabel* RiskSettingVC::riskLabel() const {
    return views_->risk;
}
QLabel* RiskSettingVC::noteLabel() const {
    return views_->note;
}

}  // namespace fc::settings
