/*
 * Lets code written against the RegisterAccess interface reach a real camera by binding it to the
 * library object.
 */
#pragma once

#include "serial/RegisterAccess.h"

namespace camlib {
class CameraLibrary;
}

// Register access through the camera access library.
class LibraryRegisterAccess : public RegisterAccess {
public:
    explicit LibraryRegisterAccess(camlib::CameraLibrary& library) : m_library(library) {}

    camlib::ErrorCode ReadRegisters(camlib::CameraHandle handle, uint32_t count, const uint32_t* addresses,
                                    uint32_t* values) override;
    camlib::ErrorCode WriteRegisters(camlib::CameraHandle handle, uint32_t count, const uint32_t* addresses,
                                     const uint32_t* values) override;

private:
    // Not owned: the library must outlive this object and every port that calls through it.
    camlib::CameraLibrary& m_library;
};
