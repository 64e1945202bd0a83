/*
 * Keeps a set of simulated cameras behind a handle-based camera API and reports their plugging and
 * events through callbacks. One mutex guards the shared state: camera calls take it, pass Enter,
 * which logs them and applies injected failures, and then look up their session or camera.
 * StartLibrary must come first, or Enter answers ErrBadSequence; the test controls, such as Plug
 * and QueueEvents, skip Enter and work at any time. Link changes and events become tasks in a
 * queue, which a dispatch thread delivers in order with the mutex released, so that callbacks may
 * call back in. Closing a handle or removing a listener therefore waits for running callbacks,
 * except on the library's own threads.
 */
#include "camlib/sim/SimulatedLibrary.h"

#include "camlib/InterpolateBayer.h"
#include "camlib/sim/SimulatedLibraryState.h"

#include <algorithm>
#include <cstring>

namespace camlib::sim {
namespace {

// Enter drops the oldest name when the log grows past this, so a long run does not gather call
// names without limit.
constexpr size_t RecordedCalls = 4096;
// A handle is a running counter times this: counter value 3 gives handle 48. Closing a session
// does not give its number back, so a stale handle does not match a later session.
constexpr uintptr_t HandleSpacing = 16; // handles look like aligned pointers

// Cuts the text to N - 1 bytes and zeroes the rest, so the result is terminated and no old bytes
// remain behind it. With N = 4, "abcdef" becomes "abc" and one zero; with N = 8, "cam" is followed
// by five zeros.
template <size_t N> void CopyText(char (&to)[N], const std::string& from)
{
    const size_t length = std::min(from.size(), N - 1);
    std::memcpy(to, from.data(), length);
    std::memset(to + length, 0, N - length);
}

} // namespace

SimulatedLibrary::SimulatedLibrary(std::vector<SimCameraSpec> catalogue)
{
    for (auto& item : catalogue) {
        auto slot = std::make_unique<CameraSlot>();
        slot->address = item.ipAddress;
        slot->mask = item.subnetMask;
        // Read before the item is moved into the camera, since its fields should not be relied on
        // afterwards.
        const bool connected = item.connectedAtStart;
        slot->camera = std::make_unique<SimCamera>(std::move(item));
        if (connected) {
            // Plugs the camera directly, not through PlugLocked, so cameras present from the
            // beginning cause no link callback.
            slot->camera->Plug();
        }
        m_cameras.push_back(std::move(slot));
    }
}

SimulatedLibrary::~SimulatedLibrary()
{
    StopLibrary();
}

// Does its own logging and failure check because Enter refuses every call until m_started is set.
// Starting a running library succeeds and changes nothing.
ErrorCode SimulatedLibrary::StartLibrary()
{
    Lock lock(m_mutex);
    m_calls.push_back("StartLibrary");
    if (const ErrorCode failure = m_failures.Take("StartLibrary", nullptr)) {
        return failure;
    }
    if (m_started) {
        return ErrSuccess;
    }
    m_started = true;
    m_stopping = false;
    // DispatchLoop begins by taking the mutex held here, so it cannot run a callback before
    // m_dispatchThreadId is stored and OnLibraryThread can recognise it.
    m_dispatchThread = std::thread([this] { DispatchLoop(); });
    m_dispatchThreadId = m_dispatchThread.get_id();
    for (auto& slot : m_cameras) {
        slot->thread = std::thread([this, s = slot.get()] { StreamLoop(*s); });
        slot->threadId = slot->thread.get_id();
    }
    return ErrSuccess;
}

ErrorCode SimulatedLibrary::StopLibrary()
{
    Lock lock(m_mutex);
    m_calls.push_back("StopLibrary");
    if (const ErrorCode failure = m_failures.Take("StopLibrary", nullptr)) {
        return failure;
    }
    if (!m_started) {
        return ErrSuccess;
    }
    // CloseLocked may release the mutex while it waits, and the map can change meanwhile, so each
    // round starts again from begin() instead of keeping an iterator.
    while (!m_sessions.empty()) {
        CloseLocked(lock, m_sessions.begin()->first);
    }
    m_stopping = true;
    m_dispatcher.notify_all();
    for (auto& slot : m_cameras) {
        slot->wake.notify_all();
    }
    // The dispatch thread needs the mutex to see m_stopping and leave its loop; joining with the
    // mutex held would deadlock.
    lock.unlock();
    m_dispatchThread.join();
    for (auto& slot : m_cameras) {
        slot->thread.join();
    }
    lock.lock();
    // Tasks not yet delivered are dropped, so a later start does not report events of the previous
    // run. Link listeners stay registered.
    m_tasks.clear();
    m_started = false;
    // The system may reuse the id of a finished thread; a cleared id matches no running thread, so
    // an application thread is not taken for one of the library's.
    m_dispatchThreadId = {};
    for (auto& slot : m_cameras) {
        slot->threadId = {};
    }
    return ErrSuccess;
}

ErrorCode SimulatedLibrary::AddLinkListener(LinkCallback callback, uint32_t kind, void* context)
{
    Lock lock(m_mutex);
    if (const ErrorCode code = Enter("AddLinkListener")) {
        return code;
    }
    if (callback == nullptr || (kind != LinkPlugged && kind != LinkUnplugged)) {
        return ErrBadParameter;
    }
    // Callback and kind together identify a listener. Adding the same pair again only replaces the
    // context, so one link change does not call it twice; the same function may still be
    // registered once for each kind.
    for (auto& listener : m_linkListeners) {
        if (listener.callback == callback && listener.kind == kind) {
            listener.context = context;
            return ErrSuccess;
        }
    }
    m_linkListeners.push_back({callback, kind, context});
    return ErrSuccess;
}

ErrorCode SimulatedLibrary::RemoveLinkListener(LinkCallback callback, uint32_t kind)
{
    Lock lock(m_mutex);
    if (const ErrorCode code = Enter("RemoveLinkListener")) {
        return code;
    }
    const auto found =
        std::find_if(m_linkListeners.begin(), m_linkListeners.end(),
                     [&](const LinkListener& l) { return l.callback == callback && l.kind == kind; });
    if (found == m_linkListeners.end()) {
        return ErrNotFound;
    }
    m_linkListeners.erase(found);
    // DeliverTask works on a copy of the list, so erasing the entry does not stop a delivery under
    // way. After this wait the caller may free the context.
    WaitUnlessOnLibraryThread(lock, [this] { return !m_delivering; });
    return ErrSuccess;
}

// Returns the number of entries filled, while `connected` receives the number of connected
// cameras. With three connected and room for two, it returns 2 and reports 3; with null `entries`
// it returns 0 and still reports 3. There is no error code to return, so a refused call gives 0
// for both.
uint32_t SimulatedLibrary::ListCameras(CameraListEntry* entries, uint32_t capacity, uint32_t* connected)
{
    Lock lock(m_mutex);
    uint32_t count = 0;
    uint32_t filled = 0;
    if (Enter("ListCameras") == ErrSuccess) {
        for (const auto& slot : m_cameras) {
            if (!slot->camera->IsConnected()) {
                continue;
            }
            if (entries != nullptr && filled < capacity) {
                const SimCameraSpec& item = slot->camera->Spec();
                CameraListEntry& entry = entries[filled++];
                entry.uniqueId = item.uniqueId;
                CopyText(entry.serialNumber, item.serialNumber);
                CopyText(entry.displayName, item.displayName);
            }
            ++count;
        }
    }
    if (connected != nullptr) {
        *connected = count;
    }
    return filled;
}

ErrorCode SimulatedLibrary::DescribeCamera(uint32_t uniqueId, CameraDescription* description, uint32_t size)
{
    Lock lock(m_mutex);
    if (const ErrorCode code = Enter("DescribeCamera")) {
        return code;
    }
    // A larger size is accepted, but only sizeof(CameraDescription) bytes are written.
    if (description == nullptr || size < sizeof(CameraDescription)) {
        return ErrBadParameter;
    }
    const CameraSlot* slot = FindSlot(uniqueId);
    if (slot == nullptr || !slot->camera->IsConnected()) {
        return ErrNotFound;
    }
    const SimCameraSpec& item = slot->camera->Spec();
    *description = CameraDescription{};
    description->uniqueId = item.uniqueId;
    CopyText(description->displayName, item.displayName);
    CopyText(description->partNumber, item.partNumber);
    CopyText(description->serialNumber, item.serialNumber);
    description->interfaceId = item.interfaceId;
    description->interfaceType = item.interfaceType;
    return ErrSuccess;
}

ErrorCode SimulatedLibrary::DescribeCameraAt(uint32_t ipAddress, CameraListEntry* entry, void* /*none*/)
{
    Lock lock(m_mutex);
    if (const ErrorCode code = Enter("DescribeCameraAt")) {
        return code;
    }
    if (entry == nullptr) {
        return ErrBadParameter;
    }
    const auto found = std::find_if(m_cameras.begin(), m_cameras.end(), [&](const auto& slot) {
        return ipAddress != 0 && slot->address == ipAddress;
    });
    if (found == m_cameras.end()) {
        return ErrNotFound;
    }
    const SimCameraSpec& item = (*found)->camera->Spec();
    *entry = CameraListEntry{};
    entry->uniqueId = item.uniqueId;
    CopyText(entry->serialNumber, item.serialNumber);
    CopyText(entry->displayName, item.displayName);
    // A camera found by its address joins the host, as a real one does once it is reached.
    if (!(*found)->camera->IsConnected()) {
        // Listeners hear of the new camera later, from the dispatch thread, possibly after this
        // call has returned.
        PlugLocked(**found);
    }
    return ErrSuccess;
}

ErrorCode SimulatedLibrary::OpenCamera(uint32_t uniqueId, uint32_t mode, CameraHandle* handle)
{
    Lock lock(m_mutex);
    if (const ErrorCode code = Enter("OpenCamera")) {
        return code;
    }
    if (handle == nullptr || (mode != AccessFull && mode != AccessReadOnly)) {
        return ErrBadParameter;
    }
    CameraSlot* slot = FindSlot(uniqueId);
    if (slot == nullptr || !slot->camera->IsConnected()) {
        return ErrNotFound;
    }
    // No answer comes from a camera outside the host's subnet.
    if (!Reachable(*slot)) {
        return ErrTimeout;
    }
    if (mode == AccessFull) {
        // One live session at a time may control a camera, while read-only sessions are not
        // limited. Dead sessions do not count, so a camera plugged in again can be opened before
        // its old handle is closed.
        const bool controlled = std::any_of(m_sessions.begin(), m_sessions.end(), [&](const auto& entry) {
            return entry.second->slot == slot && !entry.second->dead && entry.second->mode == AccessFull;
        });
        if (controlled || slot->camera->Spec().refusesFullAccess) {
            return ErrAccessDenied;
        }
    }
    auto session = std::make_unique<Session>();
    session->handle = reinterpret_cast<CameraHandle>(++m_lastHandle * HandleSpacing);
    session->slot = slot;
    session->mode = mode;
    // Makes room for a full queue of 16 frames up front, so that many entries fit without
    // allocating.
    session->cancelling.reserve(FrameQueue::Capacity);
    *handle = session->handle;
    // The map owns the session through a unique_ptr, so the session's address stays the same until
    // its entry is erased, whatever else is opened or closed.
    m_sessions.emplace(session->handle, std::move(session));
    return ErrSuccess;
}

ErrorCode SimulatedLibrary::CloseCamera(CameraHandle handle)
{
    Lock lock(m_mutex);
    if (const ErrorCode code = Enter("CloseCamera")) {
        return code;
    }
    // Looks the session up without Resolve, which would answer ErrUnplugged: the handle of an
    // unplugged camera must still be closable.
    if (FindSession(handle) == nullptr) {
        return ErrBadHandle;
    }
    CloseLocked(lock, handle);
    return ErrSuccess;
}

ErrorCode SimulatedLibrary::AddEventListener(CameraHandle handle, EventCallback callback, void* context)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin("AddEventListener", handle, &session)) {
        return code;
    }
    if (callback == nullptr) {
        return ErrBadParameter;
    }
    // The callback alone identifies a listener within a session; adding it again replaces its
    // context.
    for (auto& listener : session->listeners) {
        if (listener.first == callback) {
            listener.second = context;
            return ErrSuccess;
        }
    }
    session->listeners.emplace_back(callback, context);
    return ErrSuccess;
}

