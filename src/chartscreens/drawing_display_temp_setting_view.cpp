/*
 * Builds a card over the contract detail with a switch for each drawing setting and two buttons
 * that set them together. The constructor makes the rows once from the model's list, fills them
 * and shows the panel. After that a switch or button changes the model first, and reloadRows then
 * copies the model's state back into the labels and switches, so the widgets never decide what is
 * shown. Closing hides the panel and leaves its deletion to the event loop.
 */
#include "chartscreens/drawing_display_temp_setting_view.h"

#include <QtCore/qcoreevent.h>
#include <QtGui/qpainter.h>
#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>

#include <algorithm>
#include <string>
#include <utility>

#include "chartscreens/drawing_display_panel_model.h"
#include "keyboards/switch_view.h"
#include "shell/base_vc.h"
#include "ui/dynamic_color.h"
#include "ui/follow_size.h"
#include "ui/font.h"
#include "ui/key_answers.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/text_metrics.h"

namespace fc {

namespace {

constexpr int kCardMargin = 12;
constexpr int kIconSize = 20;
constexpr int kCloseSize = 44;
constexpr int kButtonHeight = 40;
constexpr int kButtonInset = 16;
constexpr int kButtonBottom = 15;
constexpr int kButtonGap = 20;
constexpr int kSwitchHeight = 30;
constexpr int kSwitchWidth = 80;

// A square button that draws a named template image tinted with a named colour, resolved when
// it paints.
class TintedImageButton : public QAbstractButton {
public:
    TintedImageButton(const char* image, const char* tint, QWidget* parent)
        : QAbstractButton(parent), image_(image), tint_(tint) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QSize size(kIconSize, kIconSize);
        const QPixmap pixmap =
            ui::templatePixmap(image_, size, ui::namedQColor(tint_), devicePixelRatioF());
        // The icon keeps its size in the middle of a larger click area: in the 44 by 44 close
        // button it starts at (44 - 20) / 2 = 12 on both axes.
        painter.drawPixmap(
            QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size),
            pixmap);
    }

private:
    // Only the pointers are kept, so the names passed in must outlive the button, as string
    // literals do.
    const char* image_;
    const char* tint_;
};

// The header's icon, drawn the same way.
class TintedImageView : public QWidget {
public:
    TintedImageView(const char* image, const char* tint, QWidget* parent)
        : QWidget(parent), image_(image), tint_(tint) {}

protected:
    // Unlike the button, this image fills the whole widget, so the layout decides its size.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(rect(), ui::templatePixmap(image_, size(), ui::namedQColor(tint_),
                                                      devicePixelRatioF()));
    }

private:
    const char* image_;
    const char* tint_;
};

QPushButton* panelButton(const char* text, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    // Most styles leave the background of a flat button unpainted, so auto-fill is switched on for
    // the colour set below.
    button->setFlat(true);
    button->setAutoFillBackground(true);
    ui::setBackground(button, ui::DynamicColor::named("c.dialog.header"));
    ui::setTextColor(button, ui::DynamicColor::named("c.text.inverted"));
    return button;
}

}  // namespace

// One row: the kind's title at the left, its switch at the right, a hairline below.
struct DrawingDisplayTempSettingView::Row : SwitchViewDelegate {
    // The widgets belong to the card through Qt's parent links and the Row only points at them, so
    // card_ has to exist before the first Row is made.
    Row(DrawingDisplayTempSettingView& panel, std::size_t index)
        : panel(&panel), index(index), view(new QWidget(panel.card_)) {
        title = new QLabel(view);
        ui::setTextColor(title, ui::DynamicColor::named("c.main"));
        line = new QWidget(view);
        ui::setBackground(line, ui::DynamicColor::named("c.separator"));
        // Segment 0 hides and segment 1 shows, the same numbers reloadRows passes to setState.
        switchView = new SwitchView({QStringLiteral("隐藏"), QStringLiteral("显示")}, 1, {}, view);
        auto column = ui::Column(view);
        auto row = column.row({.margins = {16, 0, 16, 0}}, 1);
        row.add(title, {.stretch = 1});
        row.add(switchView, {.width = kSwitchWidth, .height = kSwitchHeight});
        column.add(line, {.height = 1});
    }
    // The new state is not read from the switch: the model flips its own entry. That is right only
    // while both agreed before the tap, which reloadRows restores after each change.
    void switchStateChanged() override { panel->toggle(index); }

    DrawingDisplayTempSettingView* panel;
    std::size_t index;
    QWidget* view;
    QLabel* title = nullptr;
    QWidget* line = nullptr;
    SwitchView* switchView = nullptr;
};

