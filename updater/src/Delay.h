// The pause after each copied file.
#pragma once

// Waits `hundredths` hundredths of a second with the GUI thread's events
// processed throughout, so the window repaints and the busy bar moves. It is
// measured on a monotonic clock and sleeps while it waits. Returns true.
bool Delay(int hundredths);
