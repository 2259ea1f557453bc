/*
 * Splits a search text into keywords and tests one item against them; `DataSearchBehavior::filter`
 * splits once per search, then tests item by item.
 */
#include "account/data_search_behavior.h"

#include <QtCore/qstring.h>

#include "account/form_models.h"

namespace fc {

std::optional<std::vector<std::string>> searchKeywords(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const QString trimmed = QString::fromStdString(trimmedBlanks(*text));
    if (trimmed.isEmpty()) return std::nullopt;
    std::vector<std::string> keywords;
    // Only the plain space separates: a tab or an ideographic space inside the text stays part of
    // its keyword.
    for (const QString& piece : trimmed.split(u' ', Qt::SkipEmptyParts)) {
        keywords.push_back(piece.toStdString());
    }
    return keywords;
}

bool matchesKeywords(std::string_view text, std::string_view pinyin,
                     const std::vector<std::string>& keywords) {
    const QString name = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QString reading = QString::fromUtf8(pinyin.data(), static_cast<qsizetype>(pinyin.size()));
    // Keywords may match in different places, one in the name and another in the reading. An empty
    // list matches everything.
    for (const auto& keyword : keywords) {
        const QString k = QString::fromStdString(keyword);
        if (!name.contains(k, Qt::CaseInsensitive) && !reading.contains(k, Qt::CaseInsensitive)) {
            return false;
        }
    }
    return true;
}

}  // namespace fc
