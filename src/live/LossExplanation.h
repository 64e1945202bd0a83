#pragma once
// Why a GigE Vision stream loses frames, in plain words: from what the host and the stream
// know (NetworkSetup's diagnosis) and the frames counted, the likely causes, the likeliest
// first, each a sentence that says what to do about it.

#include "camlib/NetworkSetup.h"
#include "camlib/Records.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <cstdint>

// Where the live views say why their streams lose frames: standard error by default, and
// whatever takes the program's messages.
Q_DECLARE_LOGGING_CATEGORY(lcStream)

namespace LossExplanation {

// The causes the diagnosis points at; one that says nothing was found when none fits.
// `otherStreamsOnLink`: bytes a second the program's other streams bring in over the same
// interface.
QStringList Causes(const camlib::StreamDiagnosis& diagnosis, const camlib::StreamStatistics& counted,
                   double otherStreamsOnLink = 0);

// The receive buffer limit worth setting for frames of `payloadSize` bytes: room for two,
// in a power of two, at least 8 MiB.
int64_t SuggestedBufferLimit(uint32_t payloadSize);

} // namespace LossExplanation
