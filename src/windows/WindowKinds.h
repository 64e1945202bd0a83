#pragma once
// The kinds of per-camera window, one row each: what the camera registry, the main frame
// and the camera list's toolbar know of a kind, stated once. Adding a kind is a row here,
// its window class (which names its row as `Type`) and its case in the application's window
// factory.

#include "core/ActionCodes.h"

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <cstdint>

// The registry's slots, in the order of the camera list's toolbar.
enum class WindowKind : uint8_t { Information, Controls, Live, Histogram, Events, Serial };

// What a window's title calls it; a controls window on a camera opened read-only has its own.
enum class ChildKind {
    Controls = 0,
    ControlsReadOnly = 1,
    View = 2,
    Information = 3,
    Histogram = 4,
    Events = 5,
    SerialIO = 6,
};

// The end of each window's title, by ChildKind. The table's texts are marked for translation.
inline constexpr std::array<const char*, 7> TitleSuffixes{
    QT_TRANSLATE_NOOP("Vistrel", "- Controls"),  QT_TRANSLATE_NOOP("Vistrel", "- Controls (RO)"),
    QT_TRANSLATE_NOOP("Vistrel", "- View"),      QT_TRANSLATE_NOOP("Vistrel", "- Information"),
    QT_TRANSLATE_NOOP("Vistrel", "- Histogram"), QT_TRANSLATE_NOOP("Vistrel", "- Events"),
    QT_TRANSLATE_NOOP("Vistrel", "- SerialIO"),
};

struct WindowKindRow {
    WindowKind kind;
    // What its title calls it (a read-only controls window: ControlsReadOnly).
    ChildKind title;
    // The camera action, and toolbar command, that opens it.
    uint32_t action;
    // Whether it works with the camera's handle: opening it opens the camera, and the camera
    // is closed when the last window that uses it ends.
    bool usesCamera;
    // Its window icon and toolbar button.
    const char* icon;
    // The toolbar button's tip and status text.
    const char* toolTip;
    // The box, without a code, when its window cannot be made.
    const char* failureText;
};

inline constexpr std::array<WindowKindRow, 6> WindowKinds{{
    {WindowKind::Information, ChildKind::Information, ID_CAMERA_INFO, false, ":/icons/info.svg",
     QT_TRANSLATE_NOOP("Vistrel", "Show camera's info"),
     QT_TRANSLATE_NOOP("Vistrel", "Failed to create the info window")},
    {WindowKind::Controls, ChildKind::Controls, ID_CAMERA_CONTROLS, true, ":/icons/controls.svg",
     QT_TRANSLATE_NOOP("Vistrel", "Show camera's attributes"),
     QT_TRANSLATE_NOOP("Vistrel", "Failed to create the control window")},
    {WindowKind::Live, ChildKind::View, ID_CAMERA_LIVE, true, ":/icons/live.svg",
     QT_TRANSLATE_NOOP("Vistrel", "Show live view from the camera"),
     QT_TRANSLATE_NOOP("Vistrel", "Failed to create the live window")},
    {WindowKind::Histogram, ChildKind::Histogram, ID_CAMERA_HISTOGRAM, false, ":/icons/histogram.svg",
     QT_TRANSLATE_NOOP("Vistrel", "Show camera's histogram"),
     QT_TRANSLATE_NOOP("Vistrel", "Failed to create the histogram window")},
    {WindowKind::Events, ChildKind::Events, ID_CAMERA_EVENTS, true, ":/icons/events.svg",
     QT_TRANSLATE_NOOP("Vistrel", "Show camera's events"),
     QT_TRANSLATE_NOOP("Vistrel", "Failed to create the events window")},
    {WindowKind::Serial, ChildKind::SerialIO, ID_CAMERA_SERIAL, true, ":/icons/serial.svg",
     QT_TRANSLATE_NOOP("Vistrel", "Access the camera's serial port"),
     QT_TRANSLATE_NOOP("Vistrel", "Failed to create the serial window")},
}};

inline constexpr size_t WindowKindCount = WindowKinds.size();

// The order in which a camera's windows are closed, whoever closes them (an unplug, the
// Window menu, the end of the main window or of the session): a window that rests on another
// goes first. The histogram is fed by the live view, and the controls window is told when the
// live view goes, so both close before it, and no window is told of one that is ending.
inline constexpr std::array<WindowKind, WindowKindCount> CloseOrder{
    WindowKind::Histogram, WindowKind::Controls, WindowKind::Live,
    WindowKind::Events,    WindowKind::Serial,   WindowKind::Information,
};

constexpr size_t IndexOf(WindowKind kind)
{
    return static_cast<size_t>(kind);
}

constexpr const WindowKindRow& RowOf(WindowKind kind)
{
    return WindowKinds[IndexOf(kind)];
}

// The row of the window that an action opens; null for the other actions.
constexpr const WindowKindRow* RowForAction(uint32_t action)
{
    for (const WindowKindRow& row : WindowKinds) {
        if (row.action == action)
            return &row;
    }
    return nullptr;
}

constexpr const char* TitleSuffix(ChildKind kind)
{
    return TitleSuffixes[static_cast<size_t>(kind)];
}

namespace window_kinds_check {
constexpr bool RowsInOrder()
{
    for (size_t i = 0; i < WindowKindCount; ++i) {
        if (IndexOf(WindowKinds[i].kind) != i)
            return false;
    }
    return true;
}
constexpr bool ClosesEachOnce()
{
    std::array<int, WindowKindCount> seen{};
    for (WindowKind kind : CloseOrder)
        ++seen[IndexOf(kind)];
    for (int count : seen) {
        if (count != 1)
            return false;
    }
    return true;
}
static_assert(RowsInOrder(), "the rows stand in the order of WindowKind");
static_assert(ClosesEachOnce(), "CloseOrder names every kind once");
} // namespace window_kinds_check
