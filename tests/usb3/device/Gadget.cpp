#include "Gadget.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/usb/ch9.h>
#include <linux/usb/functionfs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace u3v {
namespace {

constexpr const char* ConfigFs = "/sys/kernel/config/usb_gadget";
constexpr uint8_t MiscClass = 0xef;
constexpr uint8_t U3vSubclass = 0x05;
// The string the host finds the device's GUID in: the serial number's, third of the
// gadget's strings (manufacturer, product, serial).
constexpr uint8_t GuidString = 3;

bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path);
    file << text;
    file.flush();
    return static_cast<bool>(file);
}

std::string Errno(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

class Descriptors {
public:
    void Bytes(std::initializer_list<uint8_t> bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes);
        ++m_count;
    }
    void Interface(uint8_t number, uint8_t endpoints, uint8_t protocol)
    {
        Bytes({9, USB_DT_INTERFACE, number, 0, endpoints, MiscClass, U3vSubclass, protocol, 0});
    }
    // Bulk endpoints of the speed's packet size; SuperSpeed adds its companion.
    void Bulk(uint8_t address, uint16_t packet, bool superSpeed)
    {
        Bytes({7, USB_DT_ENDPOINT, address, USB_ENDPOINT_XFER_BULK, static_cast<uint8_t>(packet & 0xff),
               static_cast<uint8_t>(packet >> 8), 0});
        if (superSpeed)
            Bytes({6, USB_DT_SS_ENDPOINT_COMP, 15, 0, 0, 0});
    }
    uint32_t Count() const { return m_count; }
    const std::vector<uint8_t>& Data() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_count = 0;
};

// Endpoints are named by the device controller in the order they are asked for, and the
// host takes one number for both directions of the control interface (the first endpoint's).
// dummy_hcd offers bulk ep1in, ep2out, ep6in, ep7out, ep11in, ep12out, ep1out and ep2in in
// that order, so the control interface asks for ep1in, three OUT endpoints it never uses,
// then ep1out; the event and stream interfaces get ep6in and ep11in.
Descriptors ForSpeed(uint16_t packet, bool superSpeed)
{
    Descriptors d;
    d.Bytes({8, USB_DT_INTERFACE_ASSOCIATION, 0, 3, MiscClass, U3vSubclass, 0, 0});
    d.Interface(0, 5, 0);
    // After the control interface the host reads the USB3 Vision device info descriptor,
    // whose byte 11 is the GUID's string index. FunctionFS passes no class descriptor, so
    // OTG descriptors (3 bytes each) carry that byte: the fourth one's attributes.
    for (uint8_t attributes : {uint8_t{0}, uint8_t{0}, uint8_t{0}, GuidString})
        d.Bytes({3, USB_DT_OTG, attributes});
    d.Bulk(0x81, packet, superSpeed);
    for (uint8_t spare : {0x02, 0x03, 0x04})
        d.Bulk(spare, packet, superSpeed);
    d.Bulk(0x05, packet, superSpeed);
    d.Interface(1, 1, 1);
    d.Bulk(0x86, packet, superSpeed);
    d.Interface(2, 1, 2);
    d.Bulk(0x87, packet, superSpeed);
    return d;
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::string FirstUdc()
{
    DIR* dir = opendir("/sys/class/udc");
    if (dir == nullptr)
        return {};
    std::string name;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') {
            name = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return name;
}

} // namespace

