/*
 * Computes the bounds of per-bar indicator records and gives indexed access to their lines. The
 * maxValue and minValue built by the macro copy the listed fields into a local array on each call
 * and hand it to the two scanning functions, so these bounds are never stored. The bar index x of
 * PUBUBody and BOLLBody is not listed and so stays out of them.
 */
#include "indicators/indicator_records.h"

#include <cassert>

#include "indicators/member_at.h"

namespace fc {

double largestPresent(std::span<const OptionalValue> fields) {
    std::optional<double> best;
    for (const auto& v : fields) {
        // Presence is tested first, so an absent field never counts as 0: absent, 3, 7, 5 takes 3,
        // then 7, and keeps 7.
        if (v && (!best || *v > *best)) best = v;
    }
    // The 0 stands in only for a record without values; -4 and -2 still give -2.
    return best.value_or(0);
}

double smallestPresent(std::span<const OptionalValue> fields) {
    std::optional<double> best;
    for (const auto& v : fields) {
        if (v && (!best || *v < *best)) best = v;
    }
    return best.value_or(0);
}

namespace {

// Entry k is the field of the k-th period, so the order matters, and the entries must match the
// record's kLines.
constexpr OptionalValue MABody::*kMAFields[] = {&MABody::ma1, &MABody::ma2, &MABody::ma3,
                                                &MABody::ma4, &MABody::ma5, &MABody::ma6,
                                                &MABody::ma7, &MABody::ma8};
constexpr OptionalValue EXPMABody::*kEXPMAFields[] = {
    &EXPMABody::ema1, &EXPMABody::ema2, &EXPMABody::ema3, &EXPMABody::ema4,
    &EXPMABody::ema5, &EXPMABody::ema6, &EXPMABody::ema7, &EXPMABody::ema8};
constexpr OptionalValue PUBUBody::*kPUBUFields[] = {&PUBUBody::pubu1, &PUBUBody::pubu2,
                                                    &PUBUBody::pubu3, &PUBUBody::pubu4,
                                                    &PUBUBody::pubu5, &PUBUBody::pubu6};
constexpr OptionalValue BIASBody::*kBIASFields[] = {&BIASBody::bias1, &BIASBody::bias2,
                                                    &BIASBody::bias3};

}  // namespace

FC_INDEXED_MEMBER(MABody, OptionalValue, field, kMAFields)
FC_INDEXED_MEMBER(EXPMABody, OptionalValue, field, kEXPMAFields)
FC_INDEXED_MEMBER(PUBUBody, OptionalValue, field, kPUBUFields)
FC_INDEXED_MEMBER(BIASBody, OptionalValue, field, kBIASFields)

#define FC_RECORD_BOUNDS(Type, ...)                   \
    double Type::maxValue() const {                   \
        const OptionalValue fields[] = {__VA_ARGS__}; \
        return largestPresent(fields);                \
    }                                                 \
    double Type::minValue() const {                   \
        const OptionalValue fields[] = {__VA_ARGS__}; \
        return smallestPresent(fields);               \
    }

FC_RECORD_BOUNDS(MABody, ma1, ma2, ma3, ma4, ma5, ma6, ma7, ma8)
FC_RECORD_BOUNDS(EXPMABody, ema1, ema2, ema3, ema4, ema5, ema6, ema7, ema8)
FC_RECORD_BOUNDS(PUBUBody, pubu1, pubu2, pubu3, pubu4, pubu5, pubu6)
FC_RECORD_BOUNDS(BOLLBody, mid, upper, lower)
FC_RECORD_BOUNDS(BIASBody, bias1, bias2, bias3)
FC_RECORD_BOUNDS(PSYBody, psy, ma)
FC_RECORD_BOUNDS(CRBody, cr, ma1, ma2, ma3)
FC_RECORD_BOUNDS(DMABody, ddd, ama)

#undef FC_RECORD_BOUNDS

}  // namespace fc
