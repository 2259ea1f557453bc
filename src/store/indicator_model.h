#pragma once

// The stored setting of one technical indicator: its parameters and whether the chart menus offer
// it. Only the records and their JSON forms live here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json_codec.h"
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
