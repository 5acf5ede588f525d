/*
 * Checks that MarkupText makes text fit for elements and quoted attributes: markup characters
 * become references, while control characters other than tab and line feed, and the bytes of
 * malformed UTF-8, become replacement characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "report/markup_text.h"

namespace {

// U+FFFD in UTF-8, expected once for each malformed byte: a surrogate's three bytes give three.
const std::string Replacement = "\xEF\xBF\xBD";

TEST(MarkupText, TextToMarkup) {
  // Strings rather than pointers, so a row can hold a NUL. Some literals are split because a hex
  // escape would swallow a digit after it.
  const struct {
    const char* name;
    std::string text, markup;
  } rows[] = {
      {"markup characters", "a<b & c>d", "a&lt;b &amp; c&gt;d"},
      {"quotes of an attribute", "\"it's\"", "&quot;it&#39;s&quot;"},
      {"a reference stays text", "&amp;", "&amp;amp;"},
      {"UTF-8 stays", "1\xC3\x97" "2 S\xC3\xBC" "d \xE8\x81\x94\xE8\xB5\x9B \xF0\x9F\x98\x80",
       "1\xC3\x97" "2 S\xC3\xBC" "d \xE8\x81\x94\xE8\xB5\x9B \xF0\x9F\x98\x80"},
      {"tab and line feed stay", "a\tb\nc", "a\tb\nc"},
      {"escape", "x\x1B[31my", "x" + Replacement + "[31my"},
      {"carriage return, DEL and NUL", std::string("\r\x7F\0", 3), Replacement + Replacement + Replacement},
      {"C1 control", "a\xC2\x85" "b", "a" + Replacement + "b"},
      {"a byte that is no UTF-8", "\xFF" "1", Replacement + "1"},
      {"overlong slash", "\xC0\xAF", Replacement + Replacement},
      {"surrogate", "\xED\xA0\x80", Replacement + Replacement + Replacement},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", Replacement + Replacement + Replacement + Replacement},
      {"cut short at the end", "a\xE8\x81", "a" + Replacement + Replacement},
      {"cut short by markup", "\xE8<", Replacement + "&lt;"},
      {"empty", "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(MarkupText(row.text), row.markup);
  }
}

}  // namespace
