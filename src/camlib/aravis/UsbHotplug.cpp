/*
 * libusb reports arrivals and departures only while someone handles its events, so a thread does
 * that for as long as the object lives. It starts only if the callback was registered, which makes
 * a joinable thread the sign that there is a callback to take back.
 */
#include "camlib/aravis/UsbHotplug.h"

#include "camlib/aravis/U3vWire.h"

#include <libusb.h>

namespace camlib::aravis {
namespace {

// How often the thread looks whether to stop.
constexpr int PollMs = 100;

// Called from within the event handling in Run, so a slow function delays later events and the
// stop.
int OnHotplug(libusb_context*, libusb_device*, libusb_hotplug_event, void* self)
{
    (*static_cast<const std::function<void()>*>(self))();
    return 0; // stay registered
}

} // namespace

UsbHotplug::UsbHotplug(std::function<void()> changed) : m_changed(std::move(changed))
{
    if (libusb_init(&m_context) != LIBUSB_SUCCESS) {
        m_context = nullptr;
        return;
    }
    const bool registered = libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0 &&
                            libusb_hotplug_register_callback(
                                m_context,
                                static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                                                  LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
                                LIBUSB_HOTPLUG_NO_FLAGS, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                                u3v::MiscellaneousClass, OnHotplug,
                                const_cast<std::function<void()>*>(&m_changed), &m_handle) == LIBUSB_SUCCESS;
    if (registered)
        m_thread = std::thread([this] { Run(); });
}

UsbHotplug::~UsbHotplug()
{
    m_stopping = true;
    if (m_thread.joinable()) {
        // The thread must have left libusb before the callback and then the context go.
        m_thread.join();
        libusb_hotplug_deregister_callback(m_context, m_handle);
    }
    if (m_context != nullptr)
        libusb_exit(m_context);
}

void UsbHotplug::Run()
{
    while (!m_stopping) {
        // Microseconds, 100 * 1000 for a tenth of a second; the field must stay below a million,
        // so PollMs below 1000.
        timeval wait{0, PollMs * 1000};
        libusb_handle_events_timeout_completed(m_context, &wait, nullptr);
    }
}

} // namespace camlib::aravis
