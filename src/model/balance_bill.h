#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/json_codec.h"
#include "model/account.h"
#include "model/deal.h"
#include "model/position.h"

namespace fc {

// The settlement statement of one trading day (the `data` of the statement REST answer). Every
// field is lenient: a list that holds an element that is not a record is empty as a whole.
struct RspBalanceBill {
    std::string createTime;
    std::string settleTime;
    std::string userId;
    std::string userLoginName;
    std::string userRealName;
    std::optional<RspAccount> userFund;
    std::vector<RspPosition> positionRecordList;   // position details
    std::vector<RspPosition> positionCollectList;  // position summary
    std::vector<RspDeal> dealRecordList;
    std::vector<RspDeal> offsetDealRecordList;  // closing deals

    static constexpr auto jsonFields() {
        using namespace json;
        using B = RspBalanceBill;
        return fields(flex("createTime", &B::createTime), flex("settleTime", &B::settleTime),
                      flex("userId", &B::userId), flex("userLoginName", &B::userLoginName),
                      flex("userRealName", &B::userRealName), flexNull("userFund", &B::userFund),
                      flex("positionRecordList", &B::positionRecordList),
                      flex("positionCollectList", &B::positionCollectList),
                      flex("dealRecordList", &B::dealRecordList),
                      flex("offsetDealRecordList", &B::offsetDealRecordList));
    }
};

}  // namespace fc
