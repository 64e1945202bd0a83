#pragma once
// Writes the live view's display image as an uncompressed 24-bit BMP, top row first.

class DisplayImage;
class QFileDevice;

inline constexpr int BitmapHeadersBytes = 54;

// Writes the headers and the rows to the open file from its current position. A grey image
// is written as 24-bit with the three colour bytes of each pixel equal; an image without
// pixels gives the 54 header bytes alone. False when a write fails or the image is too
// large for the format.
bool SaveBitmap(QFileDevice& file, const DisplayImage& image);
