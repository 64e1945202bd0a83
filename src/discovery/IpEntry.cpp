/*
 * Checks the address, mask and gateway a user typed against one host interface, and gives back
 * either the parsed numbers or a text saying what is wrong. The checks run in order and the first
 * failure returns at once, so later ones can rely on the values parsed before them. Two subnets
 * are involved: the host's, built from the interface, limits where the camera's address may lie,
 * and the camera's, built from the typed address and mask, limits the address again and then the
 * gateway.
 */
#include "discovery/IpEntry.h"

#include "camlib/Ipv4.h"
#include "discovery/NetworkWords.h"

#include <QCoreApplication>

namespace ipv4 = camlib::ipv4;

namespace {

// Leaves the three addresses at 0, so a refusal carries no half-checked values.
IpEntry Refused(const QString& problem)
{
    IpEntry entry;
    entry.problem = problem;
    return entry;
}

} // namespace

IpEntry IpEntry::Check(const camlib::HostInterface& link, const QString& addressText, const QString& maskText,
                       const QString& gatewayText)
{
    const auto address = ipv4::Parse(addressText.trimmed().toStdString());
    if (!address)
        return Refused(QCoreApplication::translate("IpEntry", "\"%1\" is not an IPv4 address.")
                           .arg(addressText.trimmed()));
    const auto mask = ipv4::Parse(maskText.trimmed().toStdString());
    if (!mask || !ipv4::IsNetmask(*mask))
        return Refused(
            QCoreApplication::translate("IpEntry", "\"%1\" is not a subnet mask.").arg(maskText.trimmed()));
    const ipv4::Subnet hosts{link.address, link.mask};
    const QString subnet = QString::fromStdString(hosts.Format());
    if (!hosts.Contains(*address))
        return Refused(QCoreApplication::translate(
                           "IpEntry", "%1 lies outside %2: this host could not reach the camera there.")
                           .arg(Dotted(*address), LinkText(link)));
    if (!hosts.IsHostAddress(*address))
        return Refused(QCoreApplication::translate("IpEntry", "%1 is the %2 address of %3.")
                           .arg(Dotted(*address),
                                *address == hosts.Network()
                                    ? QCoreApplication::translate("IpEntry", "network")
                                    : QCoreApplication::translate("IpEntry", "broadcast"),
                                subnet));
    if (*address == link.address)
        return Refused(QCoreApplication::translate("IpEntry", "%1 is this host's own address on %2.")
                           .arg(Dotted(*address), QString::fromStdString(link.name)));
    const ipv4::Subnet camera{*address, *mask};
    if (!camera.IsHostAddress(*address))
        return Refused(QCoreApplication::translate("IpEntry", "%1 is not a host address with the mask %2.")
                           .arg(Dotted(*address), Dotted(*mask)));
    IpEntry entry;
    entry.address = *address;
    entry.mask = *mask;
    // Blank text skips these checks and leaves the gateway at 0.
    if (!gatewayText.trimmed().isEmpty()) {
        const auto gateway = ipv4::Parse(gatewayText.trimmed().toStdString());
        if (!gateway)
            return Refused(QCoreApplication::translate("IpEntry", "\"%1\" is not an IPv4 address.")
                               .arg(gatewayText.trimmed()));
        if (!camera.IsHostAddress(*gateway) || *gateway == *address)
            return Refused(QCoreApplication::translate(
                               "IpEntry", "The gateway %1 is not another host of the camera's subnet %2.")
                               .arg(Dotted(*gateway), QString::fromStdString(camera.Format())));
        entry.gateway = *gateway;
    }
    return entry;
}
