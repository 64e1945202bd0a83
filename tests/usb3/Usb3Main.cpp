// Entry point of the USB3 Vision suite. It runs in a virtual machine that keeps no core
// dumps, so a fatal signal prints the stack of the thread it hit before the process ends;
// the addresses go through addr2line on the host.
#include "IsolatedSettings.h"

#include <QApplication>
#include <csignal>
#include <execinfo.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

void PrintStack(int signal)
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    const char heading[] = "\n*** fatal signal; the stack:\n";
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, heading, sizeof heading - 1);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

int main(int argc, char** argv)
{
    for (int fatal : {SIGSEGV, SIGFPE, SIGBUS, SIGILL, SIGABRT})
        std::signal(fatal, PrintStack);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const IsolatedSettings settings;
    return RUN_ALL_TESTS();
}
