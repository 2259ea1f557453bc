/*
 * Shows the model's rows as hand-placed cells in a scroll area and turns taps and drags into calls
 * on the model. Control runs in a loop: a tap or a finished drag edits the model, its changed
 * signal runs render(), and render() brings cells, positions and the bottom menu in line with
 * rows(). A drag moves the cell alone until release, when endDrag() hands the new place to the
 * model. viewDidLoad() must connect the signal before viewWillAppear() reloads, because that
 * reload produces the first rows.
 */
#include "chartsettings/kline_cycle_setting_vc.h"

#include <QtCore/qpointer.h>
#include <QtGui/qevent.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qscrollarea.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "chartsettings/add_kline_cycle_vc.h"
#include "chartsettings/setting_views.h"
#include "shell/app_context.h"
#include "ui/animation.h"
#include "ui/dynamic_color.h"
#include "ui/hairline.h"
#include "ui/layout_builder.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"
#include "ui/while_alive.h"

namespace fc::chartsettings {
namespace {

constexpr int kRowHeight = KlineCycleSettingVC::kRowHeight;
constexpr int kBarHeight = KlineCycleSettingVC::kBottomBarHeight;
constexpr int kCheckSize = 25;
constexpr int kControlWidth = 52;
constexpr int kControlGap = 20;
constexpr int kSeparatorHeight = 30;
constexpr double kMenuSeconds = 0.24;

// The row's drag handle: press, move and release report the pointer's vertical travel.
class DragHandle : public QWidget {
public:
    std::function<void()> began;
    std::function<void(int)> moved;
    std::function<void(int)> ended;

    DragHandle() {
        setObjectName(QStringLiteral("cycleDrag"));
        auto* image = new ImageView("i.edit.move", {22, 22}, "c.secondary", this);
        ui::Column(this).add(image, {.stretch = 1});
    }

protected:
    // Not passed on to QWidget, which would ignore the press and let it reach the cell, marking
    // the row when the user meant to drag.
    void mousePressEvent(QMouseEvent* e) override {
        startY_ = e->globalPosition().y();
        dragging_ = true;
        if (began) began();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (dragging_ && moved) moved(travel(e));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!dragging_) return;
        dragging_ = false;
        if (ended) ended(travel(e));
    }

private:
    int travel(QMouseEvent* e) const {
        // Measured in global coordinates: the handle moves along with its row, so a local position
        // would shift under the pointer and the travel would be wrong.
        return static_cast<int>(std::lround(e->globalPosition().y() - startY_));
    }
    double startY_ = 0;
    bool dragging_ = false;
};

// One common cycle: its mark, its title, the move-to-top button and the drag handle.
class KlineCycleCell : public TapCell {
public:
    // The mark and the title let the mouse through, so a tap on them counts as a tap on the cell,
    // while the button and the handle keep theirs.
    KlineCycleCell() {
        checkButton = new ImageView("i.cycle.check.0", {kCheckSize, kCheckSize});
        titleLabel = makeLabel({}, 17, "c.main", Qt::AlignLeft | Qt::AlignVCenter);
        btnTop = new ImageButton("i.cycle.move.top", {22, 22});
        btnTop->setObjectName(QStringLiteral("cycleTop"));
        auto* separator = new QWidget;
        ui::setBackground(separator, ui::DynamicColor::named("c.separator"));
        handle = new DragHandle;
        auto row = ui::Row(this, {.margins = {12, 0, 0, 0}});
        row.add(checkButton, {.width = kCheckSize, .height = kCheckSize});
        row.addSpacing(15);
        row.add(titleLabel, {.stretch = 1});
        row.add(btnTop, {.width = kControlWidth, .height = kRowHeight});
        row.add(separator, {.width = 1, .height = kSeparatorHeight});
        row.addSpacing(kControlGap);
        row.add(handle, {.width = kControlWidth, .height = kRowHeight});
        line = new ui::Hairline(this);
        line->setColor(ui::DynamicColor::named("c.separator"));
    }

    // Sets again whatever depends on the row, because a cell is reused for the row that now stands
    // at its place.
    void refresh(const CycleRow& row) {
        titleLabel->setText(qtext(row.cycle.description()));
        setObjectName(qtext("cycleRow:" + row.cycle.description()));
        checkButton->setImage(row.isChecked ? "i.cycle.check.1" : "i.cycle.check.0");
        ui::setBackground(this, ui::DynamicColor::named(row.isChecked ? "c.cell.check1" : "c.bg"));
    }

