#include "python/checked_run.h"

#include <atomic>
#include <future>

#include <pybind11/pybind11.h>

namespace py = pybind11;

void RunChecked(const std::function<bool()>& step) {
  bool interrupted = false;
  {
    py::gil_scoped_release release;
    auto checked = std::chrono::steady_clock::now();
    while (step()) {
      const auto now = std::chrono::steady_clock::now();
      if (now - checked < CheckEvery) continue;
      checked = now;
      const py::gil_scoped_acquire acquire;
      // The exception stays set on this thread while the GIL is given up
      // again, until it is raised below.
      if (PyErr_CheckSignals() != 0) {
        interrupted = true;
        break;
      }
    }
  }
  if (interrupted) throw py::error_already_set();
}

void RunStoppable(const std::function<void(const FitStop&)>& work) {
  std::atomic<bool> stop = false;
  std::future<void> done = std::async(std::launch::async, [&] { work([&stop] { return stop.load(); }); });
  try {
    RunChecked([&] { return done.wait_for(CheckEvery / 5) != std::future_status::ready; });
  } catch (...) {
    // The work refers to this frame: it must end before the frame does.
    // What it throws on the way out (FitCancelled) is of no interest.
    stop = true;
    done.wait();
    throw;
  }
  done.get();
}
