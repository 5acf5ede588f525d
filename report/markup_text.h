#pragma once

#include <string>
#include <string_view>

// `text` as the characters of an HTML or SVG page, for any text a user or a
// file gave us (file names, column names, group keys): the five characters
// that could open or close markup become references, and what XML forbids,
// control bytes and bytes that are no UTF-8, becomes U+FFFD, so an SVG cut
// out of the page is still a well-formed XML file. Tab and line feed stay.
//   "a<b & c"      -> "a&lt;b &amp; c"
//   "\"it's\""     -> "&quot;it&#39;s&quot;"
//   "x\x1B" "y"    -> "x\uFFFDy"
//   "\xFF" "1"     -> "\uFFFD1"
//   "1×2 Süd"      -> "1×2 Süd"
std::string MarkupText(std::string_view text);
