#pragma once

#include <QtWidgets/qwidget.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/kline_cycle_model.h"
#include "store/pref.h"

namespace fc {

class ChartLabel;

// Told which cycle the user tapped in the period picker.
class KLineCycleDelegate {
public:
    virtual ~KLineCycleDelegate() = default;
    virtual void didSelectCycle(const KlineCycleModel& cycle) = 0;
};

// The frames of the picker's cells: `itemCount` to a line, each (screen width - itemW) /
// itemCount wide and 50 high, line under line from the top left; section s starts s grid widths
// to the right.
struct CustomKlineCollectionViewLayout {
    int itemCount = 6;
    double itemW = 0;
    double screenWidth = 0;
    double gridWidth = 0;

    QRectF frame(std::size_t row, std::size_t section = 0) const;
};

// One cell of the picker: the cycle's own title ("5分钟", "1日") on "c.line.dash" when it is the
// current cycle, else on "c.nav", with a 0.5-point line of "c.bg" to its right and bottom.
class CycleCell : public QWidget {
public:
    explicit CycleCell(QWidget* parent = nullptr);

    void setModel(std::optional<KlineCycleModel> model, bool selected);
    const std::optional<KlineCycleModel>& model() const { return model_; }
    bool isSelect() const { return isSelect_; }
    std::string backgroundName() const;
    std::string text() const;
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ChartLabel* label_;
    std::optional<KlineCycleModel> model_;
    bool isSelect_ = false;
    bool pressed_ = false;
};

// The period picker: the enabled cycles as a grid of equal cells, six to a line, with the
// current cycle highlighted; a tap tells the delegate the cycle.
class KLineCycleView : public QWidget {
public:
    // The enabled cycles are those in `prefs`.
    explicit KLineCycleView(Preferences prefs, std::optional<KlineCycleModel> model = std::nullopt,
                            QWidget* parent = nullptr);

    std::optional<KlineCycleModel> model;  // the current cycle
    std::weak_ptr<KLineCycleDelegate> delegate;

    // Builds the grid afresh from the enabled cycles.
    void setupCollectionView();

    const std::vector<KlineCycleModel>& models() const { return models_; }
    // The grid's height: 50 points a line.
    int gridHeight() const { return gridHeight_; }
    const std::vector<CycleCell*>& cells() const { return cells_; }
    QSize sizeHint() const override;

private:
    void select(std::size_t row);

    Preferences prefs_;
    QWidget* contentView_;
    QWidget* collectionView_ = nullptr;
    std::vector<KlineCycleModel> models_;
    std::vector<CycleCell*> cells_;
    int gridHeight_ = 0;
};

}  // namespace fc
