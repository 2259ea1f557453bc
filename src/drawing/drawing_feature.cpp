/*
 * Registers one shared AnalysisLineProvider with the router.
 */
#include "drawing/drawing_feature.h"

#include "drawing/analysis_line_provider.h"
#include "shell/app_context.h"
#include "shell/router.h"

namespace fc {

void registerDrawingFeature(AppContext& context) {
    // The user id is fetched through a callback holding `context` by reference, so `context` must
    // outlive the provider.
    context.router().provide<AnalysisLineProvider>(std::make_shared<AnalysisLineProvider>(
        context.db(), [&context] { return context.loggedInUserId(); }));
}

}  // namespace fc
