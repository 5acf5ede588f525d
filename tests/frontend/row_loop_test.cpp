/*
 * Runs the row loop from a source through conversions on several threads to a sink, and checks
 * that order, counts, stops and exceptions do not depend on which thread finishes first. A source
 * hands out bunches of rows, the conversion may run out of order, and the sink gets the results
 * back in input order. The later tests cover what a batch builds on this: failures counted by
 * message, their printed summary, and quotes read from a row's cells.
 */
#include "frontend/common/row_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "frontend/batch/batch_run.h"
#include "frontend/batch/model_rows.h"
#include "frontend/common/row_failures.h"

namespace {

// Rows "0", "1", ... handed out as the loop asks; `stopAfter` bunches taken,
// the next take says stop.
class CountingSource : public RowSource {
 public:
  // A negative `stopAfter` means the source never says stop.
  CountingSource(std::size_t rows, int stopAfter = -1) : m_rows(rows), m_stopAfter(stopAfter) {}

  bool take(std::vector<CsvRecord>& rows, std::size_t room, bool) override {
    // The count is compared before it is raised: with `stopAfter` 3 the takes numbered 0, 1 and 2
    // give rows and the fourth call returns false.
    if (m_stopAfter >= 0 && m_takes++ == m_stopAfter) return false;
    for (std::size_t taken = 0; m_next < m_rows && taken < room; ++taken) rows.push_back({std::to_string(m_next++)});
    // True with no row added is how the source shows that its input has run out; false is a stop,
    // which the loop reports through stopped().
    return true;
  }
  std::size_t handedOut() const { return m_next; }

 private:
  std::size_t m_rows, m_next = 0;
  int m_stopAfter, m_takes = 0;
};

// Row i waits a little longer the smaller i is within its bunch, so later
// rows finish first and only the loop's order puts them back.
std::string SlowEcho(const CsvRecord& record, std::size_t index) {
  // Index 0 waits 350 microseconds and index 7 not at all, then the pattern starts again at 8.
  std::this_thread::sleep_for(std::chrono::microseconds(50 * (7 - index % 8)));
  return record[0];
}

TEST(RowLoop, HandsOnEveryRowInInputOrderWhateverFinishesFirst) {
  CountingSource source(1000);
  std::vector<std::string> sunk;
  long long lastCount = 0;
  RowLoop<std::string> loop(
      source, 4, SlowEcho, [&](const CsvRecord&, std::string& row) { sunk.push_back(row); },
      [&](long long rowsDone) {
        // Progress must grow with each report, and must match the rows already sunk: a report made
        // before its rows were handed on would fail the next check.
        EXPECT_GT(rowsDone, lastCount);
        EXPECT_EQ(rowsDone, static_cast<long long>(sunk.size()));
        lastCount = rowsDone;
      });
  loop.run();
  ASSERT_EQ(sunk.size(), 1000u);
  for (std::size_t i = 0; i < sunk.size(); ++i) ASSERT_EQ(sunk[i], std::to_string(i));
  EXPECT_EQ(loop.rowsDone(), 1000);
  EXPECT_EQ(lastCount, 1000);
  EXPECT_FALSE(loop.stopped());
}

TEST(RowLoop, ASourceThatSaysStopEndsTheRunBetweenBunches) {
  // Far more rows than three bunches are meant to use up, so the run ends by the stop and not by
  // the end of the input.
  CountingSource source(100000, 3);
  long long sunk = 0;
  RowLoop<std::string> loop(source, 2, SlowEcho, [&](const CsvRecord&, std::string&) { ++sunk; });
  loop.run();
  EXPECT_TRUE(loop.stopped());
  // Rows done are those handed to the sink, not those taken from the source.
  EXPECT_EQ(loop.rowsDone(), sunk);
  // Three bunches of at most 2 * RowsInFlightPerJob rows each were taken.
  EXPECT_LE(source.handedOut(), 3 * 2 * RowsInFlightPerJob);
  // Each bunch waits for its oldest row, so each handed on one at least;
  // the rows still in flight were dropped.
  EXPECT_GE(sunk, 3);
  EXPECT_LE(sunk, static_cast<long long>(source.handedOut()));
}

TEST(RowLoop, AConversionThatThrowsThrowsOnTheCallingThread) {
  CountingSource source(500);
  long long sunk = 0;
  RowLoop<int> loop(
      source, 3,
      [](const CsvRecord& record, std::size_t index) {
        // The index is the row's place in the whole input, from 0, so it equals the number in the
        // row's own cell.
        if (index == 300) throw std::runtime_error("row " + record[0]);
        return 0;
      },
      [&](const CsvRecord&, int&) { ++sunk; });
  try {
    loop.run();
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "row 300");
  }
  // Every row before it was handed on, none after.
  EXPECT_EQ(sunk, 300);
}

