#include "frontend/common/printable.h"

#include <cmath>
#include <vector>

#include <fmt/format.h>

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at the start of `text`, or
// 0 when its bytes are none (a stray continuation byte, an overlong form, a
// surrogate, a sequence cut short).
std::size_t CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return 1;
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                           : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[i]))) return 0;
  }
  const auto second = static_cast<unsigned char>(text[1]);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second > 0x8F)) {
    return 0;
  }
  return length;
}

// C0 controls, DEL, and the C1 controls U+0080 to U+009F, which some
// terminals obey as they obey ESC.
bool IsControl(std::string_view character) {
  const auto lead = static_cast<unsigned char>(character[0]);
  if (character.size() == 1) return lead < 0x20 || lead == 0x7F;
  return lead == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

std::string Escaped(std::string_view bytes) {
  std::string shown;
  for (const char c : bytes) shown += fmt::format("\\x{:02X}", static_cast<unsigned char>(c));
  return shown;
}

// Each character of `text` as it is to be shown, in order.
std::vector<std::string> ShownCharacters(std::string_view text) {
  std::vector<std::string> shown;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = CharacterLength(text.substr(i));
    const std::string_view character = text.substr(i, length == 0 ? 1 : length);
    shown.push_back(length == 0 || IsControl(character) ? Escaped(character) : std::string(character));
    i += character.size();
  }
  return shown;
}

}  // namespace

std::string Printable(std::string_view text, std::size_t limit) {
  const std::vector<std::string> characters = ShownCharacters(text);
  std::size_t total = 0;
  for (const std::string& character : characters) total += character.size();
  std::string head;
  std::size_t first = 0;
  if (total <= limit) {
    for (const std::string& character : characters) head += character;
    return head;
  }
  // Two thirds of the room for the start, where a message names its text,
  // and a third for the end, where it says what is wrong with it.
  for (; first < characters.size() && head.size() + characters[first].size() <= limit * 2 / 3; ++first) {
    head += characters[first];
  }
  std::string tail;
  for (std::size_t last = characters.size(); last > first && tail.size() + characters[last - 1].size() <= limit / 4;
       --last) {
    tail.insert(0, characters[last - 1]);
  }
  return fmt::format("{}...[{} bytes]...{}", head, text.size(), tail);
}

std::string FigureText(double value, int decimals, bool sign) {
  if (std::fabs(value) >= 1e9) return sign ? fmt::format("{:+.4g}", value) : fmt::format("{:.4g}", value);
  std::string text = sign ? fmt::format("{:+.{}f}", value, decimals) : fmt::format("{:.{}f}", value, decimals);
  // Rounded to nothing, the minus of a tiny negative (or of -0.0) is all
  // that is left of it.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
    text.erase(0, 1);
    if (sign) text.insert(0, 1, '+');
  }
  return text;
}
