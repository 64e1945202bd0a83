#pragma once
// Moves the test process into a network namespace of its own that has nothing but a
// loopback interface, so that discovery broadcasts and streams can never leave the host.

namespace camlib::aravis::test {

class LoopbackNetwork {
public:
    // Must run before any thread starts. Returns whether the process is now confined.
    static bool Isolate();
    static bool IsIsolated();
};

} // namespace camlib::aravis::test
