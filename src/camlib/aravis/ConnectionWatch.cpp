/*
 * Asks the supplied question on a dedicated thread, measures the time since the last yes, and
 * makes a single loss call once that time passes the limit; destruction wakes and joins the
 * thread.
 */
#include "camlib/aravis/ConnectionWatch.h"

#include "camlib/aravis/GvcpClient.h"

#include <memory>

namespace camlib::aravis {
namespace {

constexpr uint32_t ControlPrivilegeRegister = 0x0a00;

} // namespace

ConnectionWatch::ConnectionWatch(std::function<bool()> answers, std::function<void()> onLost)
    : m_answers(std::move(answers)), m_onLost(std::move(onLost)), m_thread([this] { Run(); })
{
}

std::function<bool()> ConnectionWatch::GigEQuestion(uint32_t address)
{
    auto client = std::make_shared<GvcpClient>(address);
    // A refusal is an answer too: the camera is there.
    return [client] {
        return client->ReadRegister(ControlPrivilegeRegister, Period).outcome != GvcpClient::Outcome::Silent;
    };
}

ConnectionWatch::~ConnectionWatch()
{
    {
        std::scoped_lock lock(m_mutex);
        m_stopping = true;
    }
    m_wakeUp.notify_all();
    // The join waits out a question or loss call in progress, so neither may destroy the watch
    // from inside.
    m_thread.join();
}

void ConnectionWatch::Run()
{
    auto lastAnswer = std::chrono::steady_clock::now();
    for (;;) {
        const auto asked = std::chrono::steady_clock::now();
        if (m_answers())
            lastAnswer = std::chrono::steady_clock::now();
        if (std::chrono::steady_clock::now() - lastAnswer > SilenceLimit) {
            m_onLost();
            return;
        }
        std::unique_lock lock(m_mutex);
        // The wait counts from when the question was asked: an answer after 150 ms leaves 50 ms to
        // wait, and one slower than Period is followed at once by the next question.
        if (m_wakeUp.wait_until(lock, asked + Period, [this] { return m_stopping; }))
            return;
    }
}

} // namespace camlib::aravis
