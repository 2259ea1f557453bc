/*
 * Builds rows of option buttons for a line's properties and reports the chosen value to a
 * delegate. The constructors turn the current value into its wire number and hand it to
 * `setupOptions()` with the options, each tagged with the wire number it stands for. A tap runs
 * through `onClick()` in the base, which moves the mark and calls the subclass's `send()`; that
 * turns the tag back into the enum value and calls the delegate. The broken-line row stands apart:
 * its two buttons call the delegate directly and keep no value.
 */
#include "drawing/analysis_pickers.h"

#include <QtGui/qpainter.h>

#include "base/json_codec.h"
#include "drawing/analysis_layers.h"
#include "ui/dynamic_color.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"

namespace fc {

namespace {

constexpr int kInset = 1;
constexpr double kCornerRadius = 6;

QPixmap imageOf(std::string_view name, QSize size = QSize(22, 22)) {
    return ui::namedPixmap(name, size, 2.0);
}

// A disc of the colour, the swatch of the colour picker.
QPixmap swatch(const QColor& color, int side) {
    // Two pixels per point: with a ratio of 2 the painter below works in points, so a side of 18
    // gives a pixmap of 36 by 36 pixels and a disc drawn as 18 by 18.
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2.0);
    // A new pixmap has undefined content; without this the corners around the disc could show
    // garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, side, side));
    return pixmap;
}

QPixmap square(const QColor& color, double side) {
    // Never less than one pixel, because an empty pixmap has nothing to fill. A side of 1.5 points
    // gives 3 pixels, a side of 3 gives 6.
    const int px = std::max(1, static_cast<int>(std::lround(side * 2)));
    QPixmap pixmap(px, px);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(color);
    return pixmap;
}

}  // namespace

// ---- The family

AnalysisOptionPicker::AnalysisOptionPicker(const QRect& frame, DrawLineAnalysisDelegate* delegate,
                                           int maxTag, QWidget* parent)
    : BaseView(parent), delegate_(delegate), maxTag_(maxTag) {
    setGeometry(frame);
    container_ = new QWidget(this);
    ui::setBackground(container_, ui::DynamicColor::named("c.bg"));
    // The container stays one unit inside the view on all four sides, which leaves the view's own
    // edge visible around the options.
    container_->setGeometry(rect().adjusted(kInset, kInset, -kInset, -kInset));
    setLayerCornerRadius(kCornerRadius);
}

// Marks by tag, not by position. When no option carries `current`, no button is marked and
// `currentButton_` stays as it was, null after construction, while `currentValue()` still gives
// the value passed in.
void AnalysisOptionPicker::setupOptions(const std::vector<Option>& options,
                                        std::optional<int> current, ButtonStyle style,
                                        QSize imageSize) {
    current_ = current;
    auto row = ui::Row(container_, {});
    buttons_.clear();
    for (const Option& option : options) {
        auto* button = new FUButton(option.image, option.title, style, imageSize);
        const bool marked = current && *current == option.tag;
        ui::setBackground(button, ui::DynamicColor::named(marked ? "c.cell.select" : "c.bg"));
        if (marked) currentButton_ = button;
        // `onClick()` reads the chosen value back from this property, so the button needs no other
        // link to its option.
        button->setProperty("tag", option.tag);
        button->addTarget([this, button] { onClick(button); });
        row.add(button, {.stretch = 1});
        buttons_.push_back(button);
    }
}

void AnalysisOptionPicker::onClick(FUButton* tapped) {
    if (!tapped) return;
    const int tag = tapped->property("tag").toInt();
    // `maxTag_` is the highest wire number the picker accepts, so it has to grow along with the
    // options of a subclass.
    if (tag < 0 || tag > maxTag_) return;
    if (current_ && *current_ == tag) return;
    // There may be no marked button yet, for instance when the picker opened without a current
    // value.
    if (currentButton_) ui::setBackground(currentButton_, ui::DynamicColor::named("c.bg"));
    ui::setBackground(tapped, ui::DynamicColor::named("c.cell.select"));
    currentButton_ = tapped;
    current_ = tag;
    // Sent last, so a delegate that asks for `currentValue()` or `currentButton()` during the call
    // already gets the new choice.
    send(tag);
}

