#pragma once
// Runs part of a test as an ordinary user. Tests often run as root, whose override lets it
// write any file whatever its permissions; what a user sees is only shown without it.

#include <QString>
#include <functional>
#include <string>

struct UnprivilegedRun {
    bool ran = false;
    bool impossible = false; // no child, or it could not become the unprivileged user
    std::string output;      // what the body returned
    std::string reason;      // why it did not run to its end
};

// The user and group that stand for an ordinary user when the tests run as root.
inline constexpr unsigned UnprivilegedId = 65534;

// Makes `path` the unprivileged user's when this process is root, so that a body can work in it.
bool HandToUnprivileged(const QString& path);

// Runs `body` in a forked child that drops to the unprivileged user and group when this
// process is root (it runs as the current user otherwise), and hands back what it returned.
// The child is ended after 30 seconds.
UnprivilegedRun RunUnprivileged(const std::function<std::string()>& body);
