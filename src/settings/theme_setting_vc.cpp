/*
 * Shows a single light/dark switch under a header and applies the theme as soon as the switch
 * moves. viewDidLoad sets the switch from the stored theme, and the relay, as its delegate, passes
 * later changes to applyTheme with the context's defaults and events.
 */
#include "settings/theme_setting_vc.h"

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>

#include "keyboards/switch_view.h"
#include "settings/setting_rows.h"
#include "shell/app_context.h"
#include "shell/base_table_view.h"
#include "shell/theme.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/layout_builder.h"
#include "ui/text_metrics.h"

namespace fc::settings {

namespace {

constexpr int kSwitchInset = 12;

struct ThemeSwitchRelay : SwitchViewDelegate {
    std::function<void()> changed;
    void switchStateChanged() override {
        if (changed) changed();
    }
};

}  // namespace

// The widget tree owns the switch, while the screen holds the relay that the switch reports to.
struct ThemeSettingVC::Views {
    QPointer<SwitchView> switchView;
    std::shared_ptr<ThemeSwitchRelay> relay = std::make_shared<ThemeSwitchRelay>();
};

ThemeSettingVC::ThemeSettingVC(AppContext& context)
    : context_(context), views_(std::make_unique<Views>()) {}

ThemeSettingVC::~ThemeSettingVC() = default;

void ThemeSettingVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    ui::setBackground(view(), ui::DynamicColor::named("c.bg.table"));
    setupNavView(std::string(kTitle));

    auto* header = new QLabel(qtext(kHeader));
    header->setFont(ui::qtFont(ui::Font::system(14)));
    ui::setTextColor(header, ui::DynamicColor::named("c.main"));
    ui::setBackground(header, ui::DynamicColor::named("c.bg.header"));

    auto* cell = makeView<BaseTableViewCell>();
    ui::setBackground(cell, ui::DynamicColor::named("c.bg.table"));
    // The state is the index into the titles that follow, so 1 is dark, and anything but a stored
    // dark theme shows as light.
    const int state = storedTheme(context_.defaults()) == Theme::dark ? 1 : 0;
    auto* switchView = new SwitchView({QStringLiteral("浅色"), QStringLiteral("深色")}, state);
    ui::Column(cell, {.margins = {kSwitchInset, kSwitchInset, kSwitchInset, kSwitchInset}})
        .add(switchView, {.stretch = 1});
    views_->switchView = switchView;
    switchView->delegate = views_->relay;
    AppContext* context = &context_;
    // The callback captures the context and this guarded pointer instead of the screen, and does
    // nothing once the switch is destroyed.
    QPointer<SwitchView> guard = switchView;
    views_->relay->changed = [context, guard] {
        if (!guard) return;
        // Must mirror the mapping used for the initial state: 0 gives false for light, 1 gives
        // true for dark.
        applyTheme(guard->state() != 0, context->defaults(), context->events());
    };

    auto column = ui::Column(contentView());
    column.add(header, {.height = headerHeight});
    column.add(cell, {.height = rowHeight});
    column.addStretch();
}

// Null until viewDidLoad has made the switch.
SwitchView* ThemeSettingVC::switchView() const {
    return views_->switchView;
}

}  // namespace fc::settings
