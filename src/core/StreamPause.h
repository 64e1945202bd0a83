#pragma once

#include "core/PausableStream.h"

// Stops a camera's live stream for writes that reach the image format and starts it again
// at the end of the scope, whatever happened in between. The stream is stopped at the first
// Hold() only, so a run of writes pauses it once, and not at all when none needs it.
class StreamPause {
public:
    // No live stream (nullptr): nothing to stop.
    explicit StreamPause(PausableStream* live) : m_live(live) {}
    ~StreamPause()
    {
        if (m_held)
            m_live->StartStreaming(true);
    }
    StreamPause(const StreamPause&) = delete;
    StreamPause& operator=(const StreamPause&) = delete;

    void Hold()
    {
        if (!m_live || m_held)
            return;
        m_live->StopStreaming(true);
        m_held = true;
    }

private:
    PausableStream* m_live;
    bool m_held = false;
};
