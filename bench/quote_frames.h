#pragma once

// Realistic pushed market frames: a full quote with ten levels of bids and asks, as Base64 text.

#include <string>

#include "base/base64.h"

namespace bench {

inline std::string quoteFrame(const std::string& code, double lastPrice) {
    std::string json = R"({"dataType":"quote","type":"push","data":{"cd":")" + code +
                       R"(","pd":"ag","pn":"白银","ed":"SHFE","lp":)" + std::to_string(lastPrice) +
                       R"(,"ls":12,"op":7790.0,"clp":7801.0,"slp":7805.0,"pclp":7788.0,)"
                       R"("pslp":7792.0,"ts":402113,"tct":4.7e9,"tr":612345,"ptr":609876,)"
                       R"("avp":7810.5,"sw":0.8,"crt":0.37,"cvl":29.0,"lup":8416.0,"ldp":7168.0,)"
                       R"("hp":7840.0,"lop":7777.0,"time":"2024-05-06 09:30:01.500","py":0,"ft":1,)"
                       R"("mk":{"rf":2,"rp":1,"rt":5})";
    for (int i = 1; i <= 10; ++i) {
        auto n = std::to_string(i);
        json += ",\"bp" + n + "\":" + std::to_string(7821 - i) + ".0";
        json += ",\"bs" + n + "\":" + std::to_string(10 * i + 3);
        json += ",\"ap" + n + "\":" + std::to_string(7821 + i) + ".0";
        json += ",\"as" + n + "\":" + std::to_string(11 * i + 1);
    }
    json += "}}";
    return fc::base64Encode(json);
}

// A quote as some servers send it: whole prices written as integers, the asks' prices, the order
// book's sizes, the deal marks and the flag as texts, and the names in Chinese.
inline std::string textNumbersQuoteFrame(const std::string& code, int lastPrice) {
    const auto n = [](auto v) { return std::to_string(v); };
    const auto t = [](auto v) { return "\"" + std::to_string(v) + "\""; };
    std::string json = R"({"dataType":"quote","type":"push","data":{"cd":")" + code +
                       R"(","pd":"rb","pn":"螺纹钢主力合约","ed":"上海期货交易所","lp":)" +
                       n(lastPrice) +
                       R"(,"ls":12,"op":3490,"clp":3501,"slp":3505,"pclp":3488,)"
                       R"("pslp":3492,"ts":402113,"tct":4700000000,"tr":612345,)"
                       R"("ptr":609876,"avp":3510.5,"sw":0.8,"crt":0.37,"cvl":29,)"
                       R"("lup":3816,"ldp":3168,"hp":3540,"lop":3477,)"
                       R"("time":"2024-05-06 21:30:01.500","py":0,"ft":"1",)"
                       R"("mk":{"rf":"2","rp":"1","rt":"5"})";
    for (int i = 1; i <= 10; ++i) {
        const auto k = std::to_string(i);
        json += ",\"bp" + k + "\":" + n(lastPrice - i);
        json += ",\"bs" + k + "\":" + t(10 * i + 3);
        json += ",\"ap" + k + "\":" + t(lastPrice + i);
        json += ",\"as" + k + "\":" + t(11 * i + 1);
    }
    json += "}}";
    return fc::base64Encode(json);
}

}  // namespace bench
