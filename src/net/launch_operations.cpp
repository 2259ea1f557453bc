/*
 * Turns each of two downloads into one HTTP call. The configuration list passes a transport check,
 * decoding and the acceptance filter in turn, and the first stage to fail ends the chain with its
 * error. The calendar's answer goes straight to a free function, so its caller learns nothing of
 * the outcome.
 */
#include "net/launch_operations.h"

#include <utility>

#include "net/http.h"
#include "net/launch_configuration.h"
#include "net/response.h"

namespace fc {

void fetchConfigList(std::string url, std::string passPhrase,
                     std::function<void(Result<std::vector<AppConfig>>)> done) {
    Http::requestByMethod(
        std::move(url), HttpMethod::get, std::nullopt, false,
        [passPhrase = std::move(passPhrase), done = std::move(done)](HttpResponse response) {
            // An empty callback ends the work before the body is decrypted and decoded.
            if (!done) return;
            if (!response) {
                done(response.error());
                return;
            }
            auto list = decodeConfigurationFile(response->body, passPhrase);
            if (!list) {
                done(list.error());
                return;
            }
            done(acceptedConfigurations(std::move(*list)));
        });
}

void requestTradingCalendar() {
    Http::requestDataAPI(DataAPI::calendar, HttpMethod::get, std::nullopt, ParameterEncoding::url,
                         false, &storeCalendarAnswer);
}

}  // namespace fc
