#pragma once
// Writes a raw frame as an uncompressed TIFF through libtiff: grey or RGB(A), 16 bits a
// sample when the format carries more than 8, Bayer mosaics colour-interpolated. The
// samples are made a band at a time, so a save needs little memory beside the frame.

#include "camlib/Records.h"

class QString;

// Writes one frame to `path`, replacing any file there only once the new one is complete.
// False, with nothing written, for a YUV or unknown format, an empty frame, fewer
// delivered bytes than the geometry needs, more samples than a classic TIFF's 4 GiB can
// hold, or a buffer that cannot be allocated; false too when the file cannot be created or
// written.
bool WriteTiffFrame(const QString& path, const camlib::FrameRecord& frame);
