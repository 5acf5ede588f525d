#include "python/frame_backtest.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "cli/backtest.h"
#include "cli/backtest_output.h"
#include "python/python_options.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

constexpr const char* FrameName = "the frame";

// rara-cli's error lines without their "rara-cli: error: " start.
std::string ErrorMessage(const std::string& printed) {
  const std::string start = "rara-cli: error: ";
  std::istringstream lines(printed);
  std::string message;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(start)) message += (message.empty() ? "" : "\n") + line.substr(start.size());
  }
  return message.empty() ? printed : message;
}

}  // namespace

py::object BacktestFrame(py::handle frame, const BacktestOptions& options) {
  RequireDataFrame(frame, "backtest");
  std::string csv = frame.attr("to_csv")("index"_a = false).cast<std::string>();
  std::ostringstream figures, messages;
  {
    py::gil_scoped_release release;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(fmemopen(csv.data(), csv.size(), "r"), std::fclose);
    const auto tally = in ? CheckInput(options, in.get(), FrameName, messages) : std::nullopt;
    if (tally) WriteFigures(*tally, OutputFormat::Json, figures);
  }
  if (figures.str().empty()) throw py::value_error(ErrorMessage(messages.str()));
  return py::module_::import("json").attr("loads")(py::bytes(figures.str()));
}
