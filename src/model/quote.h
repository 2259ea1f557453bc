#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_codec.h"

namespace fc {

// The mark of a contract's last deal.
struct MK {
    std::int64_t rf = 0;  // direction of the last price: 2 rose, 1 fell, else neutral
    std::int64_t rp = 0;
    std::int64_t rt = 0;  // kind of the last deal, 1 to 9 (see dealKindText)

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(flex("rf", &MK::rf), flex("rp", &MK::rp), flex("rt", &MK::rt));
    }
};

// The text under which the tick list shows a deal kind `rt`; "--" for anything else.
std::string_view dealKindText(std::int64_t rt);
// The text of the same for a quote that may have no mark.
std::string_view dealKindText(const std::optional<MK>& mk);

// One real-time quote of one contract, under the market server's short keys. The first keys and
// `py` are required: a quote that lacks one, or holds another kind of value there, is dropped
// whole. `time`, `ft`, `mk` and the ten levels of the book are lenient.
struct RspQuote {
    std::string cd;
    std::string pd;
    std::string pn;
    std::string ed;
    double lp = 0;
    std::int64_t ls = 0;
    double op = 0;
    double clp = 0;
    double slp = 0;
    double pclp = 0;
    double pslp = 0;
    std::int64_t ts = 0;
    double tct = 0;
    std::int64_t tr = 0;
    std::int64_t ptr = 0;
    double avp = 0;
    double sw = 0;
    double crt = 0;
    double cvl = 0;
    double lup = 0;
    double ldp = 0;
    double hp = 0;
    double lop = 0;
    std::string time;  // lenient
    std::int64_t py = 0;
    std::optional<std::int64_t> ft;
    std::optional<MK> mk;
    double bp1 = 0, bp2 = 0, bp3 = 0, bp4 = 0, bp5 = 0, bp6 = 0, bp7 = 0, bp8 = 0, bp9 = 0,
           bp10 = 0;
    std::int64_t bs1 = 0, bs2 = 0, bs3 = 0, bs4 = 0, bs5 = 0, bs6 = 0, bs7 = 0, bs8 = 0, bs9 = 0,
                 bs10 = 0;
    double ap1 = 0, ap2 = 0, ap3 = 0, ap4 = 0, ap5 = 0, ap6 = 0, ap7 = 0, ap8 = 0, ap9 = 0,
           ap10 = 0;
    std::int64_t as1 = 0, as2 = 0, as3 = 0, as4 = 0, as5 = 0, as6 = 0, as7 = 0, as8 = 0, as9 = 0,
                 as10 = 0;

    // The time of day "HH:mm:ss" of `time`, which ends in milliseconds; shorter texts give what
    // they hold.
    std::string timeOfDay() const;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(
            required("cd", &RspQuote::cd), required("pd", &RspQuote::pd),
            required("pn", &RspQuote::pn), required("ed", &RspQuote::ed),
            required("lp", &RspQuote::lp), required("ls", &RspQuote::ls),
            required("op", &RspQuote::op), required("clp", &RspQuote::clp),
            required("slp", &RspQuote::slp), required("pclp", &RspQuote::pclp),
            required("pslp", &RspQuote::pslp), required("ts", &RspQuote::ts),
            required("tct", &RspQuote::tct), required("tr", &RspQuote::tr),
            required("ptr", &RspQuote::ptr), required("avp", &RspQuote::avp),
            required("sw", &RspQuote::sw), required("crt", &RspQuote::crt),
            required("cvl", &RspQuote::cvl), required("lup", &RspQuote::lup),
            required("ldp", &RspQuote::ldp), required("hp", &RspQuote::hp),
            required("lop", &RspQuote::lop), flex("time", &RspQuote::time),
            required("py", &RspQuote::py), flexNull("ft", &RspQuote::ft),
            flexNull("mk", &RspQuote::mk), flex("bp1", &RspQuote::bp1), flex("bp2", &RspQuote::bp2),
            flex("bp3", &RspQuote::bp3), flex("bp4", &RspQuote::bp4), flex("bp5", &RspQuote::bp5),
            flex("bp6", &RspQuote::bp6), flex("bp7", &RspQuote::bp7), flex("bp8", &RspQuote::bp8),
            flex("bp9", &RspQuote::bp9), flex("bp10", &RspQuote::bp10), flex("bs1", &RspQuote::bs1),
            flex("bs2", &RspQuote::bs2), flex("bs3", &RspQuote::bs3), flex("bs4", &RspQuote::bs4),
            flex("bs5", &RspQuote::bs5), flex("bs6", &RspQuote::bs6), flex("bs7", &RspQuote::bs7),
            flex("bs8", &RspQuote::bs8), flex("bs9", &RspQuote::bs9), flex("bs10", &RspQuote::bs10),
            flex("ap1", &RspQuote::ap1), flex("ap2", &RspQuote::ap2), flex("ap3", &RspQuote::ap3),
            flex("ap4", &RspQuote::ap4), flex("ap5", &RspQuote::ap5), flex("ap6", &RspQuote::ap6),
            flex("ap7", &RspQuote::ap7), flex("ap8", &RspQuote::ap8), flex("ap9", &RspQuote::ap9),
            flex("ap10", &RspQuote::ap10), flex("as1", &RspQuote::as1), flex("as2", &RspQuote::as2),
            flex("as3", &RspQuote::as3), flex("as4", &RspQuote::as4), flex("as5", &RspQuote::as5),
            flex("as6", &RspQuote::as6), flex("as7", &RspQuote::as7), flex("as8", &RspQuote::as8),
            flex("as9", &RspQuote::as9), flex("as10", &RspQuote::as10));
    }
};

// One pushed market message; `data` is the quote, the other two are carried only.
struct RspMessage {
    RspQuote data;
    std::string dataType;
    std::string type;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(required("data", &RspMessage::data),
                      required("dataType", &RspMessage::dataType),
                      required("type", &RspMessage::type));
    }
};

}  // namespace fc
