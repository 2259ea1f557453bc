/*
 * Lays a dimmed screen with a fixed-height panel over the presenting one and lets the user pick a
 * commodity node from wrapping labels. viewDidLoad measures the names, gives the box sizes to the
 * grid and creates the labels in the same order, so one index links a node, its size and its
 * label. The grid asks the collection layout for frames whenever it is resized. A tap passes
 * through an event filter to choose, which tells the caller the index and then closes the panel
 * through the presenting screen.
 */
#include "chartsettings/exchange_commodities_vc.h"

#include <QtCore/qcoreevent.h>
#include <QtCore/qtimer.h>
#include <QtGui/qevent.h>
#include <QtGui/qfontmetrics.h>
#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qscrollarea.h>

#include <algorithm>
#include <cmath>

#include "quotes/custom_collection_view_layout.h"
#include "shell/base_vc.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/text_metrics.h"

namespace fc::chartsettings {
namespace {

constexpr int kSideMargin = 12;
constexpr int kHeaderHeight = 44;
constexpr int kCloseSize = 30;
constexpr int kGridTop = 10;
constexpr double kLabelHeight = 44;
constexpr double kLabelPadding = 10;
constexpr double kCornerRadius = 5;
constexpr int kDimAlpha = 191;  // black at 0.75 over the presenting screen

}  // namespace

// The node labels in wrapping lines, scrolled vertically when they do not fit.
class ExchangeCommoditiesVC::Grid : public QScrollArea {
public:
    // Takes one box size per label, in label order; the labels themselves are added afterwards
    // through `labels`.
    explicit Grid(std::vector<LabelCellLayout> sizes) : sizes_(std::move(sizes)) {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        content_ = new QWidget;
        // A scroll area leaves its widget's size alone unless told otherwise, so place() is what
        // sizes the content.
        setWidget(content_);
        ui::setBackground(viewport(), ui::DynamicColor::named("c.bg"));
    }
    QWidget* content() const { return content_; }
    // Filled by viewDidLoad. Entry i is drawn in the box of sizes_[i], so both must keep the order
    // of the nodes.
    std::vector<QLabel*> labels;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        place();
    }

private:
    // Wraps the boxes to the viewport's width and moves the labels onto them. It runs on a resize,
    // so the labels have to be added before the grid first gets its size.
    void place() {
        const double width = viewport()->width();
        const auto result =
            CustomCollectionViewLayout{}.layout(sizes_, width, viewport()->height());
        // The height is rounded up so the last line is not cut: a content height of 131.5 gives
        // 132.
        content_->resize(static_cast<int>(width),
                         static_cast<int>(std::ceil(result.contentHeight)));
        for (std::size_t i = 0; i < labels.size() && i < result.frames.size(); ++i) {
            const auto& f = result.frames[i];
            labels[i]->setGeometry(
                static_cast<int>(std::lround(f.x)), static_cast<int>(std::lround(f.y)),
                static_cast<int>(std::lround(f.width)), static_cast<int>(std::lround(f.height)));
        }
    }

    std::vector<LabelCellLayout> sizes_;
    QWidget* content_ = nullptr;
};

ExchangeCommoditiesVC::ExchangeCommoditiesVC(std::shared_ptr<ManagedExchangeModel> exchange,
                                             std::function<void(std::size_t)> selectAction)
    : exchange_(std::move(exchange)), selectAction_(std::move(selectAction)) {
    // The presenting screen stays in place underneath, which is what the translucent background
    // dims.
    presentationStyle = ui::PresentationStyle::overCurrentContext;
}

ExchangeCommoditiesVC::~ExchangeCommoditiesVC() = default;

