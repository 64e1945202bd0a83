#pragma once

#include "camlib/Records.h"

#include <string>

// One line of the events log: the time, the event id and the four data words.
std::string FormatEventLine(double seconds, const camlib::CameraEventRecord& record);

// The line that stands for events dropped because the log fell too far behind.
std::string FormatDroppedLine(size_t dropped);
