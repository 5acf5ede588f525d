#pragma once

#include <chrono>
#include <functional>

// Long work done with the GIL released, and still stopped by Ctrl+C: Python
// runs its signal handlers only when the thread that holds the GIL asks, so
// this thread takes the GIL back briefly every CheckEvery to ask.
constexpr std::chrono::milliseconds CheckEvery{50};

// Calls `step` with the GIL released until it returns false. Each step
// should take a few milliseconds at most, so that Ctrl+C is seen within
// about CheckEvery. When a signal handler raises (KeyboardInterrupt), no
// more steps are made and the exception is raised here, with the GIL held;
// whatever else runs (worker threads) must then be stopped by its owner as
// the exception unwinds.
void RunChecked(const std::function<bool()>& step);
