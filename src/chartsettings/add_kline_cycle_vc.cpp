/*
 * Shows the cycles as a grid of tappable cells and takes new ones through an input bar that rides
 * on the keyboard. Taps, badge clicks and the bar's input go to the model, and the model's changed
 * signal leads back to render, which fits the cells to the model's list plus one trailing plus
 * cell. Cell i stands for cycle i, and the whole screen relies on that match. The bar is placed
 * apart from the grid by placeInputBar, which reads barUp and keyboardHeight and runs on keyboard
 * signals and on every resize of the root view.
 */
#include "chartsettings/add_kline_cycle_vc.h"

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qscrollarea.h>

#include <cmath>

#include "base/app_events.h"
#include "chartsettings/cycle_input_view.h"
#include "chartsettings/setting_views.h"
#include "shell/app_context.h"
#include "shell/toasts.h"
#include "ui/animation.h"
#include "ui/dynamic_color.h"
#include "ui/hairline.h"
#include "ui/layout_builder.h"
#include "ui/safe_area.h"
#include "ui/while_alive.h"

namespace fc::chartsettings {
namespace {

constexpr std::size_t kColumns = 4;
constexpr double kHeightRatio = 0.52;
constexpr int kBadgeSize = 15;
constexpr int kPlusSize = 15;

// One cell of the grid: a cycle (marked or not, with a delete badge when it is the user's own)
// or, last, the plus cell.
class CommonKlineCycleCell : public TapCell {
public:
    // Only the title is in the layout; the badge and the plus image are plain children that
    // resizeEvent places by hand.
    CommonKlineCycleCell() {
        setTheme_borderColor(ui::DynamicColor::named("c.tf.border"));
        lblTitle = makeLabel({}, 17, "c.main");
        ui::Column(this).add(lblTitle, {.stretch = 1});
        btnDelete = new ImageButton("i.cycle.delete", {kBadgeSize, kBadgeSize}, std::nullopt, this);
        btnDelete->setObjectName(QStringLiteral("cycleDelete"));
        btnDelete->setFixedSize(kBadgeSize, kBadgeSize);
        ivAdd = new ImageView("i.nav.add", {kPlusSize, kPlusSize}, "c.main", this);
    }

    // Must run before refresh. It shows the badge on every cycle cell, and refresh then hides it
    // again for a built-in cycle. Because cells are reused, a former plus cell also gets its title
    // back here.
    void applyLastCell(bool last) {
        isLastCell = last;
        btnDelete->setHidden(last);
        lblTitle->setHidden(last);
        ivAdd->setVisible(last);
        if (last) {
            setObjectName(QStringLiteral("cycleAddCell"));
            ui::setBackground(this, ui::DynamicColor::named("c.cell.check0"));
        }
    }
    void refresh(const CycleCell& cell) {
        btnDelete->setVisible(cell.isCustomized);
        lblTitle->setText(qtext(cell.cycle.description()));
        setObjectName(qtext("cycle:" + cell.cycle.description()));
        ui::setBackground(
            this, ui::DynamicColor::named(cell.isChecked ? "c.cell.check1" : "c.cell.check0"));
    }

    bool isLastCell = false;
    QLabel* lblTitle = nullptr;
    ImageButton* btnDelete = nullptr;
    ImageView* ivAdd = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override {
        TapCell::resizeEvent(event);
        // One device pixel: at a pixel ratio of 2 the border is 0.5 wide. The inner max keeps a
        // ratio below 1 from making it thicker than 1.
        setLayerBorderWidth(1.0 / std::max(1.0, devicePixelRatioF()));
        btnDelete->move(width() - kBadgeSize, 0);
        ivAdd->setGeometry(rect());
    }
};

// The grid's content: four cells a row, each a quarter of the width and 0.52 of that high.
class CycleGrid : public QWidget {
public:
    std::vector<CommonKlineCycleCell*> cells;

    // Both edges of a column come from the same rounding, so neighbours meet without gap or
    // overlap. At width 390, w is 97.5 and h is floor(50.7) = 50; the column edges fall at 0, 98,
    // 195, 293 and 390.
    void place() {
        const double w = width() / static_cast<double>(kColumns);
        const double h = std::floor(w * kHeightRatio);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int col = static_cast<int>(i % kColumns);
            const int row = static_cast<int>(i / kColumns);
            const int x0 = static_cast<int>(std::round(col * w));
            const int x1 = static_cast<int>(std::round((col + 1) * w));
            cells[i]->setGeometry(x0, static_cast<int>(row * h), x1 - x0, static_cast<int>(h));
        }
        // Rounds up to whole rows: 9 cells give (9 + 3) / 4 = 3 rows. The minimum height is what
        // makes the scroll area scroll, and it is set only when it differs because place also runs
        // inside resizeEvent.
        const int rows = static_cast<int>((cells.size() + kColumns - 1) / kColumns);
        const int height = static_cast<int>(rows * h);
        if (minimumHeight() != height) setMinimumHeight(height);
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
};

}  // namespace

// The widgets belong to their Qt parents; a QPointer turns null when its widget is destroyed,
// which placeInputBar checks for the input bar.
struct AddKlineCycleVC::Views {
    QPointer<QScrollArea> scroll;
    QPointer<CycleGrid> grid;
    QPointer<CycleInputView> input;
    bool barUp = false;
    double keyboardHeight = 0;
};

AddKlineCycleVC::AddKlineCycleVC(AppContext& context)
    : context_(context), model_(context.prefs()), views_(std::make_unique<Views>()) {}

// Defined here because the header only declares Views, and unique_ptr needs the complete type to
// delete it.
AddKlineCycleVC::~AddKlineCycleVC() = default;

CycleInputView* AddKlineCycleVC::cycleInputView() const {
    return views_->input;
}

void AddKlineCycleVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView("添加常用周期");
    auto& v = *views_;

