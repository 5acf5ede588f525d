/*
 * Checks the exact JSON text that comes out of calls on a value writer. Each case is a function
 * that writes to the writer it is given, and JsonText runs it and prints the resulting tree in the
 * layout asked for.
 */
#include "frontend/common/value_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <optional>

namespace {

struct TextRow {
  const char* name;
  std::function<void(ValueWriter&)> write;
  JsonLayout layout;
  const char* text;
};

// The JSON text every result of rara-cli is printed through: the number
// forms, the layouts and the repair of stray bytes that the saved outputs
// depend on.
TEST(ValueWriter, JsonTextIsTheTreeAsRaraCliPrintsIt) {
  const TextRow rows[] = {
      {"whole stays whole, a double keeps its point",
       [](ValueWriter& out) {
         // The object stays open as long as `o` lives, so it needs a name: the fields below are
         // written into it.
         const auto o = out.object();
         out.field("n", 3);
         out.field("x", 3.0);
         out.field("y", 0.1);
       },
       JsonLayout::OneLine, R"({"n":3,"x":3.0,"y":0.1})"},
      {"no number and no value are null",
       [](ValueWriter& out) {
         const auto a = out.array();
         // JSON has no NaN, so it is written as null, like an empty optional.
         out.value(std::numeric_limits<double>::quiet_NaN());
         out.value(std::optional<double>());
         out.value(std::optional<std::string>("s"));
         out.value(true);
       },
       JsonLayout::OneLine, R"([null,null,"s",true])"},
      {"bytes that are not UTF-8 become U+FFFD",
       [](ValueWriter& out) {
         const auto o = out.object();
         // 0xff can stand nowhere in UTF-8, and 0xc3 lacks the byte that must follow it; keys are
         // repaired as well as values.
         out.field("k\xff", "x\xc3");
       },
       JsonLayout::OneLine, "{\"k\xef\xbf\xbd\":\"x\xef\xbf\xbd\"}"},
      {"a key written twice keeps its first place and its last value",
       [](ValueWriter& out) {
         const auto o = out.object();
         out.field("a", 1);
         out.field("b", 2);
         // The new value may be of another type: the number 1 gives way to the string "3".
         out.field("a", "3");
       },
       JsonLayout::OneLine, R"({"a":"3","b":2})"},
      {"indented by two, no final line break",
       [](ValueWriter& out) {
         const auto o = out.object();
         const auto a = out.array("a");
         out.value(1);
         // Locals die in reverse order, so the empty object closes first, then the array, then the
         // outer object.
         const auto e = out.object();
       },
       JsonLayout::Indented, "{\n  \"a\": [\n    1,\n    {}\n  ]\n}"},
      {"nothing written is null", [](ValueWriter&) {}, JsonLayout::OneLine, "null"},
  };
  for (const TextRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(JsonText(row.write, row.layout), row.text);
  }
}

}  // namespace
