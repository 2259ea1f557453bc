#pragma once

// The close and cancel requests of the trading screens. The trade tab's close button, the
// quick-order strip's close button and the row actions of the position list (close at market, at
// the counter price, the closing leg of a reverse) all close through `closePosition`; the order
// lists cancel through `sendCancelOrder`.
//
// As with opening orders (place_open_order.h), a refusal never looks like success: a limit price
// that is no positive number on the contract's tick grid, and a request that could not leave
// because the trade connection is down, show the error toast, log nothing and return the error.
// Main loop only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "trade/place_open_order.h"

namespace fc {

struct RspOrder;
struct RspPosition;

// Closes `volume` lots of `position` at `price` ("市价" for a market close). A single record (one
// with a `positionId`) is closed by its id (2502); a merged row by one closing order in the
// opposite direction (2500), which a row without a direction cannot give: then nothing is sent
// and the result is an error without a toast. `handler` is registered for the answer's trade code
// before the request leaves. The serial number of the request that left, or the refusal.
Result<std::string> closePosition(const RspPosition& position, std::string_view price,
                                  std::int64_t volume,
                                  const std::shared_ptr<ResponseHandler>& handler,
                                  const OpenOrderServices& services);

// Cancels `order` (2501, its `delegateId` alone in the list). The serial number, or the refusal
// when the trade connection is down.
Result<std::string> sendCancelOrder(const RspOrder& order,
                                    const std::shared_ptr<ResponseHandler>& handler,
                                    const OpenOrderServices& services);

}  // namespace fc