ErrorCode SimulatedLibrary::RemoveEventListener(CameraHandle handle, EventCallback callback)
{
    Lock lock(m_mutex);
    if (const ErrorCode code = Enter("RemoveEventListener")) {
        return code;
    }
    // Like CloseCamera, this accepts a dead session, so listeners can be removed after the camera
    // was unplugged.
    Session* session = FindSession(handle);
    if (session == nullptr) {
        return ErrBadHandle;
    }
    auto& listeners = session->listeners;
    const auto found =
        std::find_if(listeners.begin(), listeners.end(), [&](const auto& l) { return l.first == callback; });
    if (found == listeners.end()) {
        return ErrNotFound;
    }
    listeners.erase(found);
    // The wait releases the mutex and another thread may close the handle meanwhile, so `session`
    // and `listeners` must not be used after it.
    WaitUnlessOnLibraryThread(lock, [this] { return !m_delivering; });
    return ErrSuccess;
}

ErrorCode SimulatedLibrary::InterpolateBayer(const FrameRecord* frame, void* red, void* green, void* blue,
                                             uint32_t pixelPadding, uint32_t linePadding)
{
    {
        // The lock covers only the entry checks. The conversion works on the caller's buffers, and
        // holding the mutex through it would stall the other calls and the dispatch thread.
        Lock lock(m_mutex);
        if (const ErrorCode code = Enter("InterpolateBayer")) {
            return code;
        }
    }
    if (frame == nullptr) {
        return ErrBadParameter;
    }
    return InterpolateBayerFrame(*frame, red, green, blue, pixelPadding, linePadding);
}

