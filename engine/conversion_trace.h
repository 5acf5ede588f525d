#pragma once

#include "engine/conversion.h"
#include "engine/expectation_fit.h"
#include "engine/line_ladder.h"
#include "engine/line_pricing.h"
#include "engine/line_report.h"
#include "engine/margin_removal.h"

// Sees the tables of a run as each stage finishes, for tools that show more
// than the window does (the command line's --detail and JSON). Every hook
// does nothing unless overridden; a run without a trace pays nothing.
class ConversionTrace : public FitObserver {
 public:
  void OnLevel(const FitLevel&) override {}
  virtual void OnMargin(const MarginResult&) {}
  virtual void OnGoals(const GoalExpectations&) {}
  virtual void OnLadder(const LineLadder&) {}
  virtual void OnOutcomes(const OutcomeTable&) {}
  virtual void OnPrices(const PriceTable&) {}  // before ranking reorders it
  virtual void OnRanked(const RankedTable&) {}
};

// RunConversion, reporting each stage's tables to `trace` (may be null).
void RunConversion(const ConversionRequest& request, ConversionResult& sink, ConversionTrace* trace);
