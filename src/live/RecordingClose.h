#pragma once
// The end of a recording whose live window closes while frames still wait for the disk: the
// window must go at once, and the user decides whether those frames are worth waiting for.

#include "live/FrameRecorder.h"

#include <memory>

class Prompts;
class QWidget;

// Stops the recording. When frames are still waiting after a short grace, asks whether to
// wait for them (a progress box that can be cancelled) or leave them unwritten; what is left
// then is given up within FrameRecorder::AbandonWait, and the user is told how many frames
// were not written.
void EndRecordingAtClose(std::unique_ptr<FrameRecorder> recorder, Prompts& prompts, QWidget* owner);
