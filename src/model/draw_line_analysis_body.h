#pragma once

// An analysis line drawn on a chart, with its points and style options.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json_codec.h"
#include "base/uuid.h"
#include "model/draw_analysis_type.h"
#include "model/kline_cycle_model.h"

namespace fc {

struct ContractModel;

// How a trend line extends beyond its points.
enum class DrawLineAnalysisStyle { straight, ray, segment };
// The colour of a line.
enum class DrawLineAnalysisColors { main, yellow, green, blue, orange };
// The dash pattern of a line.
enum class DrawLineAnalysisSpecies { straight, dotted, thin, bisection, twoShort };
// The stroke width of a line; raw numbers 1 to 5.
enum class DrawLineThickness { level1, level2, level3, level4, level5 };
// Where the price labels of a line stand.
enum class DrawLineGoldPrice { none, left, right };

// One point of a line: a price `y` and, on the time-line chart, the horizontal position `x`; on a
// K-line chart `x` is 0 and `date` is the time text of the bar under the point. "date" is left out
// when absent.
struct AnalysisPoint {
    double x = 0;
    double y = 0;
    std::optional<std::string> date;

    friend bool operator==(const AnalysisPoint&, const AnalysisPoint&) = default;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(required("x", &AnalysisPoint::x), required("y", &AnalysisPoint::y),
                      optional("date", &AnalysisPoint::date));
    }
};

// A drawn analysis line. A new record has a fresh upper-case UUID as its id.
struct DrawLineAnalysisBody {
    std::optional<std::string> userId;
    std::optional<std::string> lineId = makeUuid();
    std::optional<std::string> contractCode;
    std::optional<std::string> contractName;
    std::optional<double> tickSize;
    std::optional<bool> isMainSeriel;
    std::optional<std::int64_t> precision;  // decimals of the price labels
    std::optional<bool> isTimeLine;         // drawn on the time-line chart, not a K-line chart
    std::optional<DrawAnalysisType> lineType;
    DrawLineAnalysisColors lineColor = DrawLineAnalysisColors::main;
    DrawLineAnalysisStyle lineStyle = DrawLineAnalysisStyle::segment;
    DrawLineAnalysisSpecies lineSpecies = DrawLineAnalysisSpecies::dotted;
    DrawLineThickness lineThickness = DrawLineThickness::level1;
    DrawLineGoldPrice goldPriceType = DrawLineGoldPrice::left;
    std::optional<KlineCycleModel> cycleModel;
    std::vector<AnalysisPoint> linePoints;
    bool isChange = true;  // unlocked
    bool isSelect = false;
    bool isDone = false;  // every point placed
    std::vector<double> goldRatios;
    std::vector<bool> goldRatioSelects;
    std::optional<std::string> tradeDate;  // trading day of the time-line chart

    // A new line on the chart of `contract` drawn by `userId` (none: nobody is logged in): the
    // defaults, a fresh id, the contract's code and decimals and its tick read from its text in
    // the "zh_CN" number rules (0 when the text is no number). Without a contract the tick is
    // 0.1 and the decimals 0.
    static DrawLineAnalysisBody forContract(const ContractModel* contract,
                                            std::optional<std::string> userId);
};

// The ratios of a golden section that has no line to copy from, all shown.
inline constexpr std::array<double, 5> kDefaultGoldRatios{0.191, 0.382, 0.5, 0.618, 0.809};

// The colour of a line as RGB: the platform's standard yellow, green, blue and orange; none for
// `main`, which is the theme's "c.main" and follows the light or dark theme.
std::optional<std::uint32_t> standardLineColor(DrawLineAnalysisColors color);
// The dash lengths of a species, dash and gap alternating; empty for a solid line.
std::vector<double> dashPattern(DrawLineAnalysisSpecies species);
// The stroke width in points: 1.0, 1.25, 1.5, 1.75, 2.0 for the five levels.
double strokeWidth(DrawLineThickness thickness);
// How many points complete a line of `type` when drawn by taps: 1, 2, 3, none for a broken line
// (its save completes it), 2.
std::optional<std::size_t> pointsToComplete(DrawAnalysisType type);

}  // namespace fc

namespace fc::json {

template <>
struct WireValues<DrawLineAnalysisStyle> {
    static constexpr std::array values{std::pair{DrawLineAnalysisStyle::straight, 0},
                                       std::pair{DrawLineAnalysisStyle::ray, 1},
                                       std::pair{DrawLineAnalysisStyle::segment, 2}};
};

template <>
struct WireValues<DrawLineAnalysisColors> {
    static constexpr std::array values{
        std::pair{DrawLineAnalysisColors::main, 0}, std::pair{DrawLineAnalysisColors::yellow, 1},
        std::pair{DrawLineAnalysisColors::green, 2}, std::pair{DrawLineAnalysisColors::blue, 3},
        std::pair{DrawLineAnalysisColors::orange, 4}};
};

template <>
struct WireValues<DrawLineAnalysisSpecies> {
    static constexpr std::array values{std::pair{DrawLineAnalysisSpecies::straight, 0},
                                       std::pair{DrawLineAnalysisSpecies::dotted, 1},
                                       std::pair{DrawLineAnalysisSpecies::thin, 2},
                                       std::pair{DrawLineAnalysisSpecies::bisection, 3},
                                       std::pair{DrawLineAnalysisSpecies::twoShort, 4}};
};

template <>
struct WireValues<DrawLineThickness> {
    static constexpr std::array values{
        std::pair{DrawLineThickness::level1, 1}, std::pair{DrawLineThickness::level2, 2},
        std::pair{DrawLineThickness::level3, 3}, std::pair{DrawLineThickness::level4, 4},
        std::pair{DrawLineThickness::level5, 5}};
};

template <>
struct WireValues<DrawLineGoldPrice> {
    static constexpr std::array values{std::pair{DrawLineGoldPrice::none, 0},
                                       std::pair{DrawLineGoldPrice::left, 1},
                                       std::pair{DrawLineGoldPrice::right, 2}};
};

}  // namespace fc::json
