#pragma once

#include <QtWidgets/qwidget.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/contract_model.h"
#include "model/draw_line_body.h"
#include "model/quote.h"
#include "ui/font.h"

namespace fc {

// Whether the figures `line`'s title writes are live with `links`: a position's profit needs its
// quote and its position; an order's price and lots (a pending, condition or stop-loss order) come
// over the trade link, and a trailing stop's price moves with the market as well. A warning is
// the user's own, kept on the device, and so is the price of a line being moved.
bool lineFiguresLive(const DrawLineBody& line, LinksLive links);

// One horizontal trading line across the main chart: a thin line through the middle of the view
// with a small title at its left end and, while the line is being placed, a round drag handle in
// the middle. The title and the line's style follow the kind of line, its prices and the latest
// quote; nothing but the handle changes before a quote is known.
class PriceLineView : public QWidget {
public:
    // The contract a quote's code stands for (its decimals, multiplier and currency).
    using ContractLookup =
        std::function<std::shared_ptr<const ContractModel>(const std::string& contractCode)>;

    // The view of `model`, drawn at once for `quote`. The canvas gives it the chart's width and
    // 20 points (its frame), centred on the line's price; the view reaches 20 points further
    // down, where the title hangs under the line, or, with the title above the line, 20 points
    // further up.
    PriceLineView(const QRect& frame, std::shared_ptr<DrawLineBody> model,
                  std::optional<RspQuote> quote, ContractLookup lookup = {},
                  QWidget* parent = nullptr);

    // Redraws the title and the line for `model` (after a drag, after each quote).
    void update(std::shared_ptr<DrawLineBody> model);
    const std::shared_ptr<DrawLineBody>& model() const { return model_; }

    std::optional<RspQuote> quote;
    // Which links are live: while one that the line's figures come from is lost, they take the
    // outage look.
    LinksLive links;

    // What is drawn: colours are named colours, the title's background at 60 % opacity in the
    // dark theme and opaque in the light one (where white would not read on it otherwise). A
    // title of kept figures is written and framed in the outage colour on the chart's own
    // background, opaque, so that nothing drawn behind it shows through its text and it never
    // reads as a live profit of zero.
    struct Look {
        std::string title = "--";
        std::string titleColor = "c.flat";
        std::optional<std::string> titleBackground;
        bool dashed = false;
        std::vector<double> dashPattern{2, 2};
        std::string lineColor = "c.text.yellow";
        std::optional<std::string> titleFrame{};
        friend bool operator==(const Look&, const Look&) = default;
    };
    const Look& look() const { return look_; }
    bool handleShown() const { return handleShown_; }

    // The title's width, and its left edge along the line (0: the line's left end). A title is
    // measured once for its text and font: a quote that leaves the text as it was measures
    // nothing.
    double titleWidth() const;
    // The titles measured so far by every view of the process. Main thread only.
    static std::uint64_t titleMeasurements();
    double titleLeft() const { return titleLeft_; }
    void setTitleLeft(double left);
    // Whether the title stands above the line (where there is no room for it under the line);
    // the frame stays where it is.
    bool titleAbove() const { return titleAbove_; }
    void setTitleAbove(bool above);
    // The top of the 20-point frame around the line in the parent, wherever the title stands,
    // and a move of the view that puts it at `top`.
    int frameTop() const { return y() + (titleAbove_ ? kTitleHeight : 0); }
    void moveFrame(int top);
    // Where the title is drawn, in the view.
    QRectF titleRect() const;
    // The boxes, in the parent, that the line's stroke leaves out where it meets them: the
    // chart's axis labels, which would not read with a line through their digits. They stay put
    // in the parent when the view moves.
    void setStrokeGaps(std::vector<QRectF> inParent);

    static constexpr int kTitleHeight = 20;

    // The price as the title writes it: snapped to the nearest whole tick (a remainder of half
    // a tick or more goes up), counted exactly in decimals, then rounded half away from zero to
    // `decimals` and written with exactly that many.
    static std::string priceText(double price, std::optional<double> tickSize,
                                 std::int64_t decimals);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showPendingLine(const DrawLineBody& m);
    void showPositionLine(const DrawLineBody& m);
    void showConditionOrderLine(const DrawLineBody& m);
    void showWarningLine(const DrawLineBody& m);
    void showStopLossLine(const DrawLineBody& m);
    // The outage look of the title while the figures of `m` are kept.
    void followLinks(const DrawLineBody& m);
    // The line while it is placed, and once it is saved.
    void styleLine(const DrawLineBody& m, std::vector<double> pattern, bool dashedWhileDrawing);
    std::shared_ptr<const ContractModel> contract() const;

    std::shared_ptr<DrawLineBody> model_;
    ContractLookup lookup_;
    Look look_;
    bool handleShown_ = false;
    int frameHeight_ = 20;
    double titleLeft_ = 0;
    bool titleAbove_ = false;
    std::vector<QRectF> strokeGaps_;
    // The last title measured: its text, its font and its width.
    struct MeasuredTitle {
        std::string text;
        ui::Font font;
        double width = 0;
    };
    mutable std::optional<MeasuredTitle> measuredTitle_;
};

}  // namespace fc
