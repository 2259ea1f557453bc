/*
 * Maps each server operation to its URL path and back. Two constant tables, one for API and one
 * for DataAPI, hold the pairs, and a compile-time check ties each row's position to its
 * enumerator's value. That lets path index a table directly, while the reverse lookup scans it.
 * The lists of operations are derived from the same tables, and urlText puts the base address from
 * Env in front of the path.
 */
#include "net/api.h"

#include "model/env.h"

namespace fc {
namespace {

// Row i must hold the enumerator whose value is i. A new operation therefore needs its row at the
// matching position and a kAPICount that agrees with the enum.
constexpr std::array<std::pair<API, std::string_view>, kAPICount> kAPIPaths{{
    {API::serverTime, "/getServerTime"},
    {API::login, "/appLogin"},
    {API::logout, "/appAdmin/systemUser/currentLoginUserLogout"},
    {API::changePwd, "/appAdmin/systemUser/changeCurrentLoginUserPassword"},
    {API::captcha, "/getCaptchaImageCode"},
    {API::watchlist, "/appAdmin/traderUserSelfSelect/queryTraderUserSelfSelectContract"},
    {API::addWatchlist, "/appAdmin/traderUserSelfSelect/addTraderUserSelfContract"},
    {API::deleteWatchlist, "/appAdmin/traderUserSelfSelect/deleteSelfContract"},
    {API::exchangeRate, "/appAdmin/systemCurrency/queryAllSystemCurrencyResList"},
    {API::exchanges, "/tradeExchanges/queryAllTradeExchangesList"},
    {API::commodities, "/tradeProductInfo/queryAllTradeProductInfoList"},
    {API::contracts, "/tradeContractInfo/queryAllTradeContractInfoAndProductList"},
    {API::transactionStatements, "/appAdmin/settleUserContextRecord/queryPcSettleUserContext"},
    {API::addStopLoss, "/appAdmin/tradeStopProfitLossOrders/saveAppStopProfitLossOrders"},
    {API::deleteStopLoss, "/appAdmin/tradeStopProfitLossOrders/deleteAppStopProfitLossOrders"},
    {API::modifyStopLoss, "/appAdmin/tradeStopProfitLossOrders/updateAppStopProfitLossOrders"},
    {API::addConditionOrder, "/appAdmin/tradeConditionOrders/saveTradeConditionOrders"},
    {API::deleteConditionOrder, "/appAdmin/tradeConditionOrders/cancelTradeConditionOrders"},
    {API::modifyConditionOrder, "/appAdmin/tradeConditionOrders/updateTradeConditionOrders"},
    {API::historyDeals, "/appAdmin/tradeDealRecord/queryTradeDealRecordPageResList"},
    {API::userMessages, "/appAdmin/systemMessage/querySystemMessagePageResList"},
    {API::readAll, "/appAdmin/systemMessage/updateToReadByUser"},
    {API::readMessage, "/appAdmin/systemMessage/updateToReadById"},
    {API::readMessages, "/appAdmin/systemMessage/batchUpdateByIdList"},
    {API::messageCount, "/appAdmin/systemMessage/querySystemMessageCount"},
    {API::deleteMessages, "/appAdmin/systemMessage/batchDeleteByIdList"},
    {API::realNameAuthInfo, "/webAdmin/systemUserRealName/queryUserRealName"},
    {API::bindIdCard, "/webAdmin/systemUserRealName/addUserIdCard"},
    {API::bindBankCard, "/webAdmin/systemUserRealName/addUserBankCard"},
}};

// The same position rule applies, with kDataAPICount. Take care with kMinuteLine and minuteLine:
// their paths differ only in the final "s".
constexpr std::array<std::pair<DataAPI, std::string_view>, kDataAPICount> kDataAPIPaths{{
    {DataAPI::timeLine, "/futures/historyData/minData"},
    {DataAPI::kMinuteLine, "/futures/historyData/dailyMinuteKlines"},
    {DataAPI::minuteLine, "/futures/historyData/dailyMinuteKline"},
    {DataAPI::kSecondLine, "/futures/historyData/dailySecondKlines"},
    {DataAPI::calendar, "/futures/base/product/calendar"},
    {DataAPI::dayLine, "/futures/historyData/days"},
    {DataAPI::daysLine, "/futures/historyData/otherDays"},
    {DataAPI::weekLine, "/futures/historyData/weeks"},
    {DataAPI::monthLine, "/futures/historyData/months"},
    {DataAPI::monthsLine, "/futures/historyData/otherMonths"},
    {DataAPI::seasonLine, "/futures/historyData/seasons"},
    {DataAPI::yearLine, "/futures/historyData/years"},
}};

// Checks that indexing a table by enumerator value lands on that enumerator's own row. It also
// catches a table with too few rows: the rows left over are zero-filled, and value 0 at an index
// other than 0 fails the comparison.
template <class E, std::size_t N>
constexpr bool inTableOrder(const std::array<std::pair<E, std::string_view>, N>& table) {
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(table[i].first) != i) return false;
    }
    return true;
}
// Swapped or forgotten rows stop the build here, where path would otherwise return another
// operation's address.
static_assert(inTableOrder(kAPIPaths) && inTableOrder(kDataAPIPaths));

// Copies the enumerators in table order, which the check above makes the order of their values.
template <class E, std::size_t N>
std::array<E, N> cases(const std::array<std::pair<E, std::string_view>, N>& table) {
    std::array<E, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = table[i].first;
    return out;
}

// Compares the whole text exactly, so a path with a query string, a host or a trailing slash is
// not found. The scan is linear over a few dozen rows at the most.
template <class E, std::size_t N>
std::optional<E> find(const std::array<std::pair<E, std::string_view>, N>& table,
                      std::string_view path) {
    for (const auto& [e, p] : table) {
        if (p == path) return e;
    }
    return std::nullopt;
}

}  // namespace

std::string_view path(API api) {
    // A value outside the enum makes at() throw std::out_of_range. The view refers to a string
    // literal, so it stays valid for the whole run.
    return kAPIPaths.at(static_cast<std::size_t>(api)).second;
}
std::string_view path(DataAPI api) {
    return kDataAPIPaths.at(static_cast<std::size_t>(api)).second;
}

std::optional<API> apiFromPath(std::string_view p) {
    // Undoes path: no path occurs twice in the table, so the first match is the only one.
    return find(kAPIPaths, p);
}
std::optional<DataAPI> dataAPIFromPath(std::string_view p) {
    return find(kDataAPIPaths, p);
}

const std::array<API, kAPICount>& allAPIs() {
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const auto all = cases(kAPIPaths);
    return all;
}
const std::array<DataAPI, kDataAPICount>& allDataAPIs() {
    static const auto all = cases(kDataAPIPaths);
    return all;
}

std::string urlText(API api) {
    // The base address is read on every call, so a changed one applies from the next call on. The
    // parts are joined without a separator; the slash between them comes from the path, which
    // starts with one.
    return Env::apiBaseURL() + std::string(path(api));
}
std::string urlText(DataAPI api) {
    // Market data paths go under a base address of their own, so the two overloads are not
    // interchangeable.
    return Env::dataBaseURL() + std::string(path(api));
}

}  // namespace fc
