/*
 * Turns the provider's flat list of lines into selectable rows and deletes the lines behind the
 * selected ones. Rows are copies that hold only line ids and kinds, so deletion looks the lines up
 * in the provider again and then rebuilds the rows with loadData. Views follow along through
 * changed.
 */
#include "chartsettings/analysis_admin_list_model.h"

#include <algorithm>
#include <map>
#include <memory>

#include "drawing/analysis_line_provider.h"

namespace fc::chartsettings {
namespace {

// The lines drawn on K-line charts (a line without the flag is left out too).
std::vector<std::shared_ptr<DrawLineAnalysisBody>> kLineLines(AnalysisLineProvider& provider) {
    // Collects shared pointers in a new vector, so callers can move from it or delete lines
    // without disturbing the walk over the provider's list.
    std::vector<std::shared_ptr<DrawLineAnalysisBody>> out;
    for (const auto& line : provider.lines()) {
        if (line && line->isTimeLine == false) out.push_back(line);
    }
    return out;
}

}  // namespace

AnalysisAdminListModel::AnalysisAdminListModel(AnalysisLineProvider& provider)
    : provider_(provider) {}

bool AnalysisAdminListModel::isSelecting() const {
    return std::any_of(ds_.begin(), ds_.end(), [](const auto& r) { return r.isSelect; });
}

void AnalysisAdminListModel::loadData() {
    // Groups by "contract name-cycle", in the order their first lines come.
    std::vector<std::string> order;
    // The map sorts by key, so order remembers when each key first came. Lines A-5, B-5, A-5 give
    // two rows, A-5 with two line entries and then B-5. Lines lacking both name and cycle share
    // the key "-".
    std::map<std::string, std::vector<std::shared_ptr<DrawLineAnalysisBody>>> groups;
    for (auto& line : kLineLines(provider_)) {
        std::string key = line->contractName.value_or("") + "-" +
                          (line->cycleModel ? line->cycleModel->description() : std::string());
        auto& group = groups[key];
        if (group.empty()) order.push_back(key);
        group.push_back(std::move(line));
    }
    ds_.clear();
    for (const auto& key : order) {
        const auto& group = groups[key];
        AnalysisAdminModel row;
        // The first line of a group speaks for the whole row.
        row.contractCode = group.front()->contractCode;
        row.contractName = group.front()->contractName;
        row.cycleModel = group.front()->cycleModel;
        for (const auto& line : group) row.lineTypes.push_back({line->lineType, line->lineId});
        ds_.push_back(std::move(row));
    }
    changed.emit();
}

void AnalysisAdminListModel::toggle(std::size_t row) {
    if (row >= ds_.size()) return;
    ds_[row].isSelect = !ds_[row].isSelect;
    changed.emit();
}

void AnalysisAdminListModel::cancel() {
    for (auto& row : ds_) row.isSelect = false;
    changed.emit();
}

void AnalysisAdminListModel::deleteSelected() {
    const auto lines = kLineLines(provider_);
    // Lines are gathered before the first deletion, and the shared pointers keep each one alive
    // while deleteLine works on it.
    std::vector<std::shared_ptr<DrawLineAnalysisBody>> doomed;
    for (const auto& row : ds_) {
        if (!row.isSelect) continue;
        for (const auto& entry : row.lineTypes) {
            // Comparing an empty id would match some other line that has none.
            if (!entry.lineId) continue;
            auto found = std::find_if(lines.begin(), lines.end(),
                                      [&](const auto& l) { return l->lineId == entry.lineId; });
            if (found != lines.end()) doomed.push_back(*found);
        }
    }
    for (const auto& line : doomed) provider_.deleteLine(*line);
    loadData();
}

std::string AnalysisAdminListModel::cycleTitle(const AnalysisAdminModel& row) {
    return row.cycleModel ? row.cycleModel->description() : std::string();
}

// Walks the kinds rather than the entries, which drops repeats and fixes the order: gold,
// straight, gold becomes straight, gold.
std::vector<DrawAnalysisType> AnalysisAdminListModel::lineKinds(const AnalysisAdminModel& row) {
    std::vector<DrawAnalysisType> kinds;
    for (auto kind :
         {DrawAnalysisType::straight, DrawAnalysisType::tendency, DrawAnalysisType::passage,
          DrawAnalysisType::broken, DrawAnalysisType::gold}) {
        if (std::any_of(row.lineTypes.begin(), row.lineTypes.end(),
                        [&](const auto& t) { return t.lineType == kind; })) {
            kinds.push_back(kind);
        }
    }
    return kinds;
}

}  // namespace fc::chartsettings
