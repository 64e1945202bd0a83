/*
 * Runs a function in a forked child without root's rights and carries its text back through a
 * pipe. The child drops its rights, runs the body, writes the result and exits; the parent reads
 * to the end of the pipe, then collects the exit status. The status tells apart a finished run, an
 * environment that does not allow one, and a child that died.
 */
#include "Unprivileged.h"

#include <QFile>
#include <cerrno>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr unsigned ChildSeconds = 30;
constexpr int CannotDrop = 2;

bool DropPrivileges()
{
    if (::geteuid() != 0)
        return true;
    // The order matters: after setuid the process no longer has the right to change its groups.
    if (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedId) != 0 || ::setuid(UnprivilegedId) != 0)
        return false;
    // Changing the user makes the process undumpable, which closes /proc/self/fd to it; an
    // ordinary user's process has it open.
    return ::prctl(PR_SET_DUMPABLE, 1) == 0;
}

void WriteAll(int descriptor, const std::string& text)
{
    // A pipe may take less than was offered, so writing goes on from where it stopped. An error
    // ends it without a report.
    for (size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
        if (written <= 0)
            return;
        done += size_t(written);
    }
}

} // namespace

bool HandToUnprivileged(const QString& path)
{
    return ::geteuid() != 0 ||
           ::chown(QFile::encodeName(path).constData(), UnprivilegedId, UnprivilegedId) == 0;
}

UnprivilegedRun RunUnprivileged(const std::function<std::string()>& body)
{
    UnprivilegedRun run;
    int channel[2];
    if (::pipe(channel) != 0) {
        run.impossible = true;
        run.reason = "no pipe to a child";
        return run;
    }
    const pid_t child = ::fork();
    // The child leaves through _exit on both paths, so it neither returns into the test runner nor
    // flushes buffers copied from the parent.
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(ChildSeconds);
        if (!DropPrivileges()) {
            WriteAll(channel[1], "cannot become user 65534 in this environment");
            ::_exit(CannotDrop);
        }
        WriteAll(channel[1], body());
        ::_exit(0);
    }
    ::close(channel[1]);
    if (child < 0) {
        ::close(channel[0]);
        run.impossible = true;
        run.reason = "cannot fork";
        return run;
    }
    // The parent has closed its own write end by now; otherwise the read below would never see the
    // end of the data.
    std::string output;
    char buffer[4096];
    ssize_t got;
    // Reads everything before waiting. With the order reversed, a child whose output fills the
    // pipe would block on writing while the parent waits for it. Reads interrupted by a signal are
    // repeated.
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            output.append(buffer, size_t(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal, the alarm included, arrives here. It is reported as neither run
    // nor impossible, so a test can treat it as a failure.
    if (!WIFEXITED(status)) {
        run.reason = "the child died: " + output;
        return run;
    }
    if (WEXITSTATUS(status) != 0) {
        // Exit code 2 means the rights could not be dropped, and the output then holds the reason
        // instead of a result.
        run.impossible = WEXITSTATUS(status) == CannotDrop;
        run.reason = output;
        return run;
    }
    run.ran = true;
    run.output = std::move(output);
    return run;
}
