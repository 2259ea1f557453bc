/*
 * Supplies the settings of the technical indicators by combining the rows of the "indicators"
 * table with a built-in table of default parameters. Loading a group walks its indicator types,
 * takes the stored row of each where there is one, and falls back to the defaults where there is
 * none or its parameter list has the wrong length. Saving turns a model into a row whose
 * parameters are one JSON text, while switching an indicator on or off touches just the flag of an
 * existing row. The JSON coders at the top check indicator names and range bounds as they are
 * read.
 */
#include "store/indicator_model.h"

#include <map>
#include <string>

#include "db/row_codec.h"

namespace fc::json {

// Reads the value as a string first, so a value of another kind fails with the string coder's own
// error, and only then looks the text up among the raw values.
Result<IndicatorType> Coder<IndicatorType>::decode(const Value& v) {
    auto raw = Coder<std::string>::decode(v);
    if (!raw) return raw.error();
    if (auto type = indicatorTypeFromRawValue(*raw)) return *type;
    return makeError(DecodeErrorKind::dataCorrupted, "unknown indicator " + *raw);
}

Value Coder<IndicatorType>::encode(IndicatorType type) {
    return Value(boost::json::string_view(rawValue(type)));
}

Result<IndicatorParamsRange::Bounds> Coder<IndicatorParamsRange::Bounds>::decode(const Value& v) {
    const auto* a = v.if_array();
    if (!a) {
        // Null is reported as a missing value, any other non-array as a wrong type.
        return makeError(
            v.is_null() ? DecodeErrorKind::valueNotFound : DecodeErrorKind::typeMismatch,
            "expected an array");
    }
    // Only a lower limit on the length: [1, 20, 7] decodes as 1 to 20, the third element being
    // ignored.
    if (a->size() < 2) return makeError(DecodeErrorKind::valueNotFound, "range bound");
    auto lower = Coder<std::int64_t>::decode((*a)[0]);
    if (!lower) return lower.error();
    auto upper = Coder<std::int64_t>::decode((*a)[1]);
    if (!upper) return upper.error();
    // Equal bounds pass, so [5, 5] allows the single value 5, while [20, 1] is refused. Code that
    // reads a decoded range can therefore count on lower <= upper.
    if (*lower > *upper) {
        return makeError(DecodeErrorKind::dataCorrupted, "range with lower bound above upper");
    }
    return IndicatorParamsRange::Bounds{*lower, *upper};
}

Value Coder<IndicatorParamsRange::Bounds>::encode(const IndicatorParamsRange::Bounds& bounds) {
    return Array{Value(bounds.lower), Value(bounds.upper)};
}

}  // namespace fc::json

