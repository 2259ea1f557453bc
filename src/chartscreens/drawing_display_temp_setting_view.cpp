#include "chartscreens/drawing_display_temp_setting_view.h"

#include <QtCore/qcoreevent.h>
#include <QtGui/qpainter.h>
#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>

#include <algorithm>
#include <string>
#include <utility>

#include "base/json_codec.h"
#include "keyboards/switch_view.h"
#include "shell/detail_page.h"
#include "ui/dynamic_color.h"
#include "ui/follow_size.h"
#include "ui/font.h"
#include "ui/layout_constants.h"
#include "ui/named_image.h"
#include "ui/safe_area.h"
#include "ui/screen.h"
#include "ui/text_metrics.h"

namespace fc {

namespace {

constexpr int kCardMargin = 12;
constexpr int kIconSize = 20;
constexpr int kCloseSize = 44;
constexpr int kButtonHeight = 40;
constexpr int kButtonInset = 16;
constexpr int kButtonBottom = 15;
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
        painter.drawPixmap(
            QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size),
            pixmap);
    }

private:
    const char* image_;
    const char* tint_;
};

// The header's icon, drawn the same way.
class TintedImageView : public QWidget {
public:
    TintedImageView(const char* image, const char* tint, QWidget* parent)
        : QWidget(parent), image_(image), tint_(tint) {}

protected:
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
    button->setFlat(true);
    button->setAutoFillBackground(true);
    ui::setBackground(button, ui::DynamicColor::named("c.dialog.header"));
    ui::setTextColor(button, ui::DynamicColor::named("c.text.inverted"));
    return button;
}

}  // namespace

// One row: the kind's title at the left, its switch at the right, a hairline below.
struct DrawingDisplayTempSettingView::Row : SwitchViewDelegate {
    Row(DrawingDisplayTempSettingView& panel, std::size_t index)
        : panel(&panel), index(index), view(new QWidget(panel.card_)) {
        title = new QLabel(view);
        ui::setTextColor(title, ui::DynamicColor::named("c.main"));
        line = new QWidget(view);
        ui::setBackground(line, ui::DynamicColor::named("c.separator"));
        switchView = new SwitchView({QStringLiteral("隐藏"), QStringLiteral("显示")}, 1, {}, view);
    }
    void switchStateChanged() override { panel->toggle(index); }
    void layout(int width) {
        view->setGeometry(0, headerHeight + static_cast<int>(index) * rowHeight, width, rowHeight);
        title->setGeometry(16, 0, width / 2, rowHeight);
        switchView->setGeometry(width - 16 - kSwitchWidth, (rowHeight - kSwitchHeight) / 2,
                                kSwitchWidth, kSwitchHeight);
        line->setGeometry(0, rowHeight - 1, width, 1);
    }

    DrawingDisplayTempSettingView* panel;
    std::size_t index;
    QWidget* view;
    QLabel* title = nullptr;
    QWidget* line = nullptr;
    SwitchView* switchView = nullptr;
};

DrawingDisplayTempSettingView::DrawingDisplayTempSettingView(
    const std::shared_ptr<ui::Screen>& detail)
    : QWidget(detail->view()), detail_(detail) {
    setObjectName("drawingDisplayTempSetting");
    card_ = new QWidget(this);
    card_->setAutoFillBackground(true);
    ui::setBackground(card_, ui::DynamicColor::named("c.bg"));
    header_ = new QWidget(card_);
    header_->setAutoFillBackground(true);
    ui::setBackground(header_, ui::DynamicColor::named("c.dialog.header"));
    auto* icon = new TintedImageView("i.drawing.display", "c.main", header_);
    icon->setGeometry(16, (headerHeight - kIconSize) / 2, kIconSize, kIconSize);
    title_ = new QLabel(QString::fromUtf8(titleText), header_);
    title_->setFont(ui::qtFont(ui::Font::system(20, ui::Font::Weight::medium)));
    ui::setTextColor(title_, ui::DynamicColor::named("c.main"));
    close_ = new TintedImageButton("i.x", "c.main", header_);
    QObject::connect(close_, &QAbstractButton::clicked, this, [this] { close(); });
    hideAll_ = panelButton("全部隐藏", card_);
    QObject::connect(hideAll_, &QAbstractButton::clicked, this, [this] { hideAll(); });
    showAll_ = panelButton("全部显示", card_);
    QObject::connect(showAll_, &QAbstractButton::clicked, this, [this] { showAll(); });

    if (DetailContainer* container = this->detail()) {
        const auto& settings = container->drawingDisplayTemp();
        for (std::size_t i = 0; i < settings.size(); ++i) {
            auto row = std::make_shared<Row>(*this, i);
            row->switchView->delegate = row;
            rows_.push_back(std::move(row));
        }
    }
    reloadRows();
    ui::followContainerSize(this, parentWidget());
    raise();
    show();
}

