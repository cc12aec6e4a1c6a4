// The pause after each copied file, and the window kept live during a copy.
#pragma once

// Waits `hundredths` hundredths of a second with the GUI thread's events
// processed throughout, so the window repaints and the busy bar moves. It is
// measured on a monotonic clock and sleeps while it waits. Returns true.
bool Delay(int hundredths);

// Processes the GUI thread's pending events once: called between the slices
// of a long copy, so that the window keeps answering the system meanwhile.
// Nothing it processes starts another copy step: the worker thread waits for
// the step under way.
void ProcessPendingEvents();