// ---- Kind

DrawLineAnalysisTypeView::DrawLineAnalysisTypeView(std::optional<DrawAnalysisType> lineType,
                                                   DrawLineAnalysisDelegate* delegate,
                                                   const QRect& frame, QWidget* parent)
    : AnalysisOptionPicker(frame, delegate, 4, parent) {
    setObjectName("analysisTypePicker");
    // The tags have to equal the wire numbers of `DrawAnalysisType`, since `send()` converts them
    // back. Without a line type nothing is marked, and a first tap on whichever option is sent.
    setupOptions({{0, imageOf("i.draw.analysis.line.type1"), "水平线"},
                  {1, imageOf("i.draw.analysis.line.type2"), "趋势线"},
                  {2, imageOf("i.draw.analysis.line.type3"), "通道线"},
                  {3, imageOf("i.draw.analysis.line.type4"), "折线"},
                  {4, imageOf("i.draw.analysis.line.type5"), "黄金率"}},
                 lineType ? std::optional<int>(json::toWire(*lineType)) : std::nullopt,
                 ButtonStyle::vertical, QSize(22, 22));
}

void DrawLineAnalysisTypeView::send(int tag) {
    // A tag that has no enum value, or a missing delegate, makes the tap change the mark only.
    if (auto type = json::fromWire<DrawAnalysisType>(tag); type && delegate_)
        delegate_->lineTypeChange(*type);
}

// ---- Colour

DrawLineAnalysisColorsView::DrawLineAnalysisColorsView(DrawLineAnalysisColors lineColor,
                                                       DrawLineAnalysisDelegate* delegate,
                                                       const QRect& frame, QWidget* parent)
    : AnalysisOptionPicker(frame, delegate, 4, parent) {
    setObjectName("analysisColorPicker");
    std::vector<Option> options;
    for (int raw = 0; raw <= 4; ++raw) {
        // The result is used unchecked, so each number from 0 to 4 must be the wire number of a
        // colour. The loop's end and the 4 passed to the base belong together.
        const auto color = *json::fromWire<DrawLineAnalysisColors>(raw);
        options.push_back({raw, swatch(analysisLineColor(color), 18), QString()});
    }
    setupOptions(options, json::toWire(lineColor), ButtonStyle::vertical, QSize(18, 18));
}

void DrawLineAnalysisColorsView::send(int tag) {
    if (auto color = json::fromWire<DrawLineAnalysisColors>(tag); color && delegate_)
        delegate_->lineColorChange(*color);
}

// ---- Dash species

DrawLineAnalysisSpeciesView::DrawLineAnalysisSpeciesView(DrawLineAnalysisSpecies lineSpecies,
                                                         DrawLineAnalysisDelegate* delegate,
                                                         const QRect& frame, QWidget* parent)
    : AnalysisOptionPicker(frame, delegate, 4, parent) {
    setObjectName("analysisSpeciesPicker");
    setupOptions({{0, imageOf("i.draw.analysis.species.straight"), QString()},
                  {1, imageOf("i.draw.analysis.species.dotted"), QString()},
                  {2, imageOf("i.draw.analysis.species.thin"), QString()},
                  {3, imageOf("i.draw.analysis.species.bisection"), QString()},
                  {4, imageOf("i.draw.analysis.species.two.short"), QString()}},
                 json::toWire(lineSpecies), ButtonStyle::vertical, QSize(22, 22));
}

void DrawLineAnalysisSpeciesView::send(int tag) {
    if (auto species = json::fromWire<DrawLineAnalysisSpecies>(tag); species && delegate_)
        delegate_->lineSpeciesChange(*species);
}

// ---- Style

