#pragma once

// A camera's live stream as its other windows see it: the controls window stops it and starts
// it again around a write that reaches the image format. The live window implements it.
class PausableStream {
public:
    virtual ~PausableStream() = default;
    // Send ("wait") or post the stop or the start to the live window.
    virtual void StopStreaming(bool wait) = 0;
    virtual void StartStreaming(bool wait) = 0;
};
