/*
 * Reads and writes a camera's persistent IP settings as five device features: address, mask,
 * gateway and two scheme flags. The small helpers each make one access, with the name found by
 * FeatureName, and turn a GError into an ErrorCode. ReadPersistentIp collects the values in a
 * local copy and hands it over once all reads have succeeded. WritePersistentIp stores the
 * addresses before it touches the flags, and clears one flag before it sets the other.
 */
#include "camlib/aravis/IpConfiguration.h"

#include "camlib/aravis/AravisErrors.h"
#include "camlib/aravis/GObjectPtr.h"

#include <arpa/inet.h>

#include <string>

namespace camlib::aravis {
namespace {

constexpr const char* AddressFeature = "GevPersistentIPAddress";
constexpr const char* MaskFeature = "GevPersistentSubnetMask";
constexpr const char* GatewayFeature = "GevPersistentDefaultGateway";
constexpr const char* PersistentFeature = "GevCurrentIPConfigurationPersistentIP";
constexpr const char* DhcpFeature = "GevCurrentIPConfigurationDHCP";

// The camera's own feature, or Aravis's twin of it ("Arv" before the name).
std::string FeatureName(ArvDevice* device, const char* standard)
{
    // No node means the camera's description lacks the feature; "GevPersistentIPAddress" then
    // becomes "ArvGevPersistentIPAddress".
    if (arv_device_get_feature(device, standard) != nullptr)
        return standard;
    return std::string("Arv") + standard;
}

// The features hold an address as a number whose top byte is the first octet.
ErrorCode ReadAddress(ArvDevice* device, const char* standard, uint32_t& address)
{
    GErrorSlot failure;
    const gint64 value =
        arv_device_get_integer_feature_value(device, FeatureName(device, standard).c_str(), failure.out());
    if (failure)
        return ErrorFromGError(failure.get());
    address = htonl(static_cast<uint32_t>(value));
    return ErrSuccess;
}

ErrorCode WriteAddress(ArvDevice* device, const char* standard, uint32_t address)
{
    GErrorSlot failure;
    arv_device_set_integer_feature_value(device, FeatureName(device, standard).c_str(), ntohl(address),
                                         failure.out());
    return ErrorFromGError(failure.get());
}

ErrorCode ReadFlag(ArvDevice* device, const char* standard, bool& on)
{
    GErrorSlot failure;
    // `on` is assigned even when the read fails, so the returned code has to be checked before it
    // is used.
    on = arv_device_get_boolean_feature_value(device, FeatureName(device, standard).c_str(), failure.out());
    return ErrorFromGError(failure.get());
}

ErrorCode WriteFlag(ArvDevice* device, const char* standard, bool on)
{
    GErrorSlot failure;
    arv_device_set_boolean_feature_value(device, FeatureName(device, standard).c_str(), on, failure.out());
    return ErrorFromGError(failure.get());
}

} // namespace

ErrorCode ReadPersistentIp(ArvDevice* device, PersistentIp* settings)
{
    if (settings == nullptr)
        return ErrBadParameter;
    PersistentIp read;
    bool persistent = false, dhcp = false;
    // The list is evaluated in full, from left to right, before the loop starts: all five features
    // are read even if the first fails, and the earliest error is returned.
    for (ErrorCode code :
         {ReadAddress(device, AddressFeature, read.address), ReadAddress(device, MaskFeature, read.mask),
          ReadAddress(device, GatewayFeature, read.gateway), ReadFlag(device, PersistentFeature, persistent),
          ReadFlag(device, DhcpFeature, dhcp)}) {
        if (code != ErrSuccess)
            return code;
    }
    // A camera tries a persistent address first, then DHCP, and falls back to link-local.
    read.scheme = persistent ? IpConfigPersistent : dhcp ? IpConfigDhcp : IpConfigLinkLocal;
    *settings = read;
    return ErrSuccess;
}

ErrorCode WritePersistentIp(ArvDevice* device, const PersistentIp& settings)
{
    const uint32_t scheme = settings.scheme;
    // Compared as whole values: exactly one scheme must be named, and a combination of bits is
    // refused before anything is written.
    if (scheme != IpConfigPersistent && scheme != IpConfigDhcp && scheme != IpConfigLinkLocal)
        return ErrBadParameter;
    if (scheme == IpConfigPersistent) {
        // All three writes are tried before the codes are looked at. If one failed, the function
        // returns here with the scheme flags untouched.
        for (ErrorCode code : {WriteAddress(device, AddressFeature, settings.address),
                               WriteAddress(device, MaskFeature, settings.mask),
                               WriteAddress(device, GatewayFeature, settings.gateway)}) {
            if (code != ErrSuccess)
                return code;
        }
    }
    // Off first, then on: the camera never has both schemes chosen at once.
    const bool persistent = scheme == IpConfigPersistent;
    const bool dhcp = scheme == IpConfigDhcp;
    // Choosing the persistent address clears DHCP; choosing DHCP or link-local clears the
    // persistent flag.
    if (ErrorCode code = WriteFlag(device, persistent ? DhcpFeature : PersistentFeature, false);
        code != ErrSuccess)
        return code;
    if (persistent || dhcp)
        return WriteFlag(device, persistent ? PersistentFeature : DhcpFeature, true);
    // Link-local has no flag here: it is what remains with both off, the persistent one having
    // been cleared above.
    return WriteFlag(device, DhcpFeature, false);
}

} // namespace camlib::aravis
