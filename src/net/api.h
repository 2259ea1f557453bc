#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace fc {

// The operations of the application REST server. Every one is a POST with its parameters as a
// JSON object body; the path is the case's raw value. Equality and hashing go by the case.
enum class API {
    serverTime,
    login,
    logout,
    changePwd,
    captcha,
    watchlist,
    addWatchlist,
    deleteWatchlist,
    exchangeRate,
    exchanges,
    commodities,
    contracts,
    transactionStatements,
    addStopLoss,
    deleteStopLoss,
    modifyStopLoss,
    addConditionOrder,
    deleteConditionOrder,
    modifyConditionOrder,
    historyDeals,
    userMessages,
    readAll,
    readMessage,
    readMessages,
    messageCount,
    deleteMessages,
    realNameAuthInfo,
    bindIdCard,
    bindBankCard,
};

// The operations of the market-data REST server. Every one is a GET with URL-encoded parameters
// and without the token header.
enum class DataAPI {
    timeLine,
    kMinuteLine,
    minuteLine,
    kSecondLine,
    calendar,
    dayLine,
    daysLine,
    weekLine,
    monthLine,
    monthsLine,
    seasonLine,
    yearLine,
};

inline constexpr std::size_t kAPICount = 29;
inline constexpr std::size_t kDataAPICount = 12;

// The raw value (path) of a case, and the case of a path (nothing for a path not in the table).
std::string_view path(API api);
std::string_view path(DataAPI api);
std::optional<API> apiFromPath(std::string_view path);
std::optional<DataAPI> dataAPIFromPath(std::string_view path);

// Every case in table order.
const std::array<API, kAPICount>& allAPIs();
const std::array<DataAPI, kDataAPICount>& allDataAPIs();

// The URL text of an operation: Env::apiBaseURL() (Env::dataBaseURL()) followed directly by the
// path, read when called, so the server of the account selected at that time is used.
std::string urlText(API api);
std::string urlText(DataAPI api);

}  // namespace fc
