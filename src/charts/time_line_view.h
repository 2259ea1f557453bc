#pragma once

#include <QtWidgets/qwidget.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/app_clock.h"
#include "charts/kline_view.h"
#include "indicators/index_calculate_body.h"
#include "model/quote.h"
#include "model/time_line.h"
#include "ui/chart/chart_widget.h"
#include "ui/chart/combined_chart.h"

namespace fc {

// The intraday time line of one contract: the price chart (a price and an average line for each
// shown day, the price axis symmetric around the reference price with the change as a
// percentage on the right) over the volume sub chart. Day 0 is the current trading day, days 1
// to 4 the earlier ones; a bar's index in `models()` is its x in both charts.
class TimeLineView : public QWidget {
public:
    explicit TimeLineView(std::optional<RspQuote> quote = std::nullopt,
                          std::weak_ptr<ChartsDelegate> delegate = {}, QWidget* parent = nullptr);
    ~TimeLineView() override;

    ui::chart::CombinedChart& priceChart() { return *price_; }
    ui::chart::CombinedChart& indexChart() { return *index_; }

    // Keeps the days and rebuilds both charts. Without a bar in any shown day the charts keep
    // what they showed.
    void reloadChart(std::map<int, AllTimeLineModel> days, int dayBack);
    const std::map<int, AllTimeLineModel>& allModel() const { return days_; }
    const std::vector<TimeLineBody>& models() const { return models_; }

    // A live quote: the last minute of day 0 follows the price and gains `volume`; the axes and
    // the sub chart follow.
    void updateQuote(const RspQuote& quote, std::optional<std::int64_t> volume,
                     std::optional<double> averagePrice);
    // Appends a flat minute at the latest price when the start of `now`'s minute is later than
    // the last bar's time (a bar stamped ahead of the clock makes no new minute).
    void appendMinuteIfNeeded(TimePoint now);

    std::size_t currentSelectIndex() const { return currentSelectIndex_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setUpChart(ui::chart::CombinedChart& chart, int labels,
                    const ui::chart::EdgeInsets& insets, bool legend);
    void updateAxes();
    void reloadIndexChart();

    std::optional<RspQuote> quote_;
    std::weak_ptr<ChartsDelegate> delegate_;
    std::map<int, AllTimeLineModel> days_;
    int dayBack_ = 0;
    std::vector<TimeLineBody> models_;
    IndexCalculateBody index_body_;
    std::size_t currentSelectIndex_ = 0;
    double avgPrice_ = 0;
    std::shared_ptr<ui::chart::CombinedChart> price_, index_;
    ui::chart::ChartWidget* priceWidget_ = nullptr;
    ui::chart::ChartWidget* indexWidget_ = nullptr;
};

}  // namespace fc
