#pragma once

namespace fc {

class AppContext;

// The drawing tools' part of the app: the logged-in user's analysis lines (AnalysisLineProvider),
// one list shared by the chart pages, offered through the router.
void registerDrawingFeature(AppContext& context);

}  // namespace fc
