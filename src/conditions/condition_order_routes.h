#pragma once

#include <memory>

namespace fc {
class AppContext;
class ConditionOrderOperations;
}  // namespace fc

namespace fc::conditions {

// Registers the condition-order dialog and its records screen; the operations are the server's
// unless a test gives its own.
void registerConditionOrderScreens(AppContext& context,
                                   std::shared_ptr<ConditionOrderOperations> operations = nullptr);

}  // namespace fc::conditions
