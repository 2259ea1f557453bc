#include "indicator_charts/cjl_chart.h"

#include <algorithm>
#include <cstdint>

#include "chartstyle/chart_colors.h"
#include "chartstyle/chart_setup.h"
#include "indicator_charts/indicator_chart_data.h"

namespace fc {

namespace {

std::shared_ptr<const CJLBody> volumeBars(const IndicatorValues& v) {
    auto body = std::make_shared<CJLBody>();
    body->volume = entriesOf<BarEntry>(v[0]);
    body->indexs = entriesOf(v[2]);
    for (std::size_t i = 0; i < body->volume.size(); ++i) {
        const double d = v[1].y[i];
        (d > 0   ? body->volumeRises
         : d < 0 ? body->volumeFalls
                 : body->volumeFlats)
            .push_back(body->volume[i]);
    }
    body->minValue = v.minValue;
    body->maxValue = v.maxValue;
    return body;
}

}  // namespace

std::shared_ptr<const CJLBody> CJLChart::calculate(std::span<const TimeLineBody> bars) {
    IndicatorValues v;
    CJL::values(BarColumns(bars), v);
    return volumeBars(v);
}

std::shared_ptr<const CJLBody> CJLChart::calculateIntraday(std::span<const TimeLineBody> bars) {
    IndicatorValues v;
    CJL::valuesIntraday(BarColumns(bars), v);
    return volumeBars(v);
}

std::shared_ptr<ui::chart::BarChartData> CJLChart::makeChartData(const CJLBody* body,
                                                                 ui::chart::CombinedChart& chart,
                                                                 bool timeLine) {
    const CJLBody empty;
    const CJLBody& b = body ? *body : empty;
    auto data = std::make_shared<ui::chart::BarChartData>();
    if (!b.volumeRises.empty())
        data->addDataSet(makeBarDataSet(b.volumeRises, true, ChartColors::candleRise(), ""));
    if (!b.volumeFalls.empty()) {
        data->addDataSet(
            makeBarDataSet(b.volumeFalls, false,
                           timeLine ? ChartColors::lineFall() : ChartColors::candleFall(), ""));
    }
    if (!b.volumeFlats.empty()) {
        data->addDataSet(timeLine
                             ? makeBarDataSet(b.volumeFlats, false, ChartColors::common2(), "")
                             : makeBarDataSet(b.volumeFlats, true, ChartColors::candleRise(), ""));
    }
    indicator_chart_data::setLabelCounts(chart, 1);
    chart.leftAxis().setAxisMinimum(b.minValue);
    chart.leftAxis().setAxisMaximum(b.maxValue * 1.0001);
    return data;
}

}  // namespace fc
