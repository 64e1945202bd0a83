#pragma once
// The checks every hardening test makes of the main frame's camera registry and of the
// live windows' frame records.

#include "ScriptedPrompts.h"
#include "app/CMainFrame.h"

#include <QStringList>

#include <string>
#include <vector>

class CChildFrame;
class CFinderFrame;

namespace hardening {

// The open per-camera windows of one camera (all cameras with 0).
std::vector<CChildFrame*> OpenWindows(CMainFrame& frame, uint32_t uniqueId = 0);

// What is wrong with the registry of these cameras, or an empty text: every slot holds an
// open window of its kind and camera, every open window of a camera sits in a slot, and the
// camera is open whenever a window uses it and, unless `openWithoutWindow` allows it, only then.
std::string RegistryFaults(CMainFrame& frame, const std::vector<uint32_t>& cameras,
                           bool openWithoutWindow = false);

CFinderFrame* LiveWindow(CMainFrame& frame, uint32_t uniqueId);

// What is wrong with the live window's frame records, or an empty text: each is in exactly
// one place (queued, completed, held or idle).
std::string CensusFaults(CFinderFrame& live);

// Pumps until the live window has shown a frame and streams on, `milliseconds` at most.
bool ShowsFrames(CFinderFrame* live, int milliseconds);
// The texts of the boxes shown so far, once the posted reports have run; then forgets them.
QStringList TakeBoxes(ScriptedPrompts& prompts);
// The boxes' texts for a failure message.
std::string QuotedBoxes(const QStringList& boxes);

} // namespace hardening
