#pragma once

#include <QtWidgets/qwidget.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/kline_cycle_model.h"
#include "store/indicator_model.h"
#include "ui/chart/pie_chart.h"

class QVariantAnimation;

namespace fc {

// What a slice of the circular menu stands for: an indicator, a cycle, or the texts "clear" and
// "setting".
using CircleMenuItem = std::variant<IndicatorModel, KlineCycleModel>;
using CircleMenuData = std::variant<IndicatorModel, KlineCycleModel, std::string>;

// Told what the circular menu's user did; the menu removes itself afterwards either way.
class CircleMenuDelegate {
public:
    virtual ~CircleMenuDelegate() = default;
    // A slice was chosen: its item, and the menu's label and type.
    virtual void onSwitchMenu(const CircleMenuData& data, const std::optional<std::string>& label,
                              int type) {
        (void)data, (void)label, (void)type;
    }
    // The menu was dismissed by a touch outside the pie.
    virtual void onMenuClear() {}
};

// A ring of equal slices over the whole window: one per item, then "clear" (type 1 only) and
// "setting", with the centre text in the hole. The 250-point pie is centred horizontally with its
// top at `top`. A tap on a slice reports its item; a touch outside the pie's square dismisses the
// menu; a tap inside the square that hits no slice does nothing. Types: 1 trend indicators, 2
// cycles, 3 volume indicators, 4 wave indicators.
class CircleMenuView : public QWidget {
public:
    static constexpr double kPieSize = 250;

    CircleMenuView(std::string centerText, int type, std::optional<std::string> label,
                   const std::vector<CircleMenuItem>& items,
                   std::weak_ptr<CircleMenuDelegate> delegate, const QRect& frame, double top,
                   QWidget* parent = nullptr);
    ~CircleMenuView() override;

    int type() const { return type_; }
    const std::optional<std::string>& label() const { return label_; }
    const std::string& centerText() const { return centerText_; }
    const ui::chart::PieChart& pie() const { return pie_; }
    const std::vector<CircleMenuData>& sliceData() const { return data_; }
    // The pie's square in the menu's points; nothing once the menu was dismissed.
    std::optional<QRectF> pieRect() const;

    // The slice's item goes to the delegate and the menu removes itself.
    void choose(std::size_t slice);
    // Closes the menu as a touch outside the pie does (Esc).
    void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void removeFromScreen();

    std::string centerText_;
    int type_;
    std::optional<std::string> label_;
    std::weak_ptr<CircleMenuDelegate> delegate_;
    ui::chart::PieChart pie_;
    std::vector<CircleMenuData> data_;
    std::optional<QRectF> pieRect_;
    QVariantAnimation* animation_ = nullptr;
    bool pressedOnPie_ = false;
};

}  // namespace fc
