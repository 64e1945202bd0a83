/*
 * Drives the simulated library's event delivery from a test thread while callbacks arrive on
 * another. An EventLog registers itself for one open camera, and its static callback copies each
 * batch into vectors guarded by the log's mailbox. Tests queue hand-made events or switch on the
 * steady stream, wait on the mailbox, let the library go idle, and then lock the mailbox to
 * inspect what came. A lock taken after a log is declared is released before that log's destructor
 * runs, which matters because removing a listener waits for a running callback and the callback
 * needs the same mutex.
 */
#include "SimFixture.h"

#include <atomic>
#include <thread>
#include <vector>

namespace simtest {
namespace {

using namespace camlib;

// Stops listening when it goes, so that no callback reaches it afterwards.
struct EventLog {
    EventLog(sim::SimulatedLibrary& library, CameraHandle camera) : library(library), camera(camera)
    {
        // The log's own address is the context, so the log must stay where it is while it is
        // registered.
        EXPECT_EQ(library.AddEventListener(camera, &EventLog::OnEvents, this), ErrSuccess);
    }
    // The result is ignored on purpose: a test may have removed the listener already, and then
    // this second removal reports ErrNotFound.
    ~EventLog() { library.RemoveEventListener(camera, &EventLog::OnEvents); }

    sim::SimulatedLibrary& library;
    CameraHandle camera;
    Mailbox mailbox;
    std::vector<std::vector<CameraEventRecord>> batches;
    std::vector<CameraHandle> handles;
    std::vector<std::thread::id> threads;
    // Read by the callback without the mutex, so set it before queueing the events it should slow
    // down.
    std::chrono::milliseconds delay{0};
    // Atomic because the test thread polls it without taking the mailbox mutex.
    std::atomic<bool> inside{false};

