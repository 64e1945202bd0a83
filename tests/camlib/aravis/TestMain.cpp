#include "LoopbackNetwork.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // First, while the process has a single thread: the namespace is per thread.
    camlib::aravis::test::LoopbackNetwork::Isolate();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
