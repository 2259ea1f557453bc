#pragma once

// The indicator parameters editor, free of Qt: the indicators that have parameters, the one
// selected, and the two actions of its pane. "保存参数" checks the rows in order (the first
// invalid one is reported by its label; the rows before it have already taken their numbers)
// and stores the indicator; "恢复默认" stores the built-in parameters at once. A write that
// fails is reported as such and announces nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keyboards/number_rule.h"
#include "store/indicator_model.h"

namespace fc {
class DB;
struct ChartSettingEvents;
}  // namespace fc

namespace fc::chartsettings {

class IndicatorParamsModel {
public:
    static constexpr std::string_view kSaved = "参数已保存";
    static constexpr std::string_view kSaveFailed = "参数保存失败";
    static constexpr std::string_view kInvalid = ": 无效的参数";
    // Before a row's range, in the keypad's title and in a refused key's message.
    static constexpr std::string_view kRangePrompt = "有效范围: ";

    IndicatorParamsModel(DB& db, ChartSettingEvents& events);

    // Every indicator with parameters, in the order of the indicator types.
    const std::vector<IndicatorModel>& indicators() const { return indicators_; }
    std::optional<std::size_t> selected() const { return selected_; }
    // Selects a row; false when it is the selected one already (its fields keep their edits).
    bool select(std::size_t row);
    const IndicatorModel* selectedModel() const;

    // The value a row's text gives its parameter: a whole number within the range.
    static std::optional<std::int64_t> validValue(const IndicatorParamItem& item,
                                                  const std::optional<std::string>& text);

    // What a row takes as it is typed: a whole number of no more digits than its range's top;
    // a refused key is told with the row's name and range ("参数N 有效范围: 2 - 250").
    static NumberRule rule(const IndicatorParamItem& item);
    // The keypad's title while a row is edited: its range.
    static std::string rangeTitle(const IndicatorParamItem& item);

    // What an action tells the user: the text and whether it is a success.
    struct Message {
        std::string text;
        bool success = false;
    };
    // The texts of the selected indicator's rows, in order; nothing without a selection.
    std::optional<Message> save(const std::vector<std::optional<std::string>>& texts);
    // The built-in parameters, stored; a message only when the write failed. False without a
    // selection (nothing changed).
    bool reset(std::optional<Message>& failure);

private:
    DB& db_;
    ChartSettingEvents& events_;
    std::vector<IndicatorModel> indicators_;
    std::optional<std::size_t> selected_;
};

}  // namespace fc::chartsettings