void SimulatedLibrary::Plug(uint32_t uniqueId)
{
    Lock lock(m_mutex);
    CameraSlot* slot = FindSlot(uniqueId);
    // Plugging a connected camera does nothing, so it is not powered up again and no second link
    // event is queued. If the library is not running, the event waits in the queue for the next
    // start.
    if (slot != nullptr && !slot->camera->IsConnected()) {
        PlugLocked(*slot);
    }
}

void SimulatedLibrary::Unplug(uint32_t uniqueId)
{
    Lock lock(m_mutex);
    CameraSlot* slot = FindSlot(uniqueId);
    if (slot == nullptr || !slot->camera->IsConnected()) {
        return;
    }
    slot->camera->Unplug();
    slot->captureSession = nullptr;
    for (auto& entry : m_sessions) {
        if (entry.second->slot == slot) {
            // The sessions stay in the map so that their handles answer ErrUnplugged, not
            // ErrBadHandle, until closed. Plugging the camera in again does not revive them.
            entry.second->dead = true;
        }
    }
    m_tasks.push_back(Task{Task::Kind::Link, uniqueId, LinkUnplugged, {}});
    m_dispatcher.notify_all();
    slot->wake.notify_all();
}

void SimulatedLibrary::FailOperation(const std::string& operation, ErrorCode code, int times)
{
    Lock lock(m_mutex);
    m_failures.Fail(operation, {}, code, times);
}

