/*
 * Turns a TIFF file into plain values that tests can compare. Problems are recorded as test
 * failures without ending the calling test: an unopened file gives a struct of zeros, and after an
 * unreadable row the reading goes on.
 */
#pragma once
// Reads a TIFF file back with libtiff: its tags and every row of samples.

#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <vector>

// A tag that is absent from the file leaves its field at zero.
struct TiffContents {
    uint32_t width = 0, height = 0;
    uint16_t compression = 0, planar = 0, bitsPerSample = 0, samplesPerPixel = 0, photometric = 0;
    uint16_t resolutionUnit = 0;
    float xResolution = 0, yResolution = 0;
    bool hasExtraSamples = false;
    std::vector<uint8_t> samples; // every row, in order
};

inline TiffContents ReadTiff(const QString& path)
{
    TiffContents t;
    TIFF* tiff = TIFFOpen(QFile::encodeName(path), "r");
    if (!tiff) {
        ADD_FAILURE() << "libtiff cannot open " << path.toStdString();
        return t;
    }
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &t.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &t.height);
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &t.compression);
    TIFFGetField(tiff, TIFFTAG_PLANARCONFIG, &t.planar);
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &t.bitsPerSample);
    // The Defaulted form gives 1 when the tag is absent, as the TIFF standard lays down.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &t.samplesPerPixel);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &t.photometric);
    TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &t.resolutionUnit);
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &t.xResolution);
    TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &t.yResolution);
    uint16_t extraCount = 0;
    uint16_t* extraKinds = nullptr;
    // Only the presence of the tag is kept. The array of kinds belongs to libtiff and must not be
    // freed.
    t.hasExtraSamples = TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) != 0;
    // Rows are packed without padding: five pixels of three 16-bit samples take 30 bytes.
    const tmsize_t rowBytes = TIFFScanlineSize(tiff);
    t.samples.resize(size_t(rowBytes) * t.height);
    for (uint32_t y = 0; y < t.height; ++y)
        if (TIFFReadScanline(tiff, t.samples.data() + y * rowBytes, y, 0) < 0)
            ADD_FAILURE() << "row " << y << " unreadable";
    TIFFClose(tiff);
    return t;
}
