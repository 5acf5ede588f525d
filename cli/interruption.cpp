#include "cli/interruption.h"

#include <atomic>
#include <csignal>

namespace {

constexpr int Caught[] = {SIGINT, SIGTERM};

// A signal handler can reach nothing but a global; a lock-free atomic is
// safe to write there and to read from the batch's thread.
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

struct sigaction g_earlier[std::size(Caught)];

void Note(int signal) { g_signal.store(signal, std::memory_order_relaxed); }

}  // namespace

Interruption::Interruption() {
  g_signal = 0;
  struct sigaction action {};
  action.sa_handler = Note;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: see the header
  for (std::size_t i = 0; i < std::size(Caught); ++i) sigaction(Caught[i], &action, &g_earlier[i]);
}

Interruption::~Interruption() {
  for (std::size_t i = 0; i < std::size(Caught); ++i) sigaction(Caught[i], &g_earlier[i], nullptr);
}

int Interruption::signal() const { return g_signal.load(std::memory_order_relaxed); }
