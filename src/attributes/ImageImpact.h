#pragma once
// Whether a write can change the image format, so that the live stream must be stopped
// around it. The controls window's editors and the setup load both ask here.

#include "camlib/CameraLibrary.h"

#include <string_view>

// Whether writing something with this impact list (comma-separated names and category
// paths) can change the image format.
bool ImpactTouchesImage(camlib::CameraLibrary& library, camlib::CameraHandle handle, std::string_view list);

// Whether writing the attribute `name`, whose impact list is `impact`, can change the image
// format: "PacketSize" always can.
bool WriteReachesImage(camlib::CameraLibrary& library, camlib::CameraHandle handle, std::string_view name,
                       std::string_view impact);
