// Runs every benchmark, then prints the figures the speed targets are stated
// in: medians of the whole run and its ratio to the literal evaluation, all
// from this one run so that a noisy machine shifts them together.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Prints the usual console table and also keeps one time per benchmark, in milliseconds whatever
// unit it was registered with, for PrintTargets to read after the run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> medians;  // name -> real time in ms

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Single runs are stored too, so a benchmark without repetitions still has a figure; with
      // repetitions the aggregates are reported after them and the median overwrites theirs.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const double ms = run.GetAdjustedRealTime() * Scale(run.time_unit);
      // The function name leaves out suffixes such as "/iterations:3", so LiteralFit is found
      // under the plain name it was registered with.
      medians[run.run_name.function_name] = ms;
    }
  }

 private:
  static double Scale(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond: return 1e-6;
      case benchmark::kMicrosecond: return 1e-3;
      case benchmark::kMillisecond: return 1;
      default: return 1e3;
    }
  }
};

// Names must match the registered ones exactly: one that did not run, say because of a filter,
// reads as 0, and the checks for figures above 0 keep it out of the ratios.
void PrintTargets(const std::map<std::string, double>& medians) {
  auto find = [&](const std::string& name) {
    const auto it = medians.find(name);
    return it == medians.end() ? 0.0 : it->second;
  };
  const double p7 = find("WholeRun/initial/p7"), p3 = find("WholeRun/initial/p3");
  const double literal = find("LiteralFit/initial/p7");
  std::printf("\nwhole run, initial odds, precision 7: %.3f ms (target <= 0.2)\n", p7);
  std::printf("whole run, initial odds, precision 3: %.3f ms (target <= 0.1)\n", p3);
  if (p7 > 0 && literal > 0) {
    std::printf("literal fit / whole run at precision 7: %.0fx (target >= 200)\n", literal / p7);
  }
  const double exact = find("FitKernel/initial/p7/exact"), fast = find("FitKernel/initial/p7/auto");
  if (exact > 0 && fast > 0) std::printf("fit, extended evaluation of every cell / screened fit: %.1fx\n", exact / fast);
  const double market = find("MarketRun/initial/dixon-coles+ou");
  // Stored in milliseconds, shown in microseconds: 0.018 becomes 18.0.
  if (market > 0) std::printf("market model run with over/under, initial odds: %.1f us (target <= 20)\n", market * 1e3);
  const double model = find("MarketModel/initial/dixon-coles+ou"), tail = find("ModelLinesAndReport/initial");
  if (model > 0 && tail > 0) {
    std::printf("  of which the model (margins, fit, grid) %.1f us, ladder to report %.1f us\n", model * 1e3,
                tail * 1e3);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has taken the flags it knows out of `argv`, so whatever remains is an error and
  // nothing is run.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintTargets(reporter.medians);
  return 0;
}
