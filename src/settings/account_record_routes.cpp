#include "settings/account_record_routes.h"

namespace fc::settings {

void registerAccountRecordScreens(AppContext&) {}

}  // namespace fc::settings
