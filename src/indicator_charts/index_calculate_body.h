#pragma once

// The result holders in which the chart views keep the latest results of the indicators that
// they show. A recalculation overwrites only the fields of the indicator that it computed (both
// fields of a pair together); the others keep their earlier results.

#include <memory>
#include <vector>

#include "indicator_charts/indicator_series.h"
#include "indicators/indicator_records.h"
#include "model/time_line.h"

namespace fc {

// The main (candle) chart of the K-line view.
struct IndexKLineCalculateBody {
    std::vector<TimeLineBody> kModels;  // the bars of the last recalculation
    RecordArray<MABody> MA;
    std::shared_ptr<const MALineBody> MA_LINE;
    RecordArray<EXPMABody> EMA;
    std::shared_ptr<const EXPMALineBody> EMA_LINE;
    RecordArray<BOLLBody> BOLL;
    std::shared_ptr<const BOLLLineBody> BOLL_LINE;
    RecordArray<BarValue> SAR;
    std::shared_ptr<const SARLineBody> SAR_LINE;
    RecordArray<PUBUBody> PUBU;
    std::shared_ptr<const PUBULineBody> PUBU_LINE;
    RecordArray<BarValue> BBI;
    std::shared_ptr<const BBILineBody> BBI_LINE;
};

// The wave sub chart of the K-line view.
struct IndexMinorCalculateBody {
    std::shared_ptr<const MACDBody> MACD;
    std::shared_ptr<const RSIBody> RSI;
    std::shared_ptr<const KDJBody> KDJ;
    RecordArray<WRBody> WR;
    std::shared_ptr<const WRLineBody> WR_LINE;
    RecordArray<CCIBody> CCI;
    std::shared_ptr<const CCILineBody> CCI_LINE;
    RecordArray<BIASBody> BIAS;
    std::shared_ptr<const BIASLineBody> BIAS_LINE;
    RecordArray<PSYBody> PSY;
    std::shared_ptr<const PSYLineBody> PSY_LINE;
    RecordArray<CRBody> CR;
    std::shared_ptr<const CRLineBody> CR_LINE;
    RecordArray<DMABody> DMA;
    std::shared_ptr<const DMALineBody> DMA_LINE;
};

// The volume chart of the K-line view.
struct IndexLiangCangCalculateBody {
    std::shared_ptr<const OBVBody> OBV;
    std::shared_ptr<const CJLBody> CJL;
};

// The sub chart of the time-line view.
struct IndexCalculateBody {
    std::shared_ptr<const MACDBody> MACD;
    std::shared_ptr<const RSIBody> RSI;
    std::shared_ptr<const KDBody> KD;
    std::shared_ptr<const CJLBody> CJL;
};

}  // namespace fc
