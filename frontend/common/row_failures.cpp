#include "frontend/common/row_failures.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "frontend/common/printable.h"

namespace {

constexpr std::size_t MessagesShown = 5;

}  // namespace

std::string FailureSummary(long long failed, long long rows, const std::map<std::string, long long>& byMessage,
                           std::string_view verb, std::string_view noun) {
  std::string text = fmt::format("{} of {} rows {}:\n", failed, rows, verb);
  std::vector<std::pair<long long, std::string>> messages;
  for (const auto& [message, count] : byMessage) messages.emplace_back(count, message);
  std::stable_sort(messages.begin(), messages.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < messages.size() && i < MessagesShown; ++i) {
    text += fmt::format("  {:>8}  {}\n", messages[i].first, Printable(messages[i].second));
  }
  if (messages.size() > MessagesShown) {
    text += fmt::format("  and {} other {}\n", messages.size() - MessagesShown, noun);
  }
  return text;
}
