// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dialogs/dialog_filter.h"

namespace karvela {
namespace {

// Cuts a filter text at every '|', pairs the pieces as description and masks, and renders one such
// pair as a Qt name filter. The helpers return views into the caller's text; parseDialogFilter
// copies them into strings, so its entries do not depend on that text afterwards.
std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// Empty pieces are kept, so "A||B|*.b" gives four fields and pairing by position still holds; an
// empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const auto end = s.find(separator, start);
        parts.push_back(s.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

std::vector<FilterEntry> parseDialogFilter(std::string_view filter) {
    std::vector<FilterEntry> entries;
    const auto fields = split(filter, '|');
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        FilterEntry entry{std::string(fields[i]), {}};
        for (auto mask : split(fields[i + 1], ';')) {
            mask = trimmed(mask);
            // An empty mask, as after the ';' in "*.txt;", adds no pattern, but the entry itself
            // is still stored.
            if (!mask.empty())
                entry.patterns.emplace_back(mask);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string qtNameFilter(const FilterEntry &entry) {
    std::string text = entry.description + " (";
    for (std::size_t i = 0; i < entry.patterns.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += entry.patterns[i] == "*.*" ? std::string("*") : entry.patterns[i];
    }
    return text + ")";
}

} // namespace karvela
