/*
 * Compares what is known about a stream and its host and turns each mismatch into a translated
 * sentence. Causes runs through packet size, socket buffer, link load, resends and buffer
 * underruns in that order, and several may apply at once. A zero or empty value in the diagnosis
 * counts as unknown and skips the checks that need it. SuggestedBufferLimit supplies the figure
 * quoted in the advice about the socket buffer.
 */
#include "live/LossExplanation.h"

#include <QCoreApplication>
#include <algorithm>
#include <bit>

Q_LOGGING_CATEGORY(lcStream, "vistrel.stream")

namespace LossExplanation {
namespace {

// A megabit is 1,000,000 bits, or 125,000 bytes, so a link of 1000 Mb/s carries 125 MB/s.
constexpr double BytesPerMegabit = 125000.0;
constexpr int64_t SmallestSuggestedLimit = int64_t(8) << 20;
// Headers and gaps take their share of a link: more than this much of it is too much.
constexpr double UsableShareOfLink = 0.95;

QString Megabytes(double bytesPerSecond)
{
    return QString::number(bytesPerSecond / 1e6, 'f', 1);
}

// Rounds up, so that 1025 bytes read as 2 KiB and a small buffer never reads as 0.
QString Kibibytes(int64_t bytes)
{
    return QString::number((bytes + 1023) / 1024);
}

QString Name(const camlib::HostInterface& host)
{
    return QString::fromStdString(host.name);
}

} // namespace

int64_t SuggestedBufferLimit(uint32_t payloadSize)
{
    // Widening to 64 bits before doubling keeps a payload of 2 GiB or more from overflowing. A
    // frame of 5,013,504 bytes doubles to 10,027,008, which rounds up to 16 MiB; one of 307,200
    // bytes would give 1 MiB and gets the 8 MiB minimum.
    return std::max<int64_t>(SmallestSuggestedLimit, int64_t(std::bit_ceil(uint64_t(payloadSize) * 2)));
}

QStringList Causes(const camlib::StreamDiagnosis& d, const camlib::StreamStatistics& counted,
                   double otherStreamsOnLink)
{
    QStringList causes;
    // An empty name means that the diagnosis found no interface, so there is no MTU to compare
    // with.
    const bool onInterface = !d.host.name.empty();
    if (onInterface && d.host.mtu > 0 && d.packetSize > d.host.mtu)
        causes << QCoreApplication::translate(
                      "LossExplanation",
                      "The camera sends packets of %1 bytes, larger than the %2-byte MTU of %3, so they are "
                      "dropped: lower the camera's packet size, or raise the MTU (ip link set %3 mtu 9000) "
                      "where the network carries jumbo frames.")
                      .arg(d.packetSize)
                      .arg(d.host.mtu)
                      .arg(Name(d.host));
    // Either sign is enough: drops counted by the kernel, or a buffer smaller than one frame. The
    // result is kept because it also decides below whether missing packets still need another
    // explanation.
    const bool bufferTooSmall = d.plainSocket && d.socketBuffer > 0 && d.payloadSize > 0 &&
                                (d.socketDrops > 0 || d.socketBuffer < int64_t(d.payloadSize));
    if (bufferTooSmall) {
        const QString dropped =
            d.socketDrops > 0 ? QCoreApplication::translate("LossExplanation",
                                                            ", and the kernel dropped %1 packets for want "
                                                            "of room")
                                    .arg(d.socketDrops)
                              : QString();
        // The first call fills %1 to %4 together, with an empty text for %3 when no drops were
        // counted; the second fills %5.
        causes
            << QCoreApplication::translate(
                   "LossExplanation",
                   "The stream's socket receive buffer holds %1 KiB, less than a frame's burst of %2 KiB%3: "
                   "raise the limit (now %4 KiB) with sysctl -w net.core.rmem_max=%5.")
                   .arg(Kibibytes(d.socketBuffer), Kibibytes(d.payloadSize), dropped,
                        Kibibytes(d.socketBufferLimit))
                   .arg(SuggestedBufferLimit(d.payloadSize));
    }
    // A throughput limit set on the camera takes precedence over the payload times the frame rate.
    // If neither is known this is 0 and the link is not judged, however much the other streams
    // bring.
    const double sent =
        d.throughputLimit > 0 ? double(d.throughputLimit) : double(d.payloadSize) * d.framesPerSecond;
    const double link = d.host.speedMbps > 0 ? double(d.host.speedMbps) * BytesPerMegabit : 0;
    // On a 1000 Mb/s link the threshold is 118.75 MB/s. Frames of 5,013,504 bytes at 24 a second
    // come to about 120.3 MB/s and are reported, even though the raw link speed is 125 MB/s.
    if (link > 0 && sent > 0 && sent + otherStreamsOnLink > UsableShareOfLink * link) {
        const QString others =
            otherStreamsOnLink > 0
                ? QCoreApplication::translate("LossExplanation", " with the other cameras' %1 MB/s")
                      .arg(Megabytes(otherStreamsOnLink))
                : QString();
        causes << QCoreApplication::translate(
                      "LossExplanation",
                      "The camera sends %1 MB/s%2, more than %3 carries at %4 Mb/s (%5 MB/s): lower the "
                      "frame rate or the image size, or cap the camera's rate (DeviceLinkThroughputLimit).")
                      .arg(Megabytes(sent), others, Name(d.host))
                      .arg(d.host.speedMbps)
                      .arg(Megabytes(link));
    }
    // With resends, unanswered requests are the sign; without them, the missing packets
    // themselves. The second case stays silent when the socket buffer is too small, as that cause
    // already accounts for packets that never came.
    if (d.resendSupported && d.resendRequests > d.resentPackets)
        causes << QCoreApplication::translate(
                      "LossExplanation",
                      "%1 lost packets were asked for again and %2 came: the camera did not answer the "
                      "resend requests (a firewall on the way, or a resend buffer too small for its rate).")
                      .arg(d.resendRequests)
                      .arg(d.resentPackets);
    else if (!d.resendSupported && d.missingPackets > 0 && !bufferTooSmall)
        causes << QCoreApplication::translate(
                      "LossExplanation",
                      "%1 packets never came, and the camera does not send lost packets again: the cable, "
                      "a switch or the network card lost them.")
                      .arg(d.missingPackets);
    // Underruns alone are not reported: some frames must also have been counted as lost.
    if (d.bufferUnderruns > 0 && counted.lost > 0)
        causes << QCoreApplication::translate(
            "LossExplanation",
            "Frames came while no buffer was free for them: this host handed the buffers back "
            "too slowly.");
    // Keeps the list from ever being empty, so a caller has at least one sentence to show.
    if (causes.isEmpty())
        causes << QCoreApplication::translate(
            "LossExplanation",
            "Nothing on this host explains the lost frames: the camera or the network between "
            "lost them.");
    return causes;
}

} // namespace LossExplanation
