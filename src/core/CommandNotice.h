#pragma once

#include <cstdint>

// What a window tells its camera's sibling windows through the main frame.
struct CommandNotice {
    uint32_t uniqueId = 0;
    uint32_t kind = 0;
    const char* name = nullptr;
};

// The one kind sent: a command attribute was run.
inline constexpr uint32_t CommandNoticeCommandRun = 10;
