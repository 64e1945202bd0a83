/*
 * Builds the second namespace and its links by running the `ip` program and reading its result,
 * where an empty string means success and anything else is the reason for failure. Create must
 * succeed before links are added or work is sent to the peer, as the rest depends on the
 * descriptor it stores in m_namespace. A network namespace belongs to a thread on Linux, so InPeer
 * enters it on a short-lived thread, and programs started from that thread inherit it. The
 * destructor removes the links and closes the descriptor.
 */
#include "PeerNetwork.h"

#include "LoopbackNetwork.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <thread>

extern char** environ;

namespace camlib::aravis::test {
namespace {

constexpr const char* IpProgram = "ip";

// Runs a program with its standard error into a file of ours; its text when it failed.
std::string RunAndWait(const std::vector<std::string>& command)
{
    // A writable array, because mkstemp replaces the X's in place.
    char errors[] = "/tmp/vistrel-peer-XXXXXX";
    const int errorFile = mkstemp(errors);
    if (errorFile < 0)
        return "cannot make a file for the command's errors";
    // The open descriptor keeps the file usable, and with the name gone nothing is left behind on
    // any path out.
    unlink(errors);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errorFile, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // argv needs writable strings, so it points into this copy, which must stay unchanged until
    // the program has been spawned.
    std::vector<std::string> arguments = command;
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // Reports failure by its return value. The child starts in the calling thread's network
    // namespace, which is what RunInPeer relies on.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    std::string failure;
    int status = 0;
    if (spawned != 0) {
        failure = "cannot run " + command.front();
    } else if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        char text[512] = {};
        // Reads from offset 0 explicitly: the child shares this descriptor's file position and has
        // moved it by writing.
        const ssize_t length = pread(errorFile, text, sizeof text - 1, 0);
        std::string said(text, length > 0 ? size_t(length) : 0);
        while (!said.empty() && said.back() == '\n')
            said.pop_back();
        std::ostringstream line;
        for (const std::string& word : command)
            line << word << ' ';
        // Never empty, even for a program that failed silently, so it cannot be taken for success.
        // It reads like "ip link set lo up failed: " and then the program's own words.
        failure = line.str() + "failed: " + said;
    }
    close(errorFile);
    return failure;
}

} // namespace

PeerNetwork::~PeerNetwork()
{
    // Deleting one end of a pair deletes both; the namespace goes with its last user.
    for (const std::string& link : m_links)
        RunHere({IpProgram, "link", "del", link});
    // Still -1 when Create was not called or got no descriptor.
    if (m_namespace >= 0)
        close(m_namespace);
}

std::string PeerNetwork::MissingNeeds()
{
    if (!LoopbackNetwork::IsIsolated())
        return "cannot confine the test's traffic to network namespaces of its own "
               "(needs root or unprivileged user namespaces)";
    // Asking for the version changes nothing and shows whether the program can be run.
    if (!RunHere({IpProgram, "-V"}).empty())
        return "iproute2's ip is not installed";
    return "";
}

std::string PeerNetwork::Create()
{
    if (std::string missing = MissingNeeds(); !missing.empty())
        return missing;
    // A thread of its own enters the new namespace, so that the test's threads stay where they are.
    std::string failure;
    std::thread maker([&] {
        if (unshare(CLONE_NEWNET) != 0) {
            failure = "cannot make a second network namespace";
            return;
        }
        // The path has to be thread-self, as /proc/self would give the main thread's namespace.
        // The descriptor keeps the namespace alive after this thread ends, and O_CLOEXEC keeps it
        // out of the programs started later.
        m_namespace = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        if (m_namespace < 0)
            failure = "cannot keep the second network namespace";
    });
    maker.join();
    if (!failure.empty())
        return failure;
    // A new network namespace starts with its loopback interface down.
    return RunInPeer({IpProgram, "link", "set", "lo", "up"});
}

std::string PeerNetwork::AddLink(const std::string& host, const std::string& hostAddress,
                                 const std::string& peer, const std::string& peerAddress, int hostMtu,
                                 int peerMtu)
{
    // The pair is made here and its peer end moved over, by the path of our descriptor.
    const std::string where = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(m_namespace);
    std::string failure = RunHere({IpProgram, "link", "add", host, "type", "veth", "peer", "name", peer});
    if (!failure.empty())
        return failure;
    // Noted as soon as the pair exists, so the destructor removes it even when a later step fails.
    m_links.push_back(host);
    for (const auto& command : std::vector<std::vector<std::string>>{
             {IpProgram, "link", "set", peer, "netns", where},
             {IpProgram, "link", "set", host, "mtu", std::to_string(hostMtu)},
             {IpProgram, "addr", "add", hostAddress, "dev", host},
             {IpProgram, "link", "set", host, "up"},
         }) {
        if (failure = RunHere(command); !failure.empty())
            return failure;
    }
    std::vector<std::vector<std::string>> peerCommands{
        {IpProgram, "link", "set", peer, "mtu", std::to_string(peerMtu)},
        {IpProgram, "link", "set", peer, "up"}};
    // Goes between the two commands, giving the order MTU, address, up.
    if (!peerAddress.empty())
        peerCommands.insert(peerCommands.begin() + 1, {IpProgram, "addr", "add", peerAddress, "dev", peer});
    for (const auto& command : peerCommands) {
        if (failure = RunInPeer(command); !failure.empty())
            return failure;
    }
    return "";
}

std::string PeerNetwork::RunHere(const std::vector<std::string>& command)
{
    return RunAndWait(command);
}

void PeerNetwork::InPeer(const std::function<void()>& work)
{
    // The caller waits for the join, so `work` may capture its locals by reference. If the
    // namespace cannot be entered, `work` is skipped and nothing is reported.
    std::thread inside([&] {
        if (setns(m_namespace, CLONE_NEWNET) == 0)
            work();
    });
    inside.join();
}

std::string PeerNetwork::RunInPeer(const std::vector<std::string>& command)
{
    // Set beforehand, so it is what remains when InPeer never runs the command.
    std::string failure = "cannot enter the camera's namespace";
    InPeer([&] { failure = RunAndWait(command); });
    return failure;
}

pid_t PeerNetwork::SpawnPeer(const std::vector<std::string>& command, int namespaceFd)
{
    // Built before the fork: in a process with several threads, the child should not allocate
    // memory before it execs.
    std::vector<std::string> arguments = command;
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Forked from the calling thread, whose end the child's death follows; it enters the
    // camera's namespace itself, so that no short-lived thread of ours is its parent.
    const pid_t pid = fork();
    if (pid == 0) {
        // This setting survives the exec of an ordinary program, so it goes on applying to the
        // peer.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (namespaceFd >= 0 && setns(namespaceFd, CLONE_NEWNET) != 0)
            _exit(126);
        execvp(argv[0], argv.data());
        // _exit skips the exit handlers and buffered output copied from the test. The caller has a
        // valid pid by then and learns of the failed start from the exit status 127.
        _exit(127);
    }
    return pid > 0 ? pid : -1;
}

pid_t PeerNetwork::SpawnInPeer(const std::vector<std::string>& command)
{
    return SpawnPeer(command, m_namespace);
}

} // namespace camlib::aravis::test
