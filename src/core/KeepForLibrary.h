#pragma once
// Listener contexts a library refused to let go of: it may still call them, so they stay
// for the rest of the process. Few and small: one per subscription the library would not end.

#include <memory>
#include <mutex>
#include <vector>

template <typename Context> void KeepForLibrary(std::unique_ptr<Context> context)
{
    static std::mutex keptLock;
    static std::vector<std::unique_ptr<Context>> kept;
    std::scoped_lock lock(keptLock);
    kept.push_back(std::move(context));
}
