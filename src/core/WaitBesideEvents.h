#pragma once

#include <chrono>
#include <functional>

// Runs `work` on a thread of its own and returns once it is done. Meanwhile the window
// thread goes on with everything but user input, which waits for the end: the windows keep
// painting and the messages keep coming while a camera takes seconds to answer. Whoever
// calls it must expect other messages to be handled before it returns.
void WaitBesideEvents(const std::function<void()>& work);

// The same with a time limit: false when `work` has not ended within `limit` (a file on a
// mount that stopped answering), which then goes on by itself on its thread. So `work` must
// own everything it touches, and tell its result through something it shares.
bool WaitBesideEvents(std::function<void()> work, std::chrono::milliseconds limit);
