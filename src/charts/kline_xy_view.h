#pragma once

#include <QtCore/qrect.h>
#include <QtWidgets/qwidget.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "charts/kline_alert_view.h"
#include "model/kline_cycle_model.h"
#include "model/time_line.h"
#include "ui/chart/combined_chart.h"

namespace fc {

class LiveFigure;

// The transparent layer over a chart view that draws what the charts do not: the cross-hair with
// its read-out panel, the latest-price marker at the right edge, and the time axis (on the
// K-line chart five dated grid lines; on the time line the trading-time labels of one day, or
// the day separators with their dates and a shaded band over the earlier days). It never takes
// touches: the host's gestures see them. Every part is drawn by the overlay itself from the
// state below, which the host sets through the operations and reads back.
class KLineXYView : public QWidget {
public:
    // The fractions of the width where the K-line grid lines stand.
    static constexpr std::array<double, 5> kGridPositions{0, 0.25, 0.5, 0.75, 1.0};
    static constexpr double kPanelWidth = 80;
    // Fourteen rows of 15 points and 4 of padding.
    static constexpr double kPanelHeight = 14 * 15 + 4;

    explicit KLineXYView(bool isKLine, QWidget* parent = nullptr);

    bool isKLine() const { return isKLine_; }

    // ---- Cross-hair ----------------------------------------------------------------------------
    // Shows both lines through (x, y) and places the panel: the vertical line from `top` (K-line;
    // 20 on the time line) to 20 above the bottom, the horizontal one held between the same
    // bounds; the panel moves to the other side only when the touch comes under it. The host
    // fills and shows the panel.
    void showCrosshair(double x, double y, double top);
    // Hides both lines and the panel.
    void hideCrosshair();
    // Shown while either line is.
    bool crosshairShown() const { return xLineShown_ || yLineShown_; }
    double crosshairX() const { return xPos_; }
    double crosshairY() const { return yPos_; }
    double crosshairTop() const { return lineTop_; }

    // The read-out panel: its rows, whether it is shown, its left edge.
    KLineAlertView& alertView() { return alert_; }
    const KLineAlertView& alertView() const { return alert_; }
    void setAlertShown(bool shown);
    bool alertShown() const { return alertShown_; }
    // The panel's values and the latest-price marker are figures of the contract's quote, in
    // the look of `figure` (none: live), which outlives the view; `showLook` after a change.
    void followFigure(const LiveFigure* figure);
    void showLook();
    bool isLive() const;
    // The colour a value row of the panel is drawn in.
    std::string_view shownColor(const KLineAlertView::Row& row) const;
    double alertLeft() const;
    // The panel's box while it is shown, in this view.
    std::optional<QRectF> alertBox() const;
    // Called after the panel came, moved or went, for what must stay clear of it.
    std::function<void()> alertMoved;

    // ---- Latest-price marker -------------------------------------------------------------------
    // The marker (a triangle pointing left, 12 x 6, at the right edge) centred on y, never above
    // the top. A y that is not a finite number leaves it where it was.
    void showLatestPrice(double x, double y);
    bool latestPriceShown() const { return latestShown_; }
    // Takes the marker away (no bars to point at).
    void hideLatestPrice();
    double latestPriceTop() const { return latestTop_; }

    // ---- Time line -----------------------------------------------------------------------------
    // The separators and the band of the days shown: `dayModels` by days back (0 today), the
    // earlier days first; `axisMaximum` is the number of x units the width stands for. Each day
    // starts where the bars of the days shown before it end.
    void updateDays(int dayBack, const std::map<int, AllTimeLineModel>& dayModels,
                    double axisMaximum);
    // One separator per day at width / axisMaximum x its start, labelled with its trade date as
    // "MM/dd"; none when fewer than two days are shown.
    void drawDayLines(std::span<const double> starts, std::span<const std::string> dates,
                      double width, double axisMaximum);
    struct DayLine {
        double x = 0;
        std::string text;  // empty when the date does not parse
    };
    const std::vector<DayLine>& dayLines() const { return dayLines_; }
    double bandWidth() const { return bandWidth_; }

    // A trading-time grid line at x with its label: solid and aligned to its outer side for the
    // first and last label, dashed and centred otherwise. Lines accumulate until cleared.
    void addTimeLabel(std::string text, bool isFirst, bool isLast, double x);
    void clearTimeLabels();
    struct TimeLabel {
        std::string text;
        bool isFirst = false;
        bool isLast = false;
        double x = 0;
    };
    const std::vector<TimeLabel>& timeLabels() const { return timeLabels_; }
    // The labels whose texts are drawn, with the rectangle of each text under the chart: the
    // first from its line, the last up to its line, the others centred on theirs. A text that
    // would run into the one drawn before it is left out (its line stays); the last label's
    // text goes before all others.
    struct PlacedTimeLabel {
        std::size_t index;  // in timeLabels()
        QRectF rect;
    };
    std::vector<PlacedTimeLabel> placedTimeLabels() const;

    // ---- K-line --------------------------------------------------------------------------------
    // Dates the five grid lines from the bars under them (x converted on `chart`'s left axis):
    // a grid line right of the last bar is hidden with an empty label; the form follows the
    // cycle. `top` is where the grid starts (under the main chart's legend).
    void updateDrawLabels(const ui::chart::CombinedChart& chart,
                          std::span<const TimeLineBody> models,
                          const std::optional<KlineCycleModel>& cycle, double top);
    struct GridLine {
        bool shown = false;
        std::string text;
    };
    const std::array<GridLine, 5>& drawLines() const { return drawLines_; }
    // Where the text of grid line `i` is drawn under the charts (empty while it has none).
    QRectF gridLabelRect(std::size_t i) const;
    double gridTop() const { return gridTop_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintAlert(class QPainter& painter) const;

    bool isKLine_;
    KLineAlertView alert_;
    bool alertShown_ = false;
    const LiveFigure* figure_ = nullptr;
    std::optional<double> alertLeft_;  // none: at the right edge
    bool xLineShown_ = false, yLineShown_ = false;
    double xPos_ = 0, yPos_ = 0, lineTop_ = 0;
    bool latestShown_ = false;
    double latestTop_ = -6;
    std::vector<DayLine> dayLines_;
    double bandWidth_ = 0;
    std::vector<TimeLabel> timeLabels_;
    std::array<GridLine, 5> drawLines_{};
    double gridTop_ = 20;
};

}  // namespace fc