void SimulatedLibrary::FailAttribute(const std::string& operation, const std::string& attribute,
                                     ErrorCode code, int times)
{
    Lock lock(m_mutex);
    m_failures.Fail(operation, attribute, code, times);
}

void SimulatedLibrary::ClearFailures()
{
    Lock lock(m_mutex);
    m_failures.Clear();
}

void SimulatedLibrary::QueueFrameStatus(uint32_t uniqueId, ErrorCode status)
{
    Lock lock(m_mutex);
    if (CameraSlot* slot = FindSlot(uniqueId)) {
        slot->camera->QueueFrameStatus(status);
    }
}

// The batch reaches each listener in a single call, even with automatic events switched off. If no
// live session of the camera has a listener at delivery, it is lost.
void SimulatedLibrary::QueueEvents(uint32_t uniqueId, std::vector<CameraEventRecord> batch)
{
    Lock lock(m_mutex);
    m_tasks.push_back(Task{Task::Kind::Events, uniqueId, 0, std::move(batch)});
    m_dispatcher.notify_all();
}

void SimulatedLibrary::SetTransmitReady(uint32_t uniqueId, bool ready)
{
    Lock lock(m_mutex);
    if (CameraSlot* slot = FindSlot(uniqueId)) {
        slot->camera->SetTransmitReady(ready);
    }
}