    ImageView* checkButton = nullptr;
    QLabel* titleLabel = nullptr;
    ImageButton* btnTop = nullptr;
    DragHandle* handle = nullptr;
    ui::Hairline* line = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override {
        TapCell::resizeEvent(event);
        line->setGeometry(0, height() - 1, width(), 1);
    }
};

// The rows, each placed by the screen (a dragged row follows the pointer).
class RowsView : public QWidget {};

}  // namespace

// The widgets belong to Qt parents. The QPointers turn null if Qt deletes their widget; the cells
// are plain pointers, so render() must delete a cell and drop its entry together.
struct KlineCycleSettingVC::Views {
    QPointer<QScrollArea> scroll;
    QPointer<RowsView> rows;
    std::vector<KlineCycleCell*> cells;
    QPointer<QWidget> bottom;
    QPointer<QWidget> menu;
    bool menuShown = false;
    std::optional<std::size_t> dragRow;
};

KlineCycleSettingVC::KlineCycleSettingVC(AppContext& context)
    : context_(context), model_(context.prefs()), views_(std::make_unique<Views>()) {}

KlineCycleSettingVC::~KlineCycleSettingVC() = default;

void KlineCycleSettingVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView("常用周期设置");
    auto& v = *views_;

    v.scroll = new BaseScrollView;
    // The rows widget takes the viewport's width and at least its own minimum height, which is how
    // render() makes the list scroll.
    v.scroll->setWidgetResizable(true);
    v.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::setBackground(v.scroll->viewport(), ui::DynamicColor::named("c.bg"));
    v.rows = new RowsView;
    v.scroll->setWidget(v.rows);

    // The bar at the bottom: "添加常用周期", with the menu of the marked rows lying over it.
    const int safeBottom = static_cast<int>(std::lround(ui::safeAreaInsets().bottom));
    v.bottom = new QWidget;
    ui::setBackground(v.bottom, ui::DynamicColor::named("c.bg.left"));
    auto* addBar = new TapCell(v.bottom);
    addBar->setObjectName(QStringLiteral("cycleAddBar"));
    addBar->setGeometry(0, 0, 0, kBarHeight);
    auto addRow = ui::Row(addBar);
    addRow.addStretch();
    addRow.add(new ImageView("i.nav.add", {18, 18}, "c.main"), {.width = 18, .height = 18});
    addRow.addSpacing(2);
    addRow.add(makeLabel(QStringLiteral("添加常用周期"), 18, "c.main"));
    addRow.addStretch();
    v.menu = new QWidget(v.bottom);
    ui::setBackground(v.menu, ui::DynamicColor::named("c.bg.left"));
    auto menuRow = ui::Row(v.menu);
    struct MenuButton {
        const char* title;
        const char* background;
        int tag;
    };
    for (const MenuButton& b :
         {MenuButton{"取消", "c.nav", 0}, MenuButton{"删除", "c.bg.buy", 1}}) {
        auto* button = new TapCell;
        ui::setBackground(button, ui::DynamicColor::named(b.background));
        auto* title = makeLabel(QString::fromUtf8(b.title), 17, "c.main");
        if (b.tag == 1) ui::setTextColor(title, ui::DynamicColor(QColor(Qt::white)));
        ui::Column(button).add(title, {.stretch = 1});
        menuRow.add(button, {.stretch = 1});
        QObject::connect(button, &QPushButton::clicked, [this, tag = b.tag] {
            if (tag == 0) {
                model_.cancelMarks();
            } else {
                model_.deleteMarked();
            }
        });
    }
    // The add bar and the menu overlap inside the bottom widget without a layout, so this filter
    // places both when it resizes. A hidden menu sits at the widget's full height, just past its
    // lower edge, where the parent clips it; a shown one sits at 0 and covers the bar.
    struct BarPlacer : QObject {
        QWidget* addBar;
        Views* views;
        BarPlacer(QWidget* a, Views* v) : addBar(a), views(v) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Resize) {
                auto* bottom = static_cast<QWidget*>(watched);
                addBar->setGeometry(0, 0, bottom->width(), kBarHeight);
                views->menu->setGeometry(0, views->menuShown ? 0 : bottom->height(),
                                         bottom->width(), kBarHeight);
            }
            return false;
        }
    };
    auto* placer = new BarPlacer(addBar, &v);
    placer->setParent(v.bottom);
    v.bottom->installEventFilter(placer);
    QObject::connect(addBar, &QPushButton::clicked, [this] {
        if (auto* nav = navigationController()) {
            nav->push(ui::Screen::make<AddKlineCycleVC>(context_), true);
        }
    });

    auto column = ui::Column(contentView());
    column.add(v.scroll, {.stretch = 1});
    column.add(v.bottom, {.height = kBarHeight + safeBottom});

    connections_.push_back(ui::connectWhileAlive(*this, model_.changed, [this] { render(); }));
}

void KlineCycleSettingVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    // Read at each appearance, so a list changed while another screen was in front is picked up.
    model_.reload();
}

void KlineCycleSettingVC::render() {
    auto& v = *views_;
    const auto& rows = model_.rows();
    // Cell i shows row i for as long as it lives: when rows move, their content is written into
    // other cells and the cells keep their order. That is why the handlers may capture the index,
    // and why surplus cells are taken off the end below.
    while (v.cells.size() < rows.size()) {
        auto* cell = new KlineCycleCell;
        cell->setParent(v.rows);
        const std::size_t index = v.cells.size();
        QObject::connect(cell, &QPushButton::clicked, [this, index] { model_.toggleMark(index); });
        QObject::connect(cell->btnTop, &QAbstractButton::clicked,
                         [this, index] { model_.moveToTop(index); });
        cell->handle->began = [this, index] { beginDrag(index); };
        cell->handle->moved = [this](int dy) { dragBy(dy); };
        cell->handle->ended = [this](int dy) { endDrag(dy); };
        // A child added to a parent already on screen stays hidden until it is shown.
        cell->show();
        v.cells.push_back(cell);
    }
    while (v.cells.size() > rows.size()) {
        delete v.cells.back();
        v.cells.pop_back();
    }
    v.rows->setMinimumHeight(static_cast<int>(rows.size()) * kRowHeight);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        v.cells[i]->refresh(rows[i]);
        // Besides setting the width, this puts a cell that a drag left between two places back on
        // the grid: row 3 at y = 3 * 44 = 132.
        v.cells[i]->setGeometry(0, static_cast<int>(i) * kRowHeight, v.rows->width(), kRowHeight);
    }
    struct Follower : QObject {
        Views* views;
        explicit Follower(Views* v) : views(v) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Resize) {
                for (std::size_t i = 0; i < views->cells.size(); ++i) {
                    views->cells[i]->setGeometry(0, static_cast<int>(i) * kRowHeight,
                                                 views->rows->width(), kRowHeight);
                }
            }
            return false;
        }
    };
    // render() runs after each change of the model, so the property records that the filter is
    // installed; without it another filter would pile up at every render.
    if (!v.rows->property("followed").toBool()) {
        auto* follower = new Follower(&v);
        follower->setParent(v.rows);
        v.rows->installEventFilter(follower);
        v.rows->setProperty("followed", true);
    }
    showMenu(model_.menuShown());
}

void KlineCycleSettingVC::showMenu(bool shown) {
    auto& v = *views_;
    // Marking a second row renders again with the menu already up; returning here keeps the slide
    // from starting over.
    if (v.menuShown == shown) return;
    v.menuShown = shown;
    const QPoint to(0, shown ? 0 : v.bottom->height());
    v.menu->resize(v.bottom->width(), kBarHeight);
    v.menu->raise();
    ui::slide({{v.menu, v.menu->pos(), to}}, kMenuSeconds);
}

void KlineCycleSettingVC::beginDrag(std::size_t row) {
    auto& v = *views_;
    if (row >= v.cells.size()) return;
    v.dragRow = row;
    // Later siblings are painted over earlier ones, so without this the dragged cell would slip
    // under the rows below it.
    v.cells[row]->raise();
}

void KlineCycleSettingVC::dragBy(int dy) {
    auto& v = *views_;
    if (!v.dragRow) return;
    const int lowest = (static_cast<int>(v.cells.size()) - 1) * kRowHeight;
    // Measured from the row's resting place, because dy is the whole travel since the press. Row 1
    // of 5 with dy = -60 gives 44 - 60 = -16, held at 0; the lowest top is 4 * 44 = 176.
    const int y = std::clamp(static_cast<int>(*v.dragRow) * kRowHeight + dy, 0, lowest);
    v.cells[*v.dragRow]->move(0, y);
}

void KlineCycleSettingVC::endDrag(int dy) {
    auto& v = *views_;
    if (!v.dragRow) return;
    const std::size_t from = *v.dragRow;
    v.dragRow.reset();
    const int count = static_cast<int>(v.cells.size());
    // The nearest place wins: row 1 with dy = 70 gives (44 + 70) / 44 = 2.59, so the row goes to
    // 3. The clamp keeps a pull past either end inside the list.
    const double place = (static_cast<double>(from) * kRowHeight + dy) / kRowHeight;
    const auto to = static_cast<std::size_t>(
        std::clamp(static_cast<int>(std::lround(place)), 0, std::max(0, count - 1)));
    if (to == from) {
        // The model's move() returns without emitting when the place is unchanged, so render
        // directly to snap the cell back from where the drag left it.
        render();
        return;
    }
    model_.move(from, to);
}

}  // namespace fc::chartsettings
