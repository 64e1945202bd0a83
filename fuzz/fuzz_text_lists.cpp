// Cutting comma lists, category paths and TAB-joined item texts of any bytes.

#include "FuzzInput.h"
#include "attributes/TextLists.h"

#include <string>

namespace {

// Cuts the same bytes as a comma list, a category path and TAB-joined text, and checks that the
// pieces are views into the input without separators. Lists and TAB texts must also rejoin to what
// was cut, while paths, which drop empty segments, are only held to a byte count.
std::string Join(const std::vector<std::string_view>& pieces, char separator)
{
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            joined.push_back(separator);
        joined.append(pieces[i]);
    }
    return joined;
}

bool Within(std::string_view piece, std::string_view text)
{
    // Compares addresses, not contents, so a piece pointing at a copy fails. An empty piece at the
    // very end passes.
    return piece.data() >= text.data() && piece.data() + piece.size() <= text.data() + text.size();
}

void CheckList(std::string_view text)
{
    const auto pieces = SplitList(text);
    std::string expected(text);
    // Only one trailing comma is forgiven: "a," gives "a", but "a,," must give "a" and an empty
    // piece.
    if (!expected.empty() && expected.back() == ',')
        expected.pop_back();
    Require(Join(pieces, ',') == expected || (pieces.empty() && expected.empty()),
            "pieces rejoin to the list");
    for (std::string_view piece : pieces)
        Require(Within(piece, text) && piece.find(',') == std::string_view::npos, "pieces hold no comma");
}

void CheckPath(std::string_view text)
{
    size_t segmentBytes = 0;
    for (std::string_view segment : SplitCategoryPath(text)) {
        Require(!segment.empty() && segment.find('/') == std::string_view::npos && Within(segment, text),
                "segments are non-empty and hold no slash");
        segmentBytes += segment.size();
    }
    // "/a/b" yields 2 bytes of 4.
    Require(segmentBytes < text.size() || text.empty(), "the first character always separates");
}

void CheckTabs(std::string_view text)
{
    const auto parts = SplitTabs(text);
    // Unlike in lists, a trailing TAB counts: "a" and a TAB give two parts, and empty text gives
    // one empty part.
    Require(!parts.empty() && Join(parts, '\t') == text, "parts rejoin to the text");
    for (std::string_view part : parts)
        Require(Within(part, text) && part.find('\t') == std::string_view::npos, "parts hold no TAB");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckList(text);
    CheckPath(text);
    CheckTabs(text);
    return 0;
}
