// Entry point of the soak tests over a GigE Vision peer: the process enters its loopback-only
// network namespace before Qt or Aravis start a thread.
#include "IsolatedSettings.h"
#include "LoopbackNetwork.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // First, while the process has a single thread: the namespace is per thread.
    camlib::aravis::test::LoopbackNetwork::Isolate();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const IsolatedSettings settings;
    return RUN_ALL_TESTS();
}
