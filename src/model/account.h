#pragma once

#include <string>

#include "base/json_codec.h"

namespace fc {

// The fund account of the logged-in user (trade code 2001, and the `userFund` of a statement).
// Every field is a lenient text, "" by default; amounts and percentages stay the server's
// decimal texts. A default-made record is the account's empty value.
struct RspAccount {
    std::string agentLoginName;
    std::string availableFund;  // "可用:" on the trading screen
    std::string baseCurrencyId;
    std::string baseCurrencyName;
    std::string dynamicEquity;  // "权益:"
    std::string inferiorFund;
    std::string loginName;
    std::string mainUserId;
    std::string mobile;
    std::string offsetGainLoss;
    std::string positionGainLoss;
    std::string priorityFund;
    std::string realName;
    std::string riskDegree;      // percent without "%": "风险:"
    std::string riskStrongLine;  // percent at which opening is forbidden and positions closed
    std::string serviceCharge;
    std::string todayInMoney;
    std::string todayOutMoney;
    std::string totalFrozenMargin;
    std::string totalInMoney;
    std::string totalOutMoney;
    std::string userId;
    std::string yesterdayEquity;
    std::string basePositionGainLoss;
    std::string systemFee;
    std::string systemMargin;
    std::string baseCurrency;

    friend bool operator==(const RspAccount&, const RspAccount&) = default;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(
            flex("agentLoginName", &RspAccount::agentLoginName),
            flex("availableFund", &RspAccount::availableFund),
            flex("baseCurrencyId", &RspAccount::baseCurrencyId),
            flex("baseCurrencyName", &RspAccount::baseCurrencyName),
            flex("dynamicEquity", &RspAccount::dynamicEquity),
            flex("inferiorFund", &RspAccount::inferiorFund),
            flex("loginName", &RspAccount::loginName), flex("mainUserId", &RspAccount::mainUserId),
            flex("mobile", &RspAccount::mobile),
            flex("offsetGainLoss", &RspAccount::offsetGainLoss),
            flex("positionGainLoss", &RspAccount::positionGainLoss),
            flex("priorityFund", &RspAccount::priorityFund),
            flex("realName", &RspAccount::realName), flex("riskDegree", &RspAccount::riskDegree),
            flex("riskStrongLine", &RspAccount::riskStrongLine),
            flex("serviceCharge", &RspAccount::serviceCharge),
            flex("todayInMoney", &RspAccount::todayInMoney),
            flex("todayOutMoney", &RspAccount::todayOutMoney),
            flex("totalFrozenMargin", &RspAccount::totalFrozenMargin),
            flex("totalInMoney", &RspAccount::totalInMoney),
            flex("totalOutMoney", &RspAccount::totalOutMoney), flex("userId", &RspAccount::userId),
            flex("yesterdayEquity", &RspAccount::yesterdayEquity),
            flex("basePositionGainLoss", &RspAccount::basePositionGainLoss),
            flex("systemFee", &RspAccount::systemFee),
            flex("systemMargin", &RspAccount::systemMargin),
            flex("baseCurrency", &RspAccount::baseCurrency));
    }
};

}  // namespace fc
