/*
 * Shows one row per reminder item, with a sound and a vibration icon whose tint tells whether each
 * is on. The list is read from the preferences in the constructor; a tap flips a flag in the
 * model, which writes the whole list back, and render then redraws the icons from the model. Row i
 * of the views stands for item i of the model throughout.
 */
#include "settings/reminder_settings_vc.h"

#include <QtCore/qpointer.h>
#include <QtGui/qevent.h>
#include <QtWidgets/qlabel.h>

#include <vector>

#include "base/app_events.h"
#include "settings/setting_rows.h"
#include "shell/app_context.h"
#include "store/pref.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc::settings {

namespace {

constexpr int kReminderInset = 15;
constexpr std::string_view kOnTint = "c.mark.main";
constexpr std::string_view kOffTint = "c.icon.tint";

// An icon that runs its action when tapped.
class TapIcon : public QLabel {
public:
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Qt sends the release to the widget where the press began even when the pointer has left
        // it, so the position decides whether this counts as a tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            onTap) {
            onTap();
        }
    }
};

}  // namespace

struct ReminderSettingsVC::Views {
    struct Row {
        // These turn null when Qt destroys the widgets along with their parent; render and the
        // accessors rely on that.
        QPointer<QWidget> cell;
        QPointer<TapIcon> sound;
        QPointer<TapIcon> vibration;
    };
    std::vector<Row> rows;
};

ReminderSettingsVC::ReminderSettingsVC(AppContext& context)
    : context_(context), views_(std::make_unique<Views>()) {
    // The store function keeps a reference to the context, so the context must outlive the model.
    model_ = std::make_unique<ReminderSettingsModel>(
        context.prefs().reminderSettings(),
        [&context](const std::vector<ReminderItemSetting>& items) {
            context.prefs().setReminderSettings(items);
        });
}

ReminderSettingsVC::~ReminderSettingsVC() = default;

void ReminderSettingsVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    ui::setBackground(view(), ui::DynamicColor::named("c.bg.table"));
    setupNavView(std::string(ReminderSettingsModel::kTitle));
    auto* page = new QWidget;
    auto column = ui::Column(page);
    for (std::size_t i = 0; i < model_->items().size(); ++i) {
        auto* c = makeView<TapCell>();
        // The cell ignores presses, so it neither highlights nor selects; only the two icons
        // react.
        c->setSelectable(false);
        c->setBottomLine(false, ui::DynamicColor::named("c.separator"));
        const auto name = ReminderSettingsModel::title(model_->items()[i].type);
        auto* title =
            new QLabel(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        title->setFont(ui::qtFont(ui::Font::system(17)));
        ui::setTextColor(title, ui::DynamicColor::named("c.main"));
        auto* sound = new TapIcon;
        auto* vibration = new TapIcon;
        // The action runs directly inside the icon's mouse event. The model changes before render,
        // which reads the tint back from it.
        sound->onTap = [this, i] {
            model_->toggleSound(i);
            render();
        };
        vibration->onTap = [this, i] {
            model_->toggleVibration(i);
            render();
        };
        auto row = ui::Row(c, {.margins = {kReminderInset, 0, kReminderInset, 0}});
        row.add(title, {.stretch = 1});
        row.add(sound, {.width = iconSide, .height = iconSide});
        row.addSpacing(kReminderInset);
        row.add(vibration, {.width = iconSide, .height = iconSide});
        column.add(c, {.height = rowHeight});
        views_->rows.push_back({c, sound, vibration});
    }
    column.addStretch();
    makeScrolledList(contentView(), page, ui::DynamicColor::named("c.bg.table"));
    // The tint is baked into each pixmap, so a new theme shows only after the pixmaps are made
    // again.
    themeChanged_ =
        ui::connectWhileAlive(*this, context_.events().themeChange, [this] { render(); });
    render();
}

void ReminderSettingsVC::render() {
    const QSize side(iconSide, iconSide);
    for (std::size_t i = 0; i < views_->rows.size(); ++i) {
        const auto& row = views_->rows[i];
        // A row whose icons are gone is passed over, and the others are still drawn.
        if (!row.sound || !row.vibration) continue;
        const qreal scale = row.sound->devicePixelRatioF();
        auto tinted = [&](std::string_view image, const std::string& tint) {
            QPixmap p = ui::templatePixmap(image, side, ui::namedQColor(tint), scale);
            // With the ratio set, Qt counts the pixmap's size in logical units: at scale 2, 46
            // pixels cover 23, the icon's side.
            p.setDevicePixelRatio(scale);
            return p;
        };
        row.sound->setPixmap(tinted("i.remind.sound", soundTint(i)));
        row.vibration->setPixmap(tinted("i.remind.vibration", vibrationTint(i)));
    }
}

// Null before viewDidLoad, past the last row, or once the widget has been destroyed.
QWidget* ReminderSettingsVC::cell(std::size_t index) const {
    return index < views_->rows.size() ? views_->rows[index].cell.data() : nullptr;
}
QWidget* ReminderSettingsVC::soundIcon(std::size_t index) const {
    return index < views_->rows.size() ? views_->rows[index].sound.data() : nullptr;
}
QWidget* ReminderSettingsVC::vibrationIcon(std::size_t index) const {
    return index < views_->rows.size() ? views_->rows[index].vibration.data() : nullptr;
}
std::string ReminderSettingsVC::soundTint(std::size_t index) const {
    // An index past the list reads as off and gives the off tint.
    const bool on = index < model_->items().size() && model_->items()[index].isSoundOpen;
    return std::string(on ? kOnTint : kOffTint);
}
std::string ReminderSettingsVC::vibrationTint(std::size_t index) const {
    const bool on = index < model_->items().size() && model_->items()[index].isVibrationOpen;
    return std::string(on ? kOnTint : kOffTint);
}

}  // namespace fc::settings
