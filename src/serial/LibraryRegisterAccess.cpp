/*
 * Passes both register operations straight on to the camera library. The caller keeps ownership of
 * the arrays, and the library's error code comes back unchanged for the port code to judge.
 */
#include "serial/LibraryRegisterAccess.h"

#include "camlib/CameraLibrary.h"

camlib::ErrorCode LibraryRegisterAccess::ReadRegisters(camlib::CameraHandle handle, uint32_t count,
                                                       const uint32_t* addresses, uint32_t* values)
{
    return m_library.ReadRegisters(handle, count, addresses, values, nullptr);
}

camlib::ErrorCode LibraryRegisterAccess::WriteRegisters(camlib::CameraHandle handle, uint32_t count,
                                                        const uint32_t* addresses, const uint32_t* values)
{
    return m_library.WriteRegisters(handle, count, addresses, values, nullptr);
}