DrawLineAnalysisStyleView::DrawLineAnalysisStyleView(DrawLineAnalysisStyle lineStyle,
                                                     DrawAnalysisType lineType,
                                                     DrawLineAnalysisDelegate* delegate,
                                                     const QRect& frame, QWidget* parent)
    : AnalysisOptionPicker(frame, delegate, 2, parent) {
    setObjectName("analysisStylePicker");
    std::vector<Option> options;
    // Leaving out the first option does not renumber the others: for a golden section the first
    // button carries tag 1, not 0. A golden section whose style is 0 therefore opens with nothing
    // marked.
    if (lineType != DrawAnalysisType::gold)
        options.push_back({0, imageOf("i.draw.analysis.straight"), "直线"});
    options.push_back({1, imageOf("i.draw.analysis.ray"), "射线"});
    options.push_back({2, imageOf("i.draw.analysis.segment"), "线段"});
    setupOptions(options, json::toWire(lineStyle), ButtonStyle::horizontal, QSize(22, 22));
}

void DrawLineAnalysisStyleView::send(int tag) {
    if (auto style = json::fromWire<DrawLineAnalysisStyle>(tag); style && delegate_)
        delegate_->lineStyleChange(*style);
}

// ---- Thickness

DrawLineAnalysisThicknessView::DrawLineAnalysisThicknessView(DrawLineThickness lineThickness,
                                                             DrawLineAnalysisDelegate* delegate,
                                                             const QRect& frame, QWidget* parent)
    : AnalysisOptionPicker(frame, delegate, 5, parent) {
    setObjectName("analysisThicknessPicker");
    const QColor main = ui::namedQColor("c.main");
    std::vector<Option> options;
    // Thicknesses count from 1, unlike the other pickers' values. The side grows by half a point
    // per step: 1 gives 1.0, 2 gives 1.5 and 5 gives 3.0.
    for (int raw = 1; raw <= 5; ++raw) options.push_back({raw, square(main, 0.5 + 0.5 * raw), {}});
    setupOptions(options, json::toWire(lineThickness), ButtonStyle::vertical, QSize(22, 22));
    // Each swatch shows at its own side, 1 to 3 points.
    for (std::size_t i = 0; i < buttons().size(); ++i) {
        // Here `i` counts from 0, so button `i` holds thickness `i + 1`. Widget sizes are whole
        // numbers and `lround` rounds halves up, so the five sides come out as 1, 2, 2, 3 and 3.
        const int side =
            std::max(1, static_cast<int>(std::lround(1.0 + 0.5 * static_cast<double>(i))));
        // Has to follow `setupOptions()`, which creates the buttons; it replaces the 22 by 22
        // given there for the image.
        buttons()[i]->imageView()->setFixedSize(side, side);
    }
}

void DrawLineAnalysisThicknessView::send(int tag) {
    // The base lets 0 through, as its range starts there, but no thickness option has that tag.
    if (tag < 1) return;
    if (auto thickness = json::fromWire<DrawLineThickness>(tag); thickness && delegate_)
        delegate_->lineThicknessChange(*thickness);
}

// ---- Broken-line row

BrokenLineToolsView::BrokenLineToolsView(DrawLineAnalysisDelegate* delegate, QWidget* parent)
    : BaseView(parent), delegate_(delegate) {
    setObjectName("brokenLineTools");
    auto row = ui::Row(this, {});
    // Builds one button of the row. Both get the same stretch, so they share the width evenly;
    // `action` is generic because each lambda passed in has its own type.
    auto make = [&](const char* title, const char* colour, auto action) {
        auto* button = new FUButton(QPixmap(), title, ButtonStyle::horizontal, QSize(22, 22));
        ui::setTextColor(button->titleLabel(), ui::DynamicColor(QColor(Qt::white)));
        ui::setBackground(button, ui::DynamicColor::named(colour));
        button->addTarget(action);
        row.add(button, {.stretch = 1});
        return button;
    };
    cancel_ = make("取消画线", "c.bg.buy", [this] {
        if (delegate_) delegate_->cancelBrokenLine();
    });
    save_ = make("保存画线", "c.bg.sell", [this] {
        if (delegate_) delegate_->saveBrokenLine();
    });
}

}  // namespace fc
