#pragma once

// A realistic pushed market frame: a full quote with ten levels of bids and asks, as Base64 text.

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

}  // namespace bench
