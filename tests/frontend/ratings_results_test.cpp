/*
 * Checks the way from the text of a results file to match rows. Dates are first turned into day
 * numbers and back, then whole CSV records are read into rows with trimmed names, whole goals and
 * a group. Last come the inputs that must be refused, each with its exact message. The tables are
 * walked with a trace per case, so one wrong case does not hide the others.
 */
#include "frontend/ratings/ratings_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DayOfDate, ReadsCalendarDatesOnly) {
  // Days count from 1970-01-01 as 0, so the day before it is -1. Spaces around a date are dropped,
  // but the form inside is strict: a one-digit month or a time after the day gives no day. The
  // 29th of February is read in 2024 and refused in 2023.
  const struct {
    const char* text;
    std::optional<int> day;
  } rows[] = {
      {"1970-01-01", 0},          {"1970-01-02", 1},         {"2023-05-28", 19505},
      {" 2024-02-29", 19782},     {"2023-08-01 ", 19570},    {"1969-12-31", -1},
      {"2019-02-30", std::nullopt}, {"2023-02-29", std::nullopt}, {"2023-13-01", std::nullopt},
      {"2023-00-10", std::nullopt}, {"2023-5-28", std::nullopt},  {"28/05/2023", std::nullopt},
      {"2023-05-28T10", std::nullopt}, {"", std::nullopt},        {"abcd-ef-gh", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(DayOfDate(row.text), row.day);
    // Only a date that was read can make the round trip. It is compared by day and not by text,
    // since " 2024-02-29" comes back without its space.
    if (row.day) {
      EXPECT_EQ(DayOfDate(DateOfDay(*row.day)), row.day);
    }
  }
  EXPECT_EQ(DateOfDay(19505), "2023-05-28");
  EXPECT_EQ(DateOfDay(-1), "1969-12-31");
}

const CsvRecord Header = {"league", "date", "home_team", "away_team", "home_goals", "away_goals"};

TEST(ResultsOfRecords, ReadsEachRowsTeamsGoalsAndGroup) {
  const std::vector<CsvRecord> records = {{"E0", "2023-05-28", " Arsenal ", "Wolves", "5", "0"},
                                          {"D1", "2023-05-27", "Koln", "Bayern Munich", "1.0", "2"}};
  // "League" finds the column "league": the case of the name does not matter.
  const std::vector<ResultRow> results = ResultsOfRecords(Header, records, "League");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].day, 19505);
  // The cell was " Arsenal "; the spaces must go, or one side would count as two.
  EXPECT_EQ(results[0].home, "Arsenal");
  EXPECT_EQ(results[0].away, "Wolves");
  EXPECT_EQ(results[0].homeGoals, 5);
  EXPECT_EQ(results[0].group, "E0");
  // "1.0" is a whole number of goals, unlike the "1.5" refused below.
  EXPECT_EQ(results[1].homeGoals, 1);
  EXPECT_EQ(results[1].awayGoals, 2);
  // Rows count from 1 without the header, so the second record is row 2.
  EXPECT_EQ(results[1].row, 2);
  EXPECT_EQ(ResultsOfRecords(Header, records, "")[1].group, "");
}

TEST(ResultsOfRecords, NamesTheRowAndColumnOfABadResult) {
  const struct {
    const char* name;
    CsvRecord header;
    CsvRecord bad;
    const char* by;
    std::string message;
  } rows[] = {
      {"team plays itself", Header, {"E0", "2023-05-28", "Arsenal", "Arsenal", "1", "1"}, "",
       "row 2, column 'away_team': 'Arsenal' plays itself"},
      {"no date", Header, {"E0", "2019-02-30", "A", "B", "1", "1"}, "",
       "row 2, column 'date': '2019-02-30' is not a date (YYYY-MM-DD)"},
      {"negative goals", Header, {"E0", "2023-05-28", "A", "B", "-1", "1"}, "",
       "row 2, column 'home_goals': '-1' is not a number of goals"},
      {"half a goal", Header, {"E0", "2023-05-28", "A", "B", "1", "1.5"}, "",
       "row 2, column 'away_goals': '1.5' is not a number of goals"},
      {"no goals", Header, {"E0", "2023-05-28", "A", "B", "", "1"}, "",
       "row 2, column 'home_goals': '' is not a number of goals"},
      {"no team", Header, {"E0", "2023-05-28", " ", "B", "1", "1"}, "", "row 2, column 'home_team': no team"},
      {"short row", Header, {"E0", "2023-05-28", "A", "B", "1"}, "", "row 2 has 5 fields where the header has 6"},
      {"no column", {"date", "home", "away_team", "home_goals", "away_goals"}, {"2023-05-28", "A", "B", "1", "1"},
       "", "no column 'home_team' (the columns are: date, home, away_team, home_goals, away_goals)"},
      {"no by column", Header, {"E0", "2023-05-28", "A", "B", "1", "1"}, "season",
       "no column 'season' (the columns are: league, date, home_team, away_team, home_goals, away_goals)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A good row goes first, so that a message naming row 2 proves the row was counted.
    const std::vector<CsvRecord> records = {{"E0", "2023-05-27", "C", "D", "0", "0"}, row.bad};
    std::vector<CsvRecord> shaped = records;
    // The case without 'home_team' has five columns; its good row must have five cells too, or its
    // length would be at fault as well.
    if (row.header.size() != Header.size()) shaped = {{"2023-05-27", "C", "D", "0", "0"}, row.bad};
    try {
      ResultsOfRecords(row.header, shaped, row.by);
      ADD_FAILURE() << "no refusal";
    } catch (const ResultsError& error) {
      EXPECT_EQ(std::string(error.what()), row.message);
    }
  }
}

}  // namespace
