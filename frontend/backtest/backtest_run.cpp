#include "frontend/backtest/backtest_run.h"

RowEvaluation ModelEvaluation(const BacktestLayout& layout, const BacktestOptions& options) {
  // Shared by every copy of the function the workers hold, and gone with
  // the last of them.
  const std::shared_ptr<const MatchModel> model = MakeModel(options.model);
  return [&layout, &options, model](const CsvRecord& record, std::size_t) {
    return EvaluateRecord(record, layout, options, *model);
  };
}
