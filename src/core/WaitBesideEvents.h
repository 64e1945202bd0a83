#pragma once

#include <functional>

// Runs `work` on a thread of its own and returns once it is done. Meanwhile the window
// thread goes on with everything but user input, which waits for the end: the windows keep
// painting and the messages keep coming while a camera takes seconds to answer. Whoever
// calls it must expect other messages to be handled before it returns.
void WaitBesideEvents(const std::function<void()>& work);
