#include "frontend/common/row_pipeline.h"

#include <pthread.h>

#include <csignal>

std::vector<std::jthread> StartWorkers(int jobs, const std::function<void()>& work) {
  // Ctrl+C must reach the reading thread, to cut short a read that waits
  // on a pipe; new threads inherit the mask of the thread that makes them.
  sigset_t interrupts, earlier;
  sigemptyset(&interrupts);
  sigaddset(&interrupts, SIGINT);
  sigaddset(&interrupts, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &interrupts, &earlier);
  std::vector<std::jthread> workers;
  for (int i = 0; i < jobs; ++i) workers.emplace_back(work);
  pthread_sigmask(SIG_SETMASK, &earlier, nullptr);
  return workers;
}
