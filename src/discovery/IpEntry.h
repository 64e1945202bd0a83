#pragma once
// A camera's address as the user types it into the IP configuration, checked against the
// link the camera is on before anything goes to the camera.

#include "camlib/NetworkSetup.h"

#include <QString>
#include <cstdint>

struct IpEntry {
    uint32_t address = 0; // network byte order
    uint32_t mask = 0;
    uint32_t gateway = 0; // 0: none
    // Why the typed texts make no address for a camera on that link; empty when they do.
    QString problem;

    // The address must lie in the subnet of the host's interface on the camera's link, and be
    // neither that subnet's network or broadcast address nor the host's own; the mask must be
    // one; a gateway, when given, must be a host of the camera's subnet other than itself.
    static IpEntry Check(const camlib::HostInterface& link, const QString& address, const QString& mask,
                         const QString& gateway);
};
