#pragma once

#include <QString>
#include <cstdint>

// What the user asked to record: the folder the frame files go to, and when to stop by
// itself (0: no such limit; the user stops it).
struct RecordingRequest {
    QString folder;
    uint32_t frameLimit = 0;
    uint32_t secondsLimit = 0;
};
