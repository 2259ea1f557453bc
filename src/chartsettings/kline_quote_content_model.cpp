/*
 * Maps a row index to a choice through one fixed array, so the order of the rows on screen and the
 * meaning of choose(row) come from the same place. The stored choice is read once at construction;
 * after that choose() keeps the member and the preference in step.
 */
#include "chartsettings/kline_quote_content_model.h"

#include <array>

namespace fc::chartsettings {
namespace {

constexpr std::array kContentTypes = {
    KlineQuoteContentType::askBidPosiiton, KlineQuoteContentType::highLowVolume,
    KlineQuoteContentType::highLowPosition, KlineQuoteContentType::hidden};

}  // namespace

KlineQuoteContentModel::KlineQuoteContentModel(Preferences prefs)
    : prefs_(prefs), selected_(prefs.klineQuoteContentType()) {}

std::span<const KlineQuoteContentType> KlineQuoteContentModel::all() {
    return kContentTypes;
}

std::string_view KlineQuoteContentModel::title(KlineQuoteContentType type) {
    switch (type) {
        case KlineQuoteContentType::askBidPosiiton:
            return "卖盘、买盘、持仓量（成交额）";
        case KlineQuoteContentType::highLowVolume:
            return "最高、最低、成交量";
        case KlineQuoteContentType::highLowPosition:
            return "最高、最低、持仓量（成交额）";
        case KlineQuoteContentType::hidden:
            return "隐藏报价内容";
    }
    return {};
}

bool KlineQuoteContentModel::choose(std::size_t row) {
    // A row past the end is refused too, so false tells the caller there is nothing to redraw.
    if (row >= kContentTypes.size() || kContentTypes[row] == selected_) return false;
    selected_ = kContentTypes[row];
    prefs_.setKlineQuoteContentType(selected_);
    return true;
}

}  // namespace fc::chartsettings
