#pragma once

#include <chrono>
#include <functional>

#include "engine/ratings/ratings_fit.h"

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

// Work that cannot be cut into short steps (a fit, the walk forward), done
// on a thread of its own while this one, the GIL released, asks Python for
// signals every CheckEvery. On KeyboardInterrupt the work's FitStop turns
// true, the work is waited for (it stops within one step of its fits) and
// the exception is raised here. What the work throws is thrown here, with
// the GIL held.
void RunStoppable(const std::function<void(const FitStop&)>& work);
