#pragma once

#include <cstdint>

// Camera actions: the camera list's toolbar commands and the second parameter of "CameraAction".
inline constexpr uint32_t ID_CAMERA_EXPORT = 1;
inline constexpr uint32_t ID_CAMERA_EVENTS = 2;
inline constexpr uint32_t ID_CAMERA_SERIAL = 3;
inline constexpr uint32_t ID_CAMERA_LOAD = 4;
inline constexpr uint32_t ID_CAMERA_INFO = 10;
inline constexpr uint32_t ID_CAMERA_CONTROLS = 11;
inline constexpr uint32_t ID_CAMERA_LIVE = 12;
inline constexpr uint32_t ID_CAMERA_HISTOGRAM = 13;
inline constexpr uint32_t ID_CAMERA_BY_ADDRESS = 15;
