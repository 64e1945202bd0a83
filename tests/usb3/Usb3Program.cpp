/*
 * Brings up the library and main frame against the emulated camera and gives the tests their
 * shared steps. SetUp starts the device, StartProgram then waits for the camera to be listed and
 * stores its unique id, and Act, Live and CameraWindows depend on that id. User actions are posted
 * as messages and take effect while events are pumped. Report turns the monitor's longest gap into
 * a printed, recorded and checked figure.
 */
#include "Usb3Program.h"

#include "EventPump.h"
#include "RegistryCheck.h"
#include "core/Messages.h"
#include "discovery/CListFrame.h"
#include "live/CFinderFrame.h"
#include "windows/CChildFrame.h"

#include <QCoreApplication>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cstring>
#include <iostream>

namespace usb3 {

using camlib::aravis::AravisLibrary;

Usb3Program::Usb3Program(const char* serial, std::vector<std::string> options)
    : m_serial(serial), m_options(std::move(options))
{
}

void Usb3Program::SetUp()
{
    if (const std::string missing = U3vPeer::MissingNeeds(); !missing.empty())
        GTEST_SKIP() << missing;
    ASSERT_EQ(m_peer.Start(m_serial, m_options), "");
}

void Usb3Program::TearDown()
{
    // The frame holds a reference to the library, so it goes first, along with objects awaiting
    // deferred deletion. The device is stopped last, after the library. After a skipped SetUp the
    // frame and library are null and are passed over.
    if (m_frame) {
        m_frame->close();
        delete m_frame;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (m_library)
        m_library->StopLibrary();
    QCoreApplication::sendPostedEvents();
    m_peer.Stop();
}

void Usb3Program::StartProgram()
{
    m_library = std::make_unique<AravisLibrary>();
    ASSERT_EQ(m_library->StartLibrary(), camlib::ErrSuccess);
    m_frame = new CMainFrame(*m_library, m_prompts);
    m_frame->ShowMainWindow();
    ASSERT_TRUE(PumpEventsUntil([&] { return Listed(); }, ListTimeoutMs)) << "the camera is never listed";
    camlib::CameraListEntry entry{};
    ASSERT_TRUE(FindEntry(*m_library, entry));
    m_uid = entry.uniqueId;
}

bool Usb3Program::FindEntry(AravisLibrary& library, camlib::CameraListEntry& entry) const
{
    camlib::CameraListEntry entries[8];
    uint32_t connected = 0;
    const uint32_t filled = library.ListCameras(entries, 8, &connected);
    // Matches by serial number among at most eight entries; `entry` is left untouched when none
    // fits.
    for (uint32_t i = 0; i < filled; ++i) {
        if (std::strcmp(entries[i].serialNumber, m_serial) == 0) {
            entry = entries[i];
            return true;
        }
    }
    return false;
}

bool Usb3Program::Listed() const
{
    // Exactly one child is required, so a second listed camera makes this false as well.
    return m_frame->ListFrame()->Root() && m_frame->ListFrame()->Root()->childCount() == 1;
}

void Usb3Program::Act(uint32_t action)
{
    // The message is only queued here; pumping delivers it before Act returns.
    msg::Post<msg::CameraAction>(m_frame, m_uid, action);
    PumpEvents();
}

CFinderFrame* Usb3Program::Live() const
{
    return hardening::LiveWindow(*m_frame, m_uid);
}

bool Usb3Program::ShowsFrames(CFinderFrame* live)
{
    return hardening::ShowsFrames(live, FrameTimeoutMs);
}

std::vector<QPointer<CChildFrame>> Usb3Program::CameraWindows() const
{
    std::vector<QPointer<CChildFrame>> windows;
    for (CChildFrame* window : hardening::OpenWindows(*m_frame, m_uid))
        windows.emplace_back(window);
    return windows;
}

bool Usb3Program::AllGone(const std::vector<QPointer<CChildFrame>>& windows)
{
    // A QPointer turns null when its window is destroyed. An empty list counts as gone.
    return std::all_of(windows.begin(), windows.end(), [](const auto& window) { return window.isNull(); });
}

QStringList Usb3Program::TakeBoxes()
{
    return hardening::TakeBoxes(m_prompts);
}

std::string Usb3Program::Quoted(const QStringList& boxes)
{
    return hardening::QuotedBoxes(boxes);
}

void Usb3Program::Report(const char* scenario, std::chrono::milliseconds limit)
{
    PumpEvents(100); // so that a stall at the very end is seen too
    const auto stall = m_monitor.Longest();
    std::cout << "[ stall    ] " << scenario << ": longest window-thread gap " << stall.count() << " ms"
              << std::endl;
    RecordProperty(scenario, static_cast<int>(stall.count()));
    // The limit stretches with the build: 300 ms becomes 1200 ms when TimingScale is 4.
    EXPECT_LT(stall, limit * TimingScale) << scenario;
}

} // namespace usb3
