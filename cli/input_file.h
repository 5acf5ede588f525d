#pragma once

#include <cstdio>
#include <memory>
#include <string>

// The CSV input of a batch or a backtest, and the checks that keep an output
// from taking its place.

using InputFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The file at `path`, or standard input for "-" (which is not ours to
// close); null with errno set when it cannot be opened.
InputFile OpenInput(const std::string& path);

// Whether the output `path` is the file `in` reads, by any name (a link,
// another path to it). "-" and "" are standard output, never the input.
bool IsSameFile(std::FILE* in, const std::string& path);

// Whether two outputs would land in one place: both standard output ("" or
// "-"), one regular file by two names, or one path not made yet.
//   "a.csv", "./a.csv" -> true    "", "-" -> true    "a.csv", "b.csv" -> false
//   "/dev/null", "/dev/null" -> false
bool IsSameOutput(const std::string& a, const std::string& b);

// The size of the file `in` reads, or 0 when it is no regular file (a pipe,
// a terminal) and its size is not known ahead.
long long InputSize(std::FILE* in);
