#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/json_codec.h"

namespace fc {

// A system message of the broker to the user (trade code 4000, and the rows of the message
// list). Every field is lenient. Shared by the list, the detail screen and the banner through
// std::shared_ptr.
struct RspUserMessage {
    std::string id;  // the read and delete operations name messages by it
    std::string userId;
    std::string createTime;
    std::string handleTime;
    std::string updateTime;
    std::string handleUserId;
    std::string messageContent;
    std::int64_t messageStatus = 0;  // 0 unread
    std::string messageStatusName;
    std::string messageTitle;
    std::string messageType;
    std::string messageTypeName;

    static constexpr auto jsonFields() {
        using namespace json;
        using M = RspUserMessage;
        return fields(flex("id", &M::id), flex("userId", &M::userId),
                      flex("createTime", &M::createTime), flex("handleTime", &M::handleTime),
                      flex("updateTime", &M::updateTime), flex("handleUserId", &M::handleUserId),
                      flex("messageContent", &M::messageContent),
                      flex("messageStatus", &M::messageStatus),
                      flex("messageStatusName", &M::messageStatusName),
                      flex("messageTitle", &M::messageTitle), flex("messageType", &M::messageType),
                      flex("messageTypeName", &M::messageTypeName));
    }
};

// One page of the message list.
struct UserMessagesModel {
    std::vector<RspUserMessage> records;
    std::int64_t total = 0;  // messages in all pages

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(flex("records", &UserMessagesModel::records),
                      flex("total", &UserMessagesModel::total));
    }
};

}  // namespace fc
