/*
 * Enter gives the process its own mounts and records whether that worked; the mounting calls check
 * that record first, so without it they return false and leave the host alone.
 */
#include "MountNamespace.h"

#include <QFile>
#include <sched.h>
#include <string>
#include <sys/mount.h>

namespace {
bool entered = false;
}

bool MountNamespace::Enter()
{
    // The plain call needs privileges. The second one adds a user namespace, in which an ordinary
    // process gains them.
    const bool own = unshare(CLONE_NEWNS) == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0;
    // Private first, so that nothing mounted here propagates back to the host's mounts.
    entered = own && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return entered;
}

bool MountNamespace::Entered()
{
    return entered;
}

bool MountNamespace::MountSmall(const QString& folder, unsigned long bytes)
{
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    return entered && mount("vistrel-test", QFile::encodeName(folder).constData(), "tmpfs",
                            MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

bool MountNamespace::SetReadOnly(const QString& folder, bool readOnly)
{
    // A remount replaces the old flags, so those from MountSmall are repeated.
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    return entered && mount(nullptr, QFile::encodeName(folder).constData(), nullptr, flags, nullptr) == 0;
}

bool MountNamespace::Unmount(const QString& folder)
{
    // Detaching succeeds even while files are open there.
    return entered && umount2(QFile::encodeName(folder).constData(), MNT_DETACH) == 0;
}
