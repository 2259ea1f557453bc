#pragma once

// The logged-in user's analysis lines, in memory and in the table "analysis_line". Main loop
// only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/draw_line_analysis_body.h"

namespace fc {

class DB;

class AnalysisLineProvider {
public:
    explicit AnalysisLineProvider(DB& db) : db_(db) {}

    // The lines of the logged-in user (none while nobody is logged in), in the table's order
    // followed by those added since. Read again from the table whenever the logged-in user
    // changes, so one user never sees another's lines. The objects are shared with the overlays,
    // which edit them in place.
    const std::vector<std::shared_ptr<DrawLineAnalysisBody>>& lines();

    // Deletes the first line that is not done from the table and the list; true when one was
    // removed. At most one line goes per call.
    bool removeUnfinishedLine();

private:
    // The list, after reading the table again when the logged-in user changed.
    std::vector<std::shared_ptr<DrawLineAnalysisBody>>& current();

    DB& db_;
    std::optional<std::string> loadedFor_;  // the user whose lines are in `lines_`
    std::vector<std::shared_ptr<DrawLineAnalysisBody>> lines_;
};

}  // namespace fc
