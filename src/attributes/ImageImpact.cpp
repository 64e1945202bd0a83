#include "attributes/ImageImpact.h"

#include "attributes/TextLists.h"

#include <string>
#include <vector>

namespace {
constexpr std::string_view ImageCategory = "/Image";
constexpr std::string_view PacketSizeName = "PacketSize";
// A write that changes the bytes of a frame needs buffers of the new size, so the stream
// restarts around it wherever the camera keeps its image settings.
constexpr std::string_view PayloadSizeName = "TotalBytesPerFrame";
} // namespace

bool ImpactTouchesImage(camlib::CameraLibrary& library, camlib::CameraHandle handle, std::string_view list)
{
    // Copied first: the pieces are looked up through the library, which wants terminated names.
    std::vector<std::string> pieces;
    for (std::string_view piece : SplitList(list))
        pieces.emplace_back(piece);
    for (const std::string& piece : pieces) {
        if (!piece.empty() && piece.front() == '/') {
            if (piece == "/" || piece.find(ImageCategory) != std::string::npos)
                return true;
            continue;
        }
        if (piece == PacketSizeName || piece == PayloadSizeName)
            return true;
        camlib::AttributeInfo info{};
        if (library.GetAttributeInfo(handle, piece.c_str(), &info) == camlib::ErrSuccess && info.category &&
            std::string_view(info.category).find(ImageCategory) != std::string_view::npos)
            return true;
    }
    return false;
}

bool WriteReachesImage(camlib::CameraLibrary& library, camlib::CameraHandle handle, std::string_view name,
                       std::string_view impact)
{
    return name == PacketSizeName || ImpactTouchesImage(library, handle, impact);
}
