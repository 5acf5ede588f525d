#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `text` fit for one line of a message on a terminal, for any text a user
// or a file gave us: control bytes (C0, DEL and C1) and bytes that are no
// UTF-8 become \xNN, so nothing in them can move the cursor or recolour the
// terminal; and a text whose shown form is longer than `limit` keeps its
// start and its end, with its length in bytes between them, so the end of a
// message that quotes it stays readable.
//   "1.22\n"                  -> "1.22\x0A"
//   "\x1B[31m"                -> "\x1B[31m" with the ESC as the four characters \x1B
//   "\xFF" "2"                -> "\xFF2"
//   500 times "a", limit 200  -> 133 times "a", "...[500 bytes]...", 50 times "a"
std::string Printable(std::string_view text, std::size_t limit = 200);

// A figure for people: `decimals` fixed places while it fits a column; from
// 1e9 up an absurd price or bankroll would print hundreds of digits and push
// the rest of the line off the screen, so it is written with an exponent to
// four digits. `sign` writes a "+" before a figure of 0 or more. A figure
// that rounds to 0 has no sign of its own: -0.00001 is "0.0000", not a
// "-0.0000" that says less than nothing.
//   1.5, 2 -> "1.50"   0.05, 4, sign -> "+0.0500"   -0.00001, 4 -> "0.0000"
//   -0.00001, 4, sign -> "+0.0000"   5.07e299, 2 -> "5.07e+299"   -3e12, 4 -> "-3e+12"
std::string FigureText(double value, int decimals, bool sign = false);
