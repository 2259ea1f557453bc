#pragma once

namespace fc {
class AppContext;
}

namespace fc::settings {

// Registers the statement, exchange-rate, message, trade-log and run-log screens.
void registerAccountRecordScreens(AppContext& context);

}  // namespace fc::settings
