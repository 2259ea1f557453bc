#pragma once

#include <optional>
#include <string>

#include "model/kline_cycle_model.h"
#include "model/quote.h"
#include "model/time_line.h"

namespace fc {

// The read-out panel of the cross-hair: the texts and colour names (named colours of the
// appearance) of its value rows for the bar under the cross-hair. It holds no data of its own:
// each update overwrites every value, the price row only when the price is not kept.
class KLineAlertView {
public:
    struct Row {
        std::string text;
        std::string color;  // a named colour: "c.rise", "c.fall", "c.main", ...

        friend bool operator==(const Row&, const Row&) = default;
    };

    explicit KLineAlertView(bool isKLine) : isKLine_(isKLine) {}
    bool isKLine() const { return isKLine_; }

    // A candle: its date in the form of the cycle, open, high, low and close (rising colour when
    // not below the previous close), the change against the previous close and its percentage of
    // that close, the volume. Prices at the quote's decimals, 3 without a quote.
    void updateKLine(const TimeLineBody& bar, const TimeLineBody& previous, double price,
                     bool keepPrice, const std::optional<RspQuote>& quote,
                     const KlineCycleModel& cycle);
    // A minute of the time line: its "HH:mm", price, average, the change against the reference
    // price and its percentage, the volume with its difference to the previous minute, the open
    // interest.
    void updateTimeLine(const TimeLineBody& bar, const TimeLineBody& previous, double price,
                        bool keepPrice, const std::optional<RspQuote>& quote);

    Row price{"", "c.text.yellow"};
    Row time{"--", "c.text.yellow"};
    Row latestPrice{"", "c.main"};  // K-line: open; time line: price
    Row avg{"", "c.main"};          // K-line: high; time line: average
    Row label1{"", "c.main"};       // K-line: low
    Row label2{"", "c.main"};       // K-line: close
    Row chg{"", "c.main"};
    Row gain{"", "c.main"};
    Row volume{"", "c.text.yellow"};
    Row num{"", "c.flat"};              // time line: volume difference
    Row totalNum{"", "c.text.yellow"};  // time line: open interest

private:
    bool isKLine_;
};

// The date form of a cycle's bars in the read-out: "yyyy-MM-dd" for days, weeks, months and
// seasons, "yyyy" for years, "MM/dd HH:mm:ss" for seconds, "MM/dd HH:mm" for minutes and hours.
const char* readOutDatePattern(KlineCycleUnit unit);

}  // namespace fc