namespace fc {

namespace {

using enum IndicatorType;

// Upper bound of the "at least" ranges; their text names just the lower bound, so this limit does
// not show in it.
constexpr std::int64_t kUpper = 10000000;

// Leaves the text out, so description() builds it from the numbers: bounds(1, 20) reads "1 - 20".
IndicatorParamsRange bounds(std::int64_t lower, std::int64_t upper) {
    return {{lower, upper}, std::nullopt};
}

// Built once, on first use, and then shared read-only. The number of items per indicator is also
// what usableParams() checks stored lists against, so adding or removing an item here makes stored
// lists of the old length give way to the defaults.
const std::map<IndicatorType, std::vector<IndicatorParamItem>>& defaultParams() {
    static const auto table = [] {
        const auto& r0 = rangeAtLeast0();
        const auto& r1 = rangeAtLeast1();
        const auto& r2 = rangeAtLeast2();
        const auto& r5 = rangeAtLeast5();
        const auto& r10 = rangeAtLeast10();
        // MA and EXPMA each get a copy of this list. The zeros of the last three items are valid
        // because the range starts at 0.
        std::vector<IndicatorParamItem> ma{
            {"参数N1", 5, r0},  {"参数N2", 10, r0}, {"参数N3", 20, r0}, {"参数N4", 40, r0},
            {"参数N5", 60, r0}, {"参数N6", 0, r0},  {"参数N7", 0, r0},  {"参数N8", 0, r0}};
        return std::map<IndicatorType, std::vector<IndicatorParamItem>>{
            {MA, ma},
            {EXPMA, ma},
            {SAR,
             {{"参数N", 4, bounds(1, 100)},
              {"参数STEP", 2, bounds(1, 20)},
              {"参数MVALUE", 20, bounds(1, 100)}}},
            {BOLL, {{"参数N", 26, r5}, {"参数M", 26, r1}, {"参数P", 2, r1}}},
            {PUBU,
             {{"参数M1", 4, r0},
              {"参数M2", 6, r0},
              {"参数M3", 9, r0},
              {"参数M4", 13, r0},
              {"参数M5", 18, r0},
              {"参数M6", 24, r0}}},
            {BBI, {{"参数N1", 3, r1}, {"参数N2", 6, r1}, {"参数N3", 12, r1}, {"参数N4", 24, r1}}},
            {MACD, {{"参数SHORT", 12, r1}, {"参数LONG", 26, r1}, {"参数M", 9, r1}}},
            {KDJ, {{"参数N", 9, r1}, {"参数M1", 3, r2}, {"参数M2", 3, r2}}},
            {RSI, {{"参数N1", 7, r2}, {"参数N2", 14, r2}}},
            {WR, {{"参数N", 14, r2}}},
            {BIAS, {{"参数L1", 6, r1}, {"参数L2", 12, r1}, {"参数L3", 24, r1}}},
            {CCI, {{"参数N", 14, r1}}},
            {PSY, {{"参数N", 12, r2}, {"参数M", 6, r2}}},
            {CR, {{"参数N", 26, r5}, {"参数M1", 5, r1}, {"参数M2", 10, r1}, {"参数M3", 20, r1}}},
            {DMA, {{"参数SHORT", 10, r2}, {"参数LONG", 50, r10}, {"参数M", 10, r2}}},
        };
    }();
    return table;
}

IndicatorParamsRange atLeast(std::int64_t lower) {
    return {{lower, kUpper}, "大于等于" + std::to_string(lower)};
}

// Nothing comes back both when there is no row and when the row's type is not a known raw value,
// so the caller treats the two alike.
std::optional<IndicatorModel> storedModel(IndicatorType type, DB& db) {
    auto row = db.firstRow<IndicatorRow>(R"(SELECT * FROM "indicators" WHERE "type" = ?)",
                                         {rawValue(type)});
    return row ? row->model() : std::nullopt;
}

}  // namespace

std::span<const IndicatorGroup> allIndicatorGroups() {
    // Static, so the returned span does not point into a finished call.
    static constexpr std::array kGroups{IndicatorGroup::trend, IndicatorGroup::wave,
                                        IndicatorGroup::volume};
    return kGroups;
}

// Like its siblings below, builds its range on the first call, which makes it usable from other
// static initialisers; the reference stays valid afterwards.
const IndicatorParamsRange& rangeAtLeast0() {
    static const auto range = atLeast(0);
    return range;
}
const IndicatorParamsRange& rangeAtLeast1() {
    static const auto range = atLeast(1);
    return range;
}
const IndicatorParamsRange& rangeAtLeast2() {
    static const auto range = atLeast(2);
    return range;
}
const IndicatorParamsRange& rangeAtLeast5() {
    static const auto range = atLeast(5);
    return range;
}
const IndicatorParamsRange& rangeAtLeast10() {
    static const auto range = atLeast(10);
    return range;
}

std::span<const IndicatorType> indicatorTypesOf(IndicatorGroup group) {
    switch (group) {
        case IndicatorGroup::trend:
            return trendTypes();
        case IndicatorGroup::wave:
            return waveTypes();
        case IndicatorGroup::volume:
            return volumeTypes();
    }
    // Reached only with a value outside the enumerators, which then has no indicators.
    return {};
}

std::string IndicatorParamsRange::description() const {
    if (string) return *string;
    return std::to_string(range.lower) + " - " + std::to_string(range.upper);
}

std::vector<IndicatorParamItem> IndicatorParamItem::defaults(IndicatorType type) {
    const auto& table = defaultParams();
    auto it = table.find(type);
    // Returns a copy, so callers can edit the items without changing the shared table. A type
    // without an entry, such as OBV, gets an empty list.
    return it == table.end() ? std::vector<IndicatorParamItem>{} : it->second;
}

const db::TableSchema& IndicatorModel::table() {
    // The unique "type" is what makes a second save of an indicator replace its row instead of
    // adding another.
    static const auto schema = db::tableSchema<IndicatorRow>("indicators", {{"type"}});
    return schema;
}

Result<void> IndicatorModel::save(const IndicatorModel& model, DB& db) {
    return db.insert(table(), IndicatorRow::of(model));
}

Result<void> IndicatorModel::updateEnable(const IndicatorModel& model, DB& db) {
    if (!db.isOpen()) return db::makeError(db::ErrorCode::notOpen);
    auto exists = db.scalar(R"(SELECT EXISTS (SELECT 1 FROM "indicators" WHERE "type" = ?))",
                            {rawValue(model.type)});
    // A failed look-up is already logged.
    if (!exists) return Error(std::string(db::kErrorDomain), 0, "indicators: no row look-up");
    if (*exists != 0) {
        // Writes the flag alone, so the parameters in the row survive even when `model` carries
        // different ones.
        return db.execute(R"(UPDATE "indicators" SET "enable" = ? WHERE "type" = ?)",
                          {model.enable, rawValue(model.type)});
    }
    return save(model, db);
}

std::vector<IndicatorModel> IndicatorModel::loadGroup(std::optional<IndicatorGroup> group, DB& db) {
    auto types = group ? indicatorTypesOf(*group) : allIndicatorTypes();
    std::vector<IndicatorModel> out;
    out.reserve(types.size());
    for (IndicatorType type : types) {
        IndicatorModel model;
        if (auto stored = storedModel(type, db)) {
            model = std::move(*stored);
            // Covers stored lists that did not decode, since model() leaves those empty: MACD then
            // gets its three defaults 12, 26 and 9 back, but keeps the stored flag.
            model.params = usableParams(type, std::move(model.params));
        } else {
            model.type = type;
            model.params = IndicatorParamItem::defaults(type);
            model.enable = true;  // every indicator belongs to a group
        }
        // Rows hold no group, so it is set here for stored and default models alike; it stays
        // empty when all indicators were asked for.
        model.group = group;
        out.push_back(std::move(model));
    }
    return out;
}

std::vector<IndicatorParamItem> IndicatorModel::usableParams(
    IndicatorType type, std::vector<IndicatorParamItem> params) {
    auto defaults = IndicatorParamItem::defaults(type);
    // Compares the count alone: names, values and ranges are not checked, so a stored value
    // outside its range passes through.
    if (params.size() != defaults.size()) return defaults;
    return params;
}

IndicatorRow IndicatorRow::of(const IndicatorModel& model) {
    auto text = json::serialize(json::encode(model.params));
    return {std::string(rawValue(model.type)), text ? std::move(*text) : std::string(),
            model.enable};
}

std::optional<IndicatorModel> IndicatorRow::model() const {
    auto t = indicatorTypeFromRawValue(type);
    if (!t) return std::nullopt;
    IndicatorModel m;
    m.type = *t;
    m.enable = enable;
    // A failure at either step is not an error here: the model keeps its type and flag with an
    // empty list, and loadGroup() puts the defaults in.
    if (auto value = json::parse(params)) {
        if (auto list = json::decode<std::vector<IndicatorParamItem>>(*value)) {
            m.params = std::move(*list);
        }
    }
    return m;
}

}  // namespace fc