std::string Gadget::Make(const std::string& vendor, const std::string& model, const std::string& serial)
{
    m_udc = FirstUdc();
    if (m_udc.empty())
        return "no USB device controller (is dummy_hcd loaded?)";
    m_root = std::string(ConfigFs) + "/vistrel-" + serial;
    mkdir(m_root.c_str(), 0755);
    const std::pair<const char*, std::string> attributes[] = {
        {"idVendor", "0x1209"},      {"idProduct", "0x0001"},     {"bcdDevice", "0x0100"},
        {"bcdUSB", "0x0300"},        {"bDeviceClass", "0xef"},    {"bDeviceSubClass", "0x02"},
        {"bDeviceProtocol", "0x01"}, {"max_speed", "super-speed"}};
    for (const auto& [name, value] : attributes) {
        if (!WriteFile(m_root + "/" + name, value))
            return "cannot set " + std::string(name) + " under " + m_root;
    }
    mkdir((m_root + "/strings/0x409").c_str(), 0755);
    WriteFile(m_root + "/strings/0x409/manufacturer", vendor);
    WriteFile(m_root + "/strings/0x409/product", model);
    WriteFile(m_root + "/strings/0x409/serialnumber", serial);
    mkdir((m_root + "/configs/c.1").c_str(), 0755);
    WriteFile(m_root + "/configs/c.1/MaxPower", "500");
    const std::string function = m_root + "/functions/ffs." + serial;
    if (mkdir(function.c_str(), 0755) != 0 && errno != EEXIST)
        return Errno("mkdir " + function);

    m_mount = "/dev/ffs-" + serial;
    mkdir(m_mount.c_str(), 0755);
    if (mount(serial.c_str(), m_mount.c_str(), "functionfs", 0, nullptr) != 0 && errno != EBUSY)
        return Errno("mount functionfs");
    m_ep0 = open((m_mount + "/ep0").c_str(), O_RDWR);
    if (m_ep0 < 0)
        return Errno("open ep0");

    const Descriptors full = ForSpeed(64, false), high = ForSpeed(512, false), super = ForSpeed(1024, true);
    std::vector<uint8_t> blob;
    Put32(blob, FUNCTIONFS_DESCRIPTORS_MAGIC_V2);
    Put32(blob, 0); // length, below
    Put32(blob, FUNCTIONFS_HAS_FS_DESC | FUNCTIONFS_HAS_HS_DESC | FUNCTIONFS_HAS_SS_DESC);
    for (const Descriptors* d : {&full, &high, &super})
        Put32(blob, d->Count());
    for (const Descriptors* d : {&full, &high, &super})
        blob.insert(blob.end(), d->Data().begin(), d->Data().end());
    const uint32_t length = static_cast<uint32_t>(blob.size());
    std::memcpy(&blob[4], &length, 4);
    if (write(m_ep0, blob.data(), blob.size()) != static_cast<ssize_t>(blob.size()))
        return Errno("write descriptors");
    std::vector<uint8_t> strings;
    Put32(strings, FUNCTIONFS_STRINGS_MAGIC);
    Put32(strings, 16);
    Put32(strings, 0);
    Put32(strings, 0);
    if (write(m_ep0, strings.data(), strings.size()) != static_cast<ssize_t>(strings.size()))
        return Errno("write strings");

    // ep1..ep7 in the order of the descriptors.
    std::vector<int> files;
    for (int i = 1; i <= 7; ++i) {
        const int fd = open((m_mount + "/ep" + std::to_string(i)).c_str(), O_RDWR);
        if (fd < 0)
            return Errno("open ep" + std::to_string(i));
        files.push_back(fd);
    }
    m_files = Endpoints{files[0], files[4], files[5], files[6]};
    m_spare = {files[1], files[2], files[3]};
    const std::string link = m_root + "/configs/c.1/ffs." + serial;
    if (symlink(function.c_str(), link.c_str()) != 0 && errno != EEXIST)
        return Errno("link the function");
    return {};
}

Gadget::~Gadget()
{
    if (m_root.empty())
        return;
    Unplug();
    for (int fd : {m_files.controlIn, m_files.controlOut, m_files.eventIn, m_files.streamIn, m_ep0})
        close(fd);
    for (int fd : m_spare)
        close(fd);
    const std::string serial = m_mount.substr(std::string("/dev/ffs-").size());
    unlink((m_root + "/configs/c.1/ffs." + serial).c_str());
    umount(m_mount.c_str());
    rmdir(m_mount.c_str());
    rmdir((m_root + "/functions/ffs." + serial).c_str());
    rmdir((m_root + "/configs/c.1").c_str());
    rmdir((m_root + "/strings/0x409").c_str());
    rmdir(m_root.c_str());
}

std::string Gadget::Addresses() const
{
    std::string text;
    for (auto [name, fd] :
         {std::pair{"control in", m_files.controlIn}, std::pair{"control out", m_files.controlOut},
          std::pair{"event", m_files.eventIn}, std::pair{"stream", m_files.streamIn}}) {
        usb_endpoint_descriptor descriptor{};
        char address[8] = "?";
        if (ioctl(fd, FUNCTIONFS_ENDPOINT_DESC, &descriptor) == 0)
            std::snprintf(address, sizeof address, "0x%02x", descriptor.bEndpointAddress);
        text += std::string(text.empty() ? "" : ", ") + name + " " + address;
    }
    return text;
}

std::string Gadget::Plug()
{
    return WriteFile(m_root + "/UDC", m_udc) ? std::string() : Errno("bind to " + m_udc);
}

std::string Gadget::Unplug()
{
    return WriteFile(m_root + "/UDC", "\n") ? std::string() : Errno("unbind");
}

} // namespace u3v
