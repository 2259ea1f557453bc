#pragma once

// The table "analysis_line": one row per drawn analysis line, so that lines reappear on the same
// contract, chart and period after a restart. The lines themselves are DrawLineAnalysisBody.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_codec.h"
#include "base/result.h"
#include "db/db.h"
#include "db/filter.h"
#include "db/table_schema.h"
#include "model/draw_line_analysis_body.h"

namespace fc {

// A line as its row holds it: the options as their numbers, the lists as JSON texts and the
// cycle as its number and unit text.
struct DrawLineAnalysisRow {
    std::string lineId;
    std::string userId;
    std::optional<std::string> contractCode;
    std::optional<std::string> contractName;
    std::optional<double> tickSize;
    std::optional<std::int64_t> precision;
    std::optional<bool> isTimeLine;
    bool isChange = false;
    bool isSelect = false;
    bool isDone = false;
    std::optional<std::int64_t> lineType;
    std::int64_t lineColor = 0;
    std::int64_t lineStyle = 0;
    std::int64_t lineSpecies = 0;
    std::int64_t lineThickness = 0;
    std::int64_t goldPriceType = 0;
    std::optional<std::string> linePoints;
    std::optional<std::string> goldRatios;
    std::optional<std::string> goldRatioSelects;
    std::optional<std::int64_t> num;
    std::optional<std::string> unit;
    std::optional<std::string> tradeDate;
    std::optional<bool> isMainSeriel;

    friend bool operator==(const DrawLineAnalysisRow&, const DrawLineAnalysisRow&) = default;

    static constexpr auto jsonFields() {
        using namespace json;
        using R = DrawLineAnalysisRow;
        return fields(
            required("lineId", &R::lineId), required("userId", &R::userId),
            optional("contractCode", &R::contractCode), optional("contractName", &R::contractName),
            optional("tickSize", &R::tickSize), optional("precision", &R::precision),
            optional("isTimeLine", &R::isTimeLine), required("isChange", &R::isChange),
            required("isSelect", &R::isSelect), required("isDone", &R::isDone),
            optional("lineType", &R::lineType), required("lineColor", &R::lineColor),
            required("lineStyle", &R::lineStyle), required("lineSpecies", &R::lineSpecies),
            required("lineThickness", &R::lineThickness),
            required("goldPriceType", &R::goldPriceType), optional("linePoints", &R::linePoints),
            optional("goldRatios", &R::goldRatios),
            optional("goldRatioSelects", &R::goldRatioSelects), optional("num", &R::num),
            optional("unit", &R::unit), optional("tradeDate", &R::tradeDate),
            optional("isMainSeriel", &R::isMainSeriel));
    }

    // The row of a line; an absent id or user is "".
    static DrawLineAnalysisRow of(const DrawLineAnalysisBody& line);
    // The line of a row: numbers outside an option's range give that option's fallback (no kind,
    // colour 0, style 0, species 1, thickness 1, label position 1 for anything but 0 and 2); a list
    // text that does not decode leaves the list empty; a cycle only with both num and a known
    // unit, not enabled.
    DrawLineAnalysisBody body() const;
};

class DrawLineAnalysisModel {
public:
    DrawLineAnalysisModel() = delete;

    // "analysis_line", UNIQUE ("lineId").
    static const db::TableSchema& table();

    // INSERT OR REPLACE of the line's row; true when it ran. A line without an id (none or "")
    // first gets a fresh UUID, so lines without ids never replace one another.
    static Result<void> save(DrawLineAnalysisBody& line, DB& db);
    // Every line, or those whose rows match the filter, in storage order.
    static std::vector<DrawLineAnalysisBody> query(const std::optional<db::Filter>& filter, DB& db);
    // Deletes the line with this id, if any.
    static void remove(std::string_view lineId, DB& db);
};

}  // namespace fc
