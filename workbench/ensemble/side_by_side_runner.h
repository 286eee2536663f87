#pragma once
// Work side by side for an ensemble's members (ensemble.h): each member's work on one thread,
// all joined before the call returns, so nothing outlives it.
#include <functional>

// Calls `work(m)` for every member m = 0 .. count - 1 on min(jobs, count) threads (jobs 0: one
// per core): member 0 on the calling thread, which then helps with the rest, the others on
// threads of their own; returns when every call has returned. An exception that escapes a
// member's work is rethrown here, the first member's first, after the others have ended.
void RunSideBySide(int count, unsigned jobs, const std::function<void(int member)>& work);
