#pragma once

#include <optional>
#include <string>

#include "frontend/match/market_options.h"
#include "frontend/match/match_options.h"
#include "frontend/common/option_table.h"
#include "frontend/ratings/ratings_groups.h"

// What `rara-cli ratings` and the Python functions ratings and
// price_fixtures are asked for, checked.
//   rara-cli ratings FILE [--until DATE] [--xi XI] [--model dixon-coles|poisson]
//                         [--by COLUMN] [--format text|json|csv]
//                         [--fixtures FILE2 [--format csv|jsonl] [--markets ...]]
struct RatingsRequest {
  std::string input;  // the results: a CSV file, or "-" for standard input
  RatingsOptions fit;
  std::optional<std::string> fixtures;  // a CSV file of fixtures to price
  std::optional<MarketOptions> markets;
  // text (default), json or csv for the fit; csv (default) or jsonl for
  // fixtures.
  OutputFormat format = OutputFormat::Text;
  std::string output;  // empty: standard output
};

// The request from the texts given; throws OptionError naming the option:
//   --until 2019-02-30      -> "--until must be a date YYYY-MM-DD, not '2019-02-30'"
//   --xi -1                 -> "--xi must be a number of 0 or more, not '-1'"
//   --by league,season      -> "--by needs one column name, not 'league,season'"
//   --format jsonl          -> "--format must be text, json or csv, not 'jsonl'"
//   --fixtures f --format json -> "--format with --fixtures must be csv or jsonl, not 'json'"
//   --markets all           -> "--markets needs --fixtures"
RatingsRequest RatingsRequestOf(const OptionTexts& texts, const std::string& input);
