// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace karvela {

// One entry of a file dialog's filter list: what the user reads, and the
// wildcard patterns it selects.
struct FilterEntry {
    std::string description;
    std::vector<std::string> patterns;
};

// Splits a filter text of the form "Description|mask|Description|mask" (masks
// separated by ';', blanks around them ignored) into its entries. A trailing
// description without a mask is dropped.
std::vector<FilterEntry> parseDialogFilter(std::string_view filter);

// The entry as a Qt name filter: the description, then the patterns in
// brackets separated by blanks. "*.*" becomes "*", so that the catch-all entry
// also lists files without an extension. Qt hides the bracketed part when the
// dialog is told to hide filter details, so the user reads the description.
std::string qtNameFilter(const FilterEntry &entry);

} // namespace karvela
