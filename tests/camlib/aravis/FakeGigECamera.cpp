/*
 * Runs Aravis's fake camera program as a child process and keeps its pid, so that a test has a
 * peer that already answers discovery when a start returns. Both ways to start go through one
 * launch, which looks for the program on the PATH, spawns it, then probes its address until it
 * answers, exits or runs out of time. Stopping and destruction kill and reap the child, and a pid
 * of -1 means there is none.
 */
#include "FakeGigECamera.h"

#include "LoopbackNetwork.h"
#include "PeerNetwork.h"

#include "camlib/aravis/GvcpProbe.h"

#include <arpa/inet.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

namespace camlib::aravis::test {
namespace {

constexpr std::chrono::seconds StartTimeout{10};
constexpr std::chrono::milliseconds ProbeTimeout{200};
constexpr const char* LoopbackAddress = "127.0.0.1";

uint32_t Parsed(const std::string& text)
{
    in_addr address{};
    inet_pton(AF_INET, text.c_str(), &address);
    return address.s_addr;
}

} // namespace

FakeGigECamera::~FakeGigECamera()
{
    Stop();
}

bool FakeGigECamera::Installed()
{
    const char* path = std::getenv("PATH");
    std::string_view rest = path == nullptr ? "/usr/bin" : path;
    while (!rest.empty()) {
        // With "/usr/local/bin:/usr/bin" the first round tries "/usr/local/bin" and keeps
        // "/usr/bin"; there the search finds no colon, so the whole rest is tried and the empty
        // view ends the loop.
        const size_t colon = rest.find(':');
        const std::string directory(rest.substr(0, colon));
        if (access((directory + '/' + Program).c_str(), X_OK) == 0)
            return true;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return false;
}

std::string FakeGigECamera::Start(const std::string& serial, int lostPerThousand,
                                  const std::string& description)
{
    return Launch(LoopbackAddress, serial, lostPerThousand, description, nullptr);
}

std::string FakeGigECamera::StartIn(PeerNetwork& network, const std::string& address,
                                    const std::string& serial, int lostPerThousand)
{
    return Launch(address, serial, lostPerThousand, {}, &network);
}

std::string FakeGigECamera::Launch(const std::string& address, const std::string& serial, int lostPerThousand,
                                   const std::string& description, PeerNetwork* network)
{
    if (!Installed())
        return std::string(Program) + " is not installed (Debian package aravis-tools)";
    std::vector<std::string> arguments{Program, "-i", address, "-s", serial};
    if (lostPerThousand > 0) {
        arguments.push_back("-r");
        arguments.push_back(std::to_string(lostPerThousand));
    }
    if (!description.empty()) {
        arguments.push_back("-g");
        arguments.push_back(description);
    }
    m_pid = network ? network->SpawnInPeer(arguments) : PeerNetwork::SpawnPeer(arguments);
    if (m_pid <= 0) {
        m_pid = -1;
        return std::string("cannot start ") + Program;
    }
    const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (GvcpProbe::Discover(Parsed(address), ProbeTimeout))
            return {};
        // WNOHANG makes this return 0 while the child runs. When it returns the pid, the child is
        // already reaped, so the pid is forgotten: the kernel may give it to another process that
        // Stop() would then kill.
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return std::string(Program) + " exited at once";
        }
    }
    // A peer that runs but stays silent is killed, so a failed start leaves no child behind.
    Stop();
    return std::string(Program) + " did not answer discovery on " + address;
}

void FakeGigECamera::Stop()
{
    // This makes a second Stop() harmless, and it must stay ahead of the kill: kill() with -1
    // signals every process the caller may signal.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    // SIGKILL cannot be caught, so this wait is short; without it the child would stay a zombie.
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

std::string FakeGigECamera::MissingNeeds()
{
    if (!LoopbackNetwork::IsIsolated())
        return "cannot confine the test's traffic to a loopback-only network namespace "
               "(needs root or unprivileged user namespaces)";
    if (!Installed())
        return std::string(Program) + " is not installed (Debian package aravis-tools)";
    return "";
}

} // namespace camlib::aravis::test
