#pragma once

// The logged-in user's analysis lines, in memory and in the table "analysis_line". The chart
// pages share one provider; its line objects are shared with the overlays, which edit them in
// place and store them through `addLine`. Main loop only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/draw_line_analysis_body.h"

namespace fc {

class DB;

class AnalysisLineProvider {
public:
    // The id of the logged-in user; none while nobody is logged in.
    using CurrentUser = std::function<std::optional<std::string>()>;

    // Lines of the user `currentUser` names (nobody when not given), in the table of `db`.
    explicit AnalysisLineProvider(DB& db, CurrentUser currentUser = {})
        : db_(db), currentUser_(std::move(currentUser)) {}

    // The logged-in user's id; none while nobody is logged in.
    std::optional<std::string> userId() const;

    // The lines of the logged-in user (none while nobody is logged in), in the table's order
    // followed by those added since. Read again from the table whenever the logged-in user
    // changes, so one user never sees another's lines; lines read start unselected.
    const std::vector<std::shared_ptr<DrawLineAnalysisBody>>& lines();
    // Reads the logged-in user's lines from the table again.
    void loadLines();

    // Stores a line (insert or replace of its row) and puts it in the list: in place of the line
    // with its id, else at the end. A line without an id changes nothing.
    void addLine(const std::shared_ptr<DrawLineAnalysisBody>& line);
    // Removes the line with the id of `line` from the list and its row from the table; nothing
    // when no line of the list has that id.
    void deleteLine(const DrawLineAnalysisBody& line);
    // Deletes the first line that is not done from the table and the list; true when one was
    // removed. At most one line goes per call.
    bool removeUnfinishedLine();

private:
    // The list, after reading the table again when the logged-in user changed.
    std::vector<std::shared_ptr<DrawLineAnalysisBody>>& current();

    DB& db_;
    CurrentUser currentUser_;
    bool loaded_ = false;
    std::optional<std::string> loadedFor_;  // the user whose lines are in `lines_`
    std::vector<std::shared_ptr<DrawLineAnalysisBody>> lines_;
};

}  // namespace fc
