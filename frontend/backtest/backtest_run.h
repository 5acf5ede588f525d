#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "backtest/backtest_tally.h"
#include "frontend/backtest/backtest_rows.h"
#include "frontend/common/row_loop.h"

// A backtest's rows from the first to the last, for rara-cli backtest over
// a file and rara.backtest over a frame: each row priced and checked on
// `options.jobs` workers and added up in input order. The front end gives
// its rows (and their header's layout, FindLayout's); what prices a row is
// a seam of its own, so that a model other than the calculator's can take
// the same loop.

// Prices and checks one row, on a worker; the row's index counts from 0.
// Never throws but for running out of memory.
using RowEvaluation = std::function<MatchEvaluation(const CsvRecord&, std::size_t index)>;

// The rows priced by the options' model (MakeModel) through EvaluateRecord.
RowEvaluation ModelEvaluation(const BacktestLayout& layout, const BacktestOptions& options);

class BacktestLoop {
 public:
  using AfterBunch = RowLoop<MatchEvaluation>::AfterBunch;

  BacktestLoop(RowSource& source, const BacktestOptions& options, RowEvaluation evaluate,
               AfterBunch afterBunch = {})
      : m_tally(options.by, options.scoring, options.staking),
        m_loop(source, options.jobs, std::move(evaluate),
               [this](const CsvRecord&, MatchEvaluation& match) { m_tally.add(match); }, std::move(afterBunch)) {}

  // As RowLoop's.
  bool step() { return m_loop.step(); }
  void run() { m_loop.run(); }
  bool stopped() const { return m_loop.stopped(); }
  // The figures of the rows added so far.
  const BacktestTally& tally() const { return m_tally; }
  BacktestTally takeTally() { return std::move(m_tally); }

 private:
  BacktestTally m_tally;
  RowLoop<MatchEvaluation> m_loop;  // last: its workers stop first
};
