#pragma once
// Cutting the texts the library and the column tree use: comma-separated lists, category
// paths and TAB-joined item texts. Pieces are views into the given text.

#include <string_view>
#include <vector>

// Cuts at every ',' without trimming. Empty pieces between commas are kept, an empty piece
// after a final comma is not, so "" and "," give none and ",a" gives "" and "a".
std::vector<std::string_view> SplitList(std::string_view list);

// The non-empty segments of a category path. The first character and every '/' separate, so
// doubled and trailing slashes and the path "/" add no segment.
std::vector<std::string_view> SplitCategoryPath(std::string_view path);

// Cuts at every TAB; an item's text is its columns' texts joined this way.
std::vector<std::string_view> SplitTabs(std::string_view text);
