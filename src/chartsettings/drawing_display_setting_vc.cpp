/*
 * Shows the drawing kinds in a scrolling column, one row to a stored setting, and passes a row's
 * change on to the model. The model gets two callbacks here: one writes the whole list to the
 * preferences, the other emits the changed setting on the shared events. Rows receive the model's
 * own setting objects, so the list the model stores already holds what a row edited.
 */
#include "chartsettings/drawing_display_setting_vc.h"

#include <QtWidgets/qscrollarea.h>

#include "shell/app_context.h"
#include "shell/base_view.h"
#include "store/chart_setting_events.h"
#include "ui/dynamic_color.h"
#include "ui/layout_builder.h"

namespace fc::chartsettings {

DrawingDisplaySettingVC::DrawingDisplaySettingVC(AppContext& context,
                                                 std::shared_ptr<ChartSettingEvents> events)
    : model_(
          context.prefs().drawingDisplaySettings(),
          [prefs = context.prefs()](const std::vector<DrawingDisplaySetting>& list) {
              prefs.setDrawingDisplaySettings(list);
          },
          [events](const DrawingDisplaySetting& changed) {
              // Without events the change is still stored; it is just not announced.
              if (events) events->drawingDisplay.emit(changed);
          }) {}

DrawingDisplaySettingVC::~DrawingDisplaySettingVC() = default;

void DrawingDisplaySettingVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView(std::string(DrawingDisplaySettingModel::kTitle));
    auto* list = new BaseScrollView;
    list->setWidgetResizable(true);
    auto* rows = new QWidget;
    ui::setBackground(list->viewport(), std::nullopt);
    auto column = ui::Column(rows);
    for (const auto& setting : model_.settings()) {
        // The setting goes in before updateContent, which has nothing to show until then.
        auto* cell = makeView<DrawingDisplaySettingCell>();
        cell->setting = setting;
        cell->updateContent();
        cell->delegate = this;
        cell->setBottomLine(false, ui::DynamicColor::named("c.separator"));
        column.add(cell, {.height = kRowHeight});
        cells_.push_back(cell);
    }
    column.addStretch();
    list->setWidget(rows);
    ui::Column(contentView()).add(list, {.stretch = 1});
}

void DrawingDisplaySettingVC::settingChanged(const DrawingDisplaySetting& setting) {
    model_.settingChanged(setting);
}

}  // namespace fc::chartsettings
