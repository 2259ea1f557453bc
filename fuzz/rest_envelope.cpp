// A REST answer as a completion reads it: the body's Base64 undone, then the envelope with the
// data of one of the answers' record types (chosen by the first byte) decoded and written back;
// a server time sets a clock and a trading calendar's days are measured.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "model/account.h"
#include "model/balance_bill.h"
#include "model/condition_order.h"
#include "model/contract_model.h"
#include "model/deal.h"
#include "model/exchange_rate.h"
#include "model/order.h"
#include "model/position.h"
#include "model/stop_loss.h"
#include "model/time_line.h"
#include "model/user_info.h"
#include "model/user_message.h"
#include "model/watchlist_model.h"
#include "net/http.h"
#include "net/response.h"
#include "net/time_server.h"

namespace {

template <class T>
void decodeAs(std::string_view body, unsigned status) {
    auto envelope = fc::decodeResponse<T>(body, status, false);
    if (!envelope) return;
    fc::fuzz::checkRoundTrip(*envelope);
    if constexpr (std::is_same_v<T, std::string>) {
        // The clock probe's answer sets a clock of its own here, not the shared one.
        if (envelope->data) (void)fc::TimeServer().update(*envelope->data);
    } else if constexpr (std::is_same_v<T, fc::TradingCalendar>) {
        if (envelope->data) {
            for (const auto& [code, days] : *envelope->data) {
                for (const auto& day : days) (void)day.totalMinutes();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fc;
    fuzz::ByteReader in(data, size);
    const auto kind = in.byte();
    const unsigned status = in.boolean() ? 200u : 400u + in.byte();
    const std::string body = MyDataPreprocessor::preprocess(std::string(in.rest()));
    switch (kind % 17) {
        case 0:
            decodeAs<EmptyModel>(body, status);
            break;
        case 1:
            decodeAs<std::string>(body, status);
            break;
        case 2:
            decodeAs<std::int64_t>(body, status);
            break;
        case 3:
            decodeAs<TradingCalendar>(body, status);
            break;
        case 4:
            decodeAs<std::vector<WatchlistModel>>(body, status);
            break;
        case 5:
            decodeAs<std::vector<ContractModel>>(body, status);
            break;
        case 6:
            decodeAs<std::vector<RspPosition>>(body, status);
            break;
        case 7:
            decodeAs<std::vector<RspOrder>>(body, status);
            break;
        case 8:
            decodeAs<std::vector<RspDeal>>(body, status);
            break;
        case 9:
            decodeAs<std::vector<RspConditionOrder>>(body, status);
            break;
        case 10:
            decodeAs<std::vector<RspStopLoss>>(body, status);
            break;
        case 11:
            decodeAs<RspAccount>(body, status);
            break;
        case 12:
            decodeAs<RspBalanceBill>(body, status);
            break;
        case 13:
            decodeAs<UserInfo>(body, status);
            break;
        case 14:
            decodeAs<UserMessagesModel>(body, status);
            break;
        case 15:
            decodeAs<TimeLineRsp>(body, status);
            break;
        default:
            decodeAs<std::vector<ExchangeRateModel>>(body, status);
            break;
    }
    return 0;
}