void ExchangeCommoditiesVC::viewDidLoad() {
    ui::setBackground(view(), ui::DynamicColor(QColor(0, 0, 0, kDimAlpha)));

    panel_ = new QWidget(view());
    ui::setBackground(panel_, ui::DynamicColor::named("c.bg"));
    panel_->setAttribute(Qt::WA_StyledBackground);

    auto* header = new QWidget;
    ui::setBackground(header, ui::DynamicColor::named("c.dialog.header"));
    auto* title = new QLabel(QStringLiteral("显示全部"));
    title->setFont(ui::qtFont(ui::Font::system(15)));
    ui::setTextColor(title, ui::DynamicColor::named("c.secondary"));
    auto* close = new QPushButton;
    close->setFlat(true);
    close->setIcon(ui::namedImage("i.arrow.up"));
    // The icon is 24 by 24 inside the 30-point button, leaving 3 points on each side.
    close->setIconSize(QSize(kCloseSize - 6, kCloseSize - 6));
    QObject::connect(close, &QPushButton::clicked, [this] { this->close(); });
    close_ = close;
    auto headerRow = ui::Row(header, {.margins = {15, 0, 0, 0}});
    headerRow.add(title);
    headerRow.addStretch();
    headerRow.add(close, {.width = kCloseSize, .height = kCloseSize});

    // The boxes are measured in the strip's 17-point font; the labels draw in 18 points semibold.
    const QFontMetricsF metrics(ui::qtFont(ui::Font::system(17)));
    const QFont labelFont = ui::qtFont(ui::Font::system(18, ui::Font::Weight::semibold));
    std::vector<LabelCellLayout> sizes;
    // Without an exchange the list is empty and the panel shows its header over an empty grid.
    const auto nodes =
        exchange_ ? exchange_->items() : std::vector<std::shared_ptr<ManagedCommodityModel>>{};
    for (const auto& node : nodes) {
        // A name 35.2 wide is rounded up to 36 and gets 10 of padding, so its box is 46 wide and
        // 44 high.
        const double w =
            std::ceil(metrics.horizontalAdvance(QString::fromStdString(node->commodityName)));
        sizes.push_back({w + kLabelPadding, kLabelHeight});
    }
    grid_ = new Grid(sizes);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        auto* label = new QLabel(QString::fromStdString(nodes[i]->commodityName), grid_->content());
        label->setFont(labelFont);
        label->setAlignment(Qt::AlignCenter);
        // The mark is read once, while the labels are built; a later change of isChecked does not
        // recolour them.
        if (nodes[i]->isChecked) {
            // The checked node stands out as a chip, readable in both themes.
            ui::setTextColor(label, ui::DynamicColor::named("c.light"));
            ui::setBackground(label, ui::DynamicColor::named("c.main"));
        } else {
            ui::setTextColor(label, ui::DynamicColor::named("c.main"));
        }
        // The tap filter reads this back to learn which node was tapped. It is the position in
        // items(), the number the caller's selectAction receives.
        label->setProperty("nodeIndex", static_cast<qulonglong>(i));
        grid_->labels.push_back(label);
        labels_.push_back(label);
    }
    auto column = ui::Column(panel_);
    column.add(header, {.height = kHeaderHeight});
    auto body = column.column({.margins = {kSideMargin, kGridTop, kSideMargin, kSideMargin}}, 1);
    body.add(grid_, {.stretch = 1});

    // Taps on a label choose its node.
    struct TapFilter : QObject {
        // One filter serves all the labels. It is a child of the view, so it goes when the view
        // goes and needs no deletion here.
        ExchangeCommoditiesVC* owner;
        explicit TapFilter(ExchangeCommoditiesVC* o, QObject* parent) : QObject(parent), owner(o) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            // The press is consumed so that it does not travel on to the widgets behind the label;
            // the choice is made on the release.
            if (event->type() == QEvent::MouseButtonPress) return true;
            if (event->type() == QEvent::MouseButtonRelease) {
                owner->choose(watched->property("nodeIndex").toULongLong());
                return true;
            }
            return false;
        }
    };
    auto* filter = new TapFilter(this, view());
    for (auto* label : labels_) label->installEventFilter(filter);
    placePanel();
}

void ExchangeCommoditiesVC::viewDidLayoutSubviews() {
    placePanel();
}

// Puts the panel at the given top, or centres it half a bar height below the middle. With a view
// 375 wide and 600 high and a bar of 40, the width is 375 - 24 = 351, the centre 300 + 20 = 320
// and the top 320 - 122 = 198. A view narrower than both margins gives width 0, not a negative
// one.
void ExchangeCommoditiesVC::placePanel() {
    // A layout pass may come before viewDidLoad has made the panel.
    if (!panel_) return;
    const int width = std::max(view()->width() - 2 * kSideMargin, 0);
    const int height = static_cast<int>(kPanelHeight);
    int top = 0;
    if (originY) {
        top = static_cast<int>(std::lround(*originY));
    } else {
        const double centre = view()->height() / 2.0 + 0.5 * BaseVC::barHeight();
        top = static_cast<int>(std::lround(centre - height / 2.0));
    }
    panel_->setGeometry(kSideMargin, top, width, height);
}

// Hands the index on unchanged, then closes in a later turn of the event loop. The view is the
// timer's context object, so the call is dropped if the view is destroyed first.
void ExchangeCommoditiesVC::choose(std::size_t index) {
    // The caller moves the mark first; then the panel goes.
    if (selectAction_) selectAction_(index);
    // After the tap's own event has been handled: the label goes with the panel.
    QTimer::singleShot(0, view(), [this] { close(); });
}

// The close button and a picked label both end here. Without a presenting screen nothing happens.
void ExchangeCommoditiesVC::close() {
    if (presentingScreen()) presentingScreen()->dismiss(false);
}

}  // namespace fc::chartsettings
