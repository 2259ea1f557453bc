#include "chartscreens/chartscreens_feature.h"

#include "chartscreens/timeline_vc.h"
#include "shell/app_context.h"
#include "shell/router.h"

namespace fc {

void registerChartScreensFeature(AppContext& context) {
    context.router().registerRoute<routes::TimeLinePage>(
        [&context](const routes::TimeLinePage&) -> std::shared_ptr<ui::Screen> {
            return makeTimelinePage(context);
        });
}

}  // namespace fc
