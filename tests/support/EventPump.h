#pragma once

#include <functional>

// Runs posted events and pending deletions, for at least `milliseconds` (once when 0), so
// messages that library threads post meanwhile are handled too.
void PumpEvents(int milliseconds = 0);

// Pumps until `done` holds or `milliseconds` have passed; whether it holds.
bool PumpEventsUntil(const std::function<bool()>& done, int milliseconds);
