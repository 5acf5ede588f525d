// One whole rara-cli process, from start to exit, as a user at a shell
// feels it: loading the program and its libraries, one conversion, and the
// exit. Beside it the floor of this machine, /bin/true started the same way.
// The time is the parent's wall clock; the counter child_cpu_ms is the CPU
// time of the child itself.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>

extern char** environ;

namespace {

double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec * 1e-6; }

// Starts `argv` with standard output to /dev/null and waits for it, adding
// the CPU time it took (user and system) to `cpuSeconds`; false when it
// could not start or did not end with status 0.
bool RunToExit(const char* const* argv, const posix_spawn_file_actions_t& actions, double& cpuSeconds) {
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  cpuSeconds += Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void StartToExit(benchmark::State& state, const char* const* argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  double cpuSeconds = 0;
  for (auto _ : state) {
    if (!RunToExit(argv, actions, cpuSeconds)) {
      state.SkipWithError(argv[0]);
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  // The child's own CPU time, which a busy machine stretches less than the
  // wall clock: milliseconds per run.
  state.counters["child_cpu_ms"] = benchmark::Counter(cpuSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

// The rara-cli built beside this program, or another one named by the
// environment's RARA_CLI (an older build, to compare with).
const char* CliProgram() {
  const char* named = std::getenv("RARA_CLI");
  return named && *named ? named : RARA_CLI;
}

void CliOneMatch(benchmark::State& state) {
  const char* const argv[] = {CliProgram(), "2.1", "3.3", "3.6", nullptr};
  StartToExit(state, argv);
}

void TrueProgram(benchmark::State& state) {
  const char* const argv[] = {"/bin/true", nullptr};
  StartToExit(state, argv);
}

BENCHMARK(CliOneMatch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TrueProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
