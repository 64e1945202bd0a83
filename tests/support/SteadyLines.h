#pragma once
// A saved setup file compared across two exports: the lines of volatile attributes, whose
// values change by themselves, are left out.

#include "camlib/CameraLibrary.h"

#include <QString>
#include <string>

// The file's lines without those of volatile attributes, or "(missing)" when it cannot be read.
std::string SteadyLines(camlib::CameraLibrary& library, camlib::CameraHandle handle, const QString& path);
