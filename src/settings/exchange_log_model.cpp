/*
 * Keeps the list of log days and the lines of the chosen one; selectDay reads the whole file into
 * memory before it emits changed, so listeners find the new state complete.
 */
#include "settings/exchange_log_model.h"

#include "log/stream_reader.h"

namespace fc::settings {

std::pair<std::string_view, std::string_view> ExchangeLogModel::splitLine(std::string_view line) {
    const auto bar = line.find('|');
    if (bar == std::string_view::npos) return {};
    return {line.substr(0, bar), line.substr(bar + 1)};
}

void ExchangeLogModel::loadDays() {
    log_.loadLogFiles();
    days_ = log_.logFiles();
    current_.reset();
    lines_.clear();
    if (!days_.empty()) {
        // selectDay emits changed itself, so either branch announces the reload exactly once.
        selectDay(0);
    } else {
        changed.emit();
    }
}

void ExchangeLogModel::selectDay(std::size_t index) {
    if (index >= days_.size()) return;
    current_ = index;
    lines_.clear();
    if (auto reader = StreamReader::open(days_[index].url)) {
        while (auto line = reader->nextLine()) lines_.push_back(std::move(*line));
    }
    changed.emit();
}

}  // namespace fc::settings
