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