TEST(RowLoop, ABatchCountsItsFailedRowsByMessage) {
  CsvRecord header = {"home", "draw", "away"};
  // Four of the five fail: two on 'x', one on 'y' and one for its length. The last row has prices
  // of 1 as well, but is counted once, under 'x'.
  const std::vector<CsvRecord> rows = {{"2", "3", "4"}, {"x", "3", "4"}, {"2", "3"}, {"y", "3", "4"}, {"x", "1", "1"}};
  class Rows : public RowSource {
   public:
    // The source keeps a reference, so the vector has to outlive it.
    explicit Rows(const std::vector<CsvRecord>& rows) : m_rows(rows) {}
    bool take(std::vector<CsvRecord>& out, std::size_t room, bool) override {
      while (m_next < m_rows.size() && room-- > 0) out.push_back(m_rows[m_next++]);
      return true;
    }
    const std::vector<CsvRecord>& m_rows;
    std::size_t m_next = 0;
  } source(rows);
  Options options;
  options.jobs = 2;
  std::string problem;
  const auto layout = BatchLayoutOf(header, options, problem);
  // The layout is dereferenced below, so the test must end here if there is none.
  ASSERT_TRUE(layout) << problem;
  std::vector<std::size_t> indexes;
  // The conversion returns the bare index, which shows that failed rows still reach the sink in
  // their place instead of being dropped.
  BatchLoop<std::size_t> loop(
      source, *layout, options, [](const CsvRecord&, std::size_t index, const MatchRun&) { return index; },
      [&](const CsvRecord&, std::size_t& index) { indexes.push_back(index); });
  loop.run();
  EXPECT_EQ(indexes, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(loop.failures().rows(), 5);
  EXPECT_EQ(loop.failures().failed(), 4);
  EXPECT_EQ(loop.failures().byMessage(), (std::map<std::string, long long>{
                                             {"'x' is not a valid floating point value.", 2},
                                             {"'y' is not a valid floating point value.", 1},
                                             {"the row has 2 fields where the header has 3", 1},
                                         }));
}

TEST(FailureSummary, ShowsTheFiveMostFrequentMessagesFirst) {
  const struct {
    const char* name;
    long long rows;
    // The map sorts its keys, so "b" written before "a" still comes out after it when their counts
    // are equal.
    std::map<std::string, long long> byMessage;
    const char* summary;
  } rows[] = {
      {"ties keep the messages' order", 9, {{"b", 1}, {"a", 1}, {"c", 2}},
       "4 of 9 rows failed:\n         2  c\n         1  a\n         1  b\n"},
      {"more than five", 30,
       {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}, {"g", 7}},
       "28 of 30 rows failed:\n         7  g\n         6  f\n         5  e\n         4  d\n         3  c\n"
       "  and 2 other messages\n"},
      {"a message is made printable", 1, {{"bad\x1B[31m", 1}}, "1 of 1 rows failed:\n         1  bad\\x1B[31m\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    long long failed = 0;
    // For the seven messages this gives 28; the five shown make up 25, and the two left out, with
    // 1 and 2 rows, the other 3.
    for (const auto& [message, count] : row.byMessage) failed += count;
    EXPECT_EQ(FailureSummary(failed, row.rows, row.byMessage, "failed", "messages"), row.summary);
  }
}

TEST(QuoteOfRow, ReadsAQuoteFromItsCellsWithItsOwnOrTheSharedLine) {
  const CsvRecord header = {"line", "over", "under"};
  const QuotePositions own = QuotePositionsOf(header, {0, 1, 2}, "");
  const QuotePositions shared = QuotePositionsOf(header, {1, 2}, "2/2.5");
  const struct {
    const QuotePositions* positions;
    CsvRecord cells;
    const char* quote;  // line, over, under; or the refusal; or "" for none
  } rows[] = {
      {&shared, {"", " +1.95", "1.9 "}, "2.25 1.95 1.9"},
      {&shared, {"9", "", ""}, ""},
      {&shared, {"", "1.9", ""}, "column 'under' is empty where the rest of its quote is not"},
      {&own, {"", "", ""}, ""},
      {&own, {"3/3.5", "2", "1.8"}, "3.25 2 1.8"},
      {&own, {"2.3", "2", "1.8"},
       "column 'line': '2.3' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"},
      {&own, {"2.5", "1", "1.8"}, "column 'over': '1' is not a price above 1"},
  };
  for (const auto& row : rows) {
    // All three cells are read here, so a case on the shared line needs its first cell too. The
    // "9" in one of them must be ignored: with both prices empty there is no quote.
    SCOPED_TRACE(row.cells[0] + "," + row.cells[1] + "," + row.cells[2]);
    // Stays empty when there is no quote, so that a quote, a refusal and nothing at all can be
    // checked by one comparison.
    std::string read;
    try {
      const auto quote = QuoteOfRow(row.cells, *row.positions, Market::Total);
      // For a total, `home` holds the over price and `away` the under price.
      if (quote) read = fmt::format("{} {} {}", quote->line, quote->home, quote->away);
    } catch (const CellRefusal& refusal) {
      read = refusal.what();
    }
    EXPECT_EQ(read, row.quote);
  }
}

}  // namespace
