#include "python/python_options.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "python/python_numbers.h"

namespace py = pybind11;

namespace {

std::string TypeName(py::handle value) { return py::str(py::type::handle_of(value).attr("__name__")); }

const OptionRow& KeywordRow(const std::string& name, const char* function, unsigned command) {
  const OptionRow* row = OptionWithKeyword(name);
  if (row == nullptr || (row->pythonCommands & command) == 0) {
    throw py::type_error(fmt::format("{}() got an unexpected keyword argument '{}'", function, name));
  }
  return *row;
}

// A list option's parts, each as given: a tuple or a list. (A text is
// read as the command line's, and split where it would be.)
std::vector<std::string> PartsOf(py::handle value, const OptionRow& row) {
  const std::string keyword(row.keyword);
  if (!py::isinstance<py::tuple>(value) && !py::isinstance<py::list>(value)) {
    throw py::type_error(fmt::format("{} must be a tuple or a list, not {}", keyword, TypeName(value)));
  }
  std::vector<std::string> parts;
  for (py::handle part : value) parts.push_back(NumberText(part, keyword.c_str()));
  return parts;
}

bool IsList(const OptionRow& row) {
  return row.kind == OptionKind::Names || row.kind == OptionKind::Lines || row.kind == OptionKind::Quote;
}

// The text of one keyword's value (not a list option's tuple), or none when
// the value asks for the option's default (None, or a flag that is False).
std::optional<std::string> TextOf(const OptionRow& row, py::handle value) {
  if (value.is_none()) return std::nullopt;
  const std::string keyword(row.keyword);
  switch (row.kind) {
    case OptionKind::Flag:
      if (!py::isinstance<py::bool_>(value)) {
        throw py::type_error(fmt::format("{} must be True or False, not {}", keyword, TypeName(value)));
      }
      return value.cast<bool>() ? std::optional<std::string>("") : std::nullopt;
    case OptionKind::Whole: return WholeNumberText(value, keyword.c_str());
    case OptionKind::Choice:
      if (!py::isinstance<py::str>(value)) {
        throw py::type_error(fmt::format("{} must be a text, not {}", keyword, TypeName(value)));
      }
      return value.cast<std::string>();
    default: break;
  }
  // until=datetime.date(...) or a pandas.Timestamp stands for its ISO date,
  // as a frame's date cell does; NaT, no date, is refused by its name.
  if (row.typeName == "DATE") {
    if (auto date = DateTextOf(value)) return date->empty() ? std::string(py::str(value)) : *date;
  }
  return NumberText(value, keyword.c_str());
}

// An offer keyword's texts: one text, or a list or tuple of them.
std::vector<std::string> OfferTexts(const OptionRow& row, py::handle value) {
  const std::string keyword(row.keyword);
  if (py::isinstance<py::str>(value)) return {value.cast<std::string>()};
  if (!py::isinstance<py::tuple>(value) && !py::isinstance<py::list>(value)) {
    throw py::type_error(fmt::format("{} must be a text or a list of texts, not {}", keyword, TypeName(value)));
  }
  std::vector<std::string> texts;
  for (py::handle text : value) {
    if (!py::isinstance<py::str>(text)) {
      throw py::type_error(fmt::format("{} must be a text or a list of texts, not a list holding {}", keyword,
                                       TypeName(text)));
    }
    texts.push_back(text.cast<std::string>());
  }
  return texts;
}

OptionTexts KeywordTexts(const py::dict& options, const char* function, unsigned command) {
  OptionTexts texts(NameStyle::Keyword);
  for (const auto& [name, value] : options) {
    const OptionRow& row = KeywordRow(py::str(name), function, command);
    if (row.kind == OptionKind::Offer && !value.is_none()) {
      for (std::string& text : OfferTexts(row, value)) texts.set(row.flag, std::move(text));
      continue;
    }
    if (IsList(row) && !value.is_none() && !py::isinstance<py::str>(value)) {
      texts.setParts(row.flag, PartsOf(value, row));
    } else if (auto text = TextOf(row, value)) {
      texts.set(row.flag, std::move(*text));
    }
  }
  return texts;
}

// The checks' own message, as a ValueError.
template <typename Check>
auto Checked(Check check) {
  try {
    return check();
  } catch (const OptionError& error) {
    throw py::value_error(error.what());
  }
}

}  // namespace

void RequireDataFrame(py::handle frame, const char* function) {
  if (!py::isinstance(frame, py::module_::import("pandas").attr("DataFrame"))) {
    throw py::type_error(fmt::format("{}() takes a pandas DataFrame, not {}", function, TypeName(frame)));
  }
}

Options MatchOptions(const std::string& home, const std::string& draw, const std::string& away,
                     const py::dict& options) {
  const OptionTexts texts = KeywordTexts(options, "convert", Commands::OneMatch);
  return Checked([&] { return OptionsOf(texts, {home, draw, away}); });
}

Options FrameOptions(py::handle columns, py::handle jobs, const py::dict& options) {
  py::dict all = options.attr("copy")();
  all["columns"] = columns;
  all["jobs"] = jobs;
  OptionTexts texts = KeywordTexts(all, "convert_frame", Commands::Batch);
  // The frame stands where rara-cli reads its batch file.
  texts.set("--batch", "-");
  return Checked([&] { return OptionsOf(texts, {}); });
}

BacktestOptions BacktestFrameOptions(py::handle columns, py::handle jobs, const py::dict& options) {
  py::dict all = options.attr("copy")();
  all["columns"] = columns;
  all["jobs"] = jobs;
  const OptionTexts texts = KeywordTexts(all, "backtest", Commands::Backtest);
  // The frame stands where rara-cli backtest reads its file.
  BacktestOptions checked = Checked([&] { return BacktestOptionsOf(texts, "-"); });
  checked.format = OutputFormat::Json;
  return checked;
}

RatingsRequest RatingsFrameOptions(const py::dict& options, bool fixtures) {
  const char* function = fixtures ? "price_fixtures" : "ratings";
  for (const auto& [name, value] : options) {
    const OptionRow& row = KeywordRow(py::str(name), function, Commands::Ratings);
    if (!fixtures && row.group.starts_with("Markets")) {
      throw py::type_error(fmt::format("{}() got an unexpected keyword argument '{}'", function, row.keyword));
    }
  }
  OptionTexts texts = KeywordTexts(options, function, Commands::Ratings);
  // The frames stand where rara-cli ratings reads its files.
  if (fixtures) texts.set("--fixtures", "-");
  RatingsRequest request = Checked([&] { return RatingsRequestOf(texts, "-"); });
  return request;
}
