/*
 * Runs one conversion and gives the outcome as a MatchRun, with a failure kept as text in error
 * instead of thrown from here.
 */
#include "cli/match_run.h"

const char* LevelOutcomeName(LevelOutcome outcome) {
  switch (outcome) {
    case LevelOutcome::Passed: return "passed";
    case LevelOutcome::Accepted: return "accepted";
    case LevelOutcome::Repeated: return "repeated";
  }
  // Reached only by a value outside the enumerators above.
  return "?";
}

MatchRun RunMatch(const ConversionRequest& request) {
  MatchRun run{request, RunConversion(request), std::nullopt};
  if (run.report.failure) run.error = ShownMessage(run.report.failure->message);
  return run;
}
