#include "report/markup_text.h"

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// The length of the UTF-8 sequence that starts `text` at `at`, or 0 when the
// bytes there are none: a stray continuation byte, an overlong form, a
// surrogate, a code point above U+10FFFF or a sequence cut short.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

// XML 1.0 allows tab, line feed and carriage return of the C0 controls and
// nothing of DEL; a carriage return would only end a line twice, so it goes.
bool AllowedAscii(unsigned char c) { return c == '\t' || c == '\n' || (c >= 0x20 && c != 0x7F); }

}  // namespace

std::string MarkupText(std::string_view text) {
  std::string markup;
  markup.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80) {
      const std::size_t length = Utf8Length(text, at);
      // C1 controls (U+0080 to U+009F) are as invisible as C0 ones.
      const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
      markup += length == 0 || c1 ? Replacement : text.substr(at, length);
      at += length == 0 ? 1 : length;
      continue;
    }
    switch (c) {
      case '&': markup += "&amp;"; break;
      case '<': markup += "&lt;"; break;
      case '>': markup += "&gt;"; break;
      case '"': markup += "&quot;"; break;
      case '\'': markup += "&#39;"; break;
      default: markup += AllowedAscii(c) ? std::string_view(&text[at], 1) : Replacement;
    }
    ++at;
  }
  return markup;
}
