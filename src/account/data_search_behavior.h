#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

// What a searchable item offers: the text shown and searched, and its reading in Latin letters
// (empty when it has none).
template <class T>
concept SearchDataModel = requires(const T& item) {
    { item.text() } -> std::convertible_to<std::string_view>;
    { item.pinyin() } -> std::convertible_to<std::string_view>;
};

// The keywords of a search text: nothing for no text, or one that is blank once trimmed (tabs
// and spaces at both ends; line breaks stay); else the pieces between single spaces. Runs of
// spaces give no empty keywords.
std::optional<std::vector<std::string>> searchKeywords(const std::optional<std::string>& text);

// True when every keyword occurs, ignoring case, in `text` or in `pinyin`.
bool matchesKeywords(std::string_view text, std::string_view pinyin,
                     const std::vector<std::string>& keywords);

// Narrows a list of items to those matching a search text.
template <SearchDataModel Item>
class DataSearchBehavior {
public:
    std::vector<Item> searchItems;

    // The items matching every keyword of `text`, in their order; all of them when there are no
    // keywords. `searchItems` is not changed.
    std::vector<Item> filter(const std::optional<std::string>& text) const {
        const auto keywords = searchKeywords(text);
        if (!keywords) return searchItems;
        std::vector<Item> out;
        for (const auto& item : searchItems) {
            if (matchesKeywords(item.text(), item.pinyin(), *keywords)) out.push_back(item);
        }
        return out;
    }
};

}  // namespace fc
