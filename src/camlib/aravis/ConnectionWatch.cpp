/*
 * Polls one register and measures the time since the last answer of any kind. Past SilenceLimit it
 * calls the loss callback and ends its thread; otherwise it sleeps until the next poll or the
 * destructor's wake-up.
 */
#include "camlib/aravis/ConnectionWatch.h"

#include "camlib/aravis/GvcpClient.h"

namespace camlib::aravis {
namespace {

constexpr uint32_t ControlPrivilegeRegister = 0x0a00;

} // namespace

ConnectionWatch::ConnectionWatch(uint32_t address, std::function<void()> onLost)
    : m_onLost(std::move(onLost)), m_thread([this, address] { Run(address); })
{
}

ConnectionWatch::~ConnectionWatch()
{
    {
        std::scoped_lock lock(m_mutex);
        m_stopping = true;
    }
    m_wakeUp.notify_all();
    m_thread.join();
}

void ConnectionWatch::Run(uint32_t address)
{
    GvcpClient client(address);
    auto lastAnswer = std::chrono::steady_clock::now();
    for (;;) {
        const auto asked = std::chrono::steady_clock::now();
        // A refusal is an answer too: the camera is there.
        if (client.ReadRegister(ControlPrivilegeRegister, Period).outcome != GvcpClient::Outcome::Silent)
            lastAnswer = std::chrono::steady_clock::now();
        if (std::chrono::steady_clock::now() - lastAnswer > SilenceLimit) {
            // Runs without m_mutex, but must not destroy this watch: the destructor would join its
            // own thread.
            m_onLost();
            return;
        }
        std::unique_lock lock(m_mutex);
        // Paced from the asking: a read that used up the whole Period is followed by the next at
        // once.
        if (m_wakeUp.wait_until(lock, asked + Period, [this] { return m_stopping; }))
            return;
    }
}

} // namespace camlib::aravis
