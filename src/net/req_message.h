#pragma once

#include <array>
#include <string>
#include <utility>

#include "base/json_codec.h"

namespace fc {

// The kind of a message on the market socket.
enum class MsgType {
    sub,    // "7" subscribe
    unsub,  // "8" unsubscribe
};

// A subscription message on the market socket: {"type": "7" or "8", "data": "code1,code2"}.
struct ReqMessage {
    MsgType type = MsgType::sub;
    std::string data;  // the contract codes, joined with a single comma

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(required("type", &ReqMessage::type), required("data", &ReqMessage::data));
    }
};

}  // namespace fc

template <>
struct fc::json::WireValues<fc::MsgType> {
    static constexpr std::array values{std::pair{fc::MsgType::sub, "7"},
                                       std::pair{fc::MsgType::unsub, "8"}};
};
