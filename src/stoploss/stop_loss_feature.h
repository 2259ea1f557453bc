#pragma once

#include <memory>

namespace fc {

class AppContext;
class StopLossOperations;

// The stop-loss part of the app: the record screen of the main menu (routes::StopLossRecord),
// the stop-loss screen of a position (routes::StopLoss) with the modify screen the row menus
// open, and the dialog of an opening order with stop points (routes::OpenWithStopLoss). The screens
// take their services from `context`, which outlives them; `operations` answers their requests (the
// server's, unless a test gives its own).
void registerStopLossFeature(AppContext& context,
                             std::shared_ptr<StopLossOperations> operations = nullptr);

}  // namespace fc
