// The words for why a stream loses frames, from what the host and the stream tell.

#include "live/LossExplanation.h"

#include <gtest/gtest.h>

namespace {

using camlib::StreamDiagnosis;
using camlib::StreamStatistics;

// A healthy gigabit stream: 640 x 480 Mono8 at 30 frames a second through a packet socket.
StreamDiagnosis Healthy()
{
    // The cases below change a field or a few of this baseline, so it must not fit any cause
    // itself. Its 640 x 480 bytes at 30 frames a second make 9.2 MB/s, far below the link's 125.0.
    StreamDiagnosis d;
    d.host.name = "eth1";
    d.host.mtu = 1500;
    d.host.speedMbps = 1000;
    // Equal to the MTU, which still fits: only larger packets are dropped.
    d.packetSize = 1500;
    d.payloadSize = 640 * 480;
    d.framesPerSecond = 30;
    d.resendSupported = true;
    return d;
}

// One row: the change made to the healthy stream, the counts passed along with it, and the words
// wanted. The change is a plain function pointer, so its lambda cannot capture anything.
struct CauseCase {
    const char* name;
    void (*change)(StreamDiagnosis&);
    StreamStatistics counted;
    // The other cameras' load in bytes a second. In the shared case 115.0 and the camera's own 9.2
    // make 124.2 MB/s, which must already count as too much for a link of 125.0, so the threshold
    // lies somewhat below the nominal speed.
    double otherStreams;
    const char* expected; // a piece of the first cause
};

TEST(LossExplanation, NamesTheLikelyCauseFirst)
{
    const CauseCase cases[] = {
        {"packets above the MTU",
         [](StreamDiagnosis& d) { d.packetSize = 8000; },
         {0, 5, 0},
         0,
         "packets of 8000 bytes, larger than the 1500-byte MTU of eth1, so they are dropped"},
        {"a socket buffer that overflowed",
         [](StreamDiagnosis& d) {
             d.plainSocket = true;
             d.socketBuffer = 212992;
             d.socketBufferLimit = 212992;
             d.socketDrops = 320;
             // A frame is 5,013,504 bytes, or 4896 KiB, against a buffer of 212992 bytes, or 208
             // KiB. At 30 frames a second this is also 150.4 MB/s, more than the link carries, so
             // the case needs the socket's cause to come before the link's.
             d.payloadSize = 2448 * 2048;
         },
         {0, 9, 2},
         0,
         "socket receive buffer holds 208 KiB, less than a frame's burst of 4896 KiB, and the kernel dropped "
         "320 "
         "packets for want of room: raise the limit (now 208 KiB) with sysctl -w net.core.rmem_max=16777216"},
        {"a link too slow for the camera",
         [](StreamDiagnosis& d) {
             d.payloadSize = 2448 * 2048;
             // 5,013,504 bytes times 25 is 125.3 MB/s, just over the link's 125.0.
             d.framesPerSecond = 25;
         },
         {0, 3, 10},
         0,
         "sends 125.3 MB/s, more than eth1 carries at 1000 Mb/s (125.0 MB/s)"},
        {"a link shared beyond its speed",
         [](StreamDiagnosis&) {},
         {0, 3, 10},
         115e6,
         "sends 9.2 MB/s with the other cameras' 115.0 MB/s, more than eth1 carries"},
        {"a throughput cap counts for the camera's rate",
         [](StreamDiagnosis& d) { d.throughputLimit = 124000000; },
         {0, 1, 0},
         0,
         "sends 124.0 MB/s"},
        {"resends not answered",
         [](StreamDiagnosis& d) {
             d.resendRequests = 40;
             d.resentPackets = 3;
         },
         {0, 4, 0},
         0,
         "40 lost packets were asked for again and 3 came"},
        {"a camera that cannot resend",
         [](StreamDiagnosis& d) {
             // With resending unsupported the explanation takes its number from the missing
             // packets, not from the requests.
             d.resendSupported = false;
             d.missingPackets = 77;
         },
         {0, 4, 0},
         0,
         "77 packets never came, and the camera does not send lost packets again"},
        {"buffers handed back too slowly",
         [](StreamDiagnosis& d) { d.bufferUnderruns = 5000; },
         {100, 0, 12},
         0,
         "no buffer was free"},
        {"nothing found", [](StreamDiagnosis&) {}, {100, 0, 3}, 0, "Nothing on this host explains"},
    };
    for (const CauseCase& test : cases) {
        // Built afresh for every row, so one case's change cannot leak into the next.
        StreamDiagnosis d = Healthy();
        test.change(d);
        const QStringList causes = LossExplanation::Causes(d, test.counted, test.otherStreams);
        // Even when nothing fits the list must hold a sentence, as the last row expects. The
        // assertion also keeps front() from being called on an empty list.
        ASSERT_FALSE(causes.isEmpty()) << test.name;
        EXPECT_TRUE(causes.front().contains(QLatin1String(test.expected)))
            << test.name << ": " << causes.front().toStdString();
    }
}

TEST(LossExplanation, SaysEveryCauseThatFitsAndNoneThatDoesNot)
{
    // Two faults at once: packets of 9000 bytes over an MTU of 1500, and resends asked for. Both
    // must be named, the MTU first, and nothing else.
    StreamDiagnosis d = Healthy();
    d.packetSize = 9000;
    d.resendRequests = 10;
    const QStringList both = LossExplanation::Causes(d, {0, 2, 0});
    ASSERT_EQ(both.size(), 2) << both.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(both[0].contains(QStringLiteral("MTU")));
    EXPECT_TRUE(both[1].contains(QStringLiteral("asked for again")));

    // A packet socket takes the stream past the socket's buffer, however small it is.
    StreamDiagnosis packetSocket = Healthy();
    // plainSocket stays unset here, so neither the tiny buffer nor the thousand drops may be
    // blamed.
    packetSocket.socketBuffer = 4096;
    packetSocket.socketDrops = 1000;
    EXPECT_FALSE(LossExplanation::Causes(packetSocket, {0, 1, 0}).front().contains(QStringLiteral("socket")));
    // The link's speed unknown (a virtual interface), no bandwidth is blamed.
    StreamDiagnosis unknownSpeed = Healthy();
    unknownSpeed.host.speedMbps = -1;
    // 100,000,000 bytes at 30 frames a second is 3 GB/s, which would be blamed on any known
    // gigabit link.
    unknownSpeed.payloadSize = 100000000;
    EXPECT_TRUE(
        LossExplanation::Causes(unknownSpeed, {0, 1, 0}).front().startsWith(QStringLiteral("Nothing")));
}

TEST(LossExplanation, SuggestsRoomForTwoFramesInAPowerOfTwo)
{
    // Two frames of 1000 bytes would need almost nothing, so this shows the lower bound of 8 MiB.
    EXPECT_EQ(LossExplanation::SuggestedBufferLimit(1000), int64_t(8) << 20);
    // Two frames are 10,027,008 bytes, more than 8 MiB, so the next power of two is 16 MiB.
    EXPECT_EQ(LossExplanation::SuggestedBufferLimit(2448 * 2048), int64_t(16) << 20);
    // Two frames are 104,857,600 bytes: 64 MiB is too small and 128 MiB is the next step.
    EXPECT_EQ(LossExplanation::SuggestedBufferLimit(5120 * 5120 * 2), int64_t(128) << 20);
}

} // namespace