void SimulatedLibrary::SetAutomaticEvents(bool on)
{
    Lock lock(m_mutex);
    m_automaticEvents = on;
    // With automatic events off, the dispatch thread sleeps without a time limit and needs this
    // wake-up to notice the change.
    m_dispatcher.notify_all();
}

void SimulatedLibrary::SetEventPeriod(std::chrono::milliseconds period)
{
    Lock lock(m_mutex);
    // A period of zero would make steady events due on every pass, and DispatchLoop would never
    // sleep.
    m_eventPeriod = std::max(period, std::chrono::milliseconds(1));
    m_dispatcher.notify_all();
}

void SimulatedLibrary::SetSerialDevice(uint32_t uniqueId,
                                       std::function<std::string(std::string_view sent)> device)
{
    Lock lock(m_mutex);
    if (CameraSlot* slot = FindSlot(uniqueId)) {
        slot->camera->SetSerialDevice(std::move(device));
    }
}

std::vector<std::string> SimulatedLibrary::Calls() const
{
    Lock lock(m_mutex);
    return {m_calls.begin(), m_calls.end()};
}

void SimulatedLibrary::ClearCalls()
{
    Lock lock(m_mutex);
    m_calls.clear();
}

// Idle means that no task is queued and none is being delivered; frame callbacks counted in
// callbacksRunning are not considered. Returns false if the time runs out first, as happens when
// tasks are queued while the library is stopped.
bool SimulatedLibrary::WaitIdle(std::chrono::milliseconds timeout)
{
    Lock lock(m_mutex);
    return m_idle.wait_for(lock, timeout, [this] { return m_tasks.empty() && !m_delivering; });
}

uint64_t SimulatedLibrary::CameraTicks(uint32_t uniqueId) const
{
    Lock lock(m_mutex);
    const CameraSlot* slot = FindSlot(uniqueId);
    return slot != nullptr ? slot->camera->Ticks() : 0;
}

// Needs the mutex held. Refused calls are logged too, and the started check comes first, so a call
// to a stopped library does not use up an injected failure.
ErrorCode SimulatedLibrary::Enter(const char* operation, const char* attribute)
{
    m_calls.emplace_back(operation);
    if (m_calls.size() > RecordedCalls) {
        m_calls.pop_front();
    }
    if (!m_started) {
        return ErrBadSequence;
    }
    return m_failures.Take(operation, attribute);
}

