/*
 * Keeps the indicators that have parameters in memory, tracks which one is selected, and checks,
 * stores or resets its numbers. Rows are addressed by their index in the loaded list, which keeps
 * its order and length after construction. Saving turns the rows' texts into numbers, writes the
 * indicator to the database and then emits the parameter event.
 */
#include "chartsettings/indicator_params_model.h"

#include <charconv>

#include "store/chart_setting_events.h"

namespace fc::chartsettings {
namespace {

// Takes the sign off first because std::from_chars accepts no '+'. The digits must then run to the
// end: "-12" gives -12, while "12a", a lone "-" and a number too big for 64 bits give none.
std::optional<std::int64_t> parseWhole(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

IndicatorParamsModel::IndicatorParamsModel(DB& db, ChartSettingEvents& events)
    : db_(db), events_(events) {
    for (auto& m : IndicatorModel::loadGroup(std::nullopt, db_)) {
        if (!m.params.empty()) indicators_.push_back(std::move(m));
    }
}

bool IndicatorParamsModel::select(std::size_t row) {
    // An empty selection equals no row, so the first valid row is accepted.
    if (row >= indicators_.size() || selected_ == row) return false;
    selected_ = row;
    return true;
}

const IndicatorModel* IndicatorParamsModel::selectedModel() const {
    if (!selected_ || *selected_ >= indicators_.size()) return nullptr;
    return &indicators_[*selected_];
}

std::optional<std::int64_t> IndicatorParamsModel::validValue(
    const IndicatorParamItem& item, const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    auto value = parseWhole(*text);
    // Both ends of the range belong to it: for 2 - 250, the values 2 and 250 pass and 251 does
    // not.
    if (!value || *value < item.range.range.lower || *value > item.range.range.upper) {
        return std::nullopt;
    }
    return value;
}

NumberRule IndicatorParamsModel::rule(const IndicatorParamItem& item) {
    // Typing is limited by digit count alone. With a top of 250 three digits fit, so 999 can be
    // typed and is refused by validValue on saving.
    return NumberRule::whole(NumberRule::digitsOf(item.range.range.upper),
                             item.name + " " + rangeTitle(item));
}

std::string IndicatorParamsModel::rangeTitle(const IndicatorParamItem& item) {
    return std::string(kRangePrompt) + item.range.description();
}

std::optional<IndicatorParamsModel::Message> IndicatorParamsModel::save(
    const std::vector<std::optional<std::string>>& texts) {
    if (!selected_ || *selected_ >= indicators_.size()) return std::nullopt;
    auto& model = indicators_[*selected_];
    // Parameters beyond the end of the texts keep their present values.
    for (std::size_t i = 0; i < model.params.size() && i < texts.size(); ++i) {
        auto& item = model.params[i];
        auto value = validValue(item, texts[i]);
        if (!value) return Message{item.name + std::string(kInvalid), false};
        item.value = *value;
    }
    if (!IndicatorModel::save(model, db_)) return Message{std::string(kSaveFailed), false};
    // Sent after the write, so a listener that reads the database finds the new numbers.
    events_.indicatorParams.emit();
    return Message{std::string(kSaved), true};
}

bool IndicatorParamsModel::reset(std::optional<Message>& failure) {
    failure.reset();
    if (!selected_ || *selected_ >= indicators_.size()) return false;
    auto& model = indicators_[*selected_];
    auto defaults = IndicatorParamItem::defaults(model.type);
    // A type without built-in parameters keeps its present ones and nothing is written; true still
    // tells the caller that an indicator was selected.
    if (defaults.empty()) return true;
    model.params = std::move(defaults);
    // The defaults are in the model already, so they stay there for the rows to show even when the
    // write fails.
    if (!IndicatorModel::save(model, db_)) failure = Message{std::string(kSaveFailed), false};
    return true;
}

}  // namespace fc::chartsettings
