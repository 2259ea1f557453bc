/*
 * Converts drawn chart lines to flat table rows and back, and saves, queries and deletes them.
 * DrawLineAnalysisRow::of turns enums into their wire values and lists into JSON text; body
 * reverses this and falls back to a default where a stored value cannot be read, so one bad column
 * does not lose the line. save goes through of, and query goes through body.
 */
#include "store/draw_line_analysis_model.h"

#include "base/uuid.h"
#include "db/row_codec.h"

namespace fc {

namespace {

template <class T>
std::optional<std::string> jsonText(const T& value) {
    auto text = json::serialize(json::encode(value));
    if (!text) return std::nullopt;
    return std::move(*text);
}

// Missing text, malformed JSON and JSON of another type all come back as nothing, so a caller
// cannot tell them apart.
template <class T>
std::optional<T> fromJsonText(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto value = json::parse(*text);
    if (!value) return std::nullopt;
    auto decoded = json::decode<T>(*value);
    if (!decoded) return std::nullopt;
    return std::move(*decoded);
}

template <class E>
std::optional<E> option(std::int64_t raw) {
    return json::fromWire<E>(raw);
}

}  // namespace

DrawLineAnalysisRow DrawLineAnalysisRow::of(const DrawLineAnalysisBody& line) {
    DrawLineAnalysisRow r;
    // The row has no notion of a missing id: it becomes an empty text, and body returns it as an
    // empty text too.
    r.lineId = line.lineId.value_or("");
    r.userId = line.userId.value_or("");
    r.contractCode = line.contractCode;
    r.contractName = line.contractName;
    r.tickSize = line.tickSize;
    r.precision = line.precision;
    r.isTimeLine = line.isTimeLine;
    r.isChange = line.isChange;
    r.isSelect = line.isSelect;
    r.isDone = line.isDone;
    if (line.lineType) r.lineType = json::toWire(*line.lineType);
    r.lineColor = json::toWire(line.lineColor);
    r.lineStyle = json::toWire(line.lineStyle);
    r.lineSpecies = json::toWire(line.lineSpecies);
    r.lineThickness = json::toWire(line.lineThickness);
    r.goldPriceType = json::toWire(line.goldPriceType);
    r.linePoints = jsonText(line.linePoints);
    r.goldRatios = jsonText(line.goldRatios);
    r.goldRatioSelects = jsonText(line.goldRatioSelects);
    // Number and unit are set together, and body needs both to rebuild the cycle.
    if (line.cycleModel) {
        r.num = line.cycleModel->number;
        r.unit = std::string(json::toWire(line.cycleModel->unit));
    }
    r.tradeDate = line.tradeDate;
    r.isMainSeriel = line.isMainSeriel;
    return r;
}

DrawLineAnalysisBody DrawLineAnalysisRow::body() const {
    DrawLineAnalysisBody line;
    line.lineId = lineId;
    line.userId = userId;
    line.contractCode = contractCode;
    line.contractName = contractName;
    line.tickSize = tickSize;
    line.precision = precision;
    line.isTimeLine = isTimeLine;
    line.isChange = isChange;
    line.isSelect = isSelect;
    line.isDone = isDone;
    // An unknown line type becomes no type, whereas the style enums below fall back to a fixed
    // value.
    line.lineType = lineType ? option<DrawAnalysisType>(*lineType) : std::nullopt;
    line.lineColor =
        option<DrawLineAnalysisColors>(lineColor).value_or(DrawLineAnalysisColors::main);
    line.lineStyle =
        option<DrawLineAnalysisStyle>(lineStyle).value_or(DrawLineAnalysisStyle::straight);
    line.lineSpecies =
        option<DrawLineAnalysisSpecies>(lineSpecies).value_or(DrawLineAnalysisSpecies::dotted);
    line.lineThickness =
        option<DrawLineThickness>(lineThickness).value_or(DrawLineThickness::level1);
    // Only 0 and 2 are told apart; any other number, 1 included, reads as left.
    line.goldPriceType = goldPriceType == 0   ? DrawLineGoldPrice::none
                         : goldPriceType == 2 ? DrawLineGoldPrice::right
                                              : DrawLineGoldPrice::left;
    // If the text cannot be read, the list keeps the value a new DrawLineAnalysisBody starts with.
    // The two lists below work the same way.
    if (auto points = fromJsonText<std::vector<AnalysisPoint>>(linePoints)) {
        line.linePoints = std::move(*points);
    }
    if (auto ratios = fromJsonText<std::vector<double>>(goldRatios)) {
        line.goldRatios = std::move(*ratios);
    }
    if (auto selects = fromJsonText<std::vector<bool>>(goldRatioSelects)) {
        line.goldRatioSelects = std::move(*selects);
    }
    if (num && unit) {
        if (auto u = json::fromWire<KlineCycleUnit>(*unit)) {
            // The row holds only number and unit, so the third value is false whatever the saved
            // cycle had.
            line.cycleModel = KlineCycleModel{*num, *u, false};
        }
    }
    line.tradeDate = tradeDate;
    line.isMainSeriel = isMainSeriel;
    return line;
}

const db::TableSchema& DrawLineAnalysisModel::table() {
    static const auto schema = db::tableSchema<DrawLineAnalysisRow>("analysis_line", {{"lineId"}});
    return schema;
}

Result<void> DrawLineAnalysisModel::save(DrawLineAnalysisBody& line, DB& db) {
    // The new id is written into the caller's line, so saving the same object again addresses the
    // same row. The empty text counts as missing because that is how body returns a line stored
    // without an id.
    if (!line.lineId || line.lineId->empty()) line.lineId = makeUuid();
    return db.insert(table(), DrawLineAnalysisRow::of(line));
}

std::vector<DrawLineAnalysisBody> DrawLineAnalysisModel::query(
    const std::optional<db::Filter>& filter, DB& db) {
    std::vector<DrawLineAnalysisBody> out;
    for (const auto& row : db.select<DrawLineAnalysisRow>(table(), filter.value_or(db::Filter{}))) {
        out.push_back(row.body());
    }
    return out;
}

void DrawLineAnalysisModel::remove(std::string_view lineId, DB& db) {
    // An id that has no row deletes nothing.
    db.execute(R"(DELETE FROM "analysis_line" WHERE "lineId" = ?)", {lineId});
}

}  // namespace fc