DrawingDisplayTempSettingView::DrawingDisplayTempSettingView(QWidget* over, DetailContainer& detail)
    : QWidget(over), model_(std::make_unique<DrawingDisplayPanelModel>(detail)) {
    setObjectName("drawingDisplayTempSetting");
    card_ = new QWidget(this);
    card_->setAutoFillBackground(true);
    ui::setBackground(card_, ui::DynamicColor::named("c.bg"));
    auto* header = new QWidget(card_);
    header->setAutoFillBackground(true);
    ui::setBackground(header, ui::DynamicColor::named("c.dialog.header"));
    auto* icon = new TintedImageView("i.drawing.display", "c.main", header);
    title_ = new QLabel(QString::fromUtf8(titleText), header);
    title_->setFont(ui::qtFont(ui::Font::system(20, ui::Font::Weight::medium)));
    ui::setTextColor(title_, ui::DynamicColor::named("c.main"));
    close_ = new TintedImageButton("i.x", "c.main", header);
    QObject::connect(close_, &QAbstractButton::clicked, this, [this] { close(); });
    hideAll_ = panelButton("全部隐藏", card_);
    QObject::connect(hideAll_, &QAbstractButton::clicked, this, [this] { hideAll(); });
    showAll_ = panelButton("全部显示", card_);
    QObject::connect(showAll_, &QAbstractButton::clicked, this, [this] { showAll(); });

    // The card under the bar's bottom, over the dimmed detail.
    auto panel = ui::Column(this, {.margins = {kCardMargin, BaseVC::barHeight(), kCardMargin, 0}});
    // The height is fixed and does not grow with the rows. The header's 44 and the buttons' 40 +
    // 15 leave 273 of the 372, enough for six rows of 44 (264) but not for a seventh.
    panel.add(card_, {.height = cardHeight});
    panel.addStretch();

    auto card = ui::Column(card_);
    card.add(header, {.height = headerHeight});
    auto bar = ui::Row(header, {.margins = {16, 0, 2, 0}, .spacing = 10});
    bar.add(icon, {.width = kIconSize, .height = kIconSize});
    bar.add(title_, {.stretch = 1});
    bar.add(close_, {.width = kCloseSize, .height = headerHeight});
    // The number of rows is settled here; an entry added to the working copy later gets no row.
    const std::size_t count = model_->rows().size();
    for (std::size_t i = 0; i < count; ++i) {
        auto row = std::make_shared<Row>(*this, i);
        // rows_ has to keep the shared pointer: otherwise the row would die at the end of this
        // pass and its switch would have nobody to report to.
        row->switchView->delegate = row;
        card.add(row->view, {.height = rowHeight});
        rows_.push_back(std::move(row));
    }
    card.addStretch();
    auto buttons = card.row(
        {.margins = {kButtonInset, 0, kButtonInset, kButtonBottom}, .spacing = kButtonGap});
    buttons.add(hideAll_, {.height = kButtonHeight, .stretch = 1});
    buttons.add(showAll_, {.height = kButtonHeight, .stretch = 1});

    reloadRows();
    ui::followContainerSize(this, parentWidget());
    // Esc closes the panel as its close button does; Enter has nothing to confirm.
    ui::answerKeys(this, {.enter = ui::ignoreKey, .escape = [this] { close(); }});
    // A child added to a parent that is already visible stays hidden until it is shown, and raise
    // puts it above the siblings.
    raise();
    show();
}

// Defined here because the unique_ptr needs the complete DrawingDisplayPanelModel to delete it,
// and the header only declares that class.
DrawingDisplayTempSettingView::~DrawingDisplayTempSettingView() = default;

// Null past the last row.
QLabel* DrawingDisplayTempSettingView::rowTitle(std::size_t row) const {
    return row < rows_.size() ? rows_[row]->title : nullptr;
}

SwitchView* DrawingDisplayTempSettingView::rowSwitch(std::size_t row) const {
    return row < rows_.size() ? rows_[row]->switchView : nullptr;
}

void DrawingDisplayTempSettingView::hideAll() {
    model_->setAll(false);
    reloadRows();
}

void DrawingDisplayTempSettingView::showAll() {
    model_->setAll(true);
    reloadRows();
}

void DrawingDisplayTempSettingView::toggle(std::size_t row) {
    model_->toggle(row);
    reloadRows();
}

// This can run inside the clicked signal of the panel's own close button, so deleting at once
// would destroy the sender while it is still emitting. Hiding first makes the panel disappear
// without waiting for the deletion.
void DrawingDisplayTempSettingView::close() {
    hide();
    deleteLater();
}

void DrawingDisplayTempSettingView::reloadRows() {
    const auto rows = model_->rows();
    // Bounded by both lists, since the rows were counted once and the working copy may have
    // another length by now.
    for (std::size_t i = 0; i < rows_.size() && i < rows.size(); ++i) {
        rows_[i]->title->setText(QString::fromStdString(rows[i].title));
        rows_[i]->switchView->setState(rows[i].shown ? 1 : 0);
    }
}

// The dimming covers the whole widget, the margins around the card included; the card is a child
// and paints on top of it.
void DrawingDisplayTempSettingView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 153));  // black at alpha 0.6
}

}  // namespace fc
