#pragma once

// The stored setting of one technical indicator: its parameters and whether the chart menus offer
// it, the table "indicators" that keeps the settings the user changed, and the built-in defaults.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/json_codec.h"
#include "base/result.h"
#include "db/db.h"
#include "db/table_schema.h"
#include "model/indicator_type.h"
#include "store/indicator_group.h"

namespace fc {

// The valid values of one parameter, with an optional text shown in place of the bounds.
struct IndicatorParamsRange {
    // A closed range of integers: JSON [lower, upper], lower never above upper.
    struct Bounds {
        std::int64_t lower = 0;
        std::int64_t upper = 0;
        friend bool operator==(const Bounds&, const Bounds&) = default;
    };

    Bounds range;
    std::optional<std::string> string;

    friend bool operator==(const IndicatorParamsRange&, const IndicatorParamsRange&) = default;

    // `string` when present, else "lower - upper" ("1 - 20").
    std::string description() const;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(required("range", &IndicatorParamsRange::range),
                      optional("string", &IndicatorParamsRange::string));
    }
};

// One parameter of an indicator: its label, its value and its valid values. Every key required.
struct IndicatorParamItem {
    std::string name;
    std::int64_t value = 0;
    IndicatorParamsRange range;

    friend bool operator==(const IndicatorParamItem&, const IndicatorParamItem&) = default;

    // New items with the built-in names, values and ranges of the indicator, in order; none for
    // CJL and OBV.
    static std::vector<IndicatorParamItem> defaults(IndicatorType type);

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(required("name", &IndicatorParamItem::name),
                      required("value", &IndicatorParamItem::value),
                      required("range", &IndicatorParamItem::range));
    }
};

// The setting of one indicator. "type" is the indicator's raw value ("MACD"); "group" is written
// only when present and may be missing when decoding.
struct IndicatorModel {
    IndicatorType type = IndicatorType::MA;
    std::vector<IndicatorParamItem> params;
    bool enable = false;
    std::optional<IndicatorGroup> group;

    friend bool operator==(const IndicatorModel&, const IndicatorModel&) = default;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(
            required("type", &IndicatorModel::type), required("params", &IndicatorModel::params),
            required("enable", &IndicatorModel::enable), optional("group", &IndicatorModel::group));
    }

    // "indicators", UNIQUE ("type"). Columns: type (raw value), params (JSON text of the list, ""
    // when it cannot be encoded), enable.
    static const db::TableSchema& table();

    // INSERT OR REPLACE of the model's row; true when it ran.
    static Result<void> save(const IndicatorModel& model, DB& db);
    // Stores the model's flag: only the flag of a stored row, else the whole model. An error when
    // the database is not open or the write failed (logged).
    static Result<void> updateEnable(const IndicatorModel& model, DB& db);
    // One model per indicator of the group (every indicator when none is given), in the group's
    // order: the stored setting, else the defaults (enabled); each with the group asked for.
    // Stored parameters that do not decode, or whose count differs from the indicator's defaults,
    // are replaced by the defaults, so a calculator always finds every parameter it reads.
    static std::vector<IndicatorModel> loadGroup(std::optional<IndicatorGroup> group, DB& db);

    // The parameters a calculator can use: the model's own when their count is the count of the
    // indicator's defaults, else the defaults.
    static std::vector<IndicatorParamItem> usableParams(IndicatorType type,
                                                        std::vector<IndicatorParamItem> params);
};

// The shared ranges of the default parameters: 0, 1, 2, 5 or 10 up to ten million, with the text
// "大于等于N".
const IndicatorParamsRange& rangeAtLeast0();
const IndicatorParamsRange& rangeAtLeast1();
const IndicatorParamsRange& rangeAtLeast2();
const IndicatorParamsRange& rangeAtLeast5();
const IndicatorParamsRange& rangeAtLeast10();

// The indicators of a group, in the order the menus list them.
std::span<const IndicatorType> indicatorTypesOf(IndicatorGroup group);

// A row of "indicators" as stored.
struct IndicatorRow {
    std::string type;
    std::string params;
    bool enable = false;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(required("type", &IndicatorRow::type),
                      required("params", &IndicatorRow::params),
                      required("enable", &IndicatorRow::enable));
    }

    static IndicatorRow of(const IndicatorModel& model);
    // The model of a row, with no group; nothing when the type is no indicator's raw value. A
    // params text that does not decode gives an empty list.
    std::optional<IndicatorModel> model() const;
};

}  // namespace fc

namespace fc::json {

template <>
struct Coder<IndicatorType> {
    static Result<IndicatorType> decode(const Value& v);
    static Value encode(IndicatorType type);
};

template <>
struct Coder<IndicatorParamsRange::Bounds> {
    static Result<IndicatorParamsRange::Bounds> decode(const Value& v);
    static Value encode(const IndicatorParamsRange::Bounds& bounds);
};

}  // namespace fc::json
