#pragma once
// How the camera list, its IP configuration and the main frame's boxes word a GigE Vision
// camera's place on the network.

#include "camlib/NetworkSetup.h"

#include <QString>

// "192.168.50.20".
QString Dotted(uint32_t address);
// "192.168.50.1/24 on vhA".
QString LinkText(const camlib::HostInterface& link);
// Why this host cannot talk to a camera that its discovery found: its address and every
// interface's subnet.
QString UnreachableText(const camlib::CameraPlace& place);
// The IP configuration schemes of a set of IpConfig bits: "DHCP, link-local".
QString SchemesText(uint32_t schemes);
