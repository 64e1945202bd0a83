#pragma once
// A started demo library without its steady event stream, and helpers to wait for what
// its threads deliver.

#include "camlib/sim/SimulatedLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace simtest {

inline constexpr uint32_t MonoGigE = 101;
inline constexpr uint32_t ColourGigE = 102;
inline constexpr uint32_t FireWire = 103;
inline constexpr uint32_t MonitorOnly = 104;
inline constexpr uint32_t NoSerialPort = 105;
inline constexpr uint32_t Remote = 106;
inline constexpr auto Patience = std::chrono::seconds(5);

class SimFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    camlib::CameraHandle Open(uint32_t uniqueId, uint32_t mode = camlib::AccessFull);

    camlib::sim::SimulatedLibrary library;
};

// Collects what callbacks hand over on other threads.
class Mailbox {
public:
    template <typename Change> void Update(Change change)
    {
        {
            std::scoped_lock lock(m_mutex);
            change();
        }
        m_changed.notify_all();
    }
    // True when the condition held within the patience.
    bool WaitFor(const std::function<bool()>& condition)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, Patience, condition);
    }
    std::mutex& Mutex() { return m_mutex; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

} // namespace simtest
