#pragma once
// The live window's statistics: frames received and shown and the bytes received, counted on
// the window thread by the display tick with no more than an addition each, turned into rates
// and a line of text twice a second together with the stream's own counters.

#include "camlib/ErrorCode.h"
#include "camlib/Records.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

class LiveStatistics {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds Period{500};

    struct Sample {
        double receivedPerSecond = 0;
        double shownPerSecond = 0;
        double megabytesPerSecond = 0;
        // The library's counters since the stream started; none before it answered once.
        std::optional<camlib::StreamStatistics> stream;
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t format = camlib::ImageFormatCount; // none received yet
        // A GigE Vision stream's packet size, 0 for other streams.
        uint32_t packetSize = 0;
        // With other streams on the same link: "eth1: 2 streams, 118.2 of 125.0 MB/s".
        QString link;
        // Frames the recorder had to drop, while a recording runs.
        std::optional<uint64_t> recorderDropped;
    };

    // Counts from now on, as a stream starts.
    void Restart(Clock::time_point now);
    // A record came back from the library with a frame, whole or not.
    void CountReceived(const camlib::FrameRecord& frame)
    {
        ++m_received;
        m_bytes += frame.imageSize;
        if (frame.status == camlib::ErrSuccess) {
            m_width = frame.width;
            m_height = frame.height;
            m_format = frame.format;
        }
    }
    void CountShown() { ++m_shown; }

    // The rates since the last sample (or the restart); the stream's counters, when the library
    // gave them, replace the last ones, else those stay.
    Sample TakeSample(Clock::time_point now, const camlib::StreamStatistics* stream);

    // "Received 30.0 fps, shown 30.0 fps, 9.22 MB/s, 0 incomplete, 0 lost, 640 x 480 Mono8", with
    // "1500-byte packets" before the image size for a GigE Vision stream.
    static QString Text(const Sample& sample);

private:
    Clock::time_point m_since{};
    uint64_t m_received = 0;
    uint64_t m_shown = 0;
    uint64_t m_bytes = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_format = camlib::ImageFormatCount;
    std::optional<camlib::StreamStatistics> m_stream;
};
