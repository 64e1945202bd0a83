#pragma once
// Moves the test process into a mount namespace of its own, where small and read-only file
// systems can be mounted for a test without the host ever seeing them.

#include <QString>

class MountNamespace {
public:
    // Must run before any thread starts. Returns whether the process now has its own mounts.
    static bool Enter();
    static bool Entered();
    // Mounts an empty memory file system of `bytes` over the folder; false when it cannot.
    static bool MountSmall(const QString& folder, unsigned long bytes);
    // Makes the file system mounted over the folder read-only, or writable again.
    static bool SetReadOnly(const QString& folder, bool readOnly);
    static bool Unmount(const QString& folder);
};
