#include "python/python_options.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include <fmt/format.h>

namespace py = pybind11;

namespace {

// How a keyword's Python value becomes the text of its rara-cli option.
enum class Kind {
  Whole,   // an int: --precision=5
  Number,  // a text or a number: --water=3.9
  Text,    // a text: --margin=shin
  Flag,    // True adds the option, False leaves it out: --detail
  Parts,   // a tuple or list of texts or numbers, joined: --columns=h,d,a
};

// The functions a keyword belongs to, as bits.
enum Function : unsigned { Match = 1, Frame = 2, Backtest = 4, Frames = Frame | Backtest, All = 7 };

struct Keyword {
  const char* name;    // the Python keyword
  const char* option;  // the rara-cli option it stands for
  Kind kind;
  unsigned functions = All;
  char separator = ',';  // between the parts of Kind::Parts
};

const Keyword Keywords[] = {
    {"precision", "--precision", Kind::Whole},
    {"water", "--water", Kind::Number},
    {"detail", "--detail", Kind::Flag, Match | Frame},
    {"margin", "--margin", Kind::Text},
    {"model", "--model", Kind::Text},
    {"rho", "--rho", Kind::Number},
    {"ou", "--ou", Kind::Parts, Match | Frame, ':'},
    {"ah", "--ah", Kind::Parts, Match | Frame, ':'},
    {"columns", "--columns", Kind::Parts, Frames},
    {"jobs", "--jobs", Kind::Whole, Frames},
    {"ou_columns", "--ou-columns", Kind::Parts, Frames},
    {"ou_line", "--ou-line", Kind::Number, Frames},
    {"ah_columns", "--ah-columns", Kind::Parts, Frames},
    {"results", "--results", Kind::Parts, Backtest},
    {"by", "--by", Kind::Parts, Backtest},
    {"edge", "--edge", Kind::Number, Backtest},
    {"fit_with", "--fit-with", Kind::Parts, Backtest},
};

std::string TypeName(py::handle value) { return py::str(py::type::handle_of(value).attr("__name__")); }

const Keyword& KeywordNamed(const std::string& name, const char* function, Function caller) {
  const auto found = std::find_if(std::begin(Keywords), std::end(Keywords),
                                  [&](const Keyword& keyword) { return name == keyword.name; });
  if (found == std::end(Keywords) || (found->functions & caller) == 0) {
    throw py::type_error(fmt::format("{}() got an unexpected keyword argument '{}'", function, name));
  }
  return *found;
}

std::string WholeText(py::handle value, const char* name) {
  if (!py::isinstance<py::int_>(value) || py::isinstance<py::bool_>(value)) {
    throw py::type_error(fmt::format("{} must be an int, not {}", name, TypeName(value)));
  }
  return py::str(value);
}

std::string PartsText(py::handle value, const Keyword& keyword) {
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  if (!py::isinstance<py::tuple>(value) && !py::isinstance<py::list>(value)) {
    throw py::type_error(fmt::format("{} must be a tuple or a list, not {}", keyword.name, TypeName(value)));
  }
  std::vector<std::string> parts;
  for (py::handle part : value) parts.push_back(NumberText(part, keyword.name));
  return fmt::format("{}", fmt::join(parts, std::string(1, keyword.separator)));
}

// The command-line argument for one keyword, or none when the value asks
// for rara-cli's default (None, or a flag that is False). The value goes in
// after "=", so a text starting with '-' is never taken for an option.
std::optional<std::string> Argument(const Keyword& keyword, py::handle value) {
  if (value.is_none()) return std::nullopt;
  switch (keyword.kind) {
    case Kind::Whole: return fmt::format("{}={}", keyword.option, WholeText(value, keyword.name));
    case Kind::Number: return fmt::format("{}={}", keyword.option, NumberText(value, keyword.name));
    case Kind::Text:
      if (!py::isinstance<py::str>(value)) {
        throw py::type_error(fmt::format("{} must be a text, not {}", keyword.name, TypeName(value)));
      }
      return fmt::format("{}={}", keyword.option, value.cast<std::string>());
    case Kind::Parts: return fmt::format("{}={}", keyword.option, PartsText(value, keyword));
    case Kind::Flag:
      if (!py::isinstance<py::bool_>(value)) {
        throw py::type_error(fmt::format("{} must be True or False, not {}", keyword.name, TypeName(value)));
      }
      return value.cast<bool>() ? std::optional<std::string>(keyword.option) : std::nullopt;
  }
  return std::nullopt;
}

bool IsNamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }

// rara-cli's message with each option named as the Python keyword:
// "--precision must be ..." -> "precision must be ...". "--ou" inside
// "--ou-columns" is no match, as the character after it shows.
std::string PythonWording(std::string message) {
  for (const Keyword& keyword : Keywords) {
    const std::string option = keyword.option;
    for (std::size_t at = message.find(option); at != std::string::npos; at = message.find(option, at)) {
      const std::size_t end = at + option.size();
      if (end < message.size() && IsNamePart(message[end])) {
        at = end;
        continue;
      }
      message.replace(at, option.size(), keyword.name);
      at += std::string(keyword.name).size();
    }
  }
  return message;
}

// Runs one of rara-cli's parsers over `arguments` (after `command`).
template <typename Checked, typename Parser>
Checked Parsed(const char* command, const std::vector<std::string>& arguments, Parser parse) {
  std::vector<const char*> argv = {command};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  Checked options;
  std::string message;
  if (parse(static_cast<int>(argv.size()), argv.data(), options, message) != ParseResult::Run) {
    throw py::value_error(PythonWording(message));
  }
  return options;
}

void AddKeywords(std::vector<std::string>& arguments, const py::dict& options, const char* function,
                 Function caller) {
  for (const auto& [name, value] : options) {
    const Keyword& keyword = KeywordNamed(py::str(name), function, caller);
    if (auto argument = Argument(keyword, value)) arguments.push_back(std::move(*argument));
  }
}

}  // namespace

std::string NumberText(py::handle value, const char* what) {
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  if (py::isinstance<py::bool_>(value)) {
    throw py::type_error(fmt::format("{} must be a text or a number, not bool", what));
  }
  if (py::isinstance<py::float_>(value)) return fmt::format("{}", value.cast<double>());
  if (py::isinstance<py::int_>(value)) return py::str(value);
  throw py::type_error(fmt::format("{} must be a text or a number, not {}", what, TypeName(value)));
}

void RequireDataFrame(py::handle frame, const char* function) {
  if (!py::isinstance(frame, py::module_::import("pandas").attr("DataFrame"))) {
    throw py::type_error(fmt::format("{}() takes a pandas DataFrame, not {}", function, TypeName(frame)));
  }
}

Options MatchOptions(const std::string& home, const std::string& draw, const std::string& away,
                     const py::dict& options) {
  std::vector<std::string> arguments = {"--format=json"};
  AddKeywords(arguments, options, "convert", Match);
  arguments.insert(arguments.end(), {"--", home, draw, away});
  return Parsed<Options>("rara-cli", arguments, ParseOptions);
}

Options FrameOptions(py::handle columns, py::handle jobs, const py::dict& options) {
  // The frame stands where rara-cli reads its batch file.
  std::vector<std::string> arguments = {"--batch=-"};
  py::dict all = options.attr("copy")();
  all["columns"] = columns;
  all["jobs"] = jobs;
  AddKeywords(arguments, all, "convert_frame", Frame);
  return Parsed<Options>("rara-cli", arguments, ParseOptions);
}

BacktestOptions BacktestFrameOptions(py::handle columns, py::handle jobs, const py::dict& options) {
  // The frame stands where rara-cli backtest reads its file.
  std::vector<std::string> arguments = {"-", "--format=json"};
  py::dict all = options.attr("copy")();
  all["columns"] = columns;
  all["jobs"] = jobs;
  AddKeywords(arguments, all, "backtest", Backtest);
  return Parsed<BacktestOptions>("backtest", arguments, ParseBacktestOptions);
}
