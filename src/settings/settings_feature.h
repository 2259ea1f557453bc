#pragma once

namespace fc {

class AppContext;

// The account and system settings: the settings list, order defaults, statements, rates, messages,
// logs and about. Registers their routes on the context's router.
void registerSettingsFeature(AppContext& context);

}  // namespace fc
