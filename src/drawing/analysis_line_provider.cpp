#include "drawing/analysis_line_provider.h"

#include "db/filter.h"
#include "model/env.h"
#include "model/user_info.h"
#include "store/draw_line_analysis_model.h"

namespace fc {

const std::vector<std::shared_ptr<DrawLineAnalysisBody>>& AnalysisLineProvider::lines() {
    return current();
}

std::vector<std::shared_ptr<DrawLineAnalysisBody>>& AnalysisLineProvider::current() {
    const auto user = Env::userInfo();
    std::optional<std::string> userId;
    if (user && !user->token.empty()) userId = user->userId;
    if (userId == loadedFor_) return lines_;

    loadedFor_ = userId;
    lines_.clear();
    if (!userId) return lines_;
    for (auto& line : DrawLineAnalysisModel::query(db::Filter("userId", *userId), db_)) {
        lines_.push_back(std::make_shared<DrawLineAnalysisBody>(std::move(line)));
    }
    return lines_;
}

bool AnalysisLineProvider::removeUnfinishedLine() {
    auto& all = current();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if ((*it)->isDone) continue;
        DrawLineAnalysisModel::remove((*it)->lineId.value_or(""), db_);
        all.erase(it);
        return true;
    }
    return false;
}

}  // namespace fc
