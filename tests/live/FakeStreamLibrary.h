#pragma once
// A camera library that streams only when a test says so: it keeps the queued records,
// completes them through the callback on request and records the calls, so the live
// window's frame handling can be followed step by step. Everything else has its default.

#include "DefaultLibrary.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

class FakeStreamLibrary : public DefaultLibrary {
public:
    using FrameRecord = camlib::FrameRecord;

    std::deque<FrameRecord*> queued;
    camlib::FrameDoneCallback callback = nullptr;
    bool captureStarted = false;
    bool honourClear = true; // false: ClearFrameQueue leaves the records with the library
    std::map<std::string, uint32_t> uints{
        {"TotalBytesPerFrame", 16}, {"PacketSize", 1500}, {"SensorBits", 12}};
    std::map<std::string, ErrorCode> failures; // operation or attribute name -> code
    std::vector<std::string> calls;
    // The stream's counters; none makes GetStreamStatistics answer as with no capture.
    std::optional<camlib::StreamStatistics> streamStatistics;

    // A library that goes away hands back what it still holds, as a real one does on close.
    ~FakeStreamLibrary() override
    {
        while (!queued.empty())
            Complete(camlib::ErrCancelled);
    }

    int Count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }
    bool IsQueued(const FrameRecord* frame) const
    {
        return std::find(queued.begin(), queued.end(), frame) != queued.end();
    }

    // Hands the oldest queued record back with this status and, for a good frame, the geometry.
    FrameRecord* Complete(ErrorCode status, uint32_t format = camlib::Mono8, uint32_t width = 4,
                          uint32_t height = 4, uint8_t fill = 0x55)
    {
        FrameRecord* frame = queued.front();
        queued.pop_front();
        frame->status = status;
        frame->format = format;
        frame->width = width;
        frame->height = height;
        frame->bitDepth = 8;
        frame->imageSize =
            std::min(frame->imageBufferSize, width * height * (format == camlib::Bayer16 ? 2 : 1));
        std::memset(frame->imageBuffer, fill, frame->imageSize);
        callback(frame);
        return frame;
    }

    ErrorCode Fail(const std::string& name)
    {
        calls.push_back(name);
        const auto found = failures.find(name);
        return found == failures.end() ? camlib::ErrSuccess : found->second;
    }

    ErrorCode RunCommand(Handle, const char* name) override { return Fail(name); }
    ErrorCode GetStreamStatistics(Handle, camlib::StreamStatistics* statistics) override
    {
        if (!streamStatistics)
            return camlib::ErrBadSequence;
        *statistics = *streamStatistics;
        return camlib::ErrSuccess;
    }
    ErrorCode GetUintValue(Handle, const char* name, uint32_t* value) override
    {
        if (const ErrorCode code = Fail(name))
            return code;
        const auto found = uints.find(name);
        if (found == uints.end())
            return camlib::ErrNotFound;
        *value = found->second;
        return camlib::ErrSuccess;
    }

    ErrorCode StartCapture(Handle) override
    {
        if (const ErrorCode code = Fail("StartCapture"))
            return code;
        captureStarted = true;
        return camlib::ErrSuccess;
    }
    ErrorCode EndCapture(Handle) override
    {
        captureStarted = false;
        return Fail("EndCapture");
    }
    ErrorCode QueryCapture(Handle, bool* started) override
    {
        if (const ErrorCode code = Fail("QueryCapture"))
            return code;
        *started = captureStarted;
        return camlib::ErrSuccess;
    }
    ErrorCode QueueFrame(Handle, FrameRecord* frame, camlib::FrameDoneCallback done) override
    {
        if (const ErrorCode code = Fail("QueueFrame"))
            return code;
        callback = done;
        queued.push_back(frame);
        return camlib::ErrSuccess;
    }
    ErrorCode ClearFrameQueue(Handle) override
    {
        calls.push_back("ClearFrameQueue");
        while (honourClear && !queued.empty())
            Complete(camlib::ErrCancelled);
        return camlib::ErrSuccess;
    }
    ErrorCode NegotiatePacketSize(Handle, uint32_t size) override
    {
        calls.push_back("NegotiatePacketSize " + std::to_string(size));
        return camlib::ErrSuccess;
    }
};