// An injected failure wins over a bad handle, and in that case `session` is left unwritten, so
// callers may use it only on ErrSuccess.
ErrorCode SimulatedLibrary::Begin(const char* operation, CameraHandle handle, Session** session,
                                  const char* attribute)
{
    const ErrorCode code = Enter(operation, attribute);
    return code != ErrSuccess ? code : Resolve(handle, session);
}

// For a dead session the pointer is set although the result is ErrUnplugged; for an unknown handle
// it becomes null.
ErrorCode SimulatedLibrary::Resolve(CameraHandle handle, Session** session)
{
    *session = FindSession(handle);
    if (*session == nullptr) {
        return ErrBadHandle;
    }
    return (*session)->dead ? ErrUnplugged : ErrSuccess;
}

ErrorCode SimulatedLibrary::ResolveWritable(CameraHandle handle, Session** session)
{
    const ErrorCode code = Resolve(handle, session);
    if (code != ErrSuccess) {
        return code;
    }
    return (*session)->mode == AccessFull ? ErrSuccess : ErrAccessDenied;
}

SimulatedLibrary::Session* SimulatedLibrary::FindSession(CameraHandle handle) const
{
    const auto found = m_sessions.find(handle);
    return found == m_sessions.end() ? nullptr : found->second.get();
}

SimulatedLibrary::CameraSlot* SimulatedLibrary::FindSlot(uint32_t uniqueId) const
{
    const auto found = std::find_if(m_cameras.begin(), m_cameras.end(),
                                    [&](const auto& slot) { return slot->camera->UniqueId() == uniqueId; });
    return found == m_cameras.end() ? nullptr : found->get();
}

bool SimulatedLibrary::OnLibraryThread() const
{
    const auto self = std::this_thread::get_id();
    return self == m_dispatchThreadId ||
           std::any_of(m_cameras.begin(), m_cameras.end(),
                       [&](const auto& slot) { return slot->threadId == self; });
}

// A callback that closes its handle or removes its listener runs on a library thread; waiting
// there for callbacks to end would be waiting for itself. Elsewhere the wait releases the mutex,
// so callers must expect the shared state to have changed.
void SimulatedLibrary::WaitUnlessOnLibraryThread(Lock& lock, const std::function<bool()>& done)
{
    if (!OnLibraryThread()) {
        m_idle.wait(lock, done);
    }
}

void SimulatedLibrary::PlugLocked(CameraSlot& slot)
{
    slot.camera->Plug();
    m_tasks.push_back(Task{Task::Kind::Link, slot.camera->UniqueId(), LinkPlugged, {}});
    m_dispatcher.notify_all();
    slot.wake.notify_all();
}

// Once this returns, no callback of the handle runs or will run and the handle is gone.
void SimulatedLibrary::CloseLocked(Lock& lock, CameraHandle handle)
{
    Session* session = FindSession(handle);
    CameraSlot* slot = session->slot;
    // Emptied before the wait, so a delivery that starts while the mutex is released no longer
    // finds these listeners.
    session->listeners.clear();
    session->captureStarted = false;
    session->queued.Clear();
    if (slot->captureSession == handle) {
        slot->captureSession = nullptr;
    }
    // Only the controlling session ends acquisition. A dead one must not, since the camera may
    // have been plugged in again and be acquiring for a newer session.
    if (session->mode == AccessFull && !session->dead) {
        slot->camera->StopAcquisition();
    }
    WaitUnlessOnLibraryThread(lock, [&] { return !m_delivering && slot->callbacksRunning == 0; });
    // Erases by handle, not by iterator: if another thread closed the same handle during the wait,
    // this does nothing.
    m_sessions.erase(handle);
}

void SimulatedLibrary::PostRaisedEvents(SimCamera& camera)
{
    // Taken from the camera even when automatic events are off, so that old events do not surface
    // once they are switched on.
    auto events = camera.TakeRaisedEvents();
    if (m_automaticEvents && !events.empty()) {
        m_tasks.push_back(Task{Task::Kind::Events, camera.UniqueId(), 0, std::move(events)});
        m_dispatcher.notify_all();
    }
}

