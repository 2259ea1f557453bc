#pragma once

// The prices of a bar series as contiguous columns: the store of the bars' prices that a chart
// view keeps for its indicators. The bars are read once when they come (a bar record is large;
// reading one price from each bar costs as much as reading the whole series), and a change to
// the newest bar alone (a quote) rewrites its row, not the columns.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "indicators/indicator_values.h"
#include "indicators/value_array.h"
#include "model/time_line.h"

namespace fc {

class BarColumns {
public:
    BarColumns() = default;
    explicit BarColumns(std::span<const TimeLineBody> bars) { assign(bars); }

    // Reads the bars, reusing the columns' storage.
    void assign(std::span<const TimeLineBody> bars) {
        const std::size_t n = bars.size();
        for (auto* column : {&open, &high, &low, &close, &avg}) column->resize(n);
        volume.resize(n);
        count.resize(n);
        presentHighs_.clear();
        presentLows_.clear();
        presentCloses_.clear();
        allHighs_ = allLows_ = allCloses_ = true;
        avgBounds_ = openBounds_ = closeBounds_ = LineBounds();
        // In blocks, each folded into the bounds while it is in the nearest cache.
        for (std::size_t from = 0; from < n; from += kFoldBlock) {
            const std::size_t to = std::min(n, from + kFoldBlock);
            for (std::size_t i = from; i < to; ++i) {
                const auto& bar = bars[i];
                writeRow(i, bar);
                allHighs_ &= bar.highPrice.has_value();
                allLows_ &= bar.lowPrice.has_value();
                allCloses_ &= bar.closePrice.has_value();
            }
            if (to == n) {
                avgHead_ = avgBounds_;
                openHead_ = openBounds_;
                closeHead_ = closeBounds_;
            }
            avgBounds_.add(avg.data() + from, to - from);
            openBounds_.add(open.data() + from, to - from);
            closeBounds_.add(close.data() + from, to - from);
        }
        if (!allHighs_) collect(bars, &TimeLineBody::highPrice, presentHighs_);
        if (!allLows_) collect(bars, &TimeLineBody::lowPrice, presentLows_);
        if (!allCloses_) {
            collect(bars, &TimeLineBody::closePrice, presentCloses_);
            closeBounds_ = LineBounds();
            closeBounds_.add(presentCloses_);
        }
    }

    // The bars again, of which only the newest may have changed since they were read: its row
    // rewritten, and the bounds folded anew from the start of its block. Read afresh when the
    // count differs or a price is absent, in the newest bar or before it.
    void assignNewest(std::span<const TimeLineBody> bars) {
        const std::size_t n = bars.size();
        if (n == 0 || n != size() || !(allHighs_ && allLows_ && allCloses_) ||
            !(bars.back().highPrice && bars.back().lowPrice && bars.back().closePrice)) {
            assign(bars);
            return;
        }
        writeRow(n - 1, bars.back());
        const std::size_t from = (n - 1) - (n - 1) % kFoldBlock;
        avgBounds_ = avgHead_;
        openBounds_ = openHead_;
        closeBounds_ = closeHead_;
        avgBounds_.add(avg.data() + from, n - from);
        openBounds_.add(open.data() + from, n - from);
        closeBounds_.add(close.data() + from, n - from);
    }

    std::size_t size() const { return close.size(); }
    bool empty() const { return close.empty(); }

    // The present prices alone, in order, for the calculators that skip the bars without one.
    std::span<const double> presentHighs() const { return allHighs_ ? high : presentHighs_; }
    std::span<const double> presentLows() const { return allLows_ ? low : presentLows_; }
    std::span<const double> presentCloses() const { return allCloses_ ? close : presentCloses_; }

    // Whether a zero (of either sign) may be among the present closes: their bounds tell when
    // none is.
    bool presentClosesMayHoldZero() const {
        double lowest = std::numeric_limits<double>::infinity();
        double highest = -lowest;
        closeBounds_.applyTo(lowest, highest);
        return !(lowest > 0 || highest < 0);
    }

    // The bounds of the columns, folded as foldBounds folds them.
    const LineBounds& avgBounds() const { return avgBounds_; }
    const LineBounds& openBounds() const { return openBounds_; }
    const LineBounds& presentCloseBounds() const { return closeBounds_; }

    // Every bar's price, 0 where absent.
    ValueArray open, high, low, close, avg;
    std::vector<std::int64_t, UnsetAllocator<std::int64_t>> volume, count;

private:
    void writeRow(std::size_t i, const TimeLineBody& bar) {
        open[i] = bar.openPrice.value_or(0);
        high[i] = bar.highPrice.value_or(0);
        low[i] = bar.lowPrice.value_or(0);
        close[i] = bar.closePrice.value_or(0);
        avg[i] = bar.avgPrice.value_or(0);
        volume[i] = bar.volume.value_or(0);
        count[i] = bar.count.value_or(0);
    }

    static void collect(std::span<const TimeLineBody> bars,
                        std::optional<double> TimeLineBody::*price, ValueArray& out) {
        for (const auto& bar : bars) {
            if (const auto& v = bar.*price) out.push_back(*v);
        }
    }

    ValueArray presentHighs_, presentLows_, presentCloses_;
    bool allHighs_ = true, allLows_ = true, allCloses_ = true;
    LineBounds avgBounds_, openBounds_, closeBounds_;
    // The same folded up to the start of the last block alone.
    LineBounds avgHead_, openHead_, closeHead_;
};

}  // namespace fc
