/*
 * Runs the whole program against one fake camera for the tests built on this fixture. SetUp starts
 * the peer or skips the test; StartProgram then brings up the library and the frame, waits for the
 * list and stores the camera's id, which Act needs. TearDown goes the other way, deleting the
 * frame before it stops the library.
 */
#include "AravisProgram.h"

#include "EventPump.h"
#include "RegistryCheck.h"
#include "core/Messages.h"
#include "discovery/CListFrame.h"
#include "live/CFinderFrame.h"

#include <QCoreApplication>
#include <QTreeWidgetItem>
#include <cstring>

namespace hardening {

using camlib::aravis::AravisLibrary;
using camlib::aravis::test::FakeGigECamera;

// The serial is kept as a pointer, so it must outlive the fixture, as a string literal does.
AravisProgram::AravisProgram(const char* serial, std::string description)
    : m_serial(serial), m_description(std::move(description))
{
}

void AravisProgram::SetUp()
{
    if (const std::string missing = FakeGigECamera::MissingNeeds(); !missing.empty())
        GTEST_SKIP() << missing;
    ASSERT_EQ(m_peer.Start(m_serial, 0, m_description), "");
}

void AravisProgram::TearDown()
{
    // Null if the test never started the program.
    if (m_frame) {
        m_frame->close();
        delete m_frame;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (m_library)
        m_library->StopLibrary();
    QCoreApplication::sendPostedEvents();
}

void AravisProgram::StartProgram(std::chrono::milliseconds scanInterval)
{
    m_library = scanInterval.count() > 0 ? std::make_unique<AravisLibrary>(scanInterval)
                                         : std::make_unique<AravisLibrary>();
    ASSERT_EQ(m_library->StartLibrary(), camlib::ErrSuccess);
    m_frame = new CMainFrame(*m_library, m_prompts);
    m_frame->ShowMainWindow();
    ASSERT_TRUE(PumpEventsUntil([&] { return Listed(); }, ListTimeoutMs)) << "the peer is never listed";
    m_uid = CameraId(*m_library);
}

uint32_t AravisProgram::CameraId(AravisLibrary& library) const
{
    camlib::CameraListEntry entries[8];
    uint32_t connected = 0;
    // At most eight entries are looked at, and only those filled in are compared, whatever number
    // is connected.
    const uint32_t filled = library.ListCameras(entries, 8, &connected);
    for (uint32_t i = 0; i < filled; ++i) {
        if (std::strcmp(entries[i].serialNumber, m_serial) == 0)
            return entries[i].uniqueId;
    }
    return 0;
}

// Needs the frame, so call it only once StartProgram has made one.
bool AravisProgram::Listed() const
{
    return m_frame->ListFrame()->Root() && m_frame->ListFrame()->Root()->childCount() == 1;
}

void AravisProgram::Act(uint32_t action)
{
    msg::Post<msg::CameraAction>(m_frame, m_uid, action);
    PumpEvents();
}

bool AravisProgram::ShowsFrames(CFinderFrame* live)
{
    return hardening::ShowsFrames(live, FrameTimeoutMs);
}

QStringList AravisProgram::TakeBoxes()
{
    return hardening::TakeBoxes(m_prompts);
}

std::string AravisProgram::Quoted(const QStringList& boxes)
{
    return hardening::QuotedBoxes(boxes);
}

} // namespace hardening