void SimulatedLibrary::DispatchLoop()
{
    Lock lock(m_mutex);
    auto nextSteady = SimCamera::Clock::now() + m_eventPeriod;
    // Checked before each task, so stopping does not wait for the rest of the queue. Queued tasks
    // go before steady events.
    while (!m_stopping) {
        if (!m_tasks.empty()) {
            Task task = std::move(m_tasks.front());
            m_tasks.pop_front();
            DeliverTask(lock, task);
            continue;
        }
        // The queue is empty and nothing is being delivered, which is what WaitIdle waits for.
        m_idle.notify_all();
        if (!m_automaticEvents) {
            m_dispatcher.wait(lock);
            nextSteady = SimCamera::Clock::now() + m_eventPeriod;
        } else if (SimCamera::Clock::now() < nextSteady) {
            m_dispatcher.wait_until(lock, std::min(nextSteady, SimCamera::Clock::now() + m_eventPeriod));
        } else {
            QueueSteadyEvents();
            // Counts from now, not from the missed time, so a slow callback causes no burst: with
            // a period of 1000 ms and a delivery of 3500 ms, one steady batch follows, not three.
            nextSteady = SimCamera::Clock::now() + m_eventPeriod;
        }
    }
}

void SimulatedLibrary::DeliverTask(Lock& lock, Task& task)
{
    std::vector<LinkListener> links;
    std::vector<std::pair<Session*, std::pair<EventCallback, void*>>> listeners;
    if (task.kind == Task::Kind::Link) {
        std::copy_if(m_linkListeners.begin(), m_linkListeners.end(), std::back_inserter(links),
                     [&](const LinkListener& l) { return l.kind == task.linkKind; });
    } else {
        for (auto& entry : m_sessions) {
            Session& session = *entry.second;
            if (!session.dead && session.slot->camera->UniqueId() == task.uniqueId) {
                for (const auto& listener : session.listeners) {
                    listeners.emplace_back(&session, listener);
                }
            }
        }
    }
    // Handles are copied while the mutex is held because a callback may close its own session.
    // That close does not wait on this thread, so the Session pointers may dangle once the
    // callbacks begin.
    std::vector<CameraHandle> handles;
    for (const auto& l : listeners) {
        handles.push_back(l.first->handle);
    }
    // Set before the mutex is released, so another thread that removes a listener or closes a
    // handle from here on waits for the callbacks below.
    m_delivering = true;
    lock.unlock();
    for (const auto& link : links) {
        link.callback(link.context, 0, task.linkKind, task.uniqueId);
    }
    for (size_t i = 0; i < listeners.size(); ++i) {
        const auto [callback, context] = listeners[i].second;
        // The event array belongs to the task and lives only until this delivery ends; a callback
        // must copy what it wants to keep.
        callback(context, handles[i], task.events.data(), uint32_t(task.events.size()));
    }
    lock.lock();
    m_delivering = false;
    m_idle.notify_all();
}

void SimulatedLibrary::QueueSteadyEvents()
{
    for (const auto& slot : m_cameras) {
        if (!slot->camera->IsConnected()) {
            continue;
        }
        // Cameras that no live session listens to are skipped, so the queue does not fill with
        // batches that nobody would receive.
        const bool heard = std::any_of(m_sessions.begin(), m_sessions.end(), [&](const auto& entry) {
            return entry.second->slot == slot.get() && !entry.second->dead &&
                   !entry.second->listeners.empty();
        });
        if (heard) {
            m_tasks.push_back(
                Task{Task::Kind::Events, slot->camera->UniqueId(), 0, slot->camera->SteadyEvents()});
        }
    }
}

} // namespace camlib::sim
