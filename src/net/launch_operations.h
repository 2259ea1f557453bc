#pragma once

// The launch screen's requests: the broker list of the remote configuration and the trading
// calendar. Both are started on the main loop and complete there.

#include <functional>
#include <string>
#include <vector>

#include "base/result.h"
#include "model/app_config.h"

namespace fc {

// Downloads the broker list at `url` (GET, without the token) and decodes it: undoes Base64,
// decrypts with the pass phrase (when there is one) and decodes the JSON list, keeping the
// configurations the deployment accepts (acceptedConfigurations). The transport's, the
// decryption's or the decoding's error otherwise.
void fetchConfigList(std::string url, std::string passPhrase,
                     std::function<void(Result<std::vector<AppConfig>>)> done);

// Asks the market-data server for the trading calendar (GET, without the token); the answer
// goes to storeCalendarAnswer (net/response.h), which hands it to the shell.
void requestTradingCalendar();

}  // namespace fc
