/*
 * Confines the process by entering a new network namespace, raising its loopback interface and
 * checking that no other interface is there. Isolate does this once and keeps the outcome in a
 * flag, which IsIsolated reports later.
 */
#include "LoopbackNetwork.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

namespace camlib::aravis::test {
namespace {

bool isolated = false;

bool BringLoopbackUp()
{
    const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (control < 0)
        return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(control, SIOCGIFFLAGS, &request) == 0;
    // Setting the flags replaces the whole set, so the current ones are read first and IFF_UP is
    // added to them.
    request.ifr_flags |= IFF_UP;
    up = up && ioctl(control, SIOCSIFFLAGS, &request) == 0;
    close(control);
    return up;
}

bool OnlyLoopbackExists()
{
    struct if_nameindex* interfaces = if_nameindex();
    if (interfaces == nullptr)
        return false;
    bool onlyLoopback = true;
    for (const struct if_nameindex* item = interfaces; item->if_index != 0; ++item)
        onlyLoopback = onlyLoopback && std::string_view(item->if_name) == "lo";
    if_freenameindex(interfaces);
    return onlyLoopback;
}

} // namespace

bool LoopbackNetwork::Isolate()
{
    // A network namespace alone needs privileges; an ordinary user can get one together with a new
    // user namespace.
    const bool entered = unshare(CLONE_NEWNET) == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0;
    isolated = entered && BringLoopbackUp() && OnlyLoopbackExists();
    return isolated;
}

bool LoopbackNetwork::IsIsolated()
{
    return isolated;
}

} // namespace camlib::aravis::test