    v.scroll = new BaseScrollView;
    v.scroll->setWidgetResizable(true);
    v.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::setBackground(v.scroll->viewport(), ui::DynamicColor::named("c.bg"));
    v.grid = new CycleGrid;
    v.scroll->setWidget(v.grid);
    ui::Column(contentView()).add(v.scroll, {.stretch = 1});

    // The input bar lies under the screen's bottom edge until the keyboard comes up.
    v.input = new CycleInputView(context_.toasts(), ui::safeAreaInsets().bottom, view());
    v.input->setObjectName(QStringLiteral("cycleInputView"));
    connections_.push_back(ui::connectWhileAlive(
        *this, v.input->addCycle,
        [this](std::int64_t number, KlineCycleUnit unit) { addCycle(number, unit); }));
    // Reports resizes of the watched view and returns false, so the view still handles the event
    // itself. onResize has to be set before the filter is installed, since calling an empty
    // std::function throws.
    struct ResizeFollower : QObject {
        std::function<void()> onResize;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Resize) onResize();
            return false;
        }
    };
    auto* follower = new ResizeFollower;
    follower->setParent(view());
    follower->onResize = [this] { placeInputBar(0); };
    view()->installEventFilter(follower);

    auto& events = context_.events();
    connections_.push_back(
        ui::connectWhileAlive(*this, events.keyboardWillShow, [this, &events](double height) {
            // Both fields are stored before the call because placeInputBar computes the target
            // from them, as do later resizes.
            views_->barUp = true;
            views_->keyboardHeight = height;
            placeInputBar(events.keyboardAnimationDuration);
        }));
    connections_.push_back(ui::connectWhileAlive(*this, events.keyboardWillHide, [this, &events] {
        views_->barUp = false;
        placeInputBar(events.keyboardAnimationDuration);
    }));
    connections_.push_back(ui::connectWhileAlive(*this, model_.changed, [this] { render(); }));
    render();
    placeInputBar(0);
}

// Moves the bar to its place for the current keyboard state. In a view 800 high with a keyboard of
// 300, a bar 50 high would go to y = 450; with the keyboard down it goes to y = 800, just past the
// bottom edge. Zero seconds moves it at once, otherwise it slides from where it is now.
void AddKlineCycleVC::placeInputBar(double seconds) {
    auto& v = *views_;
    if (!v.input) return;
    const int height = CycleInputView::kHeight;
    const int width = view()->width();
    const int y = v.barUp
                      ? view()->height() - static_cast<int>(std::lround(v.keyboardHeight)) - height
                      : view()->height();
    v.input->resize(width, height);
    v.input->raise();
    if (seconds <= 0) {
        v.input->move(0, y);
        return;
    }
    ui::slide({{v.input, v.input->pos(), QPoint(0, y)}}, seconds);
}

// Cells are added and dropped only at the end, so the index each one captured when made stays its
// position in the grid.
void AddKlineCycleVC::render() {
    auto& v = *views_;
    const auto& cells = model_.cells();
    // One cell per cycle and the plus cell; cells are kept and reused as the grid changes.
    while (v.grid->cells.size() < cells.size() + 1) {
        auto* cell = new CommonKlineCycleCell;
        cell->setParent(v.grid);
        const std::size_t index = v.grid->cells.size();
        QObject::connect(cell, &QPushButton::clicked, [this, index] { tapItem(index); });
        // Looks the cycle up at click time, since the cell may stand for another one by now.
        // Removing one cycle makes render drop the trailing cell, the old plus cell, so the
        // clicked cell outlives its own click.
        QObject::connect(cell->btnDelete, &QAbstractButton::clicked, [this, index] {
            if (index < model_.cells().size() && model_.cells()[index].isCustomized) {
                model_.remove(index);
            }
        });
        cell->show();
        v.grid->cells.push_back(cell);
    }
    while (v.grid->cells.size() > cells.size() + 1) {
        delete v.grid->cells.back();
        v.grid->cells.pop_back();
    }
    for (std::size_t i = 0; i < v.grid->cells.size(); ++i) {
        auto* cell = v.grid->cells[i];
        const bool last = i == cells.size();
        cell->applyLastCell(last);
        if (!last) cell->refresh(cells[i]);
    }
    // A change in the number of cells need not resize the grid, so resizeEvent can't be relied on
    // to place new ones.
    v.grid->place();
}

// The index just past the last cycle is the plus cell. The size is read at each tap, so this holds
// after the grid has grown or shrunk.
void AddKlineCycleVC::tapItem(std::size_t index) {
    if (index == model_.cells().size()) {
        views_->input->beginInput();
        return;
    }
    model_.toggle(index);
}

void AddKlineCycleVC::addCycle(std::int64_t number, KlineCycleUnit unit) {
    if (!model_.add(number, unit)) {
        context_.toasts().toast(AddKlineCycleModel::kDuplicate, ui::ToastPosition::center, 2.0);
        return;
    }
    auto& v = *views_;
    // The new cycle is the model's last one, and render has already given it a cell through
    // changed. If 12 cycles become 13, it is index 12 and the plus cell moves to 13.
    const std::size_t index = model_.cells().size() - 1;
    if (index < v.grid->cells.size()) v.scroll->ensureWidgetVisible(v.grid->cells[index], 0, 0);
}

}  // namespace fc::chartsettings
