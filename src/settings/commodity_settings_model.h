#pragma once

// The state of the three per-commodity settings screens, free of Qt: the exchanges on the left,
// the selected one's commodity settings on the right, and the rule by which each screen turns a
// typed text into a stored value. Every committed value is stored at once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keyboards/number_rule.h"
#include "store/commodity_setting.h"

namespace fc {
class DB;
}

namespace fc::settings {

// Which value of a commodity the screen edits.
enum class CommoditySettingKind { handNumber, overPrice, stopLossPoints };

// The field a text was typed in (the stop-loss screen has two).
enum class CommodityField { handNumber, overPrice, stopLoss, takeProfit };

class CommoditySettingsModel {
public:
    static constexpr std::string_view kTickPrompt = "最小变动价位 ";

    CommoditySettingsModel(DB& db, CommoditySettingKind kind);

    static std::string_view title(CommoditySettingKind kind);
    // The column titles of the header bar, left to right.
    static std::vector<std::string_view> columnTitles(CommoditySettingKind kind);
    CommoditySettingKind kind() const { return kind_; }

    // One per exchange, in table order; the first is selected.
    const std::vector<std::shared_ptr<PriceSettingModel>>& exchanges() const { return ds_; }
    std::size_t currentSection() const { return currentSection_; }
    // Selects exchange `index`; false (nothing changes) for the selected one or one out of range.
    bool selectExchange(std::size_t index);
    // The commodities of the selected exchange (read once per exchange, then kept); empty without
    // exchanges.
    const std::vector<std::shared_ptr<CommoditySetting>>& items();

    // The keyboard's title while a field of `setting` is edited: none for the lots, else the tick
    // size after kTickPrompt.
    std::string prompt(const CommoditySetting& setting) const;
    // What a field shows.
    static std::string fieldText(const CommoditySetting& setting, CommodityField field);

    // A whole decimal number of digits only that fits 64 bits; none for anything else.
    static std::optional<std::int64_t> wholeNumber(std::string_view text);

    // The refusal of default lots below one (the trade screen refuses an order of none) and of
    // any key a field of whole lots does not take: what the field takes.
    static constexpr std::string_view kLotsRefused = "取值范围: 1-9999";
    // A point or a sign typed into a field of points.
    static constexpr std::string_view kWholePoints = "请输入整数";
    // What `field` takes as it is typed: whole lots, or whole points of as many digits (both
    // fit their fields).
    static NumberRule rule(CommodityField field);

    // What a field shows once its editing ended, and the message to show, if any.
    struct Commit {
        std::string shown;
        std::optional<std::string_view> message;
    };
    // Editing of a field ended with `text`. Lots and over-price ticks store a whole number and
    // ignore anything else (the text stays); lots below one are refused with kLotsRefused and the
    // field shows the kept lots again. Stop-loss and take-profit points store 0 for anything that
    // is not a whole number.
    Commit commit(CommoditySetting& setting, CommodityField field, const std::string& text);
    // The apply flag of the stop-loss screen turned over and stored.
    void toggleApply(CommoditySetting& setting);

private:
    void store(const CommoditySetting& setting);

    DB& db_;
    CommoditySettingKind kind_;
    std::vector<std::shared_ptr<PriceSettingModel>> ds_;
    std::size_t currentSection_ = 0;
};

}  // namespace fc::settings
