#pragma once
// Owning pointers for the GLib and GObject values that Aravis hands out, so that every
// reference and every error is released on all paths.

#include <glib-object.h>

#include <memory>

namespace camlib::aravis {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Collects a GError from a call that takes a GError** and owns it afterwards.
class GErrorSlot {
public:
    GError** out() { return &m_error; }
    const GError* get() const { return m_error; }
    explicit operator bool() const { return m_error != nullptr; }
    ~GErrorSlot()
    {
        if (m_error != nullptr)
            g_error_free(m_error);
    }
    GErrorSlot() = default;
    GErrorSlot(const GErrorSlot&) = delete;
    GErrorSlot& operator=(const GErrorSlot&) = delete;

private:
    GError* m_error = nullptr;
};

} // namespace camlib::aravis
