// vistrel-u3v-device: a USB3 Vision camera of our own, played on FunctionFS through the
// kernel's dummy_hcd, for the tests that drive Vistrel and Aravis against a real USB stack.
//
//   vistrel-u3v-device [--serial S] [--manifest-size BYTES]
//
// It answers GenCP READMEM and WRITEMEM commands on its control endpoints (a PENDING_ACK
// first for writes that reconfigure the sensor), streams leader, payload and trailer on its
// stream endpoint while the stream interface is enabled and acquisition runs, and sends
// EVENT commands on its event endpoint while the event interface is enabled. Commands on
// standard input, one a line, each answered with a line on standard output:
//   unplug | plug | event | fault NAME | quit
// where a fault is one of none, silent (answers nothing, streams nothing), stall (halts its
// endpoints), wrong-id, short-ack, long-ack, bad-magic, bad-length.
// It prints "ready" each time the host has configured it.

#include "CameraModel.h"
#include "Gadget.h"

#include <linux/usb/functionfs.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace u3v {
namespace {

constexpr uint32_t CommandMagic = 0x43563355; // "U3VC"
constexpr uint32_t LeaderMagic = 0x4c563355;  // "U3VL"
constexpr uint32_t TrailerMagic = 0x54563355; // "U3VT"
constexpr uint16_t ReadMem = 0x0800, WriteMem = 0x0802, PendingAck = 0x0805, EventCommand = 0x0c00;
constexpr size_t HeaderSize = 12;
constexpr size_t Chunk = 64 * 1024; // a multiple of every speed's packet size
// A slow write sleeps this long before it takes effect, while its PENDING_ACK announces four times
// as much, 240 ms, so the host's timeout leaves room for scheduling delays.
constexpr auto SlowWrite = std::chrono::milliseconds(60);

// Silent and Stall stop the channels through Serving(). The others leave the device serving, and
// only Ack() acts on them, so streaming and events go on undamaged.
enum class Fault { None, Silent, Stall, WrongId, ShortAck, LongAck, BadMagic, BadLength };

// Fault::None is both a valid answer and the fallback, so the caller has to look at known to tell
// "none" from a name that is not in the table.
Fault ParseFault(const std::string& name, bool& known)
{
    known = true;
    static const std::pair<const char*, Fault> Names[] = {
        {"none", Fault::None},          {"silent", Fault::Silent},       {"stall", Fault::Stall},
        {"wrong-id", Fault::WrongId},   {"short-ack", Fault::ShortAck},  {"long-ack", Fault::LongAck},
        {"bad-magic", Fault::BadMagic}, {"bad-length", Fault::BadLength}};
    for (const auto& [text, fault] : Names) {
        if (name == text)
            return fault;
    }
    known = false;
    return Fault::None;
}

// Builds a packet by appending fields in call order with no padding between them. Integers go out
// in the machine's own byte order, which matches the little-endian wire format on a little-endian
// machine.
class Writer {
public:
    void U16(uint16_t v) { Raw(&v, 2); }
    void U32(uint32_t v) { Raw(&v, 4); }
    void U64(uint64_t v) { Raw(&v, 8); }
    void Raw(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    }
    std::vector<unsigned char>& Bytes() { return m_bytes; }

private:
    std::vector<unsigned char> m_bytes;
};

// Copies instead of casting the pointer, because packet fields need not be aligned: the 64-bit
// address of a command starts at byte 12. Nothing is bounds-checked here, so the caller must have
// compared the packet size first.
template <typename T> T Get(const unsigned char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Does nothing on purpose. The signal needs a handler to make a blocked call return: by default
// SIGUSR1 would end the process, and an ignored signal would interrupt nothing.
void Interrupt(int)
{
}

// Four threads serve the endpoints while the main thread reads commands from standard input. They
// meet in m_enabled, m_fault, the camera model and the event queue. Whoever changes one of these
// wakes the others, and each channel then checks again whether it may run before it starts the
// next transfer.
class Device {
public:
    Device(Identity identity, uint64_t manifestSize) : m_identity(identity), m_model(identity, manifestSize)
    {
    }

    int Run()
    {
        if (const std::string failure = m_gadget.Make(m_identity.vendor, m_identity.model, m_identity.serial);
            !failure.empty()) {
            std::cerr << "vistrel-u3v-device: " << failure << std::endl;
            return 1;
        }
        struct sigaction action {};
        action.sa_handler = Interrupt; // no SA_RESTART: a blocked endpoint transfer ends with EINTR
        sigaction(SIGUSR1, &action, nullptr);
        // The order matters: WakeAll() signals all threads but the first, so Ep0 has to stay at
        // index 0. All four exist before Plug(), because the host's configuring makes Ep0 walk
        // m_threads, which must not grow any more by then.
        m_threads.emplace_back([this] { Ep0(); });
        m_threads.emplace_back([this] { Control(); });
        m_threads.emplace_back([this] { Stream(); });
        m_threads.emplace_back([this] { Events(); });
        Say(m_gadget.Plug());
        for (std::string line; std::getline(std::cin, line);) {
            if (line == "quit")
                break;
            Say(Command(line));
        }
        // Needed explicitly, since _Exit runs no destructors. The end of standard input leads here
        // just as quit does.
        m_gadget.Unplug();
        std::cout << "bye" << std::endl;
        std::_Exit(0); // the threads sit in endpoint transfers that only a process end cuts short
    }

private:
    void Say(const std::string& failure)
    {
        std::scoped_lock lock(m_outMutex);
        std::cout << (failure.empty() ? "ok" : "error " + failure) << std::endl;
    }

    std::string Command(const std::string& line)
    {
        if (line == "unplug") {
            // Clears the flag before the unbind, so the channels leave their transfers and do not
            // start new ones on endpoints that are going away.
            SetEnabled(false);
            return m_gadget.Unplug();
        }
        if (line == "plug")
            return m_gadget.Plug();
        if (line == "event") {
            QueueEvent(TestEvent, 0);
            return {};
        }
        // An rfind that may only match at position 0 is a prefix test, and substr(6) is what
        // follows "fault ". An unknown name returns before m_fault is touched, so the fault in
        // force stays.
        if (line.rfind("fault ", 0) == 0) {
            bool known = false;
            const Fault fault = ParseFault(line.substr(6), known);
            if (!known)
                return "unknown fault " + line.substr(6);
            m_fault = fault;
            // The channels leave their endpoints first: a halt waits for a transfer in flight.
            WakeAll();
            if (fault == Fault::Stall) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                Halt();
            }
            return {};
        }
        return "unknown command " + line;
    }

    // A transfer in the wrong direction makes FunctionFS halt the endpoint.
    void Halt()
    {
        char byte = 0;
        [[maybe_unused]] ssize_t ignored = read(m_gadget.Files().controlIn, &byte, 1);
        ignored = write(m_gadget.Files().controlOut, &byte, 1);
        ignored = read(m_gadget.Files().streamIn, &byte, 1);
    }

    bool Serving() const { return m_fault != Fault::Silent && m_fault != Fault::Stall; }

    // The flag changes under the lock, and the wake comes after its release. A thread cut out of
    // its transfer therefore already finds the new value when it checks.
    void SetEnabled(bool enabled)
    {
        {
            std::scoped_lock lock(m_mutex);
            m_enabled = enabled;
        }
        WakeAll();
    }

    // Wakes the waits and cuts short every transfer in flight.
    void WakeAll()
    {
        m_wake.notify_all();
        // Starts at 1 to spare the Ep0 thread, which waits for events of the controller and not
        // for a channel's state. The caller may be one of the signalled threads itself, as when
        // Control handles a stream stop.
        for (size_t i = 1; i < m_threads.size(); ++i)
            pthread_kill(m_threads[i].native_handle(), SIGUSR1);
    }

    void Ep0()
    {
        usb_functionfs_event events[8];
        for (;;) {
            const ssize_t got = read(m_gadget.Ep0(), events, sizeof events);
            if (got <= 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            // One read can deliver several events, up to the eight that fit, and they are handled
            // in order: a disable followed by an enable leaves the device enabled.
            for (size_t i = 0; i < static_cast<size_t>(got) / sizeof events[0]; ++i) {
                switch (events[i].type) {
                case FUNCTIONFS_ENABLE:
                    // Enabled first, announced second: a test that has read "ready" can count on
                    // the flag being set.
                    SetEnabled(true);
                    {
                        std::scoped_lock lock(m_outMutex);
                        std::cout << "ready " << m_gadget.Addresses() << std::endl;
                    }
                    break;
                case FUNCTIONFS_DISABLE:
                case FUNCTIONFS_UNBIND:
                    SetEnabled(false);
                    break;
                case FUNCTIONFS_SETUP: {
                    // No class or vendor request is ours: stall it.
                    char byte = 0;
                    // Bit 7 of bRequestType is set for device-to-host requests. FunctionFS stalls
                    // a request when the file is used against its direction, so an IN request is
                    // answered with a read and an OUT request with a write.
                    const bool in = (events[i].u.setup.bRequestType & 0x80) != 0;
                    [[maybe_unused]] ssize_t ignored =
                        in ? read(m_gadget.Ep0(), &byte, 0) : write(m_gadget.Ep0(), &byte, 0);
                    break;
                }
                default:
                    break;
                }
            }
        }
    }

    // Waits until the host has configured the device and `ready` holds.
    template <typename Ready> void WaitFor(Ready ready)
    {
        std::unique_lock lock(m_mutex);
        // The wait also ends after 100 ms with the condition unmet, because the fault and the
        // model change outside m_mutex and a notification could slip past. Callers therefore have
        // to check again before they act. The ready callback runs with m_mutex held and must not
        // lock it.
        m_wake.wait_for(lock, std::chrono::milliseconds(100),
                        [&] { return m_enabled && Serving() && ready(); });
    }

    template <typename Ready> bool Usable(Ready ready)
    {
        std::scoped_lock lock(m_mutex);
        return m_enabled && Serving() && ready();
    }

    void Control()
    {
        std::vector<unsigned char> command(MaxTransfer + 64);
        for (;;) {
            WaitFor([] { return true; });
            if (!Usable([] { return true; }))
                continue;
            const ssize_t got = read(m_gadget.Files().controlOut, command.data(), command.size());
            // A read fails when WakeAll() interrupts it or the endpoint goes down, and the loop
            // then waits anew. A command that arrived just as a silent or stall fault was set is
            // dropped unanswered.
            if (got < 0 || !Serving())
                continue;
            Answer(command.data(), static_cast<size_t>(got));
        }
    }

    // Handles one command packet. Each acknowledgement carries the request's id and the command
    // code plus one, so READMEM 0x0800 is answered as 0x0801. Errors are reported in the status
    // with no data, except for writes, which still report a count of 0.
    void Answer(const unsigned char* packet, size_t size)
    {
        if (size < HeaderSize || Get<uint32_t>(packet) != CommandMagic)
            return; // not GenCP: nothing to answer
        const uint16_t command = Get<uint16_t>(packet + 6);
        const uint16_t length = Get<uint16_t>(packet + 8);
        const uint16_t id = Get<uint16_t>(packet + 10);
        const unsigned char* data = packet + HeaderSize;
        // The subtraction cannot wrap, because packets shorter than the header have already
        // returned.
        if (length != size - HeaderSize)
            return Ack(StatusInvalidParameter, command + 1, id, {});
        // The 12 bytes are an 8-byte address, 2 bytes that are not looked at, and the 2-byte count
        // at offset 10.
        if (command == ReadMem && length == 12) {
            const uint64_t address = Get<uint64_t>(data);
            const uint16_t count = Get<uint16_t>(data + 10);
            std::vector<unsigned char> bytes;
            // Header and data together have to fit into MaxTransfer, hence the 12 bytes taken off.
            if (count > MaxTransfer - HeaderSize)
                return Ack(StatusInvalidParameter, command + 1, id, {});
            const Status status = m_model.Read(address, count, bytes);
            return Ack(status, command + 1, id,
                       status == StatusSuccess ? bytes : std::vector<unsigned char>{});
        }
        // The first 8 bytes are the address and the rest is the data: a length of 12 writes 4
        // bytes. A length of exactly 8 is passed to the model as an empty write.
        if (command == WriteMem && length >= 8) {
            const uint64_t address = Get<uint64_t>(data);
            const uint32_t count = length - 8;
            if (CameraModel::IsSlowWrite(address)) {
                Writer pending;
                pending.U16(0);
                pending.U16(static_cast<uint16_t>(4 * SlowWrite.count()));
                Ack(StatusSuccess, PendingAck, id, pending.Bytes());
                std::this_thread::sleep_for(SlowWrite);
            }
            Change change = Change::None;
            const Status status = m_model.Write(address, data + 8, count, change);
            Writer written;
            written.U16(0);
            written.U16(static_cast<uint16_t>(status == StatusSuccess ? count : 0));
            // The acknowledgement goes out before the change is applied, so the host has its
            // answer before a stop cuts the stream or a test event is queued.
            Ack(status, command + 1, id, written.Bytes());
            Apply(change);
            return;
        }
        Ack(StatusNotImplemented, command + 1, id, {});
    }

    void Ack(Status status, uint16_t command, uint16_t id, std::vector<unsigned char> data)
    {
        // Read once, so a fault set from standard input meanwhile cannot mix two kinds of damage
        // in one acknowledgement.
        const Fault fault = m_fault;
        Writer ack;
        ack.U32(fault == Fault::BadMagic ? 0x12345678 : CommandMagic);
        ack.U16(status);
        ack.U16(command);
        // Taken before the data is cut or padded below, so the header keeps the true length. For a
        // 64-byte read, short-ack declares 64 and sends 32, long-ack declares 64 and sends 128,
        // and bad-length declares 164 and sends 64.
        ack.U16(static_cast<uint16_t>(data.size() + (fault == Fault::BadLength ? 100 : 0)));
        ack.U16(fault == Fault::WrongId ? static_cast<uint16_t>(id + 7) : id);
        if (fault == Fault::ShortAck)
            data.resize(data.size() / 2);
        if (fault == Fault::LongAck)
            data.resize(data.size() + 64, 0xee);
        ack.Raw(data.data(), data.size());
        [[maybe_unused]] ssize_t sent =
            write(m_gadget.Files().controlIn, ack.Bytes().data(), ack.Bytes().size());
    }

    // Only stops need the signal, since a blocked stream write would otherwise hold on to the old
    // frame. Other changes can at most make a waiting channel ready, for which the notification is
    // enough.
    void Apply(Change change)
    {
        switch (change) {
        case Change::StreamDisabled:
        case Change::AcquisitionStopped:
            WakeAll(); // a frame in flight is dropped
            break;
        case Change::TestEvent:
            QueueEvent(TestEvent, 0);
            break;
        default:
            m_wake.notify_all();
            break;
        }
    }

    // Sends the data in pieces of at most 64 KiB: 150000 bytes go as 65536, 65536 and 18928. A
    // short packet ends a bulk transfer at the host, so only the last piece may have an odd size.
    // An interrupted or failed write returns false, and the caller gives up the frame.
    bool WriteAll(int fd, const unsigned char* data, size_t size)
    {
        while (size > 0) {
            const ssize_t sent = write(fd, data, std::min(size, Chunk));
            if (sent <= 0)
                return false;
            data += sent;
            size -= static_cast<size_t>(sent);
        }
        return true;
    }

    bool Streaming() const { return m_model.StreamEnabled() && m_model.Acquiring(); }

    void Stream()
    {
        std::vector<unsigned char> pixels;
        uint64_t block = 0;
        auto next = std::chrono::steady_clock::now();
        for (;;) {
            WaitFor([this] { return Streaming(); });
            if (!Usable([this] { return Streaming(); })) {
                // While idle the schedule moves along with the clock, so the first frame after a
                // start goes out at once.
                next = std::chrono::steady_clock::now();
                continue;
            }
            std::this_thread::sleep_until(next);
            next += std::chrono::microseconds(static_cast<int64_t>(1e6 / m_model.FrameRate()));
            // A sender that has fallen behind starts its schedule again from now and does not send
            // a burst to catch up. At 50 frames a second the step is 20000 microseconds.
            if (next < std::chrono::steady_clock::now())
                next = std::chrono::steady_clock::now();
            const FrameShape shape = m_model.StartShape();
            CameraModel::Draw(shape, block, pixels);
            // Counted before sending, so the first frame is block 1 and a dropped frame leaves a
            // gap in the numbers the host sees. The exposure event below carries the same number
            // as its frame's leader.
            ++block;
            if (!SendFrame(shape, block, pixels))
                continue;
            if (m_model.EventNotificationOn())
                QueueEvent(ExposureEndEvent, block);
        }
    }

    bool SendFrame(const FrameShape& shape, uint64_t block, const std::vector<unsigned char>& pixels)
    {
        const int fd = m_gadget.Files().streamIn;
        const uint64_t timestamp = m_model.Timestamp();
        // The fields below come to 52 bytes and those of the trailer to 32. LeaderSize and
        // TrailerSize state the lengths separately, so a change of fields concerns both places.
        Writer leader;
        leader.U32(LeaderMagic);
        leader.U16(0);
        leader.U16(LeaderSize);
        leader.U64(block);
        leader.U16(0);
        leader.U16(0x0001); // image
        leader.U64(timestamp);
        leader.U32(shape.pixelFormat);
        leader.U32(shape.width);
        leader.U32(shape.height);
        leader.U32(shape.offsetX);
        leader.U32(shape.offsetY);
        leader.U16(0);
        leader.U16(0);
        if (!WriteAll(fd, leader.Bytes().data(), leader.Bytes().size()))
            return false;
        // The payload in the host's transfers: so many of one size, then the final ones.
        const TransferPlan plan = m_model.Plan();
        size_t offset = 0;
        std::vector<size_t> transfers;
        // With a transfer size of 0 the loop ends at once, whatever count the host has written.
        for (uint32_t i = 0; i < plan.payloadCount && plan.payloadTransfer != 0; ++i)
            transfers.push_back(plan.payloadTransfer);
        transfers.push_back(plan.final1);
        transfers.push_back(plan.final2);
        for (size_t transfer : transfers) {
            // Clipped to what is left of the image, so a plan for more than the image cannot read
            // past it. With 10000 bytes and a plan of two times 4096, then 1808 and 0, the
            // transfers are 4096, 4096 and 1808, and the empty one is skipped.
            const size_t size = std::min(transfer, pixels.size() - offset);
            if (size == 0)
                continue;
            if (!WriteAll(fd, pixels.data() + offset, size))
                return false;
            offset += size;
        }
        // A plan that covers less than the image still gets the remaining bytes, ahead of the
        // trailer.
        if (offset < pixels.size() && !WriteAll(fd, pixels.data() + offset, pixels.size() - offset))
            return false;
        Writer trailer;
        trailer.U32(TrailerMagic);
        trailer.U16(0);
        trailer.U16(TrailerSize);
        trailer.U64(block);
        trailer.U16(0); // status
        trailer.U16(0);
        trailer.U64(pixels.size());
        trailer.U32(shape.height);
        return WriteAll(fd, trailer.Bytes().data(), trailer.Bytes().size());
    }

    // Takes m_mutex, so it must not be called with that lock held. The timestamp is that of
    // queueing, not of sending. Events wait here while the event interface is off, and once 1000
    // are waiting, new ones are dropped and the old ones kept.
    void QueueEvent(uint16_t eventId, uint64_t frame)
    {
        {
            std::scoped_lock lock(m_mutex);
            if (m_events.size() < 1000)
                m_events.push_back({eventId, m_model.Timestamp(), frame});
        }
        m_wake.notify_all();
    }

    void Events()
    {
        uint16_t id = 0;
        for (;;) {
            WaitFor([this] { return !m_events.empty() && m_model.EventsEnabled(); });
            PendingEvent event{};
            {
                // Checking and taking the event happen under one lock. It is released before the
                // write, which may block until the host reads and would otherwise hold up
                // SetEnabled() and QueueEvent().
                std::scoped_lock lock(m_mutex);
                if (!m_enabled || !Serving() || m_events.empty() || !m_model.EventsEnabled())
                    continue;
                event = m_events.front();
                m_events.pop_front();
            }
            // GenCP EVENT_CMD: the header, then per event its size, id, timestamp and data.
            Writer packet;
            packet.U32(CommandMagic);
            packet.U16(0);
            packet.U16(EventCommand);
            // Size 2, id 2, timestamp 8 and frame number 8 make 20 bytes. The packet holds a
            // single event, so its length and the event's own size are equal.
            packet.U16(12 + 8);
            packet.U16(++id);
            packet.U16(12 + 8);
            packet.U16(event.id);
            packet.U64(event.timestamp);
            packet.U64(event.frame);
            [[maybe_unused]] ssize_t sent =
                write(m_gadget.Files().eventIn, packet.Bytes().data(), packet.Bytes().size());
        }
    }

    struct PendingEvent {
        uint16_t id;
        uint64_t timestamp;
        uint64_t frame;
    };

    const Identity m_identity;
    CameraModel m_model;
    Gadget m_gadget;
    // Atomic because Serving() and Ack() read it without taking m_mutex.
    std::atomic<Fault> m_fault{Fault::None};
    std::mutex m_mutex; // guards the flags and the event queue
    std::condition_variable m_wake;
    bool m_enabled = false;
    std::deque<PendingEvent> m_events;
    // Keeps "ready" lines from the Ep0 thread and answers from the main thread whole.
    std::mutex m_outMutex;
    std::vector<std::thread> m_threads;
};

} // namespace
} // namespace u3v

int main(int argc, char** argv)
{
    u3v::Identity identity;
    uint64_t manifestSize = 0;
    // Options come in pairs of name and value. Exit status 2 means a wrong option, 1 a gadget that
    // could not be made.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--serial")
            identity.serial = argv[i + 1];
        else if (option == "--manifest-size")
            manifestSize = std::stoull(argv[i + 1]);
        else {
            std::cerr << "usage: vistrel-u3v-device [--serial S] [--manifest-size BYTES]" << std::endl;
            return 2;
        }
    }
    return u3v::Device(identity, manifestSize).Run();
}
