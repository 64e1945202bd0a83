/*
 * Turns counts of frames and bytes into rates over the time since the last sample, and a sample
 * into a line of text. Restart begins a stream, the header's counting methods add to the totals,
 * and TakeSample divides them and starts the next interval. The packet size, link and recorder
 * drops are left at their defaults for the caller to fill in before Text.
 */
#include "live/LiveStatistics.h"

#include "camlib/PixelFormats.h"

#include <QCoreApplication>
#include <QStringList>

void LiveStatistics::Restart(Clock::time_point now)
{
    *this = LiveStatistics();
    m_since = now;
}

LiveStatistics::Sample LiveStatistics::TakeSample(Clock::time_point now,
                                                  const camlib::StreamStatistics* stream)
{
    Sample sample;
    const double seconds = std::chrono::duration<double>(now - m_since).count();
    // Without elapsed time the rates stay 0 instead of dividing by zero. With 15 frames of 307,200
    // bytes in half a second they are 30 fps and 9.216 MB/s.
    if (seconds > 0) {
        sample.receivedPerSecond = double(m_received) / seconds;
        sample.shownPerSecond = double(m_shown) / seconds;
        sample.megabytesPerSecond = double(m_bytes) / seconds / 1e6;
    }
    // Only the interval's counts start over; the image size, format and stream counters carry on
    // into later samples.
    m_received = m_shown = m_bytes = 0;
    m_since = now;
    if (stream)
        m_stream = *stream;
    sample.stream = m_stream;
    sample.width = m_width;
    sample.height = m_height;
    sample.format = m_format;
    return sample;
}

QString LiveStatistics::Text(const Sample& sample)
{
    QStringList parts;
    parts
        << QCoreApplication::translate("LiveStatistics", "Received %1 fps")
               .arg(sample.receivedPerSecond, 0, 'f', 1)
        << QCoreApplication::translate("LiveStatistics", "shown %1 fps").arg(sample.shownPerSecond, 0, 'f', 1)
        << QCoreApplication::translate("LiveStatistics", "%1 MB/s").arg(sample.megabytesPerSecond, 0, 'f', 2);
    if (sample.stream) {
        parts << QCoreApplication::translate("LiveStatistics", "%1 incomplete").arg(sample.stream->incomplete)
              << QCoreApplication::translate("LiveStatistics", "%1 lost").arg(sample.stream->lost);
    }
    if (sample.packetSize != 0)
        parts << QCoreApplication::translate("LiveStatistics", "%1-byte packets").arg(sample.packetSize);
    if (!sample.link.isEmpty())
        parts << sample.link;
    // Until a whole frame has set a format that has a name, the image size is left out too.
    if (const char* name = camlib::ImageFormatName(sample.format))
        parts << QStringLiteral("%1 x %2 %3").arg(sample.width).arg(sample.height).arg(QLatin1String(name));
    if (sample.recorderDropped)
        parts << QCoreApplication::translate("LiveStatistics", "%1 dropped by the recorder")
                     .arg(*sample.recorderDropped);
    return parts.join(QStringLiteral(", "));
}
