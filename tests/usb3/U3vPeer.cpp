/*
 * Runs the emulated camera program as a child process and exchanges lines of text with it over two
 * pipes. Start forks the program and a reader thread, which queues complete output lines under the
 * mutex and signals the condition variable; WaitForLine and Command search that queue within a
 * time bound. Stop ends the child before joining the reader, because the reader finishes only at
 * the end of the child's output. Failures come back as text, and an empty string means success.
 */
#include "U3vPeer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace usb3 {
namespace {

constexpr auto ConfiguredBound = std::chrono::seconds(10);
constexpr auto AnswerBound = std::chrono::seconds(5);

const char* Program()
{
    return std::getenv("VISTREL_U3V_DEVICE");
}

} // namespace

U3vPeer::~U3vPeer()
{
    Stop();
}

std::string U3vPeer::MissingNeeds()
{
    if (Program() == nullptr || access(Program(), X_OK) != 0)
        return "VISTREL_U3V_DEVICE names no device program (scripts/test-usb3 runs this suite)";
    if (access("/sys/class/udc/dummy_udc.0", F_OK) != 0)
        return "no dummy_hcd device controller here (scripts/test-usb3 runs this suite in its guest)";
    return {};
}

std::string U3vPeer::Start(const std::string& serial, const std::vector<std::string>& options)
{
    Stop();
    int input[2], output[2];
    // Close-on-exec keeps these descriptors out of the started program; the copies dup2 makes do
    // not carry the flag, so its standard input and output stay open.
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
        return "no pipes";
    std::vector<std::string> arguments{Program(), "--serial", serial};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(input[0]);
    // The parent's copy of the write end must go, or the reader would never see end of file and
    // the join in Stop would hang.
    close(output[1]);
    m_input = input[1];
    {
        std::scoped_lock lock(m_mutex);
        m_lines.clear();
    }
    m_reader = std::thread([this, fd = output[0]] { Read(fd); });
    if (!WaitForLine("ready", ConfiguredBound))
        return "the device was never configured by the host";
    return {};
}

void U3vPeer::Read(int fd)
{
    std::string line;
    char byte = 0;
    while (read(fd, &byte, 1) == 1) {
        if (byte != '\n') {
            line += byte;
            continue;
        }
        {
            std::scoped_lock lock(m_mutex);
            m_lines.push_back(line);
        }
        m_arrived.notify_all();
        line.clear();
    }
    close(fd);
}

void U3vPeer::Stop()
{
    if (m_pid <= 0)
        return;
    const std::string quit = "quit\n";
    [[maybe_unused]] ssize_t sent = write(m_input, quit.data(), quit.size());
    // Fifty checks 100 ms apart allow about 5 seconds to quit. Once the child is reaped here, the
    // next waitpid gives -1 rather than 0, so the kill is skipped.
    for (int i = 0; i < 50 && waitpid(m_pid, nullptr, WNOHANG) == 0; ++i)
        usleep(100000);
    if (waitpid(m_pid, nullptr, WNOHANG) == 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
    close(m_input);
    m_input = -1;
    if (m_reader.joinable())
        m_reader.join();
}

bool U3vPeer::WaitForLine(const std::string& prefix, std::chrono::milliseconds bound)
{
    std::unique_lock lock(m_mutex);
    return m_arrived.wait_for(lock, bound, [&] {
        // Lines ahead of the match are discarded with it: from "a", "ready", "b", waiting for
        // "ready" leaves "b".
        while (!m_lines.empty()) {
            const bool found = m_lines.front().rfind(prefix, 0) == 0;
            m_lines.pop_front();
            if (found)
                return true;
        }
        return false;
    });
}

std::string U3vPeer::Command(const std::string& command)
{
    {
        std::scoped_lock lock(m_mutex);
        // An answer left from an earlier command must not pass for this one's.
        m_lines.clear();
    }
    const std::string line = command + "\n";
    if (write(m_input, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return "the device is gone";
    std::unique_lock lock(m_mutex);
    std::string answer;
    m_arrived.wait_for(lock, AnswerBound, [&] {
        for (const std::string& got : m_lines) {
            if (got == "ok" || got.rfind("error", 0) == 0) {
                answer = got;
                return true;
            }
        }
        return false;
    });
    if (answer.empty())
        return "no answer to " + command;
    return answer == "ok" ? std::string() : answer;
}

} // namespace usb3
