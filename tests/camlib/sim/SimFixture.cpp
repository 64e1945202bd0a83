/*
 * Starts the simulated library before each test, with the steady event stream already off, and
 * stops it afterwards.
 */
#include "SimFixture.h"

namespace simtest {

void SimFixture::SetUp()
{
    library.SetAutomaticEvents(false);
    ASSERT_EQ(library.StartLibrary(), camlib::ErrSuccess);
}

void SimFixture::TearDown()
{
    EXPECT_EQ(library.StopLibrary(), camlib::ErrSuccess);
}

camlib::CameraHandle SimFixture::Open(uint32_t uniqueId, uint32_t mode)
{
    camlib::CameraHandle handle = nullptr;
    // EXPECT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(library.OpenCamera(uniqueId, mode, &handle), camlib::ErrSuccess);
    return handle;
}

} // namespace simtest
