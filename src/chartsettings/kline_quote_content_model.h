#pragma once

// What the chart pages' quote header shows, free of Qt: the four choices with their titles and
// the stored one. Choosing another stores it at once.

#include <cstddef>
#include <span>
#include <string_view>

#include "model/kline_quote_content_type.h"
#include "store/pref.h"

namespace fc::chartsettings {

class KlineQuoteContentModel {
public:
    explicit KlineQuoteContentModel(Preferences prefs);

    // The four choices in order.
    static std::span<const KlineQuoteContentType> all();
    static std::string_view title(KlineQuoteContentType type);

    KlineQuoteContentType selected() const { return selected_; }
    // Chooses the row's case; false when it was chosen already (nothing is stored).
    bool choose(std::size_t row);

private:
    Preferences prefs_;
    KlineQuoteContentType selected_;
};

}  // namespace fc::chartsettings