DrawingDisplayTempSettingView::~DrawingDisplayTempSettingView() = default;

DetailContainer* DrawingDisplayTempSettingView::detail() const {
    auto screen = detail_.lock();
    return screen ? dynamic_cast<DetailContainer*>(screen.get()) : nullptr;
}

QLabel* DrawingDisplayTempSettingView::rowTitle(std::size_t row) const {
    return row < rows_.size() ? rows_[row]->title : nullptr;
}

SwitchView* DrawingDisplayTempSettingView::rowSwitch(std::size_t row) const {
    return row < rows_.size() ? rows_[row]->switchView : nullptr;
}

void DrawingDisplayTempSettingView::hideAll() {
    setAll(0);
}

void DrawingDisplayTempSettingView::showAll() {
    setAll(1);
}

void DrawingDisplayTempSettingView::setAll(int state) {
    DetailContainer* container = detail();
    if (!container) return;
    container->setAllDrawingDisplay(state);
    reloadRows();
}

void DrawingDisplayTempSettingView::toggle(std::size_t row) {
    DetailContainer* container = detail();
    if (!container || row >= container->drawingDisplayTemp().size()) return;
    container->setDrawingDisplay(row, container->drawingDisplayTemp()[row].state == 1 ? 0 : 1);
    reloadRows();
}

void DrawingDisplayTempSettingView::close() {
    hide();
    deleteLater();
}

void DrawingDisplayTempSettingView::reloadRows() {
    DetailContainer* container = detail();
    if (!container) return;
    const auto& settings = container->drawingDisplayTemp();
    for (std::size_t i = 0; i < rows_.size() && i < settings.size(); ++i) {
        rows_[i]->title->setText(QString::fromUtf8(std::string(json::toWire(settings[i].item))));
        rows_[i]->switchView->setState(settings[i].state == 1 ? 1 : 0);
    }
}

void DrawingDisplayTempSettingView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 153));  // black at alpha 0.6
}

void DrawingDisplayTempSettingView::resizeEvent(QResizeEvent*) {
    layoutCard();
}

void DrawingDisplayTempSettingView::layoutCard() {
    const int top = static_cast<int>(ui::safeAreaInsets().top) + ui::navBarHeight;
    const int width = std::max(0, this->width() - 2 * kCardMargin);
    card_->setGeometry(kCardMargin, top, width, cardHeight);
    header_->setGeometry(0, 0, width, headerHeight);
    title_->setGeometry(16 + kIconSize + 10, 0, std::max(0, width - 2 * kCloseSize - 30),
                        headerHeight);
    close_->setGeometry(width - 2 - kCloseSize, 0, kCloseSize, headerHeight);
    for (auto& row : rows_) row->layout(width);
    const int buttonWidth = std::max(0, width / 2 - 26);
    const int buttonTop = cardHeight - kButtonBottom - kButtonHeight;
    hideAll_->setGeometry(kButtonInset, buttonTop, buttonWidth, kButtonHeight);
    showAll_->setGeometry(width - kButtonInset - buttonWidth, buttonTop, buttonWidth,
                          kButtonHeight);
}

DrawingDisplayTempSettingView* showDrawingDisplayTempSetting(ui::Screen& page) {
    auto* container = DetailContainer::of(page);
    auto* detail = dynamic_cast<ui::Screen*>(container);
    if (!detail) return nullptr;
    return new DrawingDisplayTempSettingView(detail->shared_from_this());
}

}  // namespace fc
