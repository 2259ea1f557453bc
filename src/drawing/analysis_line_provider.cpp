/*
 * Keeps one user's analysis lines as shared objects and carries changes through to the table.
 * Reads and edits go through `current()`, which calls `loadLines()` when nothing has been read yet
 * or the user has changed. A reload builds new objects, so a line object obtained earlier is no
 * longer the one in the list until `addLine` puts it back.
 */
#include "drawing/analysis_line_provider.h"

#include "db/filter.h"
#include "log/log.h"
#include "store/draw_line_analysis_model.h"

namespace fc {

std::optional<std::string> AnalysisLineProvider::userId() const {
    return currentUser_ ? currentUser_() : std::nullopt;
}

const std::vector<std::shared_ptr<DrawLineAnalysisBody>>& AnalysisLineProvider::lines() {
    return current();
}

std::vector<std::shared_ptr<DrawLineAnalysisBody>>& AnalysisLineProvider::current() {
    if (!loaded_ || userId() != loadedFor_) loadLines();
    return lines_;
}

void AnalysisLineProvider::loadLines() {
    // Set before the early return, so that having no user also counts as loaded and `current()`
    // does not reload on each call.
    loaded_ = true;
    loadedFor_ = userId();
    lines_.clear();
    if (!loadedFor_) return;
    for (auto& line : DrawLineAnalysisModel::query(db::Filter("userId", *loadedFor_), db_)) {
        line.isSelect = false;
        lines_.push_back(std::make_shared<DrawLineAnalysisBody>(std::move(line)));
    }
}

void AnalysisLineProvider::addLine(const std::shared_ptr<DrawLineAnalysisBody>& line) {
    if (!line || !line->lineId || line->lineId->empty()) return;
    auto& all = current();
    if (auto stored = DrawLineAnalysisModel::save(*line, db_); !stored) {
        Log::dbError(stored.error());
    }
    for (auto& kept : all) {
        if (kept->lineId == line->lineId) {
            // The list takes over the caller's object, so its later edits in place show here too.
            kept = line;
            return;
        }
    }
    all.push_back(line);
}

void AnalysisLineProvider::deleteLine(const DrawLineAnalysisBody& line) {
    auto& all = current();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if ((*it)->lineId != line.lineId) continue;
        // The row goes first: `line` may be the list's own object, which erasing can free.
        DrawLineAnalysisModel::remove(line.lineId.value_or(""), db_);
        all.erase(it);
        return;
    }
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
