/*
 * Turns addresses, host links and scheme bits into words for the user. The longer texts are built
 * from the shorter ones, so an address or a subnet reads the same wherever it appears. Addresses
 * come in network byte order and are converted only where an octet is examined.
 */
#include "discovery/NetworkWords.h"

#include "camlib/Ipv4.h"

#include <QCoreApplication>
#include <QStringList>

QString Dotted(uint32_t address)
{
    return QString::fromStdString(camlib::ipv4::Format(address));
}

QString LinkText(const camlib::HostInterface& link)
{
    return QCoreApplication::translate("NetworkWords", "%1 on %2")
        .arg(QString::fromStdString(camlib::ipv4::Subnet{link.address, link.mask}.Format()),
             QString::fromStdString(link.name));
}

QString UnreachableText(const camlib::CameraPlace& place)
{
    QStringList subnets;
    for (const camlib::HostInterface& host : place.interfaces) {
        // Loopback reaches no camera but one on this host, and that one is always reachable.
        if ((camlib::ipv4::ToHost(host.address) >> 24) != 127)
            subnets << LinkText(host);
    }
    // Also true when loopback was the only interface, as it was left out above.
    if (subnets.isEmpty())
        return QCoreApplication::translate(
                   "NetworkWords",
                   "This host has no network interface with an IPv4 address to reach the camera at %1.")
            .arg(Dotted(place.address));
    return QCoreApplication::translate(
               "NetworkWords",
               "The camera's address %1 lies outside the subnets of this host's interfaces (%2), so "
               "this host cannot talk to it.")
        .arg(Dotted(place.address), subnets.join(QStringLiteral(", ")));
}

QString SchemesText(uint32_t schemes)
{
    // The bits are tested independently and in a fixed order, so persistent and DHCP together read
    // "persistent address, DHCP". Other bits add no name.
    QStringList names;
    if (schemes & camlib::IpConfigPersistent)
        names << QCoreApplication::translate("NetworkWords", "persistent address");
    if (schemes & camlib::IpConfigDhcp)
        names << QCoreApplication::translate("NetworkWords", "DHCP");
    if (schemes & camlib::IpConfigLinkLocal)
        names << QCoreApplication::translate("NetworkWords", "link-local");
    return names.isEmpty() ? QCoreApplication::translate("NetworkWords", "none")
                           : names.join(QStringLiteral(", "));
}
