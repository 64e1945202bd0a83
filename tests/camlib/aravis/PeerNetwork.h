#pragma once
// A second network namespace, the camera's side of a test network, joined to the test's own
// loopback-only namespace by veth pairs: the host's interfaces on their subnets at one end,
// the cameras' at the other. Programs and threads can be run inside it, so that real peers
// answer over a real link with its MTU and its firewall, and nothing leaves the two
// namespaces. Needs the test's own namespace (LoopbackNetwork) and iproute2's `ip`.

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace camlib::aravis::test {

class PeerNetwork {
public:
    PeerNetwork() = default;
    ~PeerNetwork();
    PeerNetwork(const PeerNetwork&) = delete;
    PeerNetwork& operator=(const PeerNetwork&) = delete;

    // Makes the camera's namespace; an empty reason means it is there.
    std::string Create();

    // A veth pair: `host` in the test's namespace with `hostAddress` ("192.168.50.1/24"),
    // `peer` in the camera's with `peerAddress` (none when empty), both up.
    std::string AddLink(const std::string& host, const std::string& hostAddress, const std::string& peer,
                        const std::string& peerAddress, int hostMtu = 1500, int peerMtu = 1500);

    // Runs a command (iproute2, nftables) on this side or the camera's, and waits for it;
    // its error output, or empty when it succeeded.
    static std::string RunHere(const std::vector<std::string>& command);
    std::string RunInPeer(const std::vector<std::string>& command);
    // Starts a program inside the camera's namespace; -1 when it could not.
    pid_t SpawnInPeer(const std::vector<std::string>& command);
    // Starts a peer program in the test's namespace, or in the one `namespaceFd` keeps. The
    // peer dies with the test: one left behind by a test that crashed would hold the test's
    // output open, and ctest would wait for it until its timeout.
    static pid_t SpawnPeer(const std::vector<std::string>& command, int namespaceFd = -1);
    // Runs `work` on a thread that lives in the camera's namespace: the sockets it opens
    // stay there, whichever thread uses them later.
    void InPeer(const std::function<void()>& work);

    // Why these tests cannot run here; empty when they can.
    static std::string MissingNeeds();

private:
    int m_namespace = -1; // the camera's namespace, kept alive by this descriptor
    std::vector<std::string> m_links;
};

} // namespace camlib::aravis::test
