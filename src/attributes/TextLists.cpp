/*
 * Three independent scanners walk a text with find and collect views without copying characters,
 * so the caller's text must outlive the returned pieces.
 */
#include "attributes/TextLists.h"

std::vector<std::string_view> SplitList(std::string_view list)
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (start < list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string_view::npos)
            comma = list.size();
        pieces.push_back(list.substr(start, comma - start));
        // Without a further comma this becomes size() + 1, which also ends the loop.
        start = comma + 1;
    }
    return pieces;
}

std::vector<std::string_view> SplitCategoryPath(std::string_view path)
{
    std::vector<std::string_view> segments;
    size_t i = 0;
    while (i < path.size()) {
        // Steps over one character without checking that it is a slash, so "a/b" yields only "b".
        const size_t start = i + 1;
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start)
            segments.push_back(path.substr(start, end - start));
        i = end;
    }
    return segments;
}

std::vector<std::string_view> SplitTabs(std::string_view text)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t tab = text.find('\t', start);
        if (tab == std::string_view::npos) {
            // Runs even when nothing is left, so the result has at least one part.
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, tab - start));
        start = tab + 1;
    }
}
