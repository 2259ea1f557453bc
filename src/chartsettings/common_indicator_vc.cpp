/*
 * Shows each indicator group as a header over a block of chips and switches an indicator when its
 * chip is tapped. The views are built once from the model's groups; after that render only
 * recolours chips, so chip i of cell g must stay indicator i of group g. A tap goes to the model,
 * which either emits changed, leading to render, or returns a text that is shown as a toast.
 * Leaving the screen is passed on to the model.
 */
#include "chartsettings/common_indicator_vc.h"

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qscrollarea.h>

#include <cmath>

#include "chartsettings/setting_views.h"
#include "model/indicator_type.h"
#include "settings/system_settings_header.h"
#include "shell/app_context.h"
#include "shell/toasts.h"
#include "ui/dynamic_color.h"
#include "ui/layout_builder.h"
#include "ui/while_alive.h"

namespace fc::chartsettings {
namespace {

constexpr std::size_t kChipColumns = 3;

// One indicator: its name on the selected or unselected colour.
class IndicatorChip : public TapCell {
public:
    explicit IndicatorChip(const QString& title) {
        setObjectName(QStringLiteral("chip:") + title);
        lblTitle = makeLabel(title, 18, "c.main");
        ui::Column(this).add(lblTitle, {.stretch = 1});
    }
    void showEnabled(bool enabled) {
        ui::setBackground(this,
                          ui::DynamicColor::named(enabled ? "c.cell.check1" : "c.cell.check0"));
    }
    QLabel* lblTitle = nullptr;
};

// A group's chips, three a line, a device pixel apart over the cell's background.
class IndicatorSettingCell : public QWidget {
public:
    std::vector<IndicatorChip*> chips;

    IndicatorSettingCell() { ui::setBackground(this, ui::DynamicColor::named("c.cell.header")); }

    // The height of `count` chips at `width`.
    static int heightFor(std::size_t count, int width, double spacing) {
        // Three chips leave two gaps to take off the width: 302 with a spacing of 1 gives chips
        // 100 wide.
        const double w = (width - 2 * spacing) / static_cast<double>(kChipColumns);
        const double h = w * CommonIndicatorVC::kChipRatio;
        // Rounds up to full lines, so 7 chips take 3 lines with 2 gaps between them. The total is
        // rounded up as well, which keeps the last line from being cut.
        const auto lines = (count + kChipColumns - 1) / kChipColumns;
        return static_cast<int>(
            std::ceil(static_cast<double>(lines) * h +
                      (lines > 0 ? static_cast<double>(lines - 1) * spacing : 0)));
    }
    void place() {
        // Without a width the chip size would come out negative.
        if (width() <= 0) return;
        const double s = 1.0 / std::max(1.0, devicePixelRatioF());
        const double w = (width() - 2 * s) / static_cast<double>(kChipColumns);
        const double h = w * CommonIndicatorVC::kChipRatio;
        for (std::size_t i = 0; i < chips.size(); ++i) {
            const auto col = static_cast<double>(i % kChipColumns);
            const auto line = static_cast<double>(i / kChipColumns);
            // Both edges are floored from exact positions, so rounding errors don't add up along a
            // line. At width 302 and a pixel ratio of 1 the chips cover 0 to 100, 101 to 201 and
            // 202 to 302.
            const int x0 = static_cast<int>(std::floor(col * (w + s)));
            const int x1 = static_cast<int>(std::floor(col * (w + s) + w));
            const int y0 = static_cast<int>(std::floor(line * (h + s)));
            const int y1 = static_cast<int>(std::floor(line * (h + s) + h));
            chips[i]->setGeometry(x0, y0, x1 - x0, y1 - y0);
        }
        const int needed = heightFor(chips.size(), width(), s);
        // setFixedHeight also sets the minimum height, so comparing that is enough to tell whether
        // the height is already right. The check stops the resize it causes from setting it again.
        if (minimumHeight() != needed) setFixedHeight(needed);
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
};

}  // namespace

// One cell per group, in the order of the model's groups.
struct CommonIndicatorVC::Views {
    std::vector<IndicatorSettingCell*> cells;
};

CommonIndicatorVC::CommonIndicatorVC(AppContext& context)
    : context_(context),
      model_(context.db(), context.chartSettingEvents()),
      views_(std::make_unique<Views>()) {}

CommonIndicatorVC::~CommonIndicatorVC() = default;

// Builds the widgets for good: the model loads its groups at construction and later changes only
// their flags, so the indices captured by the chips stay right.
void CommonIndicatorVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView("常用指标设置");
    auto& v = *views_;

    auto* scroll = new BaseScrollView;
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::setBackground(scroll->viewport(), ui::DynamicColor::named("c.bg.table"));
    auto* content = new QWidget;
    auto column = ui::Column(content);
    const auto& groups = model_.groups();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        auto* header = new settings::SystemSettingsHeader;
        header->setTitle(std::string(json::toWire(groups[g].group)));
        ui::setTextColor(header->lblTitle(), ui::DynamicColor::named("c.secondary"));
        column.add(header, {.height = kHeaderHeight});
        auto* cell = new IndicatorSettingCell;
        for (std::size_t i = 0; i < groups[g].indicators.size(); ++i) {
            auto* chip = new IndicatorChip(qtext(std::string(title(groups[g].indicators[i].type))));
            chip->setParent(cell);
            QObject::connect(chip, &QPushButton::clicked, [this, g, i] {
                // A text comes back only when nothing was switched; a success returns none and
                // redraws through changed.
                if (auto refusal = model_.toggle(g, i)) {
                    context_.toasts().toast(*refusal, ui::ToastPosition::center, 2.0);
                }
            });
            cell->chips.push_back(chip);
        }
        // Added without a height, since the cell sets its own in place once it has a width.
        column.add(cell);
        v.cells.push_back(cell);
    }
    column.addStretch();
    scroll->setWidget(content);
    ui::Column(contentView()).add(scroll, {.stretch = 1});

    connections_.push_back(ui::connectWhileAlive(*this, model_.changed, [this] { render(); }));
    // The model emits nothing when it loads, so the first colours need a direct call.
    render();
}

void CommonIndicatorVC::render() {
    auto& v = *views_;
    const auto& groups = model_.groups();
    for (std::size_t g = 0; g < groups.size() && g < v.cells.size(); ++g) {
        for (std::size_t i = 0; i < groups[g].indicators.size(); ++i) {
            v.cells[g]->chips[i]->showEnabled(groups[g].indicators[i].enable);
        }
    }
}

// Announces on every disappearance, whether or not an indicator was switched.
void CommonIndicatorVC::viewDidDisappear(bool animated) {
    BaseVC::viewDidDisappear(animated);
    model_.disappeared();
}

}  // namespace fc::chartsettings