    static void OnEvents(void* context, CameraHandle camera, const CameraEventRecord* records, uint32_t count)
    {
        auto* log = static_cast<EventLog*>(context);
        log->inside = true;
        std::this_thread::sleep_for(log->delay);
        log->mailbox.Update([&] {
            // The records are copied here, so the tests do not depend on the caller's array after
            // the callback returns.
            log->batches.emplace_back(records, records + count);
            log->handles.push_back(camera);
            log->threads.push_back(std::this_thread::get_id());
        });
        // Cleared only after the batch is stored, so a false seen after a true means the whole
        // entry is in place.
        log->inside = false;
    }
    bool WaitForBatches(size_t count)
    {
        return mailbox.WaitFor([&] { return batches.size() >= count; });
    }
};

CameraEventRecord Event(uint32_t id, uint64_t ticks, uint32_t data)
{
    // Splits the 64-bit tick count over two 32-bit fields: 0x1'0000'0002 gives a low half of 2 and
    // a high half of 1.
    CameraEventRecord event{};
    event.eventId = id;
    event.timestampLo = uint32_t(ticks);
    event.timestampHi = uint32_t(ticks >> 32);
    event.data[0] = data;
    return event;
}

uint64_t Ticks(const CameraEventRecord& event)
{
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return uint64_t(event.timestampHi) << 32 | event.timestampLo;
}

using Events = SimFixture;

TEST_F(Events, AQueuedBatchReachesEveryListenerOfTheCameraAsOneBatch)
{
    const CameraHandle full = Open(FireWire);
    const CameraHandle monitor = Open(FireWire, AccessReadOnly);
    EventLog fullLog(library, full);
    EventLog monitorLog(library, monitor);

    // The first timestamp needs more than 32 bits, so a lost high half would show when it is read
    // back.
    library.QueueEvents(FireWire, {Event(7, 0x1'0000'0002ull, 1), Event(8, 5, 2), Event(9, 6, 3)});
    ASSERT_TRUE(fullLog.WaitForBatches(1));
    ASSERT_TRUE(monitorLog.WaitForBatches(1));
    ASSERT_TRUE(library.WaitIdle());

    std::scoped_lock lock(fullLog.mailbox.Mutex());
    ASSERT_EQ(fullLog.batches.size(), 1u);
    const auto& batch = fullLog.batches[0];
    ASSERT_EQ(batch.size(), 3u);
    EXPECT_EQ(batch[0].eventId, 7u);
    EXPECT_EQ(Ticks(batch[0]), 0x1'0000'0002ull);
    EXPECT_EQ(batch[2].data[0], 3u);
    EXPECT_EQ(fullLog.handles[0], full);
    EXPECT_NE(fullLog.threads[0], std::this_thread::get_id());
}

TEST_F(Events, TheSteadyStreamCarriesTicksOfTheCameraClock)
{
    const CameraHandle camera = Open(MonoGigE);
    EventLog log(library, camera);
    const uint64_t before = library.CameraTicks(MonoGigE);
    library.SetEventPeriod(std::chrono::milliseconds(10));
    library.SetAutomaticEvents(true);
    // Wait for a batch before starting the acquisition, so that the first one is known to come
    // from an idle camera.
    ASSERT_TRUE(log.WaitForBatches(1));
    ASSERT_EQ(library.RunCommand(camera, "AcquisitionStart"), ErrSuccess);
    // The condition runs with the mailbox locked, so it may walk the batches directly.
    ASSERT_TRUE(log.mailbox.WaitFor([&] {
        for (const auto& batch : log.batches) {
            for (const auto& event : batch) {
                if (event.eventId == sim::EventFrameTrigger) {
                    return true;
                }
            }
        }
        return false;
    }));
    // The stream is stopped and drained before the closing tick is read; an event made later could
    // lie beyond that bound.
    library.SetAutomaticEvents(false);
    ASSERT_TRUE(library.WaitIdle());
    const uint64_t after = library.CameraTicks(MonoGigE);

    std::scoped_lock lock(log.mailbox.Mutex());
    EXPECT_EQ(log.batches[0][0].eventId, sim::EventTemperature) << "idle cameras report their temperature";
    bool startSeen = false;
    // Starting from the earlier clock reading makes the first comparison a lower bound and the
    // later ones a check that time never runs backwards, across batches too.
    uint64_t last = before;
    for (const auto& batch : log.batches) {
        for (const auto& event : batch) {
            EXPECT_GE(Ticks(event), last);
            EXPECT_LE(Ticks(event), after);
            last = Ticks(event);
            startSeen = startSeen || event.eventId == sim::EventAcquisitionStart;
        }
    }
    EXPECT_TRUE(startSeen);
}

TEST_F(Events, RemoveEventListenerWaitsForARunningCallbackAndEndsDelivery)
{
    const CameraHandle camera = Open(ColourGigE);
    EventLog log(library, camera);
    log.delay = std::chrono::milliseconds(50);
    library.QueueEvents(ColourGigE, {Event(1, 1, 0)});
    // Go on only once the callback has been entered, so that the removal below meets one in
    // progress, held there by the 50 ms delay.
    while (!log.inside) {
        std::this_thread::yield();
    }
    ASSERT_EQ(library.RemoveEventListener(camera, &EventLog::OnEvents), ErrSuccess);
    EXPECT_FALSE(log.inside) << "returned while the callback ran";

    // Nobody listens any more, so the count must stay at the one batch from before.
    library.QueueEvents(ColourGigE, {Event(2, 2, 0)});
    ASSERT_TRUE(library.WaitIdle());
    std::scoped_lock lock(log.mailbox.Mutex());
    EXPECT_EQ(log.batches.size(), 1u);
    EXPECT_EQ(library.RemoveEventListener(camera, &EventLog::OnEvents), ErrNotFound);
}

TEST_F(Events, AnUnpluggedCameraStillLetsItsListenerGo)
{
    const CameraHandle camera = Open(ColourGigE);
    EventLog log(library, camera);
    library.Unplug(ColourGigE);
    // Queued after the unplugging, this batch must reach no one, yet the listener stays registered
    // until it is removed.
    library.QueueEvents(ColourGigE, {Event(1, 1, 0)});
    ASSERT_TRUE(library.WaitIdle());
    EXPECT_EQ(library.RemoveEventListener(camera, &EventLog::OnEvents), ErrSuccess);
    std::scoped_lock lock(log.mailbox.Mutex());
    EXPECT_TRUE(log.batches.empty());
}

} // namespace
} // namespace simtest
