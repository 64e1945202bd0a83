#pragma once

// Runs posted events and pending deletions, for at least `milliseconds` (once when 0), so
// messages that library threads post meanwhile are handled too.
void PumpEvents(int milliseconds = 0);
