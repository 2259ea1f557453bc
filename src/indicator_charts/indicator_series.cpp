/*
 * Gives the bodies that have several numbered lines access to them by index, so that loops such as
 * the one in writeAverageLines can fill them without naming each field. Tables of member pointers
 * fix which field an index selects.
 */
#include "indicator_charts/indicator_series.h"

#include <cassert>

#include "indicators/member_at.h"

namespace fc {

namespace {

// The order matters: writeAverageLines puts values[k] both in line(k) and in field k of
// kMALineFields, so the two tables must list the averages alike, with ma1 at index 0.
constexpr ChartSeries MALineBody::*kMALines[] = {
    &MALineBody::ma1, &MALineBody::ma2, &MALineBody::ma3, &MALineBody::ma4,
    &MALineBody::ma5, &MALineBody::ma6, &MALineBody::ma7, &MALineBody::ma8};
constexpr ChartSeries EXPMALineBody::*kEXPMALines[] = {
    &EXPMALineBody::ema1, &EXPMALineBody::ema2, &EXPMALineBody::ema3, &EXPMALineBody::ema4,
    &EXPMALineBody::ema5, &EXPMALineBody::ema6, &EXPMALineBody::ema7, &EXPMALineBody::ema8};
constexpr ChartSeries PUBULineBody::*kPUBULines[] = {&PUBULineBody::pubu1, &PUBULineBody::pubu2,
                                                     &PUBULineBody::pubu3, &PUBULineBody::pubu4,
                                                     &PUBULineBody::pubu5, &PUBULineBody::pubu6};
constexpr ChartSeries BIASLineBody::*kBIASLines[] = {&BIASLineBody::bias1, &BIASLineBody::bias2,
                                                     &BIASLineBody::bias3};

}  // namespace

FC_INDEXED_MEMBER(MALineBody, ChartSeries, line, kMALines)
FC_INDEXED_MEMBER(EXPMALineBody, ChartSeries, line, kEXPMALines)
FC_INDEXED_MEMBER(PUBULineBody, ChartSeries, line, kPUBULines)
FC_INDEXED_MEMBER(BIASLineBody, ChartSeries, line, kBIASLines)

}  // namespace fc
