#pragma once
// The USB side of the emulated camera: a composite gadget made through configfs whose one
// function is ours on FunctionFS, with the USB3 Vision device class (0xEF/0x02/0x01), an
// interface association and the control, event and streaming interfaces (class 0xEF,
// subclass 0x05, protocols 0, 1 and 2). Plugging and unplugging bind it to the device
// controller (dummy_hcd's) and unbind it.

#include <cstdint>
#include <string>
#include <vector>

namespace u3v {

class Gadget {
public:
    struct Endpoints {
        int controlIn = -1;
        int controlOut = -1;
        int eventIn = -1;
        int streamIn = -1;
    };

    // Empty when made; else what failed.
    std::string Make(const std::string& vendor, const std::string& model, const std::string& serial);
    ~Gadget();

    int Ep0() const { return m_ep0; }
    const Endpoints& Files() const { return m_files; }
    // The endpoint addresses the device controller gave, for the log.
    std::string Addresses() const;

    std::string Plug();
    std::string Unplug();

private:
    std::string m_root;
    std::string m_mount;
    std::string m_udc;
    int m_ep0 = -1;
    Endpoints m_files;
    std::vector<int> m_spare; // endpoint files opened only to be kept
};

} // namespace u3v
