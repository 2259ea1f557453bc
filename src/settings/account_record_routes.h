#pragma once

#include <memory>

namespace fc {
class AppContext;
class AccountRecordOperations;
}  // namespace fc

namespace fc::settings {

// Registers the statement, exchange-rate, message, trade-log and run-log screens, and the
// statement confirmation the login success presents.
void registerAccountRecordScreens(AppContext& context);
// The same with the operations the screens ask the server through (tests give their own).
void registerAccountRecordScreens(AppContext& context,
                                  std::shared_ptr<AccountRecordOperations> operations);

}  // namespace fc::settings
