#include "store/indicator_model.h"

namespace fc::json {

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
        return makeError(
            v.is_null() ? DecodeErrorKind::valueNotFound : DecodeErrorKind::typeMismatch,
            "expected an array");
    }
    if (a->size() < 2) return makeError(DecodeErrorKind::valueNotFound, "range bound");
    auto lower = Coder<std::int64_t>::decode((*a)[0]);
    if (!lower) return lower.error();
    auto upper = Coder<std::int64_t>::decode((*a)[1]);
    if (!upper) return upper.error();
    if (*lower > *upper) {
        return makeError(DecodeErrorKind::dataCorrupted, "range with lower bound above upper");
    }
    return IndicatorParamsRange::Bounds{*lower, *upper};
}

Value Coder<IndicatorParamsRange::Bounds>::encode(const IndicatorParamsRange::Bounds& bounds) {
    return Array{Value(bounds.lower), Value(bounds.upper)};
}

}  // namespace fc::json
