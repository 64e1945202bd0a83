/*
 * Open claims the event interface and starts a thread that reads one transfer at a time, lets
 * Parse turn it into records, thins them to the permitted rate and calls the delivery. The
 * delivery therefore runs on that thread and holds up the next read while it does. The destructor
 * raises the stop flag and joins, so no delivery runs after it.
 */
#include "camlib/aravis/UsbEventChannel.h"

#include "camlib/aravis/EventBudget.h"
#include "camlib/aravis/U3vWire.h"

#include <libusb.h>

#include <array>

namespace camlib::aravis {
namespace {

using u3v::CommandMagic;
using u3v::HeaderSize;
using u3v::Little;
constexpr uint16_t EventCommand = 0x0c00;
// Each event: its size, its id, its 64-bit timestamp, then its data.
constexpr size_t EventHeaderSize = 12;
constexpr size_t DataWords = 4;
// A transfer larger than a camera's event transfers; more is cut off and dropped as malformed.
constexpr size_t MaxTransfer = 4096;
// How long a read waits, so that the thread looks whether to stop.
constexpr unsigned ReadTimeoutMs = 50;
// A full transfer can hold (4096 - 12) / 12 = 340 events without data; of those the first 256 are
// kept.
constexpr size_t MaxBatch = 256;

} // namespace

std::unique_ptr<UsbEventChannel> UsbEventChannel::Open(const std::string& vendor, const std::string& model,
                                                       const std::string& serial, Delivery delivery)
{
    auto camera = std::make_unique<UsbCameraHandle>(vendor, model, serial, UsbCameraHandle::EventInterface);
    if (camera->Result() != UsbCameraHandle::Outcome::Claimed)
        return nullptr;
    std::unique_ptr<UsbEventChannel> channel(new UsbEventChannel(std::move(camera), std::move(delivery)));
    // Started only once the object is complete. The raw pointer stays valid because the destructor
    // joins the thread before any member goes.
    channel->m_thread = std::thread([raw = channel.get()] { raw->Run(); });
    return channel;
}

UsbEventChannel::UsbEventChannel(std::unique_ptr<UsbCameraHandle> camera, Delivery delivery)
    : m_camera(std::move(camera)), m_delivery(std::move(delivery))
{
}

UsbEventChannel::~UsbEventChannel()
{
    // The join waits for the current read, pause or delivery to end, so the channel must not be
    // destroyed from within its own delivery.
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
}

std::optional<size_t> UsbEventChannel::Parse(const unsigned char* packet, size_t size,
                                             std::vector<CameraEventRecord>& events, size_t room)
{
    // The size check comes first so that the header fields can be read. The length field counts
    // what follows the header: 16 for a packet of 28 bytes.
    if (packet == nullptr || size < HeaderSize || Little(packet, 4) != CommandMagic ||
        Little(packet + 6, 2) != EventCommand || Little(packet + 8, 2) != size - HeaderSize)
        return std::nullopt;
    // Every event must fit whole before any is taken.
    size_t count = 0;
    for (size_t offset = HeaderSize; offset < size; ++count) {
        // Fewer than two bytes left count as size 0, which the minimum refuses; that minimum also
        // makes every pass move forward.
        const size_t eventSize = size - offset >= 2 ? Little(packet + offset, 2) : 0;
        if (eventSize < EventHeaderSize || eventSize > size - offset)
            return std::nullopt;
        offset += eventSize;
    }
    if (count == 0)
        return std::nullopt;
    // The sizes were checked above, so this pass reads them without checking again. Records
    // already in the vector count towards the room.
    for (size_t offset = HeaderSize; offset < size && events.size() < room;) {
        const unsigned char* event = packet + offset;
        const size_t eventSize = Little(event, 2);
        CameraEventRecord record{};
        record.eventId = static_cast<uint32_t>(Little(event + 2, 2));
        const uint64_t timestamp = Little(event + 4, 8);
        record.timestampLo = static_cast<uint32_t>(timestamp);
        record.timestampHi = static_cast<uint32_t>(timestamp >> 32);
        const unsigned char* data = event + EventHeaderSize;
        const size_t dataSize = eventSize - EventHeaderSize;
        for (size_t word = 0; word < DataWords; ++word) {
            const size_t at = word * 4;
            // Only whole words are taken: with 10 bytes of data the first two words are filled,
            // and the third, needing bytes 8 to 11, is 0.
            record.data[word] = at + 4 <= dataSize ? static_cast<uint32_t>(Little(data + at, 4)) : 0;
        }
        events.push_back(record);
        offset += eventSize;
    }
    return count;
}

void UsbEventChannel::Run()
{
    std::array<unsigned char, MaxTransfer> packet{};
    std::vector<CameraEventRecord> batch;
    batch.reserve(MaxBatch);
    EventBudget budget(MaxEventsPerSecond);
    const unsigned char endpoint = m_camera->Endpoint() | LIBUSB_ENDPOINT_IN;
    while (!m_stopping) {
        int received = 0;
        const int result = libusb_bulk_transfer(m_camera->Get(), endpoint, packet.data(),
                                                static_cast<int>(packet.size()), &received, ReadTimeoutMs);
        if (result == LIBUSB_ERROR_NO_DEVICE)
            break; // unplugged: the connection hears it from Aravis and the device list
        // One transfer is one EVENT command: its events go on at once.
        if (result == LIBUSB_SUCCESS && received > 0 &&
            Parse(packet.data(), static_cast<size_t>(received), batch, MaxBatch)) {
            // When the budget grants fewer than asked, the batch is cut from its end and the
            // earliest events stay.
            batch.resize(budget.Take(batch.size()));
            if (!batch.empty())
                m_delivery(batch.data(), static_cast<uint32_t>(batch.size()));
            batch.clear();
        }
        // Such errors can return at once, and without a pause the loop would spin; a timeout has
        // already waited.
        if (result != LIBUSB_SUCCESS && result != LIBUSB_ERROR_TIMEOUT && !m_stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(ReadTimeoutMs)); // a halted endpoint
    }
}

} // namespace camlib::aravis
